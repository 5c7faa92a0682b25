// Drawing the grid and the model: line positions, cell pictures, drawing state, deformed cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/render.h"
#include "board_pictures.h"

namespace zorvant {
namespace {

using testing::BuiltGrid;
using testing::DrawExpectedCell;
using testing::EmptyBoardPicture;
using testing::FirstDifference;
using testing::GridLineXs;
using testing::GridLineYs;
using testing::Picture;

// Returns the columns in rising order, to be compared directly with the list of line positions.
// The row must not lie on a horizontal grid line, or nearly every column would be reported.
std::vector<int> GridGrayColumnsOfRow(const TCanvas& canvas, int y) {
    std::vector<int> xs;
    for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.Pixel(x, y) == clGridGray) xs.push_back(x);
    return xs;
}

std::vector<int> GridGrayRowsOfColumn(const TCanvas& canvas, int x) {
    std::vector<int> ys;
    for (int y = 0; y < canvas.Height(); ++y)
        if (canvas.Pixel(x, y) == clGridGray) ys.push_back(y);
    return ys;
}

TEST(DrawGrid, LinesFrameCellSizeAndDrawingState) {
    TCanvas canvas;
    BoardCells cells;
    DrawGrid(canvas, cells);
    // Comparing doubles for equality works here because the expected value is a single division of
    // the same exact numbers.
    EXPECT_EQ(cells.CellWidth, 802.0 / 50);
    EXPECT_EQ(cells.CellHeight, 641.0 / 40);

    std::vector<int> xs = GridLineXs();
    ASSERT_EQ(xs.size(), 50u);
    // The list is 0-based, so xs[12] and xs[13] are the 13th and 14th lines. The step between them
    // is 17 instead of 16, and these entries pin down each place where that happens.
    EXPECT_EQ(xs[12], 192);
    EXPECT_EQ(xs[13], 209);
    EXPECT_EQ(xs[37], 593);
    EXPECT_EQ(xs[38], 610);
    EXPECT_EQ(xs[49], 786);
    xs.push_back(801);  // the frame's right edge
    std::vector<int> ys = GridLineYs();
    ASSERT_EQ(ys.size(), 40u);
    EXPECT_EQ(ys[20], 320);
    EXPECT_EQ(ys[21], 337);
    EXPECT_EQ(ys[39], 625);
    ys.push_back(640);  // the frame's bottom edge
    EXPECT_EQ(GridGrayColumnsOfRow(canvas, 5), xs);
    // Rows 5 and 639 lie in the first and last row of cells, so the lines are shown to run the
    // full height of the board.
    EXPECT_EQ(GridGrayColumnsOfRow(canvas, 639), xs);
    EXPECT_EQ(GridGrayRowsOfColumn(canvas, 5), ys);
    EXPECT_EQ(GridGrayRowsOfColumn(canvas, 800), ys);
    EXPECT_EQ(FirstDifference(canvas, EmptyBoardPicture()), "");

    // Callers go on drawing with whatever is left behind: a grid gray pen, and a clear brush that
    // fills nothing until a colour is set.
    EXPECT_EQ(canvas.PenColor(), clGridGray);
    EXPECT_EQ(canvas.PenStyle(), TPenStyle::psSolid);
    EXPECT_EQ(canvas.BrushStyle(), TBrushStyle::bsClear);
}

// The grid is drawn with a clear brush, so it does not erase. A pixel inside a cell keeps its
// colour, while one on the frame is overwritten; wiping the board is up to DrawModel.
TEST(DrawGrid, LeavesTheInsideOfTheFrameAsItWas) {
    TCanvas canvas;
    BoardCells cells;
    canvas.SetPixel(5, 5, clRed);
    canvas.SetPixel(0, 5, clRed);
    DrawGrid(canvas, cells);
    EXPECT_EQ(canvas.Pixel(5, 5), clRed);
    EXPECT_EQ(canvas.Pixel(0, 5), clGridGray);
}

TEST(DrawModel, EmptyBoardIsWhiteWithGridOnly) {
    TCanvas canvas;
    canvas.SetPixel(300, 300, clRed);  // stale paint is cleared
    BoardCells cells;
    const GridModel grid = BuiltGrid();
    DrawModel(canvas, cells, grid, 0.0);
    EXPECT_EQ(FirstDifference(canvas, EmptyBoardPicture()), "");
    // With no element to colour, the state is the one DrawGrid leaves. As soon as one cell is
    // drawn, the brush ends up solid instead.
    EXPECT_EQ(canvas.PenColor(), clGridGray);
    EXPECT_EQ(canvas.BrushStyle(), TBrushStyle::bsClear);
    EXPECT_EQ(cells.CellWidth, 802.0 / 50);
}

TEST(DrawModel, SingleBlockAtColumnOneRowOne) {
    TCanvas canvas;
    BoardCells cells;
    GridModel grid = BuiltGrid();
    grid.Elements[ElementNumber(1, 1)].Kind = Block;
    DrawModel(canvas, cells, grid, 0.0);

    // The cell's borders are x = 0 and 17, y = 624 and 641. The last of these is below the raster,
    // whose bottom row is 640, so the side borders run right down to the edge.
    for (int y = 624; y <= 640; ++y) {
        EXPECT_EQ(canvas.Pixel(0, y), clGridGray) << y;
        EXPECT_EQ(canvas.Pixel(17, y), clGridGray) << y;
    }
    for (int x = 0; x <= 17; ++x) EXPECT_EQ(canvas.Pixel(x, 624), clGridGray) << x;
    // The fill covers the grid line x = 16 and the frame's bottom row y = 640, since the model is
    // drawn over the grid.
    for (int y = 625; y <= 640; ++y)
        for (int x = 1; x <= 16; ++x) ASSERT_EQ(canvas.Pixel(x, y), clGray) << x << "," << y;

    Picture expected = EmptyBoardPicture();
    DrawExpectedCell(expected, 1, 1, clGray);
    EXPECT_EQ(FirstDifference(canvas, expected), "");
    EXPECT_EQ(canvas.BrushColor(), clGray);
    EXPECT_EQ(canvas.BrushStyle(), TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.PenColor(), clGridGray);
}

TEST(DrawModel, BlockAtColumnFiftySharesTheFramesColumn) {
    TCanvas canvas;
    BoardCells cells;
    GridModel grid = BuiltGrid();
    grid.Elements[ElementNumber(50, 20)].Kind = Block;
    DrawModel(canvas, cells, grid, 0.0);
    Picture expected = EmptyBoardPicture();
    // The right border is 16 * 50 + 1 = 801, the same column as the frame, so the frame line stays
    // whole. The grid line at x = 786 lies inside the cell and disappears under the fill.
    DrawExpectedCell(expected, 50, 20, clGray);
    EXPECT_EQ(FirstDifference(canvas, expected), "");
    EXPECT_EQ(canvas.Pixel(801, 330), clGridGray);
    EXPECT_EQ(canvas.Pixel(800, 330), clGray);
}

TEST(DrawModel, BlockAboveSupportCoversItsTopBorder) {
    TCanvas canvas;
    BoardCells cells;
    GridModel grid = BuiltGrid();
    grid.Elements[ElementNumber(10, 5)].Kind = Support;
    grid.Elements[ElementNumber(10, 6)].Kind = Block;
    DrawModel(canvas, cells, grid, 0.0);

    Picture expected = EmptyBoardPicture();
    // The expected cells are drawn in the order of their element numbers. Neighbours overlap by
    // two pixel lines, here y = 560 and 561, and the later cell wins both, so swapping these two
    // calls would give a different picture.
    DrawExpectedCell(expected, 10, 5, clBlue);
    DrawExpectedCell(expected, 10, 6, clGray);
    EXPECT_EQ(FirstDifference(canvas, expected), "");
    // The Support's top border line y = 560 is Block gray; the Block's bottom border y = 561
    // is the only grid gray line between the two.
    for (int x = 145; x <= 160; ++x) {
        EXPECT_EQ(canvas.Pixel(x, 560), clGray) << x;
        EXPECT_EQ(canvas.Pixel(x, 561), clGridGray) << x;
        EXPECT_EQ(canvas.Pixel(x, 562), clBlue) << x;
    }
}

TEST(DrawModel, LaterElementsCoverEarlierOnesAndLevelColoursAreExact) {
    TCanvas canvas;
    BoardCells cells;
    GridModel grid = BuiltGrid();
    // Load and Support sit side by side and share x = 48 and 49. The Support has the higher
    // number, so the Load's right border at 49 turns blue and the Support's left border at 48
    // remains.
    grid.Elements[ElementNumber(3, 3)].Kind = Load;
    grid.Elements[ElementNumber(4, 3)].Kind = Support;
    grid.Elements[ElementNumber(20, 30)].Kind = Block;
    DrawModel(canvas, cells, grid, 0.0);
    Picture expected = EmptyBoardPicture();
    DrawExpectedCell(expected, 3, 3, clRed);
    DrawExpectedCell(expected, 4, 3, clBlue);
    DrawExpectedCell(expected, 20, 30, clGray);
    EXPECT_EQ(FirstDifference(canvas, expected), "");
    EXPECT_EQ(canvas.BrushColor(), clGray);  // the last non-empty element's colour
}

TEST(DrawModel, ScaleZeroIgnoresStaleDisplacements) {
    GridModel grid = BuiltGrid();
    grid.Elements[ElementNumber(5, 5)].Kind = Block;
    grid.Elements[ElementNumber(6, 5)].Kind = Load;
    // The values are huge but finite, so multiplied by a scale of zero they vanish. Leftover
    // results of an earlier calculation must not shift the undeformed picture.
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        grid.Nodes[n].UX = 1.0e6 * n;
        grid.Nodes[n].UZ = -3.5e300;
    }
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, grid, 0.0);
    Picture expected = EmptyBoardPicture();
    DrawExpectedCell(expected, 5, 5, clGray);
    DrawExpectedCell(expected, 6, 5, clRed);
    EXPECT_EQ(FirstDifference(canvas, expected), "");
}

