// Fixed settings of a game: where it works and how long the analysis waits. Only tests change them.
#pragma once

#include <chrono>
#include <string>

namespace zorvant {

struct GameParameters {
    // The game's folder, which holds the solver program; empty: the running executable's own.
    // It is also the work folder of the script and the result files whenever the game can
    // create and delete files there; otherwise the player's private folder is (solver/work_folder.h).
    std::string program_directory;
    std::chrono::milliseconds first_pause{1000};   // after writing the script
    std::chrono::milliseconds second_pause{2000};  // after starting the solver
    std::chrono::milliseconds solver_bound{30000};  // the longest a solver may run, from its start
};

}  // namespace zorvant
