// The whole search for a level's par, on parallel workers until the time is up or it is interrupted:
// each worker screens many SIMP layouts with a short exact local search and keeps the best few;
// the best of them gets the long local search and is annealed for most of the time; the time left
// goes to the kicks of an iterated local search from the kept structures, and the first worker
// polishes the best structure of all. A run long enough for rounds takes its layouts from walks over
// trusses instead of SIMP's. Given a structure to start from, the workers search from it instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "optimiser/design.h"
#include "optimiser/progress_line.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

struct SearchOptions {
    int level = 1;
    double seconds = 60.0;
    int jobs = 1;
    std::uint64_t seed = 1;
    // A structure to start from instead of screening SIMP layouts (a player's own, say); it need
    // not win.
    std::optional<Design> start;
    // A run at least twice this long is cut into equal rounds, one for each whole multiple of this in
    // its time. The first round screens, anneals and kicks; the second walks over trusses first; each
    // later one anneals the best structure the worker holds again and then kicks, so that a long run
    // walks more often rather than more slowly. (In 300 s runs, one slow walk ended level 3 at 39
    // blocks where 60 s runs end at 35; five rounds ended it at 35, and level 2 at 112.)
    double round_seconds = 60.0;
};

struct SearchResult {
    bool found = false;
    Design design;
    Evaluation evaluation;       // in-process
    double seconds_to_best = 0;  // when the best structure was found
    long evaluations = 0;        // exact solves of all workers
    int failed_restarts = 0;     // restarts ended by an error, the last one's message
    std::string failure;
};

// Stops early when `interrupted` becomes true, with the best structure so far.
SearchResult FindPar(const SearchOptions& options, const std::atomic<bool>& interrupted, ProgressLine& progress);

}  // namespace zorvant::par
