// The exact clean-up: what Improve returns and reports wins with a fresh model's figures; it
// repairs a structure that loses, stops at its budget, and gives back what no support holds;
// Polish leaves no single block that can go, leaves each kept par as it is and comes back to it
// from one block more; a ranking that puts the par's cells first thresholds to the par itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimiser/board_file.h"
#include "optimiser/index.h"
#include "optimiser/local_search.h"

namespace zorvant::par {
namespace {

const std::string kAFrame = std::string(ZORVANT_OPTIMISER_BOARDS) + "/level3-a-frame.txt";
const std::string kLevel3Par = std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level3.txt";

// The figures of a design from a model that has not seen the search.
Evaluation Fresh(int level, const Design& design) { return StructureModel(level).Evaluate(design); }

bool WinsFresh(int level, const Design& design) {
    StructureModel model(level);
    return WinsWithin(model.Evaluate(design), model.Level().DispLimit);
}

struct Outcome {
    Candidate result;
    std::vector<Candidate> reported;
    long evaluations = 0;
};

Outcome Improve(int level, const Design& start, long budget) {
    StructureModel model(level);
    Outcome run;
    LocalSearch search(model, 1, [] { return true; },
                       [&run](const Candidate& c, const std::string&) { run.reported.push_back(c); });
    search.SetBudget(budget);
    run.result = search.Improve(start);
    run.evaluations = search.Evaluations();
    return run;
}

TEST(LocalSearch, ImproveReturnsTheLastOfEverBetterWinningDesignsItReports) {
    StructureModel model(3);
    const Design a_frame = ReadBoardFile(kAFrame, model.Level());
    const Outcome run = Improve(3, a_frame, 6000);
    ASSERT_FALSE(run.reported.empty());
    Evaluation last{};
    for (std::size_t i = 0; i < run.reported.size(); ++i) {
        const Candidate& candidate = run.reported[i];
        const Evaluation figures = Fresh(3, candidate.design);
        EXPECT_TRUE(WinsWithin(figures, model.Level().DispLimit)) << "report " << i;
        EXPECT_EQ(candidate.evaluation.blocks, figures.blocks);
        EXPECT_NEAR(candidate.evaluation.max_disp, figures.max_disp, 1e-9 * figures.max_disp);
        if (i > 0) {
            EXPECT_TRUE(Better(candidate.evaluation, last)) << "report " << i;
        }
        last = candidate.evaluation;
    }
    EXPECT_EQ(run.result.design, run.reported.back().design);
    // Of the A-frame's 128 blocks, the clean-up alone leaves fewer than half.
    EXPECT_LT(run.result.evaluation.blocks, 64);
}

TEST(LocalSearch, ImproveRepairsAStructureThatLoses) {
    StructureModel model(3);
    const Design par = ReadBoardFile(kLevel3Par, model.Level());
    // The par's first six blocks, each taken out on its own: the par is the fewest blocks known to
    // win, so none of these wins, and each comes back winning.
    int tried = 0;
    for (int e = 1; e <= kCells && tried < 6; ++e) {
        if (par.block[At(e)] == 0) continue;
        ++tried;
        Design broken = par;
        broken.block[At(e)] = 0;
        ASSERT_FALSE(WinsFresh(3, broken)) << "cell " << e;
        const Outcome run = Improve(3, broken, 3000);
        EXPECT_TRUE(WinsFresh(3, run.result.design)) << "cell " << e;
    }
}

TEST(LocalSearch, ImproveStopsAtItsBudget) {
    StructureModel model(3);
    const Design a_frame = ReadBoardFile(kAFrame, model.Level());
    for (const long budget : {1L, 20L, 200L}) {
        const Outcome run = Improve(3, a_frame, budget);
        // A step that has begun ends with its few detailed analyses.
        EXPECT_LE(run.evaluations, budget + 4) << "budget " << budget;
        EXPECT_TRUE(WinsFresh(3, run.result.design)) << "budget " << budget;
        EXPECT_LE(run.result.evaluation.blocks, 128) << "budget " << budget;
    }
}

TEST(LocalSearch, ImproveGivesBackWhatNoSupportHolds) {
    // Nothing painted: no block next to a load links it to a support, so nothing wins.
    StructureModel model(4);
    LocalSearch search(model, 1, [] { return true; }, nullptr);
    const Candidate done = search.Improve(Design{});
    EXPECT_FALSE(search.Wins(done.evaluation));
    EXPECT_EQ(done.design, Design{});
}

TEST(LocalSearch, PolishLeavesNoBlockThatCanGo) {
    StructureModel model(3);
    const Design a_frame = ReadBoardFile(kAFrame, model.Level());
    // Cut short in its pruning, the clean-up leaves blocks that can go one by one.
    const Outcome improved = Improve(3, a_frame, 100);
    LocalSearch search(model, 2, [] { return true; }, nullptr);
    const Candidate polished = search.Polish(improved.result);
    const Evaluation figures = Fresh(3, polished.design);
    ASSERT_TRUE(WinsWithin(figures, model.Level().DispLimit));
    EXPECT_LT(figures.blocks, improved.result.evaluation.blocks);
    for (int e = 1; e <= kCells; ++e) {
        if (polished.design.block[At(e)] == 0) continue;
        Design fewer = polished.design;
        fewer.block[At(e)] = 0;
        EXPECT_FALSE(WinsFresh(3, fewer)) << "cell " << e << " can go";
    }
}

// Each kept par is the best structure the project knows, so the finish that every search ends
// with finds nothing better next to it: a par file that a structure within Polish's reach betters
// fails here.
class KeptPar : public testing::TestWithParam<int> {};

TEST_P(KeptPar, IsLeftAsItIsByPolish) {
    const int level = GetParam();
    StructureModel model(level);
    const Design par =
        ReadBoardFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level" + std::to_string(level) + ".txt", model.Level());
    const Candidate kept{par, model.Evaluate(par)};
    ASSERT_TRUE(WinsWithin(kept.evaluation, model.Level().DispLimit));
    LocalSearch search(model, 1, [] { return true; }, nullptr);
    const Candidate polished = search.Polish(kept);
    EXPECT_EQ(polished.design, par) << polished.evaluation.blocks << " blocks, MaxDisp " << polished.evaluation.max_disp;

    // And Polish does find the par next to it: from the par with one block more beside it, it comes
    // back to the par.
    Design more = par;
    for (int e = 1; e <= kCells && more == par; ++e) {
        if (par.block[At(e)] != 0 || model.IsLevelCell(e)) continue;
        ForNeighbours(e, [&](int n) {
            if (par.block[At(n)] != 0) more.block[At(e)] = 1;
        });
    }
    ASSERT_EQ(more.Count(), par.Count() + 1);
    const Candidate back = search.Polish({more, model.Evaluate(more)});
    EXPECT_EQ(back.design, par) << back.evaluation.blocks << " blocks, MaxDisp " << back.evaluation.max_disp;
}

INSTANTIATE_TEST_SUITE_P(Levels, KeptPar, testing::Range(1, 6));

TEST(LocalSearch, ARankingThatPutsTheParsCellsFirstThresholdsToThePar) {
    StructureModel model(3);
    const Design par = ReadBoardFile(kLevel3Par, model.Level());
    std::vector<double> rank(kCells + 1, 0.0);
    for (int e = 1; e <= kCells; ++e) rank[At(e)] = par.block[At(e)] != 0 ? 1.0 : 0.0;
    LocalSearch search(model, 1, [] { return true; }, nullptr);
    const Candidate done = search.Threshold(rank);
    EXPECT_EQ(done.design, par);
    EXPECT_EQ(done.evaluation.blocks, 35);
}

}  // namespace
}  // namespace zorvant::par