TEST(DrawModel, DisplacementsMoveTheCorners) {
    // Every node moved right by 2 and up by 3 pixels at scale 0.5.
    GridModel grid = BuiltGrid();
    grid.Elements[ElementNumber(2, 2)].Kind = Block;
    // Moving all nodes by the same amount shifts the cell without changing its shape. At scale
    // 0.5, UX = 4 gives 2 pixels to the right and UZ = -6 gives 3 pixels up, as positive UZ points
    // down the screen.
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        grid.Nodes[n].UX = 4.0;
        grid.Nodes[n].UZ = -6.0;
    }
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, grid, 0.5);
    // Undeformed the cell spans x 16..33, y 608..625; moved it spans x 18..35, y 605..622.
    EXPECT_EQ(canvas.Pixel(18, 610), clGridGray);
    EXPECT_EQ(canvas.Pixel(35, 610), clGridGray);
    EXPECT_EQ(canvas.Pixel(25, 605), clGridGray);
    EXPECT_EQ(canvas.Pixel(25, 622), clGridGray);
    // This and the next pixel are opposite corners of the fill, directly inside the moved borders.
    EXPECT_EQ(canvas.Pixel(34, 621), clGray);
    EXPECT_EQ(canvas.Pixel(19, 606), clGray);
    // This pixel would be gray in the undeformed cell. It lies just below the moved bottom border
    // at y = 622, so it has to be white.
    EXPECT_EQ(canvas.Pixel(25, 623), clWhite);
}

