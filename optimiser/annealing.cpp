// The walk keeps the model's factorisation order fresh: each design it accepts is analysed once
// in detail, which makes it the base whose node order and leading factor the next trials, one move
// away from it, reuse. Without that the trials ran at well under half the speed.
#include "optimiser/annealing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "optimiser/index.h"
#include "optimiser/joint_moves.h"

namespace zorvant::par {

namespace {

// Walks at random from design to design at a falling temperature and returns the best winning one
// met. For each step Run copies the current design, lets Move change the copy, draws an acceptance
// bound, and solves the trial only if its block count alone does not rule it out. The current
// design may go over the limit, while the best is replaced only by a winning design that beats it.
// Moves and bounds draw from one generator, so changing the order of draws changes the walk a seed
// gives.
template <typename T>
const T& Pick(const std::vector<T>& items, std::mt19937_64& random) {
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
}

}  // namespace

Annealing::Annealing(StructureModel& model, const AnnealSettings& settings, std::uint64_t seed)
    : model_(model), settings_(settings), random_(seed) {}

double WalkCost(const Evaluation& evaluation, double limit, double overrun_cost) {
    if (!evaluation.solved || evaluation.resting_cells != 0) return std::numeric_limits<double>::infinity();
    // Staying below the limit earns no credit. With limit 500, a displacement of 510 gives 0.02,
    // which at an overrun cost of 100 adds 2 blocks.
    const double overrun = std::max(0.0, evaluation.max_disp / limit - 1.0);
    return evaluation.blocks + overrun_cost * overrun;
}

double AcceptanceBound(double energy, double temperature, std::mt19937_64& random) {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    // The logarithm is negative, so the bound lies above the energy when the temperature is
    // positive: energy 100, temperature 1 and u = 0.5 give about 100.69. The distribution can
    // return 0, whose logarithm is not finite.
    return u > 0.0 ? energy - temperature * std::log(u) : std::numeric_limits<double>::infinity();
}

double Annealing::Energy(const Evaluation& evaluation) const {
    return WalkCost(evaluation, model_.Level().DispLimit, settings_.overrun_cost);
}

// Each path that returns false leaves the design as it was.
bool Annealing::Move(Design& design) {
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0) blocks.push_back(e);
    }
    if (blocks.empty()) return false;
    const int block = Pick(blocks, random_);
    switch (std::uniform_int_distribution<int>(0, 3)(random_)) {
        case 0:  // the block taken out
            design.block[At(block)] = 0;
            return true;
        case 1:
        // Two of the four draws lead here, so adding or shifting a block is tried twice as often
        // as either other kind of move.
        case 2: {  // a block added beside it, or it moved there
            std::vector<int> empty;
            ForNeighbours(block, [&](int other) {
                if (design.block[At(other)] == 0 && !model_.IsLevelCell(other)) empty.push_back(other);
            });
            if (empty.empty()) return false;
            design.block[At(Pick(empty, random_))] = 1;
            // Half the time the old block goes, which makes it a shift with an unchanged block
            // count.
            if (std::bernoulli_distribution(0.5)(random_)) design.block[At(block)] = 0;
            return true;
        }
        default: {  // a joint moved by a cell
            const IsLevelCell is_level_cell = [this](int e) { return model_.IsLevelCell(e); };
            const std::vector<int> joints = Joints(design, is_level_cell);
            if (joints.empty()) return false;
            const std::array<int, 2>& direction = kJointDirections[std::uniform_int_distribution<std::size_t>(0, kJointDirections.size() - 1)(random_)];
            const Steps steps = RandomSteps(random_);
            std::optional<Design> moved = MovedJoint(design, Pick(joints, random_), direction[0], direction[1], is_level_cell, steps);
            // An unchanged design would only cost a solve.
            if (!moved || *moved == design) return false;
            design = std::move(*moved);
            return true;
        }
    }
}

Candidate Annealing::Run(const Candidate& start, const std::function<double()>& share,
                         const std::function<bool()>& keep_going, const LocalSearch::Report& report) {
    if (start.design.Count() == 0) return start;  // no block to move
    Candidate current = start;
    Candidate best = start;
    double energy = Energy(current.evaluation);
    // A start of 200 blocks at 0.01 begins at temperature 2; with a fall of 20 it is about 0.45
    // halfway and 0.1 at the end.
    const double first_temperature = settings_.first_temperature_per_block * start.evaluation.blocks;
    const double cooling = -std::log(settings_.temperature_fall);
    const auto rebase = [this](const Design& design) {
        ++evaluations_;
        model_.Evaluate(design, StructureModel::Detail::Displacements);
    };
    // The start needs its detailed analysis too, or the first trials would have no base to reuse.
    rebase(current.design);
    while (keep_going()) {
        Design trial = current.design;
        if (!Move(trial)) continue;
        ++moves_;
        const double temperature = first_temperature * std::exp(cooling * std::clamp(share(), 0.0, 1.0));
        const double bound = AcceptanceBound(energy, temperature, random_);
        // Cost is never below the block count, so Accepted would refuse this trial as well;
        // skipping the solve does not change the walk.
        if (const int blocks = trial.Count(); blocks > energy && blocks >= bound) continue;
        const Evaluation evaluation = model_.Evaluate(trial);
        ++evaluations_;
        const double trial_energy = Energy(evaluation);
        // The comparison with the bound is strict, so an infinite cost is refused even when the
        // bound is infinite, as long as the current energy is finite.
        if (!Accepted(trial_energy, energy, bound)) continue;
        current = {std::move(trial), evaluation};
        energy = trial_energy;
        rebase(current.design);
        if (WinsWithin(current.evaluation, model_.Level().DispLimit) && Better(current.evaluation, best.evaluation)) {
            best = current;
            if (report) report(best, "annealing");
        }
    }
    return best;
}

}  // namespace zorvant::par
