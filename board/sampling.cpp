// Reading the board back: one pixel at each cell's centre decides the cell's kind.
#include "board/sampling.h"

#include "board/node_kinds.h"

namespace zorvant {

namespace {

// Only the four board colours mean a kind; the grid gray or any other colour means nothing.
bool KindOfColour(TColor color, std::int32_t& kind) {
    switch (color) {
        case clWhite: kind = Empty; return true;
        case clGray: kind = Block; return true;
        case clBlue: kind = Support; return true;
        case clRed: kind = Load; return true;
        default: return false;
    }
}

}  // namespace

TPoint SamplePoint(const TCanvas& board, const BoardCells& cells, std::int32_t column, std::int32_t row) {
    const long double x = (static_cast<long double>(column) - 0.5L) * static_cast<long double>(cells.CellWidth);
    const long double y = (static_cast<long double>(row) - 0.5L) * static_cast<long double>(cells.CellHeight);
    return TPoint{static_cast<std::int32_t>(Nearest(x)), static_cast<std::int32_t>(board.Height() - Nearest(y))};
}

void ReadBoard(const TCanvas& board, BoardCells& cells, GridModel& grid) {
    SetCellSize(cells, board);
    std::int32_t e = 0;
    for (std::int32_t j = 1; j <= kGridColumns; ++j) {
        for (std::int32_t k = 1; k <= kGridRows; ++k) {
            ++e;
            if (static_cast<std::size_t>(e) >= grid.Elements.size()) continue;
            const TPoint sample = SamplePoint(board, cells, j, k);
            std::int32_t kind = Empty;
            if (KindOfColour(board.Pixel(sample.x, sample.y), kind)) grid.Elements[static_cast<std::size_t>(e)].Kind = kind;
        }
    }
    DeriveNodeKinds(grid);
}

std::int32_t CountBlocks(const GridModel& grid) {
    std::int32_t count = 0;
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) count += grid.Elements[static_cast<std::size_t>(e)].Kind == Block;
    return count;
}

}  // namespace zorvant
