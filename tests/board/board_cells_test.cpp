// The cell size and the rounding of board coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board/board_cells.h"

namespace zorvant {
namespace {

// Checks that Nearest rounds halves to the even neighbour, stays defined for huge and NaN input
// and keeps long double precision, and that SetCellSize divides the canvas into 50 by 40 cells
// whose products round as the board expects.
TEST(Nearest, ExactHalvesGoToEven) {
    struct Case {
        long double v;
        std::int64_t expected;
    };
    for (const Case c : {Case{0.5L, 0}, Case{1.5L, 2}, Case{2.5L, 2}, Case{-0.5L, 0}, Case{-1.5L, -2}, Case{-2.5L, -2},
                         Case{2.4999999999L, 2}, Case{2.5000000001L, 3}, Case{-7.0L, -7}, Case{641.0L, 641}}) {
        EXPECT_EQ(Nearest(c.v), c.expected) << static_cast<double>(c.v);
    }
}

TEST(Nearest, OutOfRangeAndNaNStayDefined) {
    EXPECT_EQ(Nearest(1.0e30L), 9000000000000000000);
    EXPECT_EQ(Nearest(-1.0e30L), -9000000000000000000);
    EXPECT_EQ(Nearest(std::numeric_limits<long double>::infinity()), 9000000000000000000);
    EXPECT_EQ(Nearest(std::numeric_limits<long double>::quiet_NaN()), 0);
    // Doubles near 1.0e17 are 16 apart, so these halves survive only in long double. The first tie
    // goes down to the even 1.0e17, the second up to the even number ending in 2.
    EXPECT_EQ(Nearest(1.0e17L + 0.5L), 100000000000000000);  // beyond double's exact integers
    EXPECT_EQ(Nearest(1.0e17L + 1.5L), 100000000000000002);
}

TEST(SetCellSize, FromTheRasterSize) {
    BoardCells cells;
    SetCellSize(cells, TCanvas());
    EXPECT_EQ(cells.CellWidth, 802.0 / 50);
    EXPECT_EQ(cells.CellHeight, 641.0 / 40);
    EXPECT_LT(cells.CellWidth, 16.04L);
    EXPECT_LT(cells.CellHeight, 16.025L);
    // The products the board depends on, formed in long double, fall just below the halves.
    EXPECT_EQ(Nearest(12.5L * cells.CellWidth), 200);
    // An exact 601.5 would round to the even 602; 601 proves that the product lies just below the
    // half.
    EXPECT_EQ(Nearest(37.5L * cells.CellWidth), 601);
    EXPECT_EQ(Nearest(20.0L * cells.CellHeight), 320);
    SetCellSize(cells, TCanvas(100, 80));
    EXPECT_EQ(cells.CellWidth, 2.0);
    EXPECT_EQ(cells.CellHeight, 2.0);
}

}  // namespace
}  // namespace zorvant
