// Fixed settings of a game: where it works and how long the analysis waits. Only tests change them.
#pragma once

#include <chrono>
#include <string>

namespace zorvant {

struct GameParameters {
    // The directory of the script and the result files; empty: the running executable's own.
    std::string work_directory;
    std::chrono::milliseconds first_pause{1000};   // after writing the script
    std::chrono::milliseconds second_pause{2000};  // after starting the solver
    std::chrono::milliseconds solver_bound{30000};  // the longest a solver may run, from its start
};

}  // namespace zorvant
