// The kicks of the iterated local search: what a new member paints and what a crossing takes from
// each parent, over many random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "optimiser/kick_moves.h"

namespace zorvant::par {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

Design Bar(int first_column, int last_column, int row) {
    Design design;
    for (int c = first_column; c <= last_column; ++c) design.block[At(ElementNumber(c, row))] = 1;
    return design;
}

std::vector<int> Painted(const Design& design) {
    std::vector<int> cells;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0) cells.push_back(e);
    }
    return cells;
}

const auto kNothingFixed = [](int) { return false; };

TEST(KickMoves, AMemberJoinsTwoCellsOfTheLayoutAndOnlyAdds) {
    // Two blocks 10 columns apart: the only pair far enough apart, so the member is the row between.
    Design design;
    design.block[At(ElementNumber(10, 20))] = 1;
    design.block[At(ElementNumber(20, 20))] = 1;
    const int fixed_cell = ElementNumber(15, 20);
    const FixedCell fixed = [](int e) { return e == ElementNumber(15, 20); };
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        std::mt19937_64 random(seed);
        const Design kicked = WithMember(design, fixed, random);
        SCOPED_TRACE(seed);
        // The fixed cell counts as an end too: a member from it to either block fills 4 cells.
        for (const int e : Painted(design)) EXPECT_EQ(kicked.block[At(e)], 1);
        EXPECT_EQ(kicked.block[At(fixed_cell)], 0);
        const std::vector<int> cells = Painted(kicked);
        EXPECT_TRUE(cells.size() == 2 + 4 || cells.size() == 2 + 8) << cells.size();
        for (const int e : cells) {
            EXPECT_EQ(CellRow(e), 20);
            EXPECT_GE(CellColumn(e), 10);
            EXPECT_LE(CellColumn(e), 20);
        }
    }
}

TEST(KickMoves, ACrossedDesignTakesEachSideOfACutFromOneParent) {
    // Two parents whose blocks differ everywhere: a bar in row 10 and one in row 30, both across
    // columns 5-45, and each with a column of its own.
    Design first = Bar(5, 45, 10);
    Design second = Bar(5, 45, 30);
    for (int r = 11; r <= 29; ++r) first.block[At(ElementNumber(20, r))] = 1;
    for (int r = 11; r <= 29; ++r) second.block[At(ElementNumber(30, r))] = 1;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 random(seed);
        const Design child = Crossed(first, second, random);
        // Some cut, by column or by row, gives every cell before it from `first` and the rest from `second`.
        bool explained = false;
        for (const bool by_column : {true, false}) {
            for (int cut = 1; cut <= (by_column ? kGridColumns : kGridRows) && !explained; ++cut) {
                bool all = true;
                for (int e = 1; e <= kCells && all; ++e) {
                    const int at = by_column ? CellColumn(e) : CellRow(e);
                    all = child.block[At(e)] == (at < cut ? first : second).block[At(e)];
                }
                // A cut within the span of the parents' blocks: the child is neither parent.
                explained = all && child != first && child != second;
            }
        }
        EXPECT_TRUE(explained);
    }
    std::mt19937_64 random(1);
    EXPECT_EQ(Crossed(first, first, random), first);
    EXPECT_EQ(Crossed(Design{}, Design{}, random), Design{});
}

TEST(KickMoves, ALayoutWithoutTwoCellsFarEnoughApartGetsNoMember) {
    struct Case {
        const char* name = "";
        Design design;
    };
    for (const Case& c : {Case{"empty", Design{}}, Case{"one cell", Bar(5, 5, 5)}, Case{"three in a row", Bar(5, 7, 5)}}) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(7);
        EXPECT_EQ(WithMember(c.design, kNothingFixed, random), c.design);
    }
}

TEST(KickMoves, TheSameSeedGivesTheSameKick) {
    const Design design = Bar(5, 30, 12);
    const Design other = Bar(5, 30, 20);
    std::mt19937_64 first(3);
    std::mt19937_64 second(3);
    EXPECT_EQ(WithMember(design, kNothingFixed, first), WithMember(design, kNothingFixed, second));
    EXPECT_EQ(Crossed(design, other, first), Crossed(design, other, second));
}

}  // namespace
}  // namespace zorvant::par
