// The discrete clean-up: exact solves only. Prunes blocks while the limit holds, then trades one
// block for another to lower MaxDisp at the same count, so that one more block can go.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "optimiser/design.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

struct Candidate {
    Design design;
    Evaluation evaluation;
};

// Whether the design the evaluation is of wins against the limit: solved, every block carrying
// load, and MaxDisp within the limit.
inline bool WinsWithin(const Evaluation& evaluation, double limit) {
    return evaluation.solved && evaluation.resting_cells == 0 && evaluation.max_disp <= limit;
}

// Fewer blocks, or as many and a lower MaxDisp.
inline bool Better(const Evaluation& a, const Evaluation& b) {
    return a.blocks < b.blocks || (a.blocks == b.blocks && a.max_disp < b.max_disp);
}

class LocalSearch {
public:
    // `report` hears of every winning design the search holds, with what the search is doing.
    using Report = std::function<void(const Candidate&, const std::string& activity)>;
    LocalSearch(StructureModel& model, std::uint64_t seed, std::function<bool()> keep_going, Report report);

    bool Wins(const Evaluation& evaluation) const;

    // From a design (winning or not): blocks of parts that carry nothing are dropped; blocks are
    // added by their exact gain until the design wins; then pruning and trading until neither helps,
    // and attempts one block lower from there. Returns the best winning design found (or the input
    // when none won).
    Candidate Improve(const Design& start);

    // A thorough finish for a winning design: every single removal and addition judged exactly,
    // pairs of the best of them, blocks moved by a cell, and two blocks traded for one, until none
    // of these gives a design with fewer blocks or the same count and a lower MaxDisp.
    Candidate Polish(const Candidate& start);

    // Top-n of a ranking of the design cells (densities, say) that wins, by bisection on n; or,
    // when it has fewer blocks, that layout thinned to chains one cell wide and repaired until it wins.
    Candidate Threshold(const std::vector<double>& rank);

    // One pruning step: the best of the first winning removals, taken. False when none wins.
    bool PruneOnce(Candidate& current) { return Prune(current); }

    long Evaluations() const { return evaluations_; }
    // The search ends after this many exact solves (counted from its start).
    void SetBudget(long evaluations) { budget_ = evaluations; }

private:
    bool Going() const;
    Evaluation Eval(const Design& design, StructureModel::Detail detail = StructureModel::Detail::MaxDispOnly);
    Candidate DropResting(Candidate current);
    bool Repair(Candidate& current);
    bool Prune(Candidate& current);
    bool PruneBatch(Candidate& current, int batch);
    bool Trade(Candidate& current, bool allow_equal);
    // Exact MaxDisp of the design with each of the cells alone set to `value` (0 removes a block, 1
    // adds one), in the cells' order; a removal that leaves parts at rest counts as unsolved. Stops
    // early, with what it has, when the search is to end.
    std::vector<std::pair<double, int>> SingleChanges(const Design& design, const std::vector<int>& cells,
                                                      std::uint8_t value);
    // Exact MaxDisp without each of the blocks that the adjoint ranks least useful.
    std::vector<std::pair<double, int>> ExactRemovals(const Candidate& current, const Evaluation& detailed);
    std::vector<int> Additions(const Design& design) const;
    std::vector<int> Blocks(const Design& design) const;
    void Offer(const Candidate& candidate, const std::string& activity);

    StructureModel& model_;
    std::mt19937_64 random_;
    std::function<bool()> keep_going_;
    Report report_;
    Candidate best_;
    bool have_best_ = false;
    long evaluations_ = 0;
    long budget_ = std::numeric_limits<long>::max();
};

}  // namespace zorvant::par
