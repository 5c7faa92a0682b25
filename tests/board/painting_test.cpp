// The painting tools at library level: which cells a pointer move fills, and what reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "board/painting.h"
#include "board/render.h"
#include "board/sampling.h"
#include "board_pictures.h"
#include "common/game_error.h"
#include "grid/levels.h"

namespace zorvant {
namespace {

using testing::BuiltGrid;
using testing::GridLineXs;
using testing::GridLineYs;

// A board in the editing state: drawn from its table, pen grid gray as DrawModel leaves it.
struct Board {
    TCanvas canvas;
    // Filled in by DrawModel with the cell size, which PaintMove needs to turn a pointer position
    // into a cell.
    BoardCells cells;
    GridModel grid = BuiltGrid();

    // Kinds must be set before DrawModel, because the tests start from the drawn picture. Element
    // numbers start at 1, so the loop runs up to and including ElementCount.
    explicit Board(std::int32_t fill = Empty) {
        for (std::int32_t e = 1; e <= grid.ElementCount; ++e) grid.Elements[e].Kind = fill;
        DrawModel(canvas, cells, grid, 0.0);
    }
    // Passes the same tool as the current one and as the stroke's, the usual case while a button
    // is held. Tests that need them to differ call PaintMove directly.
    void Move(std::int32_t tool, int x, int y) { PaintMove(canvas, cells, tool, tool, x, y); }
    // The end of a stroke without a level: read back, redraw, count.
    std::int32_t Release() {
        // PaintMove changes pixels, not the grid, so the kinds have to be read back from the
        // canvas before anything is counted. Until then the grid still holds the state before the
        // stroke.
        ReadBoard(canvas, cells, grid);
        DrawModel(canvas, cells, grid, 0.0);
        return CountBlocks(grid);
    }
    std::set<std::int32_t> ElementsOfKind(std::int32_t kind) const {
        std::set<std::int32_t> found;
        for (std::int32_t e = 1; e <= grid.ElementCount; ++e)
            if (grid.Elements[e].Kind == kind) found.insert(e);
        return found;
    }
};

TEST(FillGridCell, CornersAreTheGridLines) {
    Board board;
    const std::vector<int> xs = GridLineXs();
    const std::vector<int> ys = GridLineYs();
    // Cells straddling the places where the line pitch changes.
    for (const int m : {1, 13, 14, 26, 38, 39}) {
        // Cell m lies between xs[m - 1] and xs[m], so m may not exceed 49 here, nor n 39. Columns
        // 13 and 38 and row 21 are the wider ones: column 13 runs from 192 to 209, 17 pixels
        // instead of 16.
        for (const int n : {1, 20, 21, 22}) {
            TCanvas canvas;
            canvas.SetPenColor(clRed);
            canvas.SetBrushColor(clBlue);
            FillGridCell(canvas, board.cells, m, n);
            const int left = xs[m - 1], right = xs[m], top = ys[n - 1], bottom = ys[n];
            // Looks one pixel beyond the cell on every side, so that paint spilling over its lines
            // is noticed.
            for (int y = top - 1; y <= bottom + 1; ++y)
                for (int x = left - 1; x <= right + 1; ++x) {
                    // Cells in the first column or row have neighbours at -1, which read black
                    // instead of the expected white.
                    if (x < 0 || y < 0) continue;
                    const bool inside = x > left && x < right && y > top && y < bottom;
                    const bool line = !inside && x >= left && x <= right && y >= top && y <= bottom;
                    const TColor expected = inside ? clBlue : line ? clRed : clWhite;
                    ASSERT_EQ(canvas.Pixel(x, y), expected) << "cell " << m << "," << n << " pixel " << x << "," << y;
                }
        }
    }
}

TEST(FillGridCell, EdgeCellsCoverTheFrameAndOffBoardCellsDrawNothing) {
    Board board;
    // Drawing an empty board leaves the brush clear; setting a colour makes it solid, and without
    // that the cell would get no fill.
    board.canvas.SetBrushColor(clGray);
    FillGridCell(board.canvas, board.cells, 50, 40);
    // The last column starts at the line x = 786 but has no closing line on the raster, so the
    // fill replaces the frame here.
    EXPECT_EQ(board.canvas.Pixel(801, 630), clGray);  // the frame column
    EXPECT_EQ(board.canvas.Pixel(790, 640), clGray);  // the frame row
    EXPECT_EQ(board.canvas.Pixel(786, 630), clGridGray);
    EXPECT_EQ(board.canvas.Pixel(790, 625), clGridGray);

    Board untouched;
    // Multiplied by a cell size of about 16, this comes to roughly 2^62: far outside the 32-bit
    // range but still within 64 bits.
    const std::int64_t far = std::numeric_limits<std::int64_t>::max() / 32;
    for (const auto& [m, n] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {0, 0}, {51, 20}, {20, 41}, {-5, 3}, {far, far}, {-far, 2}}) {
        untouched.canvas.SetBrushColor(clRed);
        FillGridCell(untouched.canvas, untouched.cells, m, n);
    }
    EXPECT_EQ(testing::FirstDifference(untouched.canvas, testing::EmptyBoardPicture()), "");
}

TEST(PaintMove, BrushColourAndStyleOnEveryMove) {
    struct Case {
        std::int32_t tool;
        TColor expected;
    };
    for (const Case c : {Case{kToolLargeDraw, clGray}, Case{kToolSmallDraw, clGray}, Case{kToolLargeErase, clWhite},
                         Case{kToolSmallErase, clWhite}, Case{kToolNone, clBlue}}) {
        Board board;
        // Starts from a colour and a style that no drawing tool leaves behind, so a change can be
        // seen. With kToolNone the colour stays blue, yet the style must still turn solid.
        board.canvas.SetBrushColor(clBlue);
        board.canvas.SetBrushStyle(TBrushStyle::bsClear);
        PaintMove(board.canvas, board.cells, c.tool, kToolNone, 100, 100);  // no stroke: colour only
        EXPECT_EQ(board.canvas.BrushColor(), c.expected) << c.tool;
        EXPECT_EQ(board.canvas.BrushStyle(), TBrushStyle::bsSolid) << c.tool;
        EXPECT_EQ(testing::FirstDifference(board.canvas, testing::EmptyBoardPicture()), "") << c.tool;
    }
}

// The counterpart to a move without a stroke: here a stroke is running but the current tool is
// none. Painting needs both to be set.
TEST(PaintMove, ToolNoneInAStrokePaintsNothing) {
    Board board;
    PaintMove(board.canvas, board.cells, kToolNone, kToolLargeDraw, 100, 100);
    EXPECT_EQ(testing::FirstDifference(board.canvas, testing::EmptyBoardPicture()), "");
}

TEST(PaintMove, TheStrokesToolOnlyMattersForBeingNonZero) {
    Board board;
    // The two tools disagree on size and on drawing or erasing. One Block as the result shows that
    // the current tool decides both.
    PaintMove(board.canvas, board.cells, kToolSmallDraw, kToolLargeErase, 8, 633);
    EXPECT_EQ(board.Release(), 1);
    EXPECT_EQ(board.ElementsOfKind(Block), (std::set<std::int32_t>{1}));
}

TEST(PaintMove, LargeDrawFillsTheFourCellsAroundTheNearestCorner) {
    Board board;
    // 100 / 16.04 is about 6.2, so the nearest grid corner lies between columns 6 and 7, and
    // likewise between rows 6 and 7 from the top. Element rows count from the bottom, 41 minus the
    // grid row, which gives 35 and 34.
    board.Move(kToolLargeDraw, 100, 100);
    EXPECT_EQ(board.Release(), 4);
    EXPECT_EQ(board.ElementsOfKind(Block), (std::set<std::int32_t>{ElementNumber(6, 34), ElementNumber(6, 35),
                                                                     ElementNumber(7, 34), ElementNumber(7, 35)}));
}

TEST(PaintMove, SmallDrawFillsTheCellUnderThePointer) {
    Board board;
    board.Move(kToolSmallDraw, 8, 633);
    EXPECT_EQ(board.canvas.Pixel(8, 633), clGray);
    EXPECT_EQ(board.Release(), 1);
    EXPECT_EQ(board.ElementsOfKind(Block), (std::set<std::int32_t>{1}));
}

TEST(PaintMove, SmallEraseOnTheLineBetweenColumns25And26) {
    struct Case {
        int x, column;
    };
    // The cell width is 802 / 50 = 16.04, so 401 / 16.04 is exactly 25 and belongs to column 26,
    // while 400 gives 24.9 and stays in column 25.
    for (const Case c : {Case{401, 26}, Case{400, 25}}) {
        Board board(Block);
        board.Move(kToolSmallErase, c.x, 300);  // row 300 / CellHeight -> grid row 19, element row 22
        EXPECT_EQ(board.Release(), 1999) << c.x;
        EXPECT_EQ(board.ElementsOfKind(Empty), (std::set<std::int32_t>{ElementNumber(c.column, 22)})) << c.x;
    }
}

TEST(PaintMove, LargeEraseAtTheTopLeftCornerChangesOnlyElement40) {
    Board board(Block);
    // The nearest corner is the board's own corner, so three of the four cells around it do not
    // exist. The fourth is column 1, top row, and elements are numbered up each column, which
    // makes it number 40.
    board.Move(kToolLargeErase, 0, 0);
    EXPECT_EQ(board.Release(), 1999);
    EXPECT_EQ(board.ElementsOfKind(Empty), (std::set<std::int32_t>{40}));
}

TEST(PaintMove, LargeBrushReachesCellsOffTheBoardHarmlessly) {
    Board board(Block);
    board.Move(kToolLargeErase, 801, 640);  // corner (51, 41): only cell (50, 40) is on the board
    EXPECT_EQ(board.Release(), 1999);
    EXPECT_EQ(board.ElementsOfKind(Empty), (std::set<std::int32_t>{ElementNumber(50, 1)}));
}

TEST(PaintMove, FastStrokeLeavesGaps) {
    Board board;
    // Each move fills just the cell under its own point; nothing is drawn between two points. The
    // x values divided by 16.04 give 0.5, 6.2 and 18.7, hence columns 1, 7 and 19.
    for (const int x : {8, 100, 300}) board.Move(kToolSmallDraw, x, 633);
    board.Release();
    EXPECT_EQ(board.ElementsOfKind(Block),
              (std::set<std::int32_t>{ElementNumber(1, 1), ElementNumber(7, 1), ElementNumber(19, 1)}));
}

TEST(PaintMove, PointerFarOffTheBoardPaintsNothing) {
    Board board;
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The nearer points are more than two cells outside, so even the four cells of the large brush
    // miss the board. The extreme ones check that the conversion to cell numbers copes with the
    // full int range.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-40, 300}, {900, 300}, {300, -40}, {300, 700},
                                                               {kMax, kMax}, {kMin, kMin}, {kMin, 300}}) {
        board.Move(kToolLargeDraw, x, y);
        board.Move(kToolSmallDraw, x, y);
    }
    EXPECT_EQ(testing::FirstDifference(board.canvas, testing::EmptyBoardPicture()), "");
}

