// Reading the board picture back into element and node kinds, and counting blocks.
#pragma once

#include <cstdint>

#include "board/board_cells.h"
#include "board/canvas.h"
#include "grid/grid_model.h"

namespace zorvant {

// The pixel that decides the kind of the cell in column (1..50 from the left) and row
// (1..40 from the bottom), with the cell size as it stands.
TPoint SamplePoint(const TCanvas& board, const BoardCells& cells, std::int32_t column, std::int32_t row);

// Element kinds from the colour at each cell's sample point (other colours keep the kind),
// then node kinds from the element kinds.
void ReadBoard(const TCanvas& board, BoardCells& cells, GridModel& grid);

// The number of Block elements.
std::int32_t CountBlocks(const GridModel& grid);

}  // namespace zorvant
