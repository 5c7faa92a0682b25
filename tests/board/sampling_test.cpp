// Reading the board back: sample positions, colour rules, node kinds and the block count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "board/node_kinds.h"
#include "board/render.h"
#include "board/sampling.h"
#include "board_pictures.h"

namespace zorvant {
namespace {

using testing::BuiltGrid;

// Checks how a drawn board is turned back into tables, by drawing element kinds onto a canvas and
// comparing what ReadBoard recovers from the pixels. ReadBack carries that round trip: DrawModel
// paints the model, then ReadBoard fills a newly built grid through its own BoardCells, so kinds
// can reach the result only through the canvas. ElementKinds and NodeKinds flatten the tables,
// which run from index 1 up to the count, into vectors that compare in one assertion. Tests that
// call SamplePoint need a cell size first, from SetCellSize or DrawModel.
std::vector<std::int32_t> ElementKinds(const GridModel& grid) {
    std::vector<std::int32_t> kinds;
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) kinds.push_back(grid.Elements[e].Kind);
    return kinds;
}

std::vector<std::int32_t> NodeKinds(const GridModel& grid) {
    std::vector<std::int32_t> kinds;
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) kinds.push_back(grid.Nodes[n].Kind);
    return kinds;
}

// The board drawn from `drawn`, read back into a fresh grid.
GridModel ReadBack(const GridModel& drawn) {
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, drawn, 0.0);
    GridModel read = BuiltGrid();
    BoardCells read_cells;
    ReadBoard(canvas, read_cells, read);
    return read;
}

// The expected points are cell centres, with rows counted from the bottom. Columns 13 and 38 are
// the delicate ones: 12.5 * 16.04 = 200.5 and 37.5 * 16.04 = 601.5 are exact halves, and both must
// go down, to 200 and 601.
TEST(SamplePoint, PositionsWhereDoubleArithmeticWouldMissByOne) {
    const TCanvas canvas;
    BoardCells cells;
    SetCellSize(cells, canvas);
    struct Case {
        int column, row, x, y;
    };
    for (const Case c : {Case{1, 1, 8, 633}, Case{13, 20, 200, 329}, Case{14, 21, 217, 312}, Case{38, 20, 601, 329},
                         Case{39, 21, 618, 312}, Case{50, 40, 794, 8}}) {
        const TPoint p = SamplePoint(canvas, cells, c.column, c.row);
        EXPECT_EQ(p.x, c.x) << "column " << c.column;
        EXPECT_EQ(p.y, c.y) << "row " << c.row;
    }
}

TEST(SamplePoint, EveryColumnAndRow) {
    const TCanvas canvas;
    BoardCells cells;
    SetCellSize(cells, canvas);
    for (int j = 1; j <= 50; ++j) {
        // A cell is 16.04 wide, so the centre gains 0.04 on 16 * j with each column: 16.04 * (j -
        // 0.5) = 16 * j - 8.02 + 0.04 * j. The offset is -7.5 at j = 13 and -6.5 at j = 38, which
        // is where the rounded value steps from 8 to 7 and from 7 to 6.
        const int x = 16 * j - (j <= 13 ? 8 : j <= 38 ? 7 : 6);
        EXPECT_EQ(SamplePoint(canvas, cells, j, 1).x, x) << j;
    }
    for (int k = 1; k <= 40; ++k) {
        // Here the drift is 0.025 per row: the centre is 649.0125 - 16.025 * k, giving 328.5125
        // for row 20 (329) and 312.4875 for row 21 (312).
        const int y = (k <= 20 ? 649 : 648) - 16 * k;
        EXPECT_EQ(SamplePoint(canvas, cells, 1, k).y, y) << k;
    }
}

TEST(ReadBoard, SetsTheCellSize) {
    const TCanvas canvas;
    BoardCells cells;
    GridModel grid = BuiltGrid();
    // No SetCellSize call comes before this, so the sizes checked below can only come from
    // ReadBoard itself.
    ReadBoard(canvas, cells, grid);
    EXPECT_EQ(cells.CellWidth, 802.0 / 50);
    EXPECT_EQ(cells.CellHeight, 641.0 / 40);
}

