// Everything the window's handlers share, in one object per game so every test starts afresh.
#pragma once

#include <cstdint>
#include <string>

#include "board/board_cells.h"
#include "board/canvas.h"
#include "grid/grid_model.h"
#include "grid/levels.h"
#include "solver/result_files.h"

namespace zorvant {

inline constexpr const char* kShowModel = "SHOW_MODEL";
inline constexpr const char* kShowResult = "SHOW_RESULT";

struct GameState {
    GridModel grid;       // Nodes, Elements
    LevelState level;     // SUP, LOAD, NS, NL, DispLimit, LoadFactor
    BoardCells cells;     // CellWidth, CellHeight
    TCanvas board;        // the raster Image1 shows
    std::int32_t Level = 0;
    std::string ViewMode;  // "", "SHOW_MODEL" or "SHOW_RESULT"
    std::int32_t Tool = 0;
    std::int32_t StrokeTool = 0;
    std::int32_t BlockCount = 0;
    std::int32_t Score = 0;
    double MaxDisp = 0.0;
    TResultWords ResultWords;
};

}  // namespace zorvant
