// Row-by-row LDL^T (Crout): row i's entries become g(i,j) = L(i,j) D(j) by dot products with the
// finished rows above, then L(i,j) = g(i,j) / D(j) and D(i) = a(i,i) - sum g(i,j) L(i,j).
#include "optimiser/skyline_ldlt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace zorvant::par {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }
using Row = Eigen::Map<Eigen::VectorXd>;
using ConstRow = Eigen::Map<const Eigen::VectorXd>;

int Degree(const std::array<int, 8>& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](int n) { return n >= 0; }));
}

struct LevelStructure {
    std::vector<int> nodes;      // in visiting order
    std::size_t last_begin = 0;  // where the last level begins
    int depth = 0;               // the number of levels
};

// Breadth-first levels from `start`; `seen` holds the stamp of the search that last reached a node.
LevelStructure Levels(const std::vector<std::array<int, 8>>& neighbours, int start, std::vector<int>& seen, int stamp) {
    LevelStructure levels;
    levels.nodes.push_back(start);
    seen[At(start)] = stamp;
    while (true) {
        ++levels.depth;
        const std::size_t level_end = levels.nodes.size();
        for (std::size_t p = levels.last_begin; p < level_end; ++p) {
            for (const int next : neighbours[At(levels.nodes[p])]) {
                if (next < 0 || seen[At(next)] == stamp) continue;
                seen[At(next)] = stamp;
                levels.nodes.push_back(next);
            }
        }
        if (levels.nodes.size() == level_end) return levels;
        levels.last_begin = level_end;
    }
}

}  // namespace

void SkylineLdlt::Shape(std::vector<int> first) {
    first_ = std::move(first);
    row_start_.assign(first_.size() + 1, 0);
    for (std::size_t i = 0; i < first_.size(); ++i) row_start_[i + 1] = row_start_[i] + static_cast<long>(i) - first_[i] + 1;
    values_.assign(static_cast<std::size_t>(row_start_.back()), 0.0);
}

bool SkylineLdlt::Factorise() {
    const int n = Size();
    double* values = values_.data();
    for (int i = 0; i < n; ++i) {
        const int fi = first_[At(i)];
        double* ri = values + row_start_[At(i)] - fi;  // ri[j] is entry (i, j)
        for (int j = fi; j < i; ++j) {
            const int fj = first_[At(j)];
            const double* rj = values + row_start_[At(j)] - fj;
            const int k0 = std::max(fi, fj);
            if (j > k0) ri[j] -= ConstRow(ri + k0, j - k0).dot(ConstRow(rj + k0, j - k0));
        }
        double pivot = ri[i];
        for (int j = fi; j < i; ++j) {
            const double g = ri[j];
            ri[j] = g / values[row_start_[At(j + 1)] - 1];  // D(j) on row j's diagonal
            pivot -= g * ri[j];
        }
        if (!(pivot > 0.0)) return false;
        ri[i] = pivot;
    }
    return true;
}

void SkylineLdlt::Solve(Eigen::VectorXd& x) const {
    const int n = Size();
    const double* values = values_.data();
    for (int i = 0; i < n; ++i) {
        const int fi = first_[At(i)];
        if (i > fi) x(i) -= ConstRow(values + row_start_[At(i)], i - fi).dot(x.segment(fi, i - fi));
    }
    for (int i = 0; i < n; ++i) x(i) /= values[row_start_[At(i + 1)] - 1];
    for (int i = n - 1; i >= 0; --i) {
        const int fi = first_[At(i)];
        if (i > fi) x.segment(fi, i - fi) -= x(i) * ConstRow(values + row_start_[At(i)], i - fi);
    }
}

std::vector<int> ReverseCuthillMcKee(const std::vector<std::array<int, 8>>& neighbours) {
    const int nodes = static_cast<int>(neighbours.size());
    std::vector<int> degree(neighbours.size());
    for (int k = 0; k < nodes; ++k) degree[At(k)] = Degree(neighbours[At(k)]);
    std::vector<int> seen(neighbours.size(), -1);  // the stamp of the last search to reach a node
    std::vector<std::uint8_t> placed(neighbours.size(), 0);
    std::vector<int> order;
    order.reserve(neighbours.size());
    int stamp = 0;
    const auto least_connected = [&degree](int a, int b) { return std::pair(degree[At(a)], a) < std::pair(degree[At(b)], b); };
    for (int root = 0; root < nodes; ++root) {
        if (placed[At(root)] != 0) continue;
        // Pseudo-peripheral start: the least connected node of the last level, while that deepens.
        int start = root;
        LevelStructure levels = Levels(neighbours, start, seen, stamp++);
        for (int round = 0; round < 4; ++round) {
            const int candidate =
                *std::min_element(levels.nodes.begin() + static_cast<long>(levels.last_begin), levels.nodes.end(), least_connected);
            LevelStructure deeper = Levels(neighbours, candidate, seen, stamp++);
            if (deeper.depth <= levels.depth) break;
            start = candidate;
            levels = std::move(deeper);
        }
        // Cuthill-McKee: breadth first, each node's unplaced neighbours by rising degree.
        const std::size_t part_begin = order.size();
        order.push_back(start);
        placed[At(start)] = 1;
        for (std::size_t p = part_begin; p < order.size(); ++p) {
            // The node's unplaced neighbours, inserted in order (there are at most eight).
            const std::size_t first_new = order.size();
            for (const int m : neighbours[At(order[p])]) {
                if (m < 0 || placed[At(m)] != 0) continue;
                placed[At(m)] = 1;
                order.push_back(m);
                for (std::size_t q = order.size() - 1; q > first_new && least_connected(order[q], order[q - 1]); --q) {
                    std::swap(order[q], order[q - 1]);
                }
            }
        }
        std::reverse(order.begin() + static_cast<long>(part_begin), order.end());
    }
    return order;
}

}  // namespace zorvant::par
