// The discrete clean-up: exact solves only. Prunes blocks while the limit holds, then trades one
// block for another to lower MaxDisp at the same count, so that one more block can go.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "optimiser/design.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

struct Candidate {
    Design design;
    Evaluation evaluation;
};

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

    // Top-n of a ranking of the design cells (densities, say) that wins, by bisection on n.
    Candidate Threshold(const std::vector<double>& rank);

    long Evaluations() const { return evaluations_; }

private:
    Evaluation Eval(const Design& design, StructureModel::Detail detail = StructureModel::Detail::MaxDispOnly);
    Candidate DropResting(Candidate current);
    bool Repair(Candidate& current);
    bool Prune(Candidate& current);
    bool Trade(Candidate& current, bool allow_equal);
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
};

}  // namespace zorvant::par
