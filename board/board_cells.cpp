// The board's cell size and the rounding every board coordinate goes through.
#include "board/board_cells.h"

#include <cmath>

#include "grid/grid_model.h"

namespace zorvant {

void SetCellSize(BoardCells& cells, const TCanvas& board) {
    cells.CellWidth = static_cast<double>(board.Width()) / kGridColumns;
    cells.CellHeight = static_cast<double>(board.Height()) / kGridRows;
}

std::int64_t Nearest(long double v) {
    // Only reachable from nonsense positions; kept in range so the conversion is defined.
    constexpr long double kLimit = 9.0e18L;
    if (std::isnan(v)) return 0;
    if (v >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (v <= -kLimit) return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::nearbyintl(v));
}

}  // namespace zorvant
