// The painting tools: each pointer move fills whole grid cells straight into the raster.
#include "board/painting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/game_error.h"

namespace zorvant {

namespace {

// Pointer position over cell size in long double; a zero size can only mean the board was never drawn.
long double CellQuotient(int position, double cell_size) {
    if (cell_size == 0.0) throw GameError(kDivisionByZero);
    return static_cast<long double>(position) / static_cast<long double>(cell_size);
}

std::int64_t ToCellNumber(long double v) {
    constexpr long double kLimit = 1.0e15L;  // far beyond any pointer position over a cell size
    return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

void FillGridCell(TCanvas& board, const BoardCells& cells, std::int64_t m, std::int64_t n) {
    const long double width = cells.CellWidth;
    const long double height = cells.CellHeight;
    const long double column = static_cast<long double>(m);
    const long double row = static_cast<long double>(n);
    const std::int64_t x1 = Nearest(column * width - width);
    const std::int64_t y1 = Nearest(row * height - height);
    const std::int64_t x2 = Nearest(column * width) + 1;
    const std::int64_t y2 = Nearest(row * height) + 1;
    board.Rectangle(ToRasterCoordinate(x1), ToRasterCoordinate(y1), ToRasterCoordinate(x2), ToRasterCoordinate(y2));
}

void PaintMove(TCanvas& board, const BoardCells& cells, std::int32_t tool, std::int32_t stroke_tool, int x, int y) {
    if (tool == kToolLargeDraw || tool == kToolSmallDraw) board.SetBrushColor(clGray);
    if (tool == kToolLargeErase || tool == kToolSmallErase) board.SetBrushColor(clWhite);
    board.SetBrushStyle(TBrushStyle::bsSolid);
    if (stroke_tool == kToolNone) return;

    if (tool == kToolLargeDraw || tool == kToolLargeErase) {
        // The grid corner nearest the pointer; the four cells that meet there.
        const std::int64_t b = ToCellNumber(std::floor(CellQuotient(x, cells.CellWidth) + 0.5L));
        const std::int64_t c = ToCellNumber(std::floor(CellQuotient(y, cells.CellHeight) + 0.5L));
        FillGridCell(board, cells, b, c);
        FillGridCell(board, cells, b + 1, c);
        FillGridCell(board, cells, b, c + 1);
        FillGridCell(board, cells, b + 1, c + 1);
    }
    if (tool == kToolSmallDraw || tool == kToolSmallErase) {
        const std::int64_t b = ToCellNumber(std::ceil(CellQuotient(x, cells.CellWidth)));
        const std::int64_t c = ToCellNumber(std::ceil(CellQuotient(y, cells.CellHeight)));
        FillGridCell(board, cells, b, c);
    }
}

}  // namespace zorvant
