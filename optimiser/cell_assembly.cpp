// Each node's DOFs are one dense 3 x 3 block, so the pattern is found on the graph of the nodes:
// column j of node k holds rows j..2 of its own block, then the three rows of each later neighbour.
#include "optimiser/cell_assembly.h"

#include <algorithm>
#include <cstddef>

#include "fem/elimination_work.h"
#include "fem/nested_dissection.h"
#include "optimiser/index.h"

namespace zorvant::par {

// The pattern is built in three passes: gather each node's later neighbours from the cells, sort
// and count them, then write the column starts and row numbers straight into the compressed
// matrix. Corner equations must be multiples of kNodeDofs below `equations`, since dividing them
// by kNodeDofs gives the node's index.
CellAssembly::CellAssembly(int equations, std::vector<CornerEquations> cells) : cells_(std::move(cells)) {
    const int node_count = equations / kNodeDofs;
    column_nodes_.resize(At(node_count));
    column_node_count_.assign(At(node_count), 1);
    for (int k = 0; k < node_count; ++k) column_nodes_[At(k)][0] = k;
    for (const CornerEquations& corners : cells_) {
        for (const int a : corners) {
            for (const int b : corners) {
                // Skips a held corner a; b <= a drops the upper triangle, the node itself and a
                // held b. Corners {6, 0, -1, 3} give node 0 the list 0, 2, 1, node 1 the list 1, 2
                // and node 2 only itself.
                if (a < 0 || b <= a) continue;
                auto& column = column_nodes_[At(a / kNodeDofs)];
                int& count = column_node_count_[At(a / kNodeDofs)];
                const int row = b / kNodeDofs;
                if (std::find(column.begin() + 1, column.begin() + count, row) == column.begin() + count) column[At(count++)] = row;
            }
        }
    }
    int entries = 0;
    for (int k = 0; k < node_count; ++k) {
        auto& column = column_nodes_[At(k)];
        const int count = column_node_count_[At(k)];
        // Rows must ascend within a compressed column. The node's own entry can stay in front
        // unsorted because only later nodes were added behind it.
        std::sort(column.begin() + 1, column.begin() + count);
        // The node's own triangle has 6 entries and each later neighbour 9: two neighbours make 6
        // + 18 = 24, stored as columns of 9, 8 and 7.
        entries += kNodeDofs * (kNodeDofs + 1) / 2 + kNodeDofs * kNodeDofs * (count - 1);
    }
    matrix_.resize(equations, equations);
    matrix_.resizeNonZeros(entries);
    int* column_start = matrix_.outerIndexPtr();
    int* rows = matrix_.innerIndexPtr();
    int next = 0;
    for (int k = 0; k < node_count; ++k) {
        const auto& column = column_nodes_[At(k)];
        const int count = column_node_count_[At(k)];
        for (int j = 0; j < kNodeDofs; ++j) {
            column_start[k * kNodeDofs + j] = next;
            for (int i = j; i < kNodeDofs; ++i) rows[next++] = k * kNodeDofs + i;
            for (int p = 1; p < count; ++p) {
                for (int i = 0; i < kNodeDofs; ++i) rows[next++] = column[At(p)] * kNodeDofs + i;
            }
        }
    }
    // The closing start marks the end of the last column; by the count above, `next` equals
    // `entries` here.
    column_start[equations] = next;
    // resizeNonZeros leaves the values unset, and Matrix() can be read before the first Fill.
    std::fill_n(matrix_.valuePtr(), entries, 0.0);
}

// Adds the weighted cells into the fixed pattern, finding each target by arithmetic on the column
// layout rather than by a search through the rows. A corner pair may fall in the lower triangle
// with na before nb or after it, so both halves of `cell` are read and it must be filled
// symmetrically.
template <typename Weight>
void CellAssembly::Add(const CellMatrix& cell, Weight weight) {
    double* values = matrix_.valuePtr();
    const int* column_start = matrix_.outerIndexPtr();
    // The loops below accumulate, so the values of the previous Fill have to go first.
    std::fill_n(values, matrix_.nonZeros(), 0.0);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const double w = weight(c);
        // A cell of zero weight adds nothing, but its places stay in the pattern as stored zeros.
        if (w == 0.0) continue;
        const CornerEquations& corners = cells_[c];
        for (int nb = 0; nb < 4; ++nb) {  // the corner of the column
            const int eb = corners[At(nb)];
            if (eb < 0) continue;
            const auto& column = column_nodes_[At(eb / kNodeDofs)];
            const int count = column_node_count_[At(eb / kNodeDofs)];
            for (int na = 0; na < 4; ++na) {  // the corner of the row, at or after the column's
                const int ea = corners[At(na)];
                // Drops held rows (-1) and the upper triangle; the same two corners are met again
                // with their roles swapped.
                if (ea < eb) continue;
                if (ea == eb) {
                    for (int j = 0; j < kNodeDofs; ++j) {
                        double* own = values + column_start[eb + j] - j;  // own[i] is row eb + i
                        for (int i = j; i < kNodeDofs; ++i) own[i] += w * cell(na * kNodeDofs + i, nb * kNodeDofs + j);
                    }
                    continue;
                }
                // The constructor listed this pair from the same cells, so the search succeeds and
                // p is at least 1.
                const int p = static_cast<int>(std::find(column.begin() + 1, column.begin() + count, ea / kNodeDofs) - column.begin());
                for (int j = 0; j < kNodeDofs; ++j) {
                    // Past the 3 - j rows of the own block and three rows for each earlier
                    // neighbour: for j = 1 and p = 2 the offset is 2 + 3 = 5.
                    double* block = values + column_start[eb + j] + (kNodeDofs - j) + std::ptrdiff_t{kNodeDofs} * (p - 1);
                    for (int i = 0; i < kNodeDofs; ++i) block[i] += w * cell(na * kNodeDofs + i, nb * kNodeDofs + j);
                }
            }
        }
    }
}

