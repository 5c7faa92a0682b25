// Drawing the grid and the model, undeformed or deformed, onto the board.
#pragma once

#include "board/board_cells.h"
#include "board/canvas.h"
#include "grid/grid_model.h"

namespace zorvant {

void DrawGrid(TCanvas& board, BoardCells& cells);

// Clears the board, draws the grid, then every non-empty element with its corners moved by
// scale x (UX, UZ). Scale 0 draws the undeformed model.
void DrawModel(TCanvas& board, BoardCells& cells, const GridModel& grid, double scale);

}  // namespace zorvant
