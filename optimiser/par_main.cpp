// zorvant-par: finds the structure with the fewest blocks that wins a level, or judges a board file.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "optimiser/par_command.h"

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zorvant::par::RunParCommand(args);
}
