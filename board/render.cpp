// Drawing the grid and the model onto the board. The order of the pen and brush settings
// matters: painting draws with the pen these leave behind.
#include "board/render.h"

#include <algorithm>
#include <limits>

namespace zorvant {

namespace {

// Coordinate plus scale times displacement plus extra, the product first, all in long double.
std::int32_t Displaced(double coordinate, double scale, double displacement, int extra) {
    const long double moved = static_cast<long double>(scale) * static_cast<long double>(displacement);
    // Far-off vertices (huge displacements at a large scale) are clamped to the raster's range.
    return ToRasterCoordinate(Nearest(static_cast<long double>(coordinate) + moved + static_cast<long double>(extra)));
}

// Block, Support and Load set their colour (which makes the brush solid); any other kind
// leaves the brush as it is.
void SetKindBrush(TCanvas& board, std::int32_t kind) {
    switch (kind) {
        case Block: board.SetBrushColor(clGray); break;
        case Support: board.SetBrushColor(clBlue); break;
        case Load: board.SetBrushColor(clRed); break;
        default: break;
    }
}

}  // namespace

void DrawGrid(TCanvas& board, BoardCells& cells) {
    board.SetBrushStyle(TBrushStyle::bsClear);
    board.SetPenStyle(TPenStyle::psSolid);
    board.SetPenColor(clGridGray);
    board.Rectangle(0, 0, kBoardWidth, kBoardHeight);
    SetCellSize(cells, board);
    for (std::int32_t i = 1; i <= kGridColumns; ++i) {
        const auto x = static_cast<std::int32_t>(Nearest(static_cast<long double>(i - 1) * cells.CellWidth));
        board.MoveTo(x, 0);
        board.LineTo(x, kBoardHeight);
    }
    for (std::int32_t i = 1; i <= kGridRows; ++i) {
        const auto y = static_cast<std::int32_t>(Nearest(static_cast<long double>(i - 1) * cells.CellHeight));
        board.MoveTo(0, y);
        board.LineTo(kBoardWidth, y);
    }
}

void DrawModel(TCanvas& board, BoardCells& cells, const GridModel& grid, double scale) {
    board.SetPenColor(clBlack);
    board.SetBrushColor(clWhite);
    board.Rectangle(0, 0, kBoardWidth, kBoardHeight);
    DrawGrid(board, cells);
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        const TElementRec& element = grid.Elements[static_cast<std::size_t>(e)];
        SetKindBrush(board, element.Kind);
        if (element.Kind == Empty) continue;
        const TNodeRec& n1 = grid.Nodes[static_cast<std::size_t>(element.N1)];
        const TNodeRec& n2 = grid.Nodes[static_cast<std::size_t>(element.N2)];
        const TNodeRec& n3 = grid.Nodes[static_cast<std::size_t>(element.N3)];
        const TNodeRec& n4 = grid.Nodes[static_cast<std::size_t>(element.N4)];
        board.Polygon({
            TPoint{Displaced(n1.X, scale, n1.UX, 0), Displaced(n1.Z, scale, n1.UZ, 1)},
            TPoint{Displaced(n2.X, scale, n2.UX, 1), Displaced(n2.Z, scale, n2.UZ, 1)},
            TPoint{Displaced(n3.X, scale, n3.UX, 1), Displaced(n3.Z, scale, n3.UZ, 0)},
            TPoint{Displaced(n4.X, scale, n4.UX, 0), Displaced(n4.Z, scale, n4.UZ, 0)},
        });
    }
}

}  // namespace zorvant