void CellAssembly::Fill(const CellMatrix& cell) {
    Add(cell, [](std::size_t) { return 1.0; });
}

// The weights follow the order of Cells(), counted from 0, not the element numbers of the board.
void CellAssembly::Fill(const CellMatrix& cell, const std::vector<double>& weights) {
    Add(cell, [&weights](std::size_t c) { return weights[c]; });
}

std::vector<int> FillReducingOrder(int nodes, const std::vector<CornerEquations>& cells) {
    // The node graph as adjacency lists, both ends of each edge listed once.
    std::vector<std::array<int, 8>> joined(At(nodes));
    std::vector<int> count(At(nodes), 0);
    for (const CornerEquations& corners : cells) {
        for (const int a : corners) {
            for (const int b : corners) {
                if (a < 0 || b < 0 || a == b) continue;
                auto& list = joined[At(a / kNodeDofs)];
                int& listed = count[At(a / kNodeDofs)];
                // Two cells that share an edge both join its end nodes, so the pair turns up twice
                // and must be listed once.
                if (std::find(list.begin(), list.begin() + listed, b / kNodeDofs) == list.begin() + listed) {
                    list[At(listed++)] = b / kNodeDofs;  // a board node has at most eight neighbours
                }
            }
        }
    }
    // Compressed adjacency: the neighbours of k lie from start[k] up to, but not including,
    // start[k + 1]. Two joined nodes give start 0, 1, 2 and neighbours 1, 0.
    std::vector<int> start{0};
    std::vector<int> neighbours;
    for (int k = 0; k < nodes; ++k) {
        neighbours.insert(neighbours.end(), joined[At(k)].begin(), joined[At(k)].begin() + count[At(k)]);
        start.push_back(static_cast<int>(neighbours.size()));
    }
    std::vector<int> order = fem::MinimumDegreeOrder(start, neighbours);
    std::vector<int> dissection = fem::NestedDissectionOrder(start, neighbours).order;
    const std::vector<int> size(At(nodes), kNodeDofs);
    // Each node counts with its three DOFs in the work estimate. On a tie the minimum degree order
    // stays.
    if (fem::EliminationWork(start, neighbours, size, dissection) < fem::EliminationWork(start, neighbours, size, order)) {
        order = std::move(dissection);
    }
    return order;
}

}  // namespace zorvant::par
