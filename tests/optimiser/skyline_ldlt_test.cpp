// The envelope LDL^T of the exact analyses against Eigen's dense factorisation: solves of random
// positive definite matrices of many envelopes, a factor reused from an earlier matrix that shares
// its leading rows, matrices that are not positive definite refused, and the profile-reducing
// order of paths, grids and graphs in several parts.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "optimiser/index.h"
#include "optimiser/skyline_ldlt.h"

namespace zorvant::par {
namespace {

// A node's three DOFs in the dense matrices.
constexpr Eigen::Index kDofs = 3;

// A random envelope: block row I starts at most `reach` block columns before its diagonal.
std::vector<int> RandomEnvelope(int nodes, int reach, std::mt19937_64& random) {
    std::vector<int> first(At(nodes));
    for (int i = 0; i < nodes; ++i) first[At(i)] = std::max(0, i - std::uniform_int_distribution<int>(0, reach)(random));
    return first;
}

// The envelope of the dense symmetric matrix into the skyline.
void Write(SkylineLdlt& skyline, const std::vector<int>& first, const Eigen::MatrixXd& dense) {
    for (int i = 0; i < static_cast<int>(first.size()); ++i) {
        for (int j = first[At(i)]; j <= i; ++j) skyline.BlockAt(i, j) = dense.block<3, 3>(kDofs * i, kDofs * j);
    }
}

// A symmetric matrix with random entries in the envelope and diagonal blocks that dominate their
// rows, so that it is positive definite; written both into `skyline` and as a dense matrix.
Eigen::MatrixXd FillDominant(SkylineLdlt& skyline, const std::vector<int>& first, std::mt19937_64& random) {
    const int n = static_cast<int>(first.size());
    Eigen::MatrixXd dense = Eigen::MatrixXd::Zero(kDofs * n, kDofs * n);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    for (int i = 0; i < n; ++i) {
        for (int j = first[At(i)]; j < i; ++j) {
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) dense(kDofs * i + a, kDofs * j + b) = dense(kDofs * j + b, kDofs * i + a) = entry(random);
            }
        }
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < a; ++b) dense(kDofs * i + a, kDofs * i + b) = dense(kDofs * i + b, kDofs * i + a) = entry(random);
        }
    }
    // No row holds more than 3n entries of size at most 1 off the diagonal.
    for (int r = 0; r < 3 * n; ++r) dense(r, r) = 3.0 * n + 1.0;
    Write(skyline, first, dense);
    return dense;
}

double SolveError(const SkylineLdlt& skyline, const Eigen::MatrixXd& dense, std::mt19937_64& random) {
    Eigen::VectorXd rhs(dense.rows());
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    for (Eigen::Index r = 0; r < rhs.size(); ++r) rhs(r) = entry(random);
    const Eigen::VectorXd expected = dense.ldlt().solve(rhs);
    Eigen::VectorXd x = rhs;
    skyline.Solve(x);
    return (x - expected).norm() / expected.norm();
}

TEST(SkylineLdlt, SolvesAsADenseFactorisationDoesForManyEnvelopes) {
    std::mt19937_64 random(5);
    const struct {
        int nodes, reach;
    } cases[] = {{1, 0}, {2, 1}, {7, 0}, {12, 3}, {40, 6}, {40, 39}, {90, 10}};
    for (const auto& [nodes, reach] : cases) {
        SCOPED_TRACE(testing::Message() << nodes << " nodes, rows reaching back up to " << reach);
        SkylineLdlt skyline;
        const std::vector<int> first = RandomEnvelope(nodes, reach, random);
        skyline.Shape(first);
        const Eigen::MatrixXd dense = FillDominant(skyline, first, random);
        ASSERT_TRUE(skyline.Factorise());
        EXPECT_LT(SolveError(skyline, dense, random), 1e-12);
    }
}

TEST(SkylineLdlt, AFactorReusedFromAnEarlierMatrixSolvesTheNewOne) {
    // The earlier matrix keeps its values; the new one has its rows from `changed` on (and, in some
    // cases, their envelope) drawn anew, so only the rows before are shared.
    std::mt19937_64 random(9);
    const int nodes = 50;
    for (const int changed : {0, 1, 17, 49, nodes}) {
        for (const bool new_shape : {false, true}) {
            SCOPED_TRACE(testing::Message() << "rows from " << changed << " changed, new envelope " << new_shape);
            SkylineLdlt earlier;
            earlier.KeepMatrix();
            const std::vector<int> first = RandomEnvelope(nodes, 8, random);
            earlier.Shape(first);
            const Eigen::MatrixXd earlier_dense = FillDominant(earlier, first, random);
            ASSERT_TRUE(earlier.Factorise());

            std::vector<int> next_first = first;
            if (new_shape) {
                const std::vector<int> drawn = RandomEnvelope(nodes, 8, random);
                std::copy(drawn.begin() + changed, drawn.end(), next_first.begin() + changed);
            }
            SkylineLdlt next;
            next.Shape(next_first);
            Eigen::MatrixXd dense = FillDominant(next, next_first, random);
            // The shared rows: the earlier matrix's values (in both triangles: their blocks lie in
            // the leading block columns).
            for (int i = 0; i < changed; ++i) {
                for (int j = first[At(i)]; j <= i; ++j) {
                    dense.block<3, 3>(kDofs * i, kDofs * j) = earlier_dense.block<3, 3>(kDofs * i, kDofs * j);
                    dense.block<3, 3>(kDofs * j, kDofs * i) = earlier_dense.block<3, 3>(kDofs * j, kDofs * i);
                }
            }
            Write(next, next_first, dense);
            ASSERT_TRUE(next.Factorise(earlier));
            EXPECT_LT(SolveError(next, dense, random), 1e-12);
        }
    }
}

