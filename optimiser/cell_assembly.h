// Assembly of equal cells into the lower triangle of the structure's stiffness, in elimination
// order: the pattern is worked out once from the cells' nodes, then any weighting of the cells
// fills it in place.
#pragma once

#include <array>
#include <vector>

#include "optimiser/game_section.h"
#include "optimiser/sparse_cholesky.h"

namespace zorvant::par {

// The first equation of each corner's DOFs (a multiple of 3, the node's three DOFs in a row),
// or -1 for a corner that is held fixed.
using CornerEquations = std::array<int, 4>;

class CellAssembly {
public:
    // Equations numbered in elimination order.
    CellAssembly(int equations, std::vector<CornerEquations> cells);

    // The lower triangle with the values of the last Fill (zero before the first).
    const LowerMatrix& Matrix() const { return matrix_; }
    // Every cell at full stiffness, or weight[c] times the cell matrix for cell c.
    void Fill(const CellMatrix& cell);
    void Fill(const CellMatrix& cell, const std::vector<double>& weights);
    const std::vector<CornerEquations>& Cells() const { return cells_; }

private:
    template <typename Weight>
    void Add(const CellMatrix& cell, Weight weight);

    std::vector<CornerEquations> cells_;
    // Per node: the number of nodes in its column of the lower triangle and those nodes, its own
    // first and the later neighbours ascending (a board node has at most eight neighbours).
    std::vector<std::array<int, 9>> column_nodes_;
    std::vector<int> column_node_count_;
    LowerMatrix matrix_;
};

// The equation of local DOF a (0..11) of a cell, or -1.
inline int LocalEquation(const CornerEquations& corners, int a) {
    const int first = corners[static_cast<std::size_t>(a / kNodeDofs)];
    return first < 0 ? -1 : first + a % kNodeDofs;
}

// A fill-reducing elimination order of the nodes 0..nodes-1 that the cells join (corners given as
// first equations in any numbering with kNodeDofs per node, -1 for held ones), on the graph of the
// nodes, whose DOFs stay together: the solver library's nested dissection or minimum degree,
// whichever leaves less elimination work. The node at each place.
std::vector<int> FillReducingOrder(int nodes, const std::vector<CornerEquations>& cells);

}  // namespace zorvant::par
