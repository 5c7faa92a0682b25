// Simulated annealing of a winning design over cheap moves, each judged by at most one exact
// solve: a block taken out, added beside another or moved by a cell, and a joint moved by a cell
// with its members following it. Designs over the limit are allowed at a cost, so that the walk
// passes through them from one layout to another that the strict local search, which only keeps
// designs that win, cannot reach.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "optimiser/local_search.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

struct AnnealSettings {
    // What MaxDisp above the limit costs, in blocks per limit's worth: at 100, one per cent over
    // the limit costs as much as one block.
    double overrun_cost = 100.0;
    // The temperature at the start of the walk, in blocks, as a share of the start's blocks, and
    // how many times lower it is at the end; it falls geometrically from one to the other. (In 60 s
    // runs with seeds 1 to 3, one block on every level, and 0.4 falling to 0.02, both ended levels
    // 2, 4 and 5 higher than this.)
    double first_temperature_per_block = 0.01;
    double temperature_fall = 20.0;
};

// What a walk's design costs: its blocks, plus `overrun_cost` blocks per limit's worth of MaxDisp
// above the limit; infinite for a part that carries nothing or a load that nothing holds, which a
// walk never passes through.
double WalkCost(const Evaluation& evaluation, double limit, double overrun_cost);

// The Metropolis test of a walk at `energy`, drawn before the trial is judged: a trial is taken when
// its cost is at most `energy` or below the bound returned, energy - temperature * ln(u) for u
// uniform in [0, 1). A walk's cost is never below its blocks, so a trial whose blocks alone reach
// the bound is turned down without a solve: most trials that add blocks, late in a walk.
double AcceptanceBound(double energy, double temperature, std::mt19937_64& random);
inline bool Accepted(double trial_energy, double energy, double bound) { return trial_energy <= energy || trial_energy < bound; }

class Annealing {
public:
    Annealing(StructureModel& model, const AnnealSettings& settings, std::uint64_t seed);

    // Walks from a winning design until `keep_going` says no; `share` tells how much of the walk's
    // time has passed (0 to 1), which sets the temperature. Returns the best winning design met,
    // the start when none is better; `report` hears of each better one as it is found.
    Candidate Run(const Candidate& start, const std::function<double()>& share, const std::function<bool()>& keep_going,
                  const LocalSearch::Report& report);

    // The moves judged so far, and all exact solves (those and the analyses that renumber the model).
    long Moves() const { return moves_; }
    long Evaluations() const { return evaluations_; }

private:
    double Energy(const Evaluation& evaluation) const;
    // Applies a random move to the design; false when the one drawn cannot be made.
    bool Move(Design& design);

    StructureModel& model_;
    AnnealSettings settings_;
    std::mt19937_64 random_;
    long moves_ = 0;
    long evaluations_ = 0;
};

}  // namespace zorvant::par
