// Moving a structure's joints: the straight chains between cells, which blocks are joints, an
// A-frame's apex moved with its two legs and its link to the load following it, and a square of a
// structure cleared and linked again through a new joint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "optimiser/index.h"
#include "optimiser/joint_moves.h"

namespace zorvant::par {
namespace {

using Cells = std::set<std::pair<int, int>>;  // (column, row)

Design DesignOf(const Cells& cells) {
    Design design;
    for (const auto& [c, r] : cells) design.block[At(ElementNumber(c, r))] = 1;
    return design;
}

Cells CellsOf(const Design& design) {
    Cells cells;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0) cells.emplace(CellColumn(e), CellRow(e));
    }
    return cells;
}

// A load of three cells, (9..11, 10), and a support cell at each of (2, 1) and (18, 1).
bool FrameLevelCell(int e) {
    const std::pair<int, int> cell{CellColumn(e), CellRow(e)};
    return (cell.second == 10 && cell.first >= 9 && cell.first <= 11) || cell == std::pair{2, 1} ||
           cell == std::pair{18, 1};
}

// Under the load an apex at (10, 9); from it a leg down to the left to (3, 2) and one down to the
// right to (17, 2), each touching a support at its corner.
Cells Frame() {
    Cells cells{{10, 9}};
    for (int i = 1; i <= 7; ++i) {
        cells.emplace(10 - i, 9 - i);
        cells.emplace(10 + i, 9 - i);
    }
    return cells;
}

TEST(ChainBetween, IsAShortestChainInEveryStyle) {
    const struct {
        std::pair<int, int> from, to;
    } cases[] = {
        {{5, 5}, {5, 5}}, {{5, 5}, {6, 6}}, {{5, 5}, {5, 12}}, {{5, 5}, {12, 5}},
        {{5, 5}, {12, 12}}, {{12, 3}, {2, 7}}, {{1, 1}, {50, 40}}, {{30, 40}, {31, 1}},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(testing::Message() << "(" << from.first << "," << from.second << ") to (" << to.first << ","
                                        << to.second << ")");
        const int a = ElementNumber(from.first, from.second);
        const int b = ElementNumber(to.first, to.second);
        for (const Steps style : {Steps::Even, Steps::First, Steps::Last}) {
            std::vector<int> chain{a};
            const std::vector<int> between = ChainBetween(a, b, style);
            chain.insert(chain.end(), between.begin(), between.end());
            chain.push_back(b);
            const int steps = std::max(std::abs(to.first - from.first), std::abs(to.second - from.second));
            EXPECT_EQ(between.size(), static_cast<std::size_t>(std::max(steps - 1, 0)));
            // Each cell touches the next, side by side or corner to corner.
            for (std::size_t i = 0; steps > 0 && i + 1 < chain.size(); ++i) {
                EXPECT_EQ(std::max(std::abs(CellColumn(chain[i]) - CellColumn(chain[i + 1])),
                                   std::abs(CellRow(chain[i]) - CellRow(chain[i + 1]))),
                          1);
            }
        }
    }
}

TEST(ChainBetween, PutsItsStepsAlongARowWhereAsked) {
    const int from = ElementNumber(1, 1);
    const int to = ElementNumber(5, 3);
    const auto cells = [](const std::vector<int>& chain) {
        std::vector<std::pair<int, int>> out;
        out.reserve(chain.size());
        for (const int e : chain) out.emplace_back(CellColumn(e), CellRow(e));
        return out;
    };
    using Chain = std::vector<std::pair<int, int>>;
    EXPECT_EQ(cells(ChainBetween(from, to, Steps::Even)), (Chain{{2, 2}, {3, 2}, {4, 3}}));
    EXPECT_EQ(cells(ChainBetween(from, to, Steps::First)), (Chain{{2, 1}, {3, 1}, {4, 2}}));
    EXPECT_EQ(cells(ChainBetween(from, to, Steps::Last)), (Chain{{2, 2}, {3, 3}, {4, 3}}));
    // Backwards, and down a column: the same rules from the other end.
    EXPECT_EQ(cells(ChainBetween(to, from, Steps::First)), (Chain{{4, 3}, {3, 3}, {2, 2}}));
    EXPECT_EQ(cells(ChainBetween(ElementNumber(7, 9), ElementNumber(6, 5), Steps::Last)),
              (Chain{{6, 8}, {6, 7}, {6, 6}}));
}