TEST(DrawModel, HugeVerticesAreClampedToThe32BitRange) {
    // Right corners pushed to +infinity in effect: the cell becomes the band x 0..(2^31 - 1).
    GridModel grid = BuiltGrid();
    grid.Elements[ElementNumber(1, 1)].Kind = Block;
    // Only the node numbers are taken from this reference. They also serve for the second grid
    // further down, because BuiltGrid numbers the nodes the same way each time.
    const TElementRec& cell = grid.Elements[ElementNumber(1, 1)];
    // N2 and N3 are the right corners. The product with the scale, 1e300 * 1e300, exceeds the
    // range of a double and becomes infinity, which must be clamped before it is converted to an
    // integer.
    grid.Nodes[cell.N2].UX = 1.0e300;
    grid.Nodes[cell.N3].UX = 1.0e300;
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, grid, 1.0e300);

    Picture expected = EmptyBoardPicture();
    // The right border is far off the raster, so the fill runs across the full width and covers
    // the frame column at x = 801 too. The left border x = 0 and the top line y = 624 remain.
    for (int x = 0; x < kBoardWidth; ++x) {
        expected.At(x, 624) = clGridGray;
        for (int y = 625; y < kBoardHeight; ++y) expected.At(x, y) = x == 0 ? clGridGray : clGray;
    }
    EXPECT_EQ(FirstDifference(canvas, expected), "");

    // The same to the left: only the band's right border (x = 17) and its top remain visible lines.
    GridModel left = BuiltGrid();
    left.Elements[ElementNumber(1, 1)].Kind = Block;
    // N1 and N4 are the left corners, now pushed towards the lower limit. The canvas is reused,
    // which works because DrawModel clears the earlier band first.
    left.Nodes[cell.N1].UX = -1.0e300;
    left.Nodes[cell.N4].UX = -1.0e300;
    DrawModel(canvas, cells, left, 1.0e300);
    // Starts at x = 0 because the left border is off the raster: the fill covers even the frame's
    // column there.
    for (int x = 0; x <= 16; ++x) EXPECT_EQ(canvas.Pixel(x, 630), clGray) << x;
    EXPECT_EQ(canvas.Pixel(17, 630), clGridGray);
    EXPECT_EQ(canvas.Pixel(18, 630), clWhite);
}

