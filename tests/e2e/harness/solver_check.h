// The real solver run outside the window on an expected board: what the game must then show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness/expected_board.h"

namespace zorvant::e2e {

// The board's structure as the harness numbers it on its own: 51 x 41 nodes by rows from the
// bottom, 2000 cells by columns from the left.
inline constexpr int kNodeColumns = kColumns + 1;
inline constexpr int kNodeRows = kRows + 1;
inline constexpr int kNodeCount = kNodeColumns * kNodeRows;

// Node number at node column c (1..51) and node row r (1..41 from the bottom), and its place on
// the board (x to the right, z downwards, 16 pixels apart).
constexpr int NodeAt(int c, int r) { return (r - 1) * kNodeColumns + c; }
constexpr int NodeX(int c) { return 16 * (c - 1); }
constexpr int NodeZ(int r) { return 640 - 16 * (r - 1); }
// Element number of the cell in column c (1..50 from the left) and row r (1..40 from the bottom).
constexpr int ElementAt(int c, int r) { return (c - 1) * kRows + r; }

struct SolverOutcome {
    bool solved = false;      // the solver wrote a result line into every file
    std::string diagnostics;  // what the solver said on failure
    double max_disp = 0.0;    // largest |UZ| of any node
    int block_count = 0;
    int score = 0;            // 2000 - blocks
    bool win = false;         // max_disp <= the level's limit
    // The analysed cells by element number (1-based, (column - 1) x 40 + row) and the nodes'
    // displacements by node number (1-based) as the solver wrote them.
    std::vector<std::int32_t> element_kinds;
    std::vector<double> ux;
    std::vector<double> uz;
};

// Writes a script of its own for the board, runs opensees.exe on it in scratch and reads the first
// line of node1.out ... node21.out. Nothing of the game's board/ or solver/ code is used.
SolverOutcome AnalyseWithSolver(const ExpectedBoard& board, const std::filesystem::path& solver_program,
                                const std::filesystem::path& scratch);

}  // namespace zorvant::e2e