TEST(Joints, AreTheEndsAndMeetingsOfMembers) {
    std::vector<int> expected{ElementNumber(10, 9), ElementNumber(3, 2), ElementNumber(17, 2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Joints(DesignOf(Frame()), FrameLevelCell), expected);

    // A member's free end and a block in the middle of a straight chain.
    const Design bar = DesignOf({{30, 20}, {31, 20}, {32, 20}, {33, 20}});
    EXPECT_EQ(Joints(bar, FrameLevelCell), (std::vector{ElementNumber(30, 20), ElementNumber(33, 20)}));
    EXPECT_TRUE(IsJoint(bar, ElementNumber(30, 20), FrameLevelCell));
    EXPECT_FALSE(IsJoint(bar, ElementNumber(31, 20), FrameLevelCell));
    EXPECT_FALSE(IsJoint(bar, ElementNumber(29, 20), FrameLevelCell));
}

TEST(MovedJoint, TheApexTakesItsLegsAndItsLinkToTheLoad) {
    const std::optional<Design> moved = MovedJoint(DesignOf(Frame()), ElementNumber(10, 9), 0, -1, FrameLevelCell);
    ASSERT_TRUE(moved);
    // The apex one row lower, one block between it and the load (though it touched three of the
    // load's cells), and each leg straight from the new apex to its old foot: seven columns over six
    // rows, so one of its six cells is beside the last.
    const Cells want{{10, 8}, {10, 9}, {3, 2},  {17, 2}, {9, 7},  {8, 6},  {7, 5},  {6, 5},
                     {5, 4},  {4, 3},  {11, 7}, {12, 6}, {13, 5}, {14, 5}, {15, 4}, {16, 3}};
    EXPECT_EQ(CellsOf(*moved), want);
    EXPECT_EQ(moved->Count(), 16);
}

TEST(MovedJoint, AFootSlidesAlongItsSupport) {
    // The left foot moved right: it touches the support at (2, 1) no more, so the block at (3, 1)
    // links it to the support again.
    const std::optional<Design> moved = MovedJoint(DesignOf(Frame()), ElementNumber(3, 2), 1, 0, FrameLevelCell);
    ASSERT_TRUE(moved);
    const Cells cells = CellsOf(*moved);
    EXPECT_FALSE(cells.contains({3, 2}));
    EXPECT_TRUE(cells.contains({4, 2}));
    EXPECT_TRUE(cells.contains({3, 1}));
    // The other leg and the apex stay where they are.
    for (int i = 0; i <= 7; ++i) EXPECT_TRUE(cells.contains({10 + i, 9 - i}));
}

TEST(MovedJoint, RefusesWhatItCannotMove) {
    const Design frame = DesignOf(Frame());
    EXPECT_FALSE(MovedJoint(frame, ElementNumber(10, 9), 0, 1, FrameLevelCell)) << "onto the load";
    EXPECT_FALSE(MovedJoint(frame, ElementNumber(20, 20), 1, 0, FrameLevelCell)) << "not a block";
    const Design edge = DesignOf({{1, 5}, {2, 5}, {3, 5}});
    EXPECT_FALSE(MovedJoint(edge, ElementNumber(1, 5), -1, 0, FrameLevelCell)) << "off the board";
    // A ring of diagonal links that starts and ends at one joint (with a tail below it).
    const Design ring = DesignOf({{5, 3}, {6, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}, {4, 4}, {5, 2}});
    EXPECT_FALSE(MovedJoint(ring, ElementNumber(5, 3), 1, 0, FrameLevelCell)) << "a member back to the joint";
}

// Two bars of eleven blocks, one on the other: (30..40, 20) and (30..40, 21).
Cells TwoBars() {
    Cells cells;
    for (int c = 30; c <= 40; ++c) cells.insert({{c, 20}, {c, 21}});
    return cells;
}

Cells Without(Cells cells, const Cells& gone) {
    for (const auto& cell : gone) cells.erase(cell);
    return cells;
}

TEST(RebuiltRegion, LinksWhatTheSquareCutToTheNewJoint) {
    const Cells frame = Frame();
    const struct {
        const char* name;
        Cells design;
        std::pair<int, int> centre;
        int radius;
        std::pair<int, int> hub;
        Cells want;
    } cases[] = {
        // The left leg cut at (5..7, 4..6): a chain from each cut end, (8, 7) and (4, 3), to the hub.
        {"a leg through a new joint", frame, {6, 5}, 1, {5, 6},
         [&] {
             Cells want = Without(frame, {{7, 6}, {6, 5}, {5, 4}});
             want.insert({{7, 7}, {6, 6}, {5, 6}, {5, 5}, {4, 4}});
             return want;
         }()},
        // The apex cleared with the load's three cells in the square: the load is one group, reached
        // once from its cell nearest the hub; the legs come back to the hub.
        {"the load linked once", frame, {10, 9}, 1, {10, 8},
         [&] {
             Cells want = frame;
             want.insert({10, 8});
             return want;
         }()},
        // Each bar's two cut ends touch: one chain from each pair, from its cell nearest the hub.
        {"touching ends linked once", TwoBars(), {35, 21}, 1, {35, 22},
         [] {
             Cells want = Without(TwoBars(), {{34, 20}, {35, 20}, {36, 20}, {34, 21}, {35, 21}, {36, 21}});
             want.insert({{34, 22}, {35, 22}, {36, 22}});
             return want;
         }()},
    };
    for (const auto& [name, design, centre, radius, hub, want] : cases) {
        SCOPED_TRACE(name);
        const std::optional<Design> rebuilt =
            RebuiltRegion(DesignOf(design), ElementNumber(centre.first, centre.second), radius,
                          ElementNumber(hub.first, hub.second), FrameLevelCell);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(CellsOf(*rebuilt), want);
    }
}

TEST(RebuiltRegion, RefusesWhatWouldNotRebuildAnything) {
    const Design frame = DesignOf(Frame());
    EXPECT_FALSE(RebuiltRegion(frame, ElementNumber(10, 9), 1, ElementNumber(10, 10), FrameLevelCell)) << "hub on the load";
    EXPECT_FALSE(RebuiltRegion(frame, ElementNumber(30, 30), 2, ElementNumber(30, 30), FrameLevelCell)) << "no block in the square";
    // The middle of a straight bar cleared and laid again through its own centre.
    const Design bar = DesignOf({{30, 20}, {31, 20}, {32, 20}, {33, 20}, {34, 20}});
    EXPECT_FALSE(RebuiltRegion(bar, ElementNumber(32, 20), 1, ElementNumber(32, 20), FrameLevelCell)) << "the same design";
}

}  // namespace
}  // namespace zorvant::par
