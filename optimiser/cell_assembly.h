// Assembly of equal cells into the upper triangle of the structure's stiffness: the pattern and
// where each cell's entries land are worked out once, then any weighting of the cells fills it.
#pragma once

#include <array>
#include <vector>

#include "optimiser/game_section.h"
#include "optimiser/sparse_cholesky.h"

namespace zorvant::par {

// The first equation of each corner's DOFs, or -1 for a corner that is held fixed.
using CornerEquations = std::array<int, 4>;

class CellAssembly {
public:
    CellAssembly(int equations, std::vector<CornerEquations> cells);

    const UpperPattern& Pattern() const { return pattern_; }
    // Sum over the cells of weight[c] times the cell matrix, laid out as Pattern()'s entries.
    std::vector<double> Values(const CellMatrix& cell, const std::vector<double>& weights) const;
    const std::vector<CornerEquations>& Cells() const { return cells_; }

private:
    std::vector<CornerEquations> cells_;
    UpperPattern pattern_;
    std::vector<int> place_;  // per cell, 144 places (row-major a, b): entry index or -1
};

// The equation of local DOF a (0..11) of a cell, or -1.
inline int LocalEquation(const CornerEquations& corners, int a) {
    const int first = corners[static_cast<std::size_t>(a / kNodeDofs)];
    return first < 0 ? -1 : first + a % kNodeDofs;
}

}  // namespace zorvant::par
