// Pattern of the upper triangle from the cells' nodes, and the entry of every cell coefficient.
// Each node's DOFs are one dense 3 x 3 block, so the pattern is found on the graph of the nodes.
#include "optimiser/cell_assembly.h"

#include <algorithm>

namespace zorvant::par {

namespace {
constexpr int kLocal = 4 * kNodeDofs;
}

CellAssembly::CellAssembly(int equations, std::vector<CornerEquations> cells) : cells_(std::move(cells)) {
    const int node_count = equations / kNodeDofs;
    // Node rows of each node column, upper triangle: rows up to the column's own node, which is last.
    std::vector<std::vector<int>> node_rows(static_cast<std::size_t>(node_count));
    for (int k = 0; k < node_count; ++k) node_rows[static_cast<std::size_t>(k)].push_back(k);
    for (const CornerEquations& corners : cells_) {
        for (const int a : corners) {
            if (a < 0) continue;
            for (const int b : corners) {
                if (b > a) node_rows[static_cast<std::size_t>(b / kNodeDofs)].push_back(a / kNodeDofs);
            }
        }
    }
    pattern_.size = equations;
    pattern_.column_start.assign(static_cast<std::size_t>(equations) + 1, 0);
    for (int k = 0; k < node_count; ++k) {
        auto& rows = node_rows[static_cast<std::size_t>(k)];
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const int before = static_cast<int>(rows.size()) - 1;  // node rows above the diagonal block
        for (int j = 0; j < kNodeDofs; ++j) {
            const std::size_t column = static_cast<std::size_t>(k) * kNodeDofs + static_cast<std::size_t>(j);
            pattern_.column_start[column + 1] = pattern_.column_start[column] + kNodeDofs * before + j + 1;
            for (int r = 0; r < before; ++r) {
                for (int i = 0; i < kNodeDofs; ++i) pattern_.rows.push_back(rows[static_cast<std::size_t>(r)] * kNodeDofs + i);
            }
            for (int i = 0; i <= j; ++i) pattern_.rows.push_back(k * kNodeDofs + i);
        }
    }

    place_.assign(cells_.size() * kLocal * kLocal, -1);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const CornerEquations& corners = cells_[c];
        for (int na = 0; na < 4; ++na) {
            const int ea = corners[static_cast<std::size_t>(na)];
            if (ea < 0) continue;
            for (int nb = 0; nb < 4; ++nb) {
                const int eb = corners[static_cast<std::size_t>(nb)];
                if (eb < ea) continue;
                const auto& rows = node_rows[static_cast<std::size_t>(eb / kNodeDofs)];
                const int offset =
                    kNodeDofs * static_cast<int>(std::lower_bound(rows.begin(), rows.end(), ea / kNodeDofs) - rows.begin());
                for (int i = 0; i < kNodeDofs; ++i) {
                    for (int j = 0; j < kNodeDofs; ++j) {
                        if (ea == eb && i > j) continue;
                        const int a = na * kNodeDofs + i;
                        const int b = nb * kNodeDofs + j;
                        place_[(c * kLocal + static_cast<std::size_t>(a)) * kLocal + static_cast<std::size_t>(b)] =
                            pattern_.column_start[static_cast<std::size_t>(eb) + static_cast<std::size_t>(j)] + offset + i;
                    }
                }
            }
        }
    }
}

std::vector<double> CellAssembly::Values(const CellMatrix& cell, const std::vector<double>& weights) const {
    std::vector<double> values(pattern_.rows.size(), 0.0);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const double w = weights[c];
        if (w == 0.0) continue;
        const int* place = &place_[c * kLocal * kLocal];
        for (int a = 0; a < kLocal; ++a) {
            for (int b = 0; b < kLocal; ++b) {
                const int p = place[a * kLocal + b];
                if (p >= 0) values[static_cast<std::size_t>(p)] += w * cell(a, b);
            }
        }
    }
    return values;
}

}  // namespace zorvant::par
