// The numbers of an analysis: largest displacement, drawing scale, verdict and label texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/game_error.h"
#include "grid/grid_model.h"
#include "solver/analysis_values.h"

namespace zorvant {
namespace {

// The loop covers node 1 as well, so node 1's own value has to be set after it; the other way
// round, `others` would overwrite `first`.
GridModel GridWithUz(double first, double others) {
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) grid.Nodes[n].UZ = others;
    grid.Nodes[1].UZ = first;
    return grid;
}

// Passing (-7, -3) and then (2, 5) puts the largest magnitude first on node 1, then on the others,
// so a search that skips node 1 or compares signed values fails.
TEST(MaxVerticalDisplacement, LargestMagnitudeWhateverTheSignIncludingNodeOneAndTheLast) {
    EXPECT_EQ(MaxVerticalDisplacement(GridWithUz(-7.0, -3.0)), 7.0);
    EXPECT_EQ(MaxVerticalDisplacement(GridWithUz(2.0, 5.0)), 5.0);
    GridModel grid = GridWithUz(0.0, 0.0);
    grid.Nodes[2091].UZ = -1e-3;
    EXPECT_EQ(MaxVerticalDisplacement(grid), 1e-3);
    grid.Nodes[0].UZ = -1e9;  // slot 0 is never read
    EXPECT_EQ(MaxVerticalDisplacement(grid), 1e-3);
    EXPECT_EQ(MaxVerticalDisplacement(GridWithUz(0.0, 0.0)), 0.0);
}

// The expected values fit -100 / displacement: 500 gives -0.2 and -100 gives 1. Zero has no
// quotient, and 100 divided by the smallest denormal, about 5e-324, lies far beyond the largest
// double, about 1.8e308.
TEST(DeformationScale, QuotientOrTheNamedFloatingPointFaults) {
    EXPECT_EQ(DeformationScale(500.0), -0.2);
    EXPECT_EQ(DeformationScale(-100.0), 1.0);
    try {
        DeformationScale(0.0);
        ADD_FAILURE();
    } catch (const GameError& error) {
        EXPECT_STREQ(error.what(), "Floating point division by zero");
    }
    try {
        DeformationScale(std::numeric_limits<double>::denorm_min());
        ADD_FAILURE();
    } catch (const GameError& error) {
        EXPECT_STREQ(error.what(), "Floating point overflow");
    }
}

// `nextafter` gives the next double above 500, which a whole-number readout shows as 500, yet it
// must lose.
TEST(Verdict, EqualityWinsAndTheTestIsUnrounded) {
    EXPECT_TRUE(IsWin(500.0, 500.0));
    EXPECT_TRUE(IsWin(499.9, 500.0));
    EXPECT_FALSE(IsWin(500.4, 500.0));
    EXPECT_FALSE(IsWin(std::nextafter(500.0, 600.0), 500.0));
}

// The tie 312.5 goes up to 313, where rounding half to even would give 312.
TEST(LabelTexts, FormatsOfTheReadoutsAndTheVerdict) {
    EXPECT_EQ(DisplacementText(312.5), "STRU DISP = 313");
    EXPECT_EQ(DisplacementText(500.4), "STRU DISP = 500");
    EXPECT_EQ(DisplacementText(0.0), "STRU DISP = 0");
    EXPECT_EQ(LimitText(600.0), "VERTICAL DISP < 600");
    EXPECT_EQ(BlockCountText(0), "NO. OF BLOCKS = 0");
    EXPECT_EQ(BlockCountText(2000), "NO. OF BLOCKS = 2000");
    EXPECT_EQ(WinText(1996), "WIN, YOUR SCORE IS 1996 !! ");
    EXPECT_EQ(WinText(-5), "WIN, YOUR SCORE IS -5 !! ");
}

}  // namespace
}  // namespace zorvant
