// The kicks of the iterated local search, drawn many times from each level's par: a new member
// only adds blocks, each beside the structure and none on a support or load; a moved joint and a
// rebuilt region leave one structure that holds every load; most draws change the structure; and a
// union adds the other design's blocks on one side of one row or column.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "optimiser/board_file.h"
#include "optimiser/index.h"
#include "optimiser/kicks.h"

namespace zorvant::par {
namespace {

constexpr int kDraws = 200;
// Some draws cannot change a structure (a joint that cannot move that way, a chain laid where blocks
// already are); far more than this share of them would mean a kick that has stopped working.
constexpr int kMostUnchanged = kDraws / 4;

Design Par(const StructureModel& model) {
    return ReadBoardFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level" + std::to_string(model.LevelNumber()) + ".txt",
                         model.Level());
}

bool OnLevelCell(const Design& design, const StructureModel& model) {
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0 && model.IsLevelCell(e)) return true;
    }
    return false;
}

// Every load held by a support and no part left carrying nothing.
bool OneStructure(StructureModel& model, const Design& design) {
    const Evaluation figures = model.Evaluate(design);
    return figures.solved && figures.resting_cells == 0;
}

TEST(Kicks, ANewMemberAddsAShortChainBesideTheStructure) {
    for (int level = 1; level <= 5; ++level) {
        StructureModel model(level);
        const Design par = Par(model);
        int unchanged = 0;
        for (int draw = 0; draw < kDraws; ++draw) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", draw " << draw);
            std::mt19937_64 random(static_cast<std::uint64_t>(draw));
            const Design kicked = WithMember(par, model, random);
            int added = 0;
            for (int e = 1; e <= kCells; ++e) {
                ASSERT_GE(kicked.block[At(e)], par.block[At(e)]) << "the block at cell " << e << " went";
                if (kicked.block[At(e)] == par.block[At(e)]) continue;
                ++added;
                bool beside = false;
                ForNeighbours(e, [&](int other) { beside = beside || kicked.block[At(other)] != 0 || model.IsLevelCell(other); });
                EXPECT_TRUE(beside) << "the new block at cell " << e << " touches nothing";
            }
            unchanged += added == 0 ? 1 : 0;
            EXPECT_LT(added, kLongestMember);
            EXPECT_FALSE(OnLevelCell(kicked, model));
            EXPECT_TRUE(OneStructure(model, kicked));
        }
        EXPECT_LE(unchanged, kMostUnchanged) << "level " << level;
    }
}

TEST(Kicks, AMovedJointOrARebuiltRegionLeavesOneStructureThatHoldsEveryLoad) {
    const struct {
        const char* name;
        std::function<Design(const Design&, const StructureModel&, std::mt19937_64&)> kick;
    } kicks[] = {{"a joint moved", WithJointMoved}, {"a region rebuilt", WithRegionRebuilt}};
    for (const auto& [name, kick] : kicks) {
        for (int level = 1; level <= 5; ++level) {
            StructureModel model(level);
            const Design par = Par(model);
            int unchanged = 0;
            for (int draw = 0; draw < kDraws; ++draw) {
                SCOPED_TRACE(testing::Message() << name << ", level " << level << ", draw " << draw);
                std::mt19937_64 random(static_cast<std::uint64_t>(draw));
                const Design kicked = kick(par, model, random);
                unchanged += kicked == par ? 1 : 0;
                EXPECT_FALSE(OnLevelCell(kicked, model));
                EXPECT_TRUE(OneStructure(model, kicked));
            }
            EXPECT_LE(unchanged, kMostUnchanged) << name << ", level " << level;
        }
    }
}

TEST(Kicks, WithoutBlocksThereIsNoJointToMoveAndNoRegionToRebuild) {
    const StructureModel model(2);
    std::mt19937_64 random(1);
    EXPECT_EQ(WithJointMoved(Design{}, model, random), Design{});
    EXPECT_EQ(WithRegionRebuilt(Design{}, model, random), Design{});
}

TEST(Kicks, AUnionAddsTheOthersBlocksOnOneSideOfARowOrColumn) {
    // The other design fills every cell the level leaves free, so what the union adds shows the cut.
    StructureModel model(4);
    const Design par = Par(model);
    Design full;
    for (int e = 1; e <= kCells; ++e) full.block[At(e)] = model.IsLevelCell(e) ? 0 : 1;
    const auto added_at = [&](const Design& kicked, int e) { return kicked.block[At(e)] != 0 && par.block[At(e)] == 0; };
    for (int draw = 0; draw < kDraws; ++draw) {
        SCOPED_TRACE(testing::Message() << "draw " << draw);
        std::mt19937_64 random(static_cast<std::uint64_t>(draw));
        const Design kicked = WithUnion(par, full, random);
        bool one_side = false;
        for (const bool by_column : {true, false}) {
            for (int cut = 1; cut <= (by_column ? kGridColumns : kGridRows) && !one_side; ++cut) {
                for (const bool up_to_cut : {true, false}) {
                    bool matches = true;
                    for (int e = 1; e <= kCells && matches; ++e) {
                        const int at = by_column ? CellColumn(e) : CellRow(e);
                        const bool side = up_to_cut ? at <= cut : at >= cut;
                        matches = added_at(kicked, e) == (side && full.block[At(e)] != 0 && par.block[At(e)] == 0);
                    }
                    one_side = one_side || matches;
                }
            }
        }
        EXPECT_TRUE(one_side);
        for (int e = 1; e <= kCells; ++e) ASSERT_GE(kicked.block[At(e)], par.block[At(e)]) << "the block at cell " << e << " went";
    }
}

}  // namespace
}  // namespace zorvant::par
