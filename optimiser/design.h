// A candidate structure: which cells of the board the player paints as blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/grid_model.h"

namespace zorvant::par {

inline constexpr int kCells = kGridColumns * kGridRows;

// Indexed by element number 1..2000 (slot 0 unused): 1 where a block is painted.
struct Design {
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kCells + 1, 0);

    int Count() const {
        int n = 0;
        for (std::size_t e = 1; e < block.size(); ++e) n += block[e];
        return n;
    }
    bool operator==(const Design&) const = default;
};

// Column (1..50) and row (1..40, from the bottom) of an element number, and back.
inline int CellColumn(int e) { return (e - 1) / kGridRows + 1; }
inline int CellRow(int e) { return (e - 1) % kGridRows + 1; }

// Calls visit(element number) for each of the up to eight cells around cell e on the board, column
// by column from the left, each column from the bottom.
template <typename Visit>
void ForNeighbours(int e, Visit visit) {
    const int c = CellColumn(e);
    const int r = CellRow(e);
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            if ((dc == 0 && dr == 0) || c + dc < 1 || c + dc > kGridColumns || r + dr < 1 || r + dr > kGridRows) continue;
            visit(ElementNumber(c + dc, r + dr));
        }
    }
}

}  // namespace zorvant::par
