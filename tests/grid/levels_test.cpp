// The level catalogue and the stamping of a level's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "grid/levels.h"

namespace zorvant {
namespace {

// Checks that LoadLevel fills a LevelState with the support and load elements, limit and factor of
// a level, and that ApplyLevelCells stamps those elements onto a built grid. The lists are
// one-based, and NS and NL say how many entries count; slots beyond them can hold entries of a
// level loaded earlier. This helper copies just the counted entries, so they can be compared with
// lists put together by Cells and Join.
std::vector<int> Entries(const std::array<std::int32_t, kLevelListRoom + 1>& list, int count) {
    return {list.begin() + 1, list.begin() + 1 + count};
}

// Cells of columns c0..c1 and rows r0..r1, in element-number order.
std::vector<int> Cells(int c0, int c1, int r0, int r1) {
    // Rows run in the inner loop because elements are numbered down the columns. Columns 5 to 6
    // with rows 21 to 24 give 181 to 184, then 221 to 224, already ascending.
    std::vector<int> cells;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) cells.push_back(ElementNumber(c, r));
    return cells;
}

// Regions that share columns interleave by number, so appending is not enough. Level 2's supports
// start with 167 to 170 in one region and 181 to 184 in the other, but the first region also holds
// 207 to 210.
std::vector<int> Join(std::vector<std::vector<int>> parts) {
    std::vector<int> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    std::sort(all.begin(), all.end());
    return all;
}

TEST(Levels, CatalogueMatchesTheDescribedRegions) {
    struct Case {
        int level;
        std::vector<int> supports, loads;
        double limit, factor;
    };
    const Case cases[] = {
        {1, Cells(5, 6, 21, 24), Cells(46, 47, 22, 24), 500, 1},
        {2, Join({Cells(5, 6, 7, 10), Cells(5, 6, 21, 24)}), Join({Cells(46, 47, 8, 10), Cells(46, 47, 22, 24)}), 600,
         10},
        {3, Join({Cells(5, 9, 4, 5), Cells(41, 45, 4, 5)}), Cells(24, 27, 24, 25), 700, 100},
        {4, Join({Cells(4, 9, 5, 6), Cells(43, 49, 5, 6)}),
         Join({Cells(13, 14, 21, 23), Cells(26, 27, 21, 25), Cells(38, 39, 21, 23)}), 400, 100},
        {5, Join({Cells(2, 3, 17, 24), Cells(48, 49, 17, 24)}), Join({Cells(25, 26, 5, 7), Cells(25, 26, 20, 23)}), 600,
         100},
    };
    for (const Case& c : cases) {
        // A new state for each level keeps entries of the previous case out of the comparison.
        LevelState state;
        LoadLevel(state, c.level);
        EXPECT_EQ(Entries(state.SUP, state.NS), c.supports) << "level " << c.level;
        EXPECT_EQ(Entries(state.LOAD, state.NL), c.loads) << "level " << c.level;
        EXPECT_EQ(state.DispLimit, c.limit);
        EXPECT_EQ(state.LoadFactor, c.factor);
    }
}

TEST(Levels, ExactListsOfLevelOne) {
    LevelState state;
    LoadLevel(state, 1);
    EXPECT_EQ(Entries(state.SUP, state.NS), (std::vector<int>{181, 182, 183, 184, 221, 222, 223, 224}));
    EXPECT_EQ(Entries(state.LOAD, state.NL), (std::vector<int>{1822, 1823, 1824, 1862, 1863, 1864}));
}

TEST(Levels, ListsAreNeverClearedAndOutOfRangeLevelsChangeNothing) {
    LevelState state;
    // Level 4 is loaded first because its lists are longer, 26 supports and 22 loads against 8 and
    // 6 for level 1. Slots 9 to 26 and 7 to 22 must therefore still hold level 4's numbers.
    LoadLevel(state, 4);
    const LevelState level4 = state;
    LoadLevel(state, 1);
    EXPECT_EQ(state.NS, 8);
    for (int i = 9; i <= 26; ++i) EXPECT_EQ(state.SUP[i], level4.SUP[i]) << i;
    for (int i = 7; i <= 22; ++i) EXPECT_EQ(state.LOAD[i], level4.LOAD[i]) << i;

    const LevelState before = state;
    for (int n : {0, 6, -1, 100}) {
        LoadLevel(state, n);
        EXPECT_EQ(state.SUP, before.SUP);
        EXPECT_EQ(state.LOAD, before.LOAD);
        EXPECT_EQ(state.NS, before.NS);
        EXPECT_EQ(state.NL, before.NL);
        EXPECT_EQ(state.DispLimit, before.DispLimit);
        EXPECT_EQ(state.LoadFactor, before.LoadFactor);
    }
}

TEST(Levels, ApplyLevelCellsStampsOnlyTheCurrentLevelsElements) {
    LevelState state;
    // Loading level 4 first leaves old entries beyond NS and NL, which the stamping must not
    // reach.
    LoadLevel(state, 4);
    LoadLevel(state, 1);
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    grid.Elements[181].Kind = Block;  // painted over a support
    grid.Elements[1822].Kind = Empty;
    ApplyLevelCells(state, grid);
    int supports = 0, loads = 0, others = 0;
    for (int e = 1; e <= grid.ElementCount; ++e) {
        const int kind = grid.Elements[e].Kind;
        supports += kind == Support;
        loads += kind == Load;
        // Catches a kind that neither list explains, such as a Block that was left in place.
        others += kind != Support && kind != Load && kind != Empty;
    }
    EXPECT_EQ(supports, 8);
    EXPECT_EQ(loads, 6);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(grid.Elements[181].Kind, Support);
    EXPECT_EQ(grid.Elements[125].Kind, Empty);  // level 4's support, still in SUP beyond NS
    // Stamping changes elements only; the kinds of the nodes stay as BuildNodes set them.
    for (int n = 1; n <= grid.NodeCount; ++n) ASSERT_EQ(grid.Nodes[n].Kind, Empty);
}

TEST(Levels, LoadsAreStampedAfterSupports) {
    // The state is filled by hand with element 10 in both lists, so the kind it ends up with shows
    // which list is stamped last.
    LevelState state;
    state.NS = 1;
    state.SUP[1] = 10;
    state.NL = 1;
    state.LOAD[1] = 10;
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    ApplyLevelCells(state, grid);
    EXPECT_EQ(grid.Elements[10].Kind, Load);
}

TEST(Levels, EveryListIsAscendingInRangeAndDisjoint) {
    for (int level = 1; level <= kLevelCount; ++level) {
        LevelState state;
        LoadLevel(state, level);
        const auto sup = Entries(state.SUP, state.NS), load = Entries(state.LOAD, state.NL);
        EXPECT_TRUE(std::is_sorted(sup.begin(), sup.end()));
        EXPECT_TRUE(std::is_sorted(load.begin(), load.end()));
        // No support may also be a load, so for the levels of the catalogue the order of stamping
        // does not decide any cell.
        for (int e : sup) {
            EXPECT_TRUE(e >= 1 && e <= 2000);
            EXPECT_EQ(std::count(load.begin(), load.end(), e), 0);
        }
    }
}

}  // namespace
}  // namespace zorvant
