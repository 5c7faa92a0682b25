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

}  // namespace zorvant::par
