// Cell size of the board in pixels, set from the raster's size by drawing and sampling.
#pragma once

#include <cstdint>

#include "board/canvas.h"

namespace zorvant {

struct BoardCells {
    double CellWidth = 0.0;
    double CellHeight = 0.0;
};

// CellWidth := width / 50, CellHeight := height / 40.
void SetCellSize(BoardCells& cells, const TCanvas& board);

// nearest(v): the integer nearest to v, an exact half to even; v is formed in long double.
// Values beyond +-9e18 give +-9e18, and NaN gives 0.
std::int64_t Nearest(long double v);

}  // namespace zorvant
