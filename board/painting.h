// The painting tools: which grid cells a pointer position paints, and painting them.
#pragma once

#include <cstdint>

#include "board/board_cells.h"
#include "board/canvas.h"

namespace zorvant {

// Tool codes.
inline constexpr std::int32_t kToolNone = 0;
inline constexpr std::int32_t kToolLargeDraw = 1;
inline constexpr std::int32_t kToolSmallDraw = 2;
inline constexpr std::int32_t kToolLargeErase = 3;
inline constexpr std::int32_t kToolSmallErase = 4;

// Rectangle(gx(m), gy(n), gx(m + 1) + 1, gy(n + 1) + 1) with the current pen and brush.
void FillGridCell(TCanvas& board, const BoardCells& cells, std::int64_t m, std::int64_t n);

// One pointer move: sets the brush from tool, makes it solid, and paints the brush's
// cells at (x, y) when a stroke is in progress (stroke_tool != 0). Painting before the cell
// size is set throws GameError "Floating point division by zero".
void PaintMove(TCanvas& board, const BoardCells& cells, std::int32_t tool, std::int32_t stroke_tool, int x, int y);

}  // namespace zorvant
