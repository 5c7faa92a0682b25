// opensees.exe SCRIPT ?ARGUMENT ...?: runs a structural analysis script; results go where its recorders say.
#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "fem/process_heap.h"
#include "fem/script_runner.h"
#include "fem/version.h"

namespace {

// Turns the command line into a script name and its arguments and hands both to RunScriptFile,
// whose result becomes the exit status. Help and version requests are answered on standard output
// and end with success; wrong use is explained on standard error and ends with kExitUsage. The
// tests in main depend on their order, because the later ones read words that the earlier ones
// have shown to exist.
constexpr std::string_view kUsage =
    "usage: opensees.exe SCRIPT [ARGUMENT ...]\n       opensees.exe -- SCRIPT [ARGUMENT ...]\n       opensees.exe --help | --version\n";

// The command names, wrapped into lines of at most 78 columns after a two-blank indent.
void PrintCommandList() {
    // Characters already on the current line; 0 means the line is still empty, which selects the
    // indent instead of the separating blank.
    std::size_t column = 0;
    for (const std::string& name : fem::SolverCommandNames()) {
        // The 1 is the separating blank: at column 70 a name of 7 characters ends at 78 and stays,
        // while one of 8 moves to the next line. Testing column > 0 keeps an overlong name from
        // leaving an empty line before it.
        if (column > 0 && column + 1 + name.size() > 78) {
            std::cout << '\n';
            column = 0;
        }
        std::cout << (column == 0 ? "  " : " ") << name;
        column += (column == 0 ? 2 : 1) + name.size();
    }
    std::cout << '\n';
}

void PrintHelp() {
    std::cout << kUsage
              << "\n"
                 "Runs the Tcl analysis script SCRIPT, written in the OpenSees script language, and\n"
                 "computes the static response of a structure of four-node shell elements (ShellMITC4):\n"
                 "displacements, reactions and element forces, under load control or displacement\n"
                 "control, and its natural frequencies and mode shapes (eigen). Results go to the files\n"
                 "the script's recorders name, relative to the current directory, and to what the\n"
                 "script prints; messages and errors go to standard error. The script sees ARGUMENTs in\n"
                 "argv, their number in argc and its own name in argv0, as under tclsh. A SCRIPT whose\n"
                 "name begins with - is given after --.\n"
                 "\n"
                 "Commands, besides Tcl's own:\n";
    PrintCommandList();
    std::cout << "Other elements, dynamic analysis (analysis Transient), parallel solvers and database\n"
                 "back-ends are not available.\n"
                 "\n"
                 "Exit status:\n"
                 "  0  the script ran to its end and every analysis succeeded\n"
                 "  1  the script stopped at an error (a bad command or argument, a missing file)\n"
                 "  2  wrong use of the program (no script given, an unknown option)\n"
                 "  3  the script ran to its end but an analysis failed (analyze returned a negative number)\n"
                 "  A script's own \"exit N\" ends the program with status N.\n"
                 "\n"
                 "The manual, with every command and option the program knows, their argument forms and\n"
                 "how they differ from OpenSees: docs/solver.md in the ZORVANT sources (man opensees.exe\n"
                 "where installed).\n";
}

}  // namespace

int main(int argc, char** argv) {
    fem::PrepareProcessHeap();
    // argc may be 0, and argv[0] is then a null pointer, so a fixed name takes its place.
    fem::InitialiseTcl(argc > 0 ? argv[0] : "opensees.exe");
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Only the first word is examined, so --help after the script's name reaches the script as an
    // ordinary argument.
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
    // "--" ends the options, so that a script whose name begins with "-" can be named.
    const std::size_t script = words[0] == "--" ? 1 : 0;
    // A lone "-" is too short to count as an option and is taken as the script's name. After "--"
    // this test is skipped, so "-- -x.tcl" names the script -x.tcl.
    if (script == 0 && words[0].size() > 1 && words[0].starts_with("-")) {
        std::cerr << "opensees.exe: unknown option \"" << words[0] << "\"\n" << kUsage;
        return fem::kExitUsage;
    }
    // Holds only for "--" with nothing after it, where script and words.size() are both 1.
    if (script == words.size()) {
        std::cerr << kUsage;
        return fem::kExitUsage;
    }
    // For "-- a.tcl x y" script is 1, so words[1] is the file and x and y are its arguments. When
    // nothing follows the file the range is empty.
    return fem::RunScriptFile(words[script], std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(script) + 1, words.end()),
                              std::cerr, fem::RunEnding::LeaveToTheExit);
}
