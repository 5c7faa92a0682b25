// The annealing of a winning structure: what it returns wins and is never worse than its start,
// a structure with far more blocks than it needs comes back much smaller, what it reports is each
// time better, and one seed walks one way; the acceptance test drawn before a trial is judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "optimiser/annealing.h"
#include "optimiser/board_file.h"

namespace zorvant::par {
namespace {

Candidate Start(StructureModel& model, const std::string& board) {
    const Design design = ReadBoardFile(board, model.Level());
    return {design, model.Evaluate(design)};
}

// Anneals for a set number of moves, so that the walk does not depend on the machine's speed.
Candidate Anneal(StructureModel& model, const Candidate& start, long moves, std::uint64_t seed,
                 std::vector<Candidate>* reported = nullptr) {
    Annealing annealing(model, AnnealSettings{}, seed);
    return annealing.Run(
        start, [&] { return static_cast<double>(annealing.Moves()) / static_cast<double>(moves); },
        [&] { return annealing.Moves() < moves; },
        [&](const Candidate& c, const std::string&) {
            if (reported) reported->push_back(c);
        });
}

// The figures of a design from a model that has not seen the walk.
Evaluation Fresh(int level, const Design& design) { return StructureModel(level).Evaluate(design); }

const std::string kAFrame = std::string(ZORVANT_OPTIMISER_BOARDS) + "/level3-a-frame.txt";
const std::string kLevel3Par = std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level3.txt";

TEST(Annealing, AStructureWithFarMoreBlocksThanItNeedsComesBackMuchSmaller) {
    StructureModel model(3);
    const Candidate start = Start(model, kAFrame);
    ASSERT_TRUE(WinsWithin(start.evaluation, model.Level().DispLimit));
    ASSERT_EQ(start.evaluation.blocks, 128);
    const Candidate done = Anneal(model, start, 20000, 1);
    const Evaluation figures = Fresh(3, done.design);
    EXPECT_TRUE(WinsWithin(figures, model.Level().DispLimit)) << figures.max_disp;
    EXPECT_EQ(figures.blocks, done.design.Count());
    EXPECT_EQ(done.evaluation.blocks, figures.blocks);
    EXPECT_NEAR(done.evaluation.max_disp, figures.max_disp, 1e-9 * figures.max_disp);
    EXPECT_LE(figures.blocks, 55) << figures.blocks;
}

TEST(Annealing, NeverReturnsWorseThanItsStart) {
    // Level 3's par is a local optimum that the walk leaves at once; what comes back is the par or better.
    StructureModel model(3);
    const Candidate start = Start(model, kLevel3Par);
    for (const std::uint64_t seed : {1, 2, 3}) {
        const Candidate done = Anneal(model, start, 3000, seed);
        const Evaluation figures = Fresh(3, done.design);
        EXPECT_TRUE(WinsWithin(figures, model.Level().DispLimit)) << "seed " << seed;
        EXPECT_FALSE(Better(start.evaluation, figures)) << "seed " << seed << ": " << figures.blocks << " blocks";
    }
}

TEST(Annealing, ReportsEachBetterWinningDesignAndReturnsTheLast) {
    StructureModel model(3);
    const Candidate start = Start(model, kAFrame);
    std::vector<Candidate> reported;
    const Candidate done = Anneal(model, start, 5000, 7, &reported);
    ASSERT_FALSE(reported.empty());
    Evaluation last = start.evaluation;
    for (const Candidate& candidate : reported) {
        const Evaluation figures = Fresh(3, candidate.design);
        EXPECT_TRUE(WinsWithin(figures, model.Level().DispLimit));
        EXPECT_EQ(candidate.evaluation.blocks, figures.blocks);
        EXPECT_NEAR(candidate.evaluation.max_disp, figures.max_disp, 1e-9 * figures.max_disp);
        EXPECT_TRUE(Better(candidate.evaluation, last)) << candidate.evaluation.blocks << " blocks after " << last.blocks;
        last = candidate.evaluation;
    }
    EXPECT_EQ(reported.back().design, done.design);
}

TEST(Annealing, OneSeedWalksOneWay) {
    StructureModel model(3);
    const Candidate start = Start(model, kAFrame);
    const Candidate first = Anneal(model, start, 3000, 11);
    EXPECT_EQ(Anneal(model, start, 3000, 11).design, first.design);
    StructureModel another(3);
    EXPECT_EQ(Anneal(another, start, 3000, 11).design, first.design);
}

// A trial no worse than the walk is always taken, and a worse one with probability
// exp(-(trial - energy) / temperature), as in the classic test that draws after the trial.
TEST(Annealing, TheBoundDrawnBeforehandTakesTrialsWithTheMetropolisOdds) {
    struct Case {
        double energy, trial, temperature;
    };
    const std::vector<Case> cases{{70.0, 71.0, 0.5}, {70.0, 70.25, 0.1}, {112.0, 115.0, 2.0}, {90.0, 90.0, 0.05},
                                  {90.0, 89.0, 0.05}, {35.0, 36.0, 0.02}};
    constexpr int kDraws = 200000;
    std::mt19937_64 random(5);
    for (const Case& c : cases) {
        int taken = 0;
        for (int draw = 0; draw < kDraws; ++draw) {
            if (Accepted(c.trial, c.energy, AcceptanceBound(c.energy, c.temperature, random))) ++taken;
        }
        const double odds = std::min(1.0, std::exp(-(c.trial - c.energy) / c.temperature));
        const double spread = 5.0 * std::sqrt(odds * (1.0 - odds) / kDraws) + 1e-9;
        EXPECT_NEAR(static_cast<double>(taken) / kDraws, odds, spread) << c.energy << " to " << c.trial << " at " << c.temperature;
    }
}

}  // namespace
}  // namespace zorvant::par
