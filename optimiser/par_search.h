// The whole search for a level's par: restarts from SIMP and from the best structure so far, each
// refined by the exact local search, on parallel workers until the time is up or it is interrupted.
#pragma once

#include <atomic>
#include <cstdint>

#include "optimiser/design.h"
#include "optimiser/progress_line.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

struct SearchOptions {
    int level = 1;
    double seconds = 60.0;
    int jobs = 1;
    std::uint64_t seed = 1;
};

struct SearchResult {
    bool found = false;
    Design design;
    Evaluation evaluation;       // in-process
    double seconds_to_best = 0;  // when the best structure was found
    long evaluations = 0;        // exact solves of all workers
};

// Stops early when `interrupted` becomes true, with the best structure so far.
SearchResult FindPar(const SearchOptions& options, const std::atomic<bool>& interrupted, ProgressLine& progress);

}  // namespace zorvant::par