TEST(ReadBoard, DrawnRandomTablesReadBackExactly) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        // The seed fixes the generator, but the standard leaves the algorithm of
        // discrete_distribution open, so a failing seed names the same board only with the same
        // standard library.
        std::mt19937 random(seed);
        // Vary the density so sparse, dense and uniform boards all occur.
        std::discrete_distribution<std::int32_t> kind({1.0 + seed % 7, 1.0 + seed % 3, 0.5, 0.5});
        GridModel drawn = BuiltGrid();
        for (std::int32_t e = 1; e <= drawn.ElementCount; ++e) drawn.Elements[e].Kind = kind(random);
        GridModel read = ReadBack(drawn);
        ASSERT_EQ(ElementKinds(read), ElementKinds(drawn)) << "seed " << seed;
        // Deriving the node kinds from the drawn elements gives the reference for those ReadBoard
        // produced; it comes after the element check, so a node mismatch here is not caused by
        // misread elements.
        DeriveNodeKinds(drawn);
        ASSERT_EQ(NodeKinds(read), NodeKinds(drawn)) << "seed " << seed;
    }
}

TEST(ReadBoard, OnlyTheFourBoardColoursChangeAKind) {
    TCanvas canvas;
    BoardCells cells;
    GridModel grid = BuiltGrid();
    // The grid is drawn before the loop sets any kind, so the "before" kinds exist only in the
    // table and a kept kind cannot have come from the canvas.
    DrawModel(canvas, cells, grid, 0.0);
    struct Case {
        int column, row;
        TColor sample;
        std::int32_t before, after;
    };
    // Colours must match exactly: 0x808081 leaves an Empty cell Empty, while clGray turns one into
    // a Block. In the rows with a recognised colour, "before" differs from "after", so a skipped
    // write would show.
    const Case cases[] = {
        {2, 3, clGridGray, Load, Load},     {4, 5, 0x123456, Support, Support}, {6, 7, clBlack, Block, Block},
        {8, 9, 0x808081, Empty, Empty},     {10, 11, clGray, Empty, Block},     {12, 13, clBlue, Load, Support},
        {14, 15, clRed, Block, Load},       {16, 17, clWhite, Support, Empty},
    };
    for (const Case& c : cases) {
        grid.Elements[ElementNumber(c.column, c.row)].Kind = c.before;
        const TPoint p = SamplePoint(canvas, cells, c.column, c.row);
        canvas.SetPixel(p.x, p.y, c.sample);
    }
    ReadBoard(canvas, cells, grid);
    for (const Case& c : cases) EXPECT_EQ(grid.Elements[ElementNumber(c.column, c.row)].Kind, c.after) << c.column;
}

TEST(ReadBoard, OnlyTheSamplePixelDecides) {
    GridModel drawn = BuiltGrid();
    drawn.Elements[ElementNumber(20, 20)].Kind = Support;
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, drawn, 0.0);
    const TPoint p = SamplePoint(canvas, cells, 20, 20);
    // The 15 x 15 square stays inside the cell and also covers the sample pixel, so the grey pixel
    // has to be set after it. Reading Load would mean that a neighbouring pixel was used, reading
    // Support that the drawn kind survived.
    for (int y = p.y - 7; y <= p.y + 7; ++y)
        for (int x = p.x - 7; x <= p.x + 7; ++x) canvas.SetPixel(x, y, clRed);
    canvas.SetPixel(p.x, p.y, clGray);
    GridModel read = BuiltGrid();
    ReadBoard(canvas, cells, read);
    EXPECT_EQ(read.Elements[ElementNumber(20, 20)].Kind, Block);
}

