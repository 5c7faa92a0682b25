// Each node's DOFs are one dense 3 x 3 block, so the pattern is found on the graph of the nodes:
// column j of node k holds rows j..2 of its own block, then the three rows of each later neighbour.
#include "optimiser/cell_assembly.h"

#include <Eigen/OrderingMethods>
#include <algorithm>

namespace zorvant::par {

namespace {
std::size_t At(int i) { return static_cast<std::size_t>(i); }
}  // namespace

CellAssembly::CellAssembly(int equations, std::vector<CornerEquations> cells) : cells_(std::move(cells)) {
    const int node_count = equations / kNodeDofs;
    column_nodes_.resize(At(node_count));
    column_node_count_.assign(At(node_count), 1);
    for (int k = 0; k < node_count; ++k) column_nodes_[At(k)][0] = k;
    for (const CornerEquations& corners : cells_) {
        for (const int a : corners) {
            for (const int b : corners) {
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
        std::sort(column.begin() + 1, column.begin() + count);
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
    column_start[equations] = next;
    std::fill_n(matrix_.valuePtr(), entries, 0.0);
}

template <typename Weight>
void CellAssembly::Add(const CellMatrix& cell, Weight weight) {
    double* values = matrix_.valuePtr();
    const int* column_start = matrix_.outerIndexPtr();
    std::fill_n(values, matrix_.nonZeros(), 0.0);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const double w = weight(c);
        if (w == 0.0) continue;
        const CornerEquations& corners = cells_[c];
        for (int nb = 0; nb < 4; ++nb) {  // the corner of the column
            const int eb = corners[At(nb)];
            if (eb < 0) continue;
            const auto& column = column_nodes_[At(eb / kNodeDofs)];
            const int count = column_node_count_[At(eb / kNodeDofs)];
            for (int na = 0; na < 4; ++na) {  // the corner of the row, at or after the column's
                const int ea = corners[At(na)];
                if (ea < eb) continue;
                if (ea == eb) {
                    for (int j = 0; j < kNodeDofs; ++j) {
                        double* own = values + column_start[eb + j] - j;  // own[i] is row eb + i
                        for (int i = j; i < kNodeDofs; ++i) own[i] += w * cell(na * kNodeDofs + i, nb * kNodeDofs + j);
                    }
                    continue;
                }
                const int p = static_cast<int>(std::find(column.begin() + 1, column.begin() + count, ea / kNodeDofs) - column.begin());
                for (int j = 0; j < kNodeDofs; ++j) {
                    double* block = values + column_start[eb + j] + (kNodeDofs - j) + kNodeDofs * (p - 1);
                    for (int i = 0; i < kNodeDofs; ++i) block[i] += w * cell(na * kNodeDofs + i, nb * kNodeDofs + j);
                }
            }
        }
    }
}

void CellAssembly::Fill(const CellMatrix& cell) {
    Add(cell, [](std::size_t) { return 1.0; });
}

void CellAssembly::Fill(const CellMatrix& cell, const std::vector<double>& weights) {
    Add(cell, [&weights](std::size_t c) { return weights[c]; });
}

std::vector<int> MinimumDegreeOrder(int nodes, const std::vector<CornerEquations>& cells) {
    std::vector<Eigen::Triplet<double, int>> links;
    links.reserve(At(nodes) + cells.size() * 6);
    for (int k = 0; k < nodes; ++k) links.emplace_back(k, k, 1.0);
    for (const CornerEquations& corners : cells) {
        for (const int a : corners) {
            for (const int b : corners) {
                if (a >= 0 && b > a) links.emplace_back(b / kNodeDofs, a / kNodeDofs, 1.0);
            }
        }
    }
    LowerMatrix graph(nodes, nodes);
    graph.setFromTriplets(links.begin(), links.end());
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order;
    Eigen::AMDOrdering<int>()(graph, order);
    return {order.indices().data(), order.indices().data() + order.indices().size()};
}

}  // namespace zorvant::par
