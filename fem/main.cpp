// opensees.exe SCRIPT: runs a structural analysis script; results go where its recorders say.
#include <iostream>

#include "fem/script_runner.h"

int main(int argc, char** argv) {
    fem::InitialiseTcl(argc > 0 ? argv[0] : "opensees.exe");
    if (argc != 2) {
        std::cerr << "usage: opensees.exe SCRIPT\n"
                     "Runs the Tcl analysis script SCRIPT; recorder files are written relative to the current "
                     "directory.\n";
        return fem::kExitUsage;
    }
    return fem::RunScriptFile(argv[1], std::cerr);
}