// Two adjacent cells share two nodes, and the cell with the higher column or row decides them,
// whatever the kinds: a Block at column 11 takes the nodes from a Load at column 10, but a Block
// at column 9 loses them to it. Empty cells write nothing, or the empty neighbours further right
// and above would clear these nodes again.
TEST(ReadBoard, NodeKindsLastWriterWins) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::pair<int, int>, std::int32_t>> cells;  // (column, row) -> kind
        // node (column, row) -> kind
        std::vector<std::pair<std::pair<int, int>, std::int32_t>> nodes;
    };
    const std::vector<Case> cases = {
        {"Block right of Load", {{{10, 10}, Load}, {{11, 10}, Block}},
         {{{10, 10}, Load}, {{10, 11}, Load}, {{11, 10}, Block}, {{11, 11}, Block}, {{12, 10}, Block}, {{12, 11}, Block}}},
        {"Block left of Load", {{{10, 10}, Load}, {{9, 10}, Block}},
         {{{10, 10}, Load}, {{10, 11}, Load}, {{11, 10}, Load}, {{11, 11}, Load}, {{9, 10}, Block}, {{9, 11}, Block}}},
        {"Block above Support", {{{10, 10}, Support}, {{10, 11}, Block}},
         {{{10, 10}, Support}, {{11, 10}, Support}, {{10, 11}, Block}, {{11, 11}, Block}, {{10, 12}, Block}, {{11, 12}, Block}}},
        {"Block below Support", {{{10, 10}, Support}, {{10, 9}, Block}},
         {{{10, 10}, Support}, {{11, 10}, Support}, {{10, 11}, Support}, {{11, 11}, Support}, {{10, 9}, Block}, {{11, 9}, Block}}},
    };
    for (const Case& c : cases) {
        GridModel drawn = BuiltGrid();
        for (const auto& [cell, kind] : c.cells) drawn.Elements[ElementNumber(cell.first, cell.second)].Kind = kind;
        const GridModel read = ReadBack(drawn);
        int non_empty = 0;
        for (std::int32_t n = 1; n <= read.NodeCount; ++n) non_empty += read.Nodes[n].Kind != Empty;
        // Two cells with four corners each, less the two shared, make six; the count catches stray
        // nodes that the list does not name.
        EXPECT_EQ(non_empty, 6) << c.name;
        for (const auto& [node, kind] : c.nodes)
            EXPECT_EQ(read.Nodes[NodeNumber(node.first, node.second)].Kind, kind)
                << c.name << ": node " << node.first << "," << node.second;
    }
}

TEST(ReadBoard, ResetsStaleNodeKinds) {
    GridModel grid = BuiltGrid();
    // Since Empty elements leave their nodes untouched, old kinds disappear only if ReadBoard
    // clears the node table before it derives new ones.
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) grid.Nodes[n].Kind = Load;
    const TCanvas canvas;
    BoardCells cells;
    ReadBoard(canvas, cells, grid);
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) ASSERT_EQ(grid.Nodes[n].Kind, Empty) << n;
}

TEST(ReadBoard, UnbuiltTablesAreLeftAlone) {
    const TCanvas canvas;
    BoardCells cells;
    GridModel grid;
    // A default GridModel has no element table to index, yet the cell size must still be set.
    ReadBoard(canvas, cells, grid);
    EXPECT_TRUE(grid.Elements.empty());
    EXPECT_EQ(cells.CellWidth, 802.0 / 50);
}

TEST(CountBlocks, CountsOnlyBlocks) {
    GridModel drawn = BuiltGrid();
    for (int r = 1; r <= 40; ++r) {
        drawn.Elements[ElementNumber(1, r)].Kind = Support;
        drawn.Elements[ElementNumber(2, r)].Kind = Load;
    }
    EXPECT_EQ(CountBlocks(ReadBack(drawn)), 0);
    drawn.Elements[ElementNumber(30, 7)].Kind = Block;
    drawn.Elements[ElementNumber(50, 40)].Kind = Block;
    // This Block replaces a Support from the loop above; with (50, 40) it covers both ends of the
    // element table.
    drawn.Elements[ElementNumber(1, 1)].Kind = Block;
    EXPECT_EQ(CountBlocks(ReadBack(drawn)), 3);
    EXPECT_EQ(CountBlocks(GridModel{}), 0);
}

}  // namespace
}  // namespace zorvant