TEST(DrawModel, SelfCrossingDeformedCellIsFilledByEvenOddAndClipped) {
    GridModel grid = BuiltGrid();
    // Column 25, row 20 spans x 384..401, y 320..337. Moving its top corners past each other
    // makes a bow tie: top and bottom triangles inside, left and right wedges outside.
    const std::int32_t bow = ElementNumber(25, 20);
    grid.Elements[bow].Kind = Load;
    // N3 is the top right corner and N4 the top left. They move from 401 to 385 and from 384 to
    // 400, so the two sides cross about halfway up. The other cells at these nodes are empty and
    // draw nothing.
    grid.Nodes[grid.Elements[bow].N3].UX = -16.0;
    grid.Nodes[grid.Elements[bow].N4].UX = 16.0;
    // Column 10, row 10 gets a corner far below the raster: clipped, clamped, drawn in part.
    const std::int32_t far = ElementNumber(10, 10);
    grid.Elements[far].Kind = Block;
    // Both displacements exceed the 32-bit range, 5e9 downwards and -3e12 to the left, so the two
    // vertices must be clamped before they can be used as pixel coordinates.
    grid.Nodes[grid.Elements[far].N1].UZ = 5.0e9;
    grid.Nodes[grid.Elements[far].N2].UX = -3.0e12;
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, grid, 1.0);

    // The samples lie near the top and bottom edges in the middle of the cell, inside the two
    // triangles. The next two lie beside the crossing, in the wedges that even-odd filling leaves
    // white.
    EXPECT_EQ(canvas.Pixel(392, 323), clRed);
    EXPECT_EQ(canvas.Pixel(392, 334), clRed);
    EXPECT_EQ(canvas.Pixel(386, 328), clWhite);
    EXPECT_EQ(canvas.Pixel(399, 328), clWhite);
    int gray = 0;
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            const TColor c = canvas.Pixel(x, y);
            // The exact outline of the distorted cell is not predicted; any colour other than
            // these four would mean that a pixel was written wrongly.
            ASSERT_TRUE(c == clWhite || c == clGridGray || c == clRed || c == clGray) << x << "," << y;
            gray += c == clGray;
        }
    // An undeformed cell has 16 * 16 = 256 gray pixels, so more than 1000 shows that the stretched
    // cell was really drawn and not dropped for its far vertices.
    EXPECT_GT(gray, 1000);
}

}  // namespace
}  // namespace zorvant
