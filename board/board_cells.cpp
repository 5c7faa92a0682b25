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
    constexpr long double kExactInDouble = 9007199254740992.0L;  // 2^53
    if (std::isnan(v)) return 0;
    if (v >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (v <= -kLimit) return -static_cast<std::int64_t>(kLimit);
    // rintl rounds as nearbyintl does in the default mode, but compiles to one instruction.
    const long double rounded = std::rintl(v);
    // A whole number below 2^53 passes through double exactly, and converting a double to an
    // integer avoids switching the x87 rounding mode.
    if (rounded > -kExactInDouble && rounded < kExactInDouble) return static_cast<std::int64_t>(static_cast<double>(rounded));
    return static_cast<std::int64_t>(rounded);
}

}  // namespace zorvant
