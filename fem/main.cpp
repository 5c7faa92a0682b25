// opensees.exe SCRIPT ?ARGUMENT ...?: runs a structural analysis script; results go where its recorders say.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "fem/script_runner.h"
#include "fem/version.h"

namespace {

constexpr std::string_view kUsage = "usage: opensees.exe SCRIPT [ARGUMENT ...]\n       opensees.exe --help | --version\n";

void PrintHelp() {
    std::cout << kUsage
              << "\n"
                 "Runs the Tcl analysis script SCRIPT, written in the OpenSees script language, and\n"
                 "computes the static response of a structure of four-node shell elements (ShellMITC4):\n"
                 "displacements, reactions and element forces, under load control or displacement\n"
                 "control. Results go to the files the script's recorders name, relative to the current\n"
                 "directory; messages and errors go to standard error. The script sees ARGUMENTs in\n"
                 "argv, their number in argc and its own name in argv0, as under tclsh.\n"
                 "\n"
                 "Exit status:\n"
                 "  0  the script ran to its end and every analysis succeeded\n"
                 "  1  the script stopped at an error (a bad command or argument, a missing file)\n"
                 "  2  wrong use of the program (no script given, an unknown option)\n"
                 "  3  the script ran to its end but an analysis failed (analyze returned a negative number)\n"
                 "  A script's own \"exit N\" ends the program with status N.\n"
                 "\n"
                 "The manual, with every command and option the program knows and how they differ from\n"
                 "OpenSees: docs/solver.md in the ZORVANT sources (man opensees.exe where installed).\n";
}

}  // namespace

int main(int argc, char** argv) {
    fem::InitialiseTcl(argc > 0 ? argv[0] : "opensees.exe");
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        PrintHelp();
        return fem::kExitSuccess;
    }
    if (!words.empty() && words[0] == "--version") {
        std::cout << "opensees.exe " << fem::kSolverVersion << " (ZORVANT's solver), OpenSees script language "
                  << fem::kLanguageVersion << "\n";
        return fem::kExitSuccess;
    }
    if (words.empty()) {
        std::cerr << kUsage << "Runs the Tcl analysis script SCRIPT; recorder files are written relative to the current "
                               "directory. See opensees.exe --help.\n";
        return fem::kExitUsage;
    }
    if (words[0].size() > 1 && words[0].starts_with("-")) {
        std::cerr << "opensees.exe: unknown option \"" << words[0] << "\"\n" << kUsage;
        return fem::kExitUsage;
    }
    return fem::RunScriptFile(words[0], std::vector<std::string>(words.begin() + 1, words.end()), std::cerr);
}
