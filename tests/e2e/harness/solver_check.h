// The real solver run outside the window on an expected board: what the game must then show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "grid/grid_model.h"
#include "tests/e2e/harness/expected_board.h"

namespace zorvant::e2e {

struct SolverOutcome {
    bool solved = false;      // the solver wrote a result line into every file
    std::string diagnostics;  // what the solver said on failure
    double max_disp = 0.0;    // largest |UZ| of any node
    int block_count = 0;
    int score = 0;            // 2000 - blocks
    bool win = false;         // max_disp <= the level's limit
    GridModel grid;           // kinds and displacements as the game holds them after reading the results
};

// Writes the game's script for the board (grid/, board/ node kinds, solver/ script text), runs
// opensees.exe on it in scratch and reads the first line of node1.out ... node21.out.
SolverOutcome AnalyseWithSolver(const ExpectedBoard& board, const std::filesystem::path& solver_program,
                                const std::filesystem::path& scratch);

// The deformed board, drawn with the board library at the scale -100 / MaxDisp.
std::vector<Rgb> DeformedPicture(const SolverOutcome& outcome);

}  // namespace zorvant::e2e