TEST(SkylineLdlt, RefusesAMatrixThatIsNotPositiveDefinite) {
    // A part that nothing holds: its node's rows are zero. A matrix with a negative direction: one
    // pivot of the last node turned negative. Each at the first, a middle and the last node.
    std::mt19937_64 random(3);
    const int nodes = 20;
    for (const int node : {0, 9, nodes - 1}) {
        for (const int dof : {0, 1, 2}) {
            for (const bool zero_rows : {true, false}) {
                SCOPED_TRACE(testing::Message() << "node " << node << ", DOF " << dof << (zero_rows ? ", zero rows" : ", negative"));
                SkylineLdlt skyline;
                const std::vector<int> first = RandomEnvelope(nodes, 4, random);
                skyline.Shape(first);
                Eigen::MatrixXd dense = FillDominant(skyline, first, random);
                const int r = 3 * node + dof;
                if (zero_rows) {
                    dense.row(r).setZero();
                    dense.col(r).setZero();
                } else {
                    dense(r, r) = -dense(r, r);
                }
                Write(skyline, first, dense);
                EXPECT_FALSE(skyline.Factorise());
            }
        }
    }
}

// The largest distance, in places of the order, between two neighbours; and the order checked to
// be a permutation of the nodes.
int Bandwidth(const std::vector<std::array<int, 8>>& neighbours, const std::vector<int>& order) {
    std::vector<int> place(neighbours.size(), -1);
    for (std::size_t p = 0; p < order.size(); ++p) {
        EXPECT_EQ(place[At(order[p])], -1) << "node " << order[p] << " placed twice";
        place[At(order[p])] = static_cast<int>(p);
    }
    EXPECT_EQ(order.size(), neighbours.size());
    int bandwidth = 0;
    for (std::size_t k = 0; k < neighbours.size(); ++k) {
        for (const int m : neighbours[k]) {
            if (m >= 0) bandwidth = std::max(bandwidth, std::abs(place[k] - place[At(m)]));
        }
    }
    return bandwidth;
}

// A graph of the given edges between nodes numbered in a shuffled way.
std::vector<std::array<int, 8>> Graph(int nodes, const std::vector<std::pair<int, int>>& edges, std::mt19937_64& random) {
    std::vector<int> name(At(nodes));
    std::iota(name.begin(), name.end(), 0);
    std::shuffle(name.begin(), name.end(), random);
    std::vector<std::array<int, 8>> neighbours(At(nodes));
    for (auto& list : neighbours) list.fill(-1);
    const auto link = [&](int a, int b) { *std::find(neighbours[At(a)].begin(), neighbours[At(a)].end(), -1) = b; };
    for (const auto& [a, b] : edges) {
        link(name[At(a)], name[At(b)]);
        link(name[At(b)], name[At(a)]);
    }
    return neighbours;
}

TEST(ReverseCuthillMcKee, OrdersPathsAndGridsByTheirWidth) {
    std::mt19937_64 random(4);
    {
        // A path of 30 nodes, and beside it two more paths and a node alone: each part in turn, each
        // a chain of neighbours.
        std::vector<std::pair<int, int>> edges;
        for (int k = 0; k + 1 < 30; ++k) edges.emplace_back(k, k + 1);
        for (int k = 30; k + 1 < 40; ++k) edges.emplace_back(k, k + 1);
        for (int k = 41; k + 1 < 45; ++k) edges.emplace_back(k, k + 1);
        const std::vector<std::array<int, 8>> path = Graph(45, edges, random);
        EXPECT_EQ(Bandwidth(path, ReverseCuthillMcKee(path)), 1);
    }
    {
        // A grid of 4 x 25 nodes, each linked to its eight neighbours as the cells' corners are: level
        // by level across its short side.
        const int rows = 4;
        const int columns = 25;
        std::vector<std::pair<int, int>> edges;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                const int k = c * rows + r;
                if (r + 1 < rows) edges.emplace_back(k, k + 1);
                if (c + 1 < columns) edges.emplace_back(k, k + rows);
                if (c + 1 < columns && r + 1 < rows) edges.emplace_back(k, k + rows + 1);
                if (c + 1 < columns && r > 0) edges.emplace_back(k, k + rows - 1);
            }
        }
        const std::vector<std::array<int, 8>> grid = Graph(rows * columns, edges, random);
        EXPECT_LE(Bandwidth(grid, ReverseCuthillMcKee(grid)), 2 * rows);
    }
}

}  // namespace
}  // namespace zorvant::par