TEST(PaintMove, PaintingBeforeTheCellSizeIsSetIsADivisionByZero) {
    TCanvas canvas;
    // Nothing has been drawn yet, so the cell size the pointer position is divided by is still
    // zero.
    const BoardCells unset;
    try {
        PaintMove(canvas, unset, kToolSmallDraw, kToolSmallDraw, 10, 10);
        FAIL() << "no error";
    } catch (const GameError& error) {
        EXPECT_STREQ(error.what(), "Floating point division by zero");
    }
    // Without a stroke the position is never turned into a cell, so pointer moves before the first
    // drawing must not raise the error.
    EXPECT_NO_THROW(PaintMove(canvas, unset, kToolSmallDraw, kToolNone, 10, 10));
}

TEST(PaintMove, PaintedSupportShowsGrayUntilTheStrokeEnds) {
    LevelState level;
    LoadLevel(level, 1);
    Board board;
    // Writes the level's cells into the grid only; they appear on the canvas with the DrawModel
    // that follows.
    ApplyLevelCells(level, board.grid);
    DrawModel(board.canvas, board.cells, board.grid, 0.0);
    const std::int32_t support = level.SUP[1];  // element 181: column 5, row 21
    const TPoint p = SamplePoint(board.canvas, board.cells, 5, 21);
    // Stops the test if the support is elsewhere, since the sample point below was computed for
    // column 5, row 21.
    ASSERT_EQ(support, ElementNumber(5, 21));
    ASSERT_EQ(board.canvas.Pixel(p.x, p.y), clBlue);
    board.Move(kToolSmallDraw, p.x, p.y);
    EXPECT_EQ(board.canvas.Pixel(p.x, p.y), clGray);

    // At the end of a stroke the order matters. Reading back turns the support into a Block
    // because its pixel is gray, applying the level makes it a support again, and only then is the
    // board redrawn and counted. Without the middle step the count would be 1.
    ReadBoard(board.canvas, board.cells, board.grid);
    EXPECT_EQ(board.grid.Elements[support].Kind, Block);
    ApplyLevelCells(level, board.grid);
    DrawModel(board.canvas, board.cells, board.grid, 0.0);
    EXPECT_EQ(board.canvas.Pixel(p.x, p.y), clBlue);
    EXPECT_EQ(CountBlocks(board.grid), 0);
}

}  // namespace
}  // namespace zorvant
