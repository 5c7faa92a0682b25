// The walk over trusses: its start holds every load of every level, what it returns wins with the
// figures a fresh model gives and comes near the par from nothing, what it reports is each time
// better, and one seed walks one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "optimiser/board_file.h"
#include "optimiser/truss_walk.h"

namespace zorvant::par {
namespace {

// Walks for a set number of moves, so that the walk does not depend on the machine's speed.
Candidate Walk(StructureModel& model, long moves, std::uint64_t seed, std::vector<Candidate>* reported = nullptr) {
    TrussWalk walk(model, TrussWalkSettings{}, seed);
    return walk.Run([&] { return static_cast<double>(walk.Moves()) / static_cast<double>(moves); },
                    [&] { return walk.Moves() < moves; },
                    [&](const Candidate& c, const std::string&) {
                        if (reported) reported->push_back(c);
                    });
}

TEST(TrussWalk, TheStarOfEveryLevelHoldsEveryLoadWithChainsOfCells) {
    for (int level = 1; level <= 5; ++level) {
        StructureModel model(level);
        const TrussWalk walk(model, TrussWalkSettings{}, 1);
        const Truss star = walk.Star();
        EXPECT_FALSE(star.members.empty()) << "level " << level;
        EXPECT_TRUE(star.joints.empty()) << "level " << level;
        const Design painted = walk.Painted(star);
        for (int e = 1; e <= kCells; ++e) EXPECT_FALSE(painted.block[static_cast<std::size_t>(e)] != 0 && model.IsLevelCell(e));
        const Evaluation figures = model.Evaluate(painted);
        EXPECT_TRUE(figures.solved) << "level " << level;
        EXPECT_EQ(figures.resting_cells, 0) << "level " << level;
    }
}

TEST(TrussWalk, PaintsAJointAndItsTwoMembersAsStraightChainsFromTheNearestCells) {
    // Level 3: one free joint linked to a support and to a load. Each member is a chain from the
    // group's cell nearest the joint, so it has as many cells as that cell is steps from the joint,
    // less one, and the joint is painted too.
    StructureModel model(3);
    const TrussWalk walk(model, TrussWalkSettings{}, 1);
    const Truss star = walk.Star();
    ASSERT_FALSE(star.members.empty());
    const int load = star.members.front().from;
    const int support = star.members.front().to;
    const int joint = ElementNumber(25, 30);
    ASSERT_FALSE(model.IsLevelCell(joint));
    Truss truss;
    truss.joints = {joint};
    truss.members = {{support, walk.Groups(), Steps::Even}, {walk.Groups(), load, Steps::Even}};
    const std::vector<int> group = LevelGroups([&model](int e) { return model.IsLevelCell(e); });
    const auto steps_to_joint = [&](int node) {
        int nearest = kCells;
        for (int e = 1; e <= kCells; ++e) {
            if (group[static_cast<std::size_t>(e)] == node + 1) {
                nearest = std::min(nearest, std::max(std::abs(CellColumn(e) - 25), std::abs(CellRow(e) - 30)));
            }
        }
        return nearest;
    };
    const Design painted = walk.Painted(truss);
    EXPECT_NE(painted.block[static_cast<std::size_t>(joint)], 0);
    EXPECT_EQ(painted.Count(), steps_to_joint(support) - 1 + steps_to_joint(load) - 1 + 1);
    const Evaluation figures = model.Evaluate(painted);
    EXPECT_TRUE(figures.solved);
    EXPECT_EQ(figures.resting_cells, 0);
}

TEST(TrussWalk, FromNothingItFindsAWinningStructureNearTheParAndReportsEachBetterOne) {
    StructureModel model(3);
    std::vector<Candidate> reported;
    const Candidate done = Walk(model, 30000, 1, &reported);
    const Evaluation figures = StructureModel(3).Evaluate(done.design);
    ASSERT_TRUE(WinsWithin(figures, model.Level().DispLimit)) << figures.max_disp;
    EXPECT_EQ(done.evaluation.blocks, figures.blocks);
    EXPECT_NEAR(done.evaluation.max_disp, figures.max_disp, 1e-9 * figures.max_disp);
    const Evaluation par = model.Evaluate(ReadBoardFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level3.txt", model.Level()));
    EXPECT_LE(figures.blocks, par.blocks + 6) << figures.blocks;
    ASSERT_FALSE(reported.empty());
    for (std::size_t i = 0; i < reported.size(); ++i) {
        const Evaluation reported_figures = StructureModel(3).Evaluate(reported[i].design);
        EXPECT_TRUE(WinsWithin(reported_figures, model.Level().DispLimit));
        EXPECT_EQ(reported[i].evaluation.blocks, reported_figures.blocks);
        if (i > 0) {
            EXPECT_TRUE(Better(reported[i].evaluation, reported[i - 1].evaluation)) << i;
        }
    }
    EXPECT_EQ(reported.back().design, done.design);
}

TEST(TrussWalk, OneSeedWalksOneWay) {
    StructureModel model(4);
    const Candidate first = Walk(model, 3000, 11);
    EXPECT_EQ(Walk(model, 3000, 11).design, first.design);
    StructureModel another(4);
    EXPECT_EQ(Walk(another, 3000, 11).design, first.design);
}

}  // namespace
}  // namespace zorvant::par
