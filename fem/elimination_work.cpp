// Elimination tree by path compression, then each row of the factor as the union of the tree paths
// from the row's entries up to it: every entry of the factor is visited once.
#include "fem/elimination_work.h"

namespace fem {

double EliminationWork(const std::vector<int>& start, const std::vector<int>& neighbours, const std::vector<int>& size,
                       const std::vector<int>& order) {
    const std::size_t n = order.size();
    std::vector<int> place(n, 0);
    for (std::size_t k = 0; k < n; ++k) place[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    const auto earlier = [&](std::size_t k, const auto& visit) {
        const auto v = static_cast<std::size_t>(order[k]);
        for (int p = start[v]; p < start[v + 1]; ++p) {
            const int i = place[static_cast<std::size_t>(neighbours[static_cast<std::size_t>(p)])];
            if (i < static_cast<int>(k)) visit(static_cast<std::size_t>(i));
        }
    };
    std::vector<int> parent(n, -1);
    std::vector<int> ancestor(n, -1);
    std::vector<double> below(n, 0.0);  // equations below each vertex's diagonal block in the factor
    std::vector<std::size_t> mark(n, n);
    for (std::size_t k = 0; k < n; ++k) {
        earlier(k, [&](std::size_t i) {
            while (i != k) {
                const int up = ancestor[i];
                ancestor[i] = static_cast<int>(k);
                if (up == -1) {
                    parent[i] = static_cast<int>(k);
                    break;
                }
                i = static_cast<std::size_t>(up);
            }
        });
        mark[k] = k;
        const double rows = size[static_cast<std::size_t>(order[k])];
        earlier(k, [&](std::size_t i) {
            for (; mark[i] != k; i = static_cast<std::size_t>(parent[i])) {
                below[i] += rows;
                mark[i] = k;
            }
        });
    }
    double work = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const int columns = size[static_cast<std::size_t>(order[k])];
        for (int j = 0; j < columns; ++j) {
            const double rows = below[k] + columns - j - 1;
            work += rows * rows;
        }
    }
    return work;
}

}  // namespace fem
