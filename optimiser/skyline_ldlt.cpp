// Block-row-by-block-row LDL^T (Crout): block row I becomes G(I,J) = L(I,J) D(J) by products with
// the finished block rows above, then L(I,J) = G(I,J) D(J)^-1 and D(I) = A(I,I) - sum G(I,J) L(I,J)^T.
#include "optimiser/skyline_ldlt.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "optimiser/index.h"

namespace zorvant::par {

namespace {

using ConstBlock = Eigen::Map<const Eigen::Matrix3d>;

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
    values_.assign(static_cast<std::size_t>(9 * row_start_.back()), 0.0);
    inverse_pivots_.resize(first_.size());
}

bool SkylineLdlt::Factorise() {
    if (keeps_matrix_) matrix_ = values_;
    return FactoriseFrom(0);
}

bool SkylineLdlt::Factorise(const SkylineLdlt& earlier) {
    if (keeps_matrix_) matrix_ = values_;
    const int shared = SharedRows(earlier);
    std::copy_n(earlier.values_.begin(), 9 * row_start_[At(shared)], values_.begin());
    std::copy_n(earlier.inverse_pivots_.begin(), shared, inverse_pivots_.begin());
    return FactoriseFrom(shared);
}

int SkylineLdlt::SharedRows(const SkylineLdlt& earlier) const {
    if (!earlier.keeps_matrix_) return 0;
    const int rows = std::min({Nodes(), earlier.Nodes(), earlier.factorised_rows_});
    int i = 0;
    // Equal shapes so far give equal places in both value arrays.
    while (i < rows && first_[At(i)] == earlier.first_[At(i)] &&
           std::equal(values_.begin() + 9 * row_start_[At(i)], values_.begin() + 9 * row_start_[At(i + 1)],
                      earlier.matrix_.begin() + 9 * row_start_[At(i)])) {
        ++i;
    }
    return i;
}

bool SkylineLdlt::FactoriseFrom(int row) {
    const int n = Nodes();
    factorised_rows_ = row;
    for (int i = row; i < n; ++i) {
        const int fi = first_[At(i)];
        // G(I,J) = L(I,J) D(J) = A(I,J) - sum over K < J of G(I,K) L(J,K)^T.
        for (int j = fi; j < i; ++j) {
            const int k0 = std::max(fi, first_[At(j)]);
            const double* row_i = BlockAt(i, k0).data();
            const double* row_j = BlockAt(j, k0).data();
            Eigen::Matrix3d sum = Eigen::Matrix3d::Zero();  // in registers, not in the stored block
            for (int k = k0; k < j; ++k, row_i += 9, row_j += 9) {
                sum.noalias() += ConstBlock(row_i) * ConstBlock(row_j).transpose();
            }
            BlockAt(i, j) -= sum;
        }
        // L(I,J) = G(I,J) D(J)^-1 and D(I) = A(I,I) - sum of G(I,J) L(I,J)^T.
        Block d = BlockAt(i, i);
        for (int j = fi; j < i; ++j) {
            Block l = BlockAt(i, j);
            const Eigen::Matrix3d g = l;
            l.noalias() = g * inverse_pivots_[At(j)];
            d.noalias() -= g * l.transpose();
        }
        // D(I) = M D' M^T with M unit lower, by the 3 x 3 LDL^T whose pivots decide definiteness.
        const double d0 = d(0, 0);
        if (!(d0 > 0.0)) return false;
        const double m10 = d(1, 0) / d0;
        const double m20 = d(2, 0) / d0;
        const double d1 = d(1, 1) - m10 * d(1, 0);
        if (!(d1 > 0.0)) return false;
        const double m21 = (d(2, 1) - m20 * d(1, 0)) / d1;
        const double d2 = d(2, 2) - m20 * d(2, 0) - m21 * (d(2, 1) - m20 * d(1, 0));
        if (!(d2 > 0.0)) return false;
        Eigen::Matrix3d inverse_m = Eigen::Matrix3d::Identity();  // M^-1
        inverse_m(1, 0) = -m10;
        inverse_m(2, 0) = m10 * m21 - m20;
        inverse_m(2, 1) = -m21;
        inverse_pivots_[At(i)].noalias() =
            inverse_m.transpose() * Eigen::Vector3d(1.0 / d0, 1.0 / d1, 1.0 / d2).asDiagonal() * inverse_m;
        factorised_rows_ = i + 1;
    }
    return true;
}

void SkylineLdlt::Solve(Eigen::VectorXd& x) const {
    const int n = Nodes();
    const auto block = [this](int row, int column) {
        const auto i = static_cast<std::size_t>(row);
        return Eigen::Map<const Eigen::Matrix3d>(values_.data() + std::ptrdiff_t{9} * (row_start_[i] + column - first_[i]));
    };
    for (int i = 0; i < n; ++i) {
        Eigen::Vector3d y = x.segment<3>(Eigen::Index{3} * i);
        for (int j = first_[At(i)]; j < i; ++j) y.noalias() -= block(i, j) * x.segment<3>(Eigen::Index{3} * j);
        x.segment<3>(Eigen::Index{3} * i) = y;
    }
    for (int i = 0; i < n; ++i) x.segment<3>(Eigen::Index{3} * i) = inverse_pivots_[At(i)] * x.segment<3>(Eigen::Index{3} * i);
    for (int i = n - 1; i >= 0; --i) {
        const Eigen::Vector3d xi = x.segment<3>(Eigen::Index{3} * i);
        for (int j = first_[At(i)]; j < i; ++j) x.segment<3>(Eigen::Index{3} * j).noalias() -= block(i, j).transpose() * xi;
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
