// Numbering and geometry of the node and element tables.
#include <gtest/gtest.h>

#include "grid/grid_model.h"

namespace zorvant {
namespace {

// Builds the node and element tables with BuildNodes and BuildElements and checks their numbering,
// corner links and coordinates. Nodes are numbered along rows of 51, starting at z 640 and going
// down to 0, while elements are numbered down columns of 40, so the two orders differ. Each test
// takes its own grid from this helper, so changes made in one test do not reach another.
GridModel BuiltGrid() {
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    return grid;
}

TEST(GridModel, CountsAndSlotZero) {
    const GridModel grid = BuiltGrid();
    EXPECT_EQ(grid.NodeCount, 2091);
    EXPECT_EQ(grid.ElementCount, 2000);
    // Numbering starts at 1, so each table holds one slot more than its count: 51 * 41 + 1 = 2092
    // nodes and 50 * 40 + 1 = 2001 elements.
    EXPECT_EQ(grid.Nodes.size(), 2092u);
    EXPECT_EQ(grid.Elements.size(), 2001u);
}

TEST(GridModel, NodePositions) {
    const GridModel grid = BuiltGrid();
    struct Case {
        int node;
        double x, z;
    };
    // Node 53 is the second of the second row (53 = 51 + 2), hence x 16 and z 640 - 16 = 624.
    for (const Case c : {Case{1, 0, 640}, Case{51, 800, 640}, Case{52, 0, 624}, Case{2041, 0, 0},
                         Case{2091, 800, 0}, Case{53, 16, 624}}) {
        EXPECT_EQ(grid.Nodes[c.node].X, c.x) << c.node;
        EXPECT_EQ(grid.Nodes[c.node].Z, c.z) << c.node;
        EXPECT_EQ(grid.Nodes[c.node].Kind, Empty);
    }
}

TEST(GridModel, ElementCorners) {
    const GridModel grid = BuiltGrid();
    struct Case {
        int element, n1, n2, n3, n4;
    };
    // Element 41 opens the second column, so its N1 is node 2; element 2000 is column 50, row 40,
    // and its N1 is 39 * 51 + 50 = 2039.
    for (const Case c : {Case{1, 1, 2, 53, 52}, Case{2, 52, 53, 104, 103}, Case{40, 1990, 1991, 2042, 2041},
                         Case{41, 2, 3, 54, 53}, Case{2000, 2039, 2040, 2091, 2090}}) {
        const TElementRec& e = grid.Elements[c.element];
        EXPECT_EQ(e.N1, c.n1) << c.element;
        EXPECT_EQ(e.N2, c.n2) << c.element;
        EXPECT_EQ(e.N3, c.n3) << c.element;
        EXPECT_EQ(e.N4, c.n4) << c.element;
        EXPECT_EQ(e.Kind, Empty);
    }
}

TEST(GridModel, EveryCellIsAUnitSquareCounterClockwiseOnScreen) {
    const GridModel grid = BuiltGrid();
    for (int e = 1; e <= grid.ElementCount; ++e) {
        const TElementRec& el = grid.Elements[e];
        const TNodeRec &a = grid.Nodes[el.N1], &b = grid.Nodes[el.N2], &c = grid.Nodes[el.N3], &d = grid.Nodes[el.N4];
        ASSERT_EQ(b.X - a.X, 16.0);
        ASSERT_EQ(a.Z - d.Z, 16.0);  // N4 lies above N1 on screen
        ASSERT_EQ(c.X, b.X);
        ASSERT_EQ(c.Z, d.Z);
        // Undoes the column-wise numbering: element 41 gives column 2, row 1, so its N1 must lie
        // at x 16, z 640.
        const int col = (e - 1) / 40 + 1, row = (e - 1) % 40 + 1;
        ASSERT_EQ(a.X, 16.0 * (col - 1));
        ASSERT_EQ(a.Z, 656.0 - 16.0 * row);
    }
}

TEST(GridModel, RebuildResetsKindsAndKeepsDisplacements) {
    GridModel grid = BuiltGrid();
    grid.Nodes[7].UX = 1.5;
    grid.Nodes[7].UZ = -2.5;
    grid.Nodes[7].Kind = Load;
    grid.Nodes[7].X = 99;
    grid.Elements[3].Kind = Block;
    // The second build runs over a used grid: position and kind are written again, node 7
    // returning to x 6 * 16 = 96, but UX and UZ must survive.
    BuildNodes(grid);
    BuildElements(grid);
    EXPECT_EQ(grid.Nodes[7].UX, 1.5);
    EXPECT_EQ(grid.Nodes[7].UZ, -2.5);
    EXPECT_EQ(grid.Nodes[7].Kind, Empty);
    EXPECT_EQ(grid.Nodes[7].X, 96.0);
    EXPECT_EQ(grid.Elements[3].Kind, Empty);
    EXPECT_EQ(grid.NodeCount, 2091);
}

TEST(GridModel, FirstBuildHasZeroDisplacements) {
    const GridModel grid = BuiltGrid();
    for (int n = 1; n <= grid.NodeCount; ++n) {
        ASSERT_EQ(grid.Nodes[n].UX, 0.0);
        ASSERT_EQ(grid.Nodes[n].UZ, 0.0);
    }
}

}  // namespace
}  // namespace zorvant
