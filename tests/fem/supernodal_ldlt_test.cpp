// The dense-front LDL^T against Eigen's entry-by-entry one in the same order: pivots, solutions,
// indefinite matrices, a zero pivot in the middle of the tree, a second factorisation; with each set
// of dense kernels this processor runs.
#include <gtest/gtest.h>

#include <Eigen/SparseCholesky>
#include <random>
#include <string>
#include <utility>

#include "fem/nested_dissection.h"
#include "fem/supernodal_ldlt.h"

namespace fem {
namespace {

using Matrix = SupernodalLdlt::Matrix;
using Reference = Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::NaturalOrdering<int>>;

// Lower triangle of a symmetric matrix on a columns x rows grid of points with `block` unknowns
// each, every point coupled to its eight neighbours, in a shuffled order: the shape of a shell
// mesh's stiffness. diagonal_shift moves every diagonal entry (negative values make it indefinite).
// The points in the given places (place[y * columns + x]), or shuffled when none are given.
Matrix GridMatrix(int columns, int rows, int block, double diagonal_shift, unsigned seed, std::vector<int> place = {}) {
    const int points = columns * rows;
    const Eigen::Index size = Eigen::Index{points} * block;
    const auto point_at = [columns](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x);
    };
    std::mt19937 random(seed);
    if (place.empty()) {
        place.resize(static_cast<std::size_t>(points));
        for (int p = 0; p < points; ++p) place[static_cast<std::size_t>(p)] = p;
        std::shuffle(place.begin(), place.end(), random);
    }
    std::uniform_real_distribution<double> coupling(-1.0, 1.0);
    std::vector<Eigen::Triplet<double, int>> entries;
    Eigen::VectorXd row_sum = Eigen::VectorXd::Zero(size);
    const auto add = [&](int a, int b, double value) {
        if (a < b) std::swap(a, b);
        entries.emplace_back(a, b, value);
        row_sum(a) += std::abs(value);
        row_sum(b) += std::abs(value);
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const int p = place[point_at(x, y)];
            for (int dy = 0; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dy == 0 && dx < 0) || x + dx < 0 || x + dx >= columns || y + dy >= rows) continue;
                    const int q = place[point_at(x + dx, y + dy)];
                    for (int i = 0; i < block; ++i) {
                        for (int j = 0; j < block; ++j) {
                            const int a = p * block + i;
                            const int b = q * block + j;
                            if (p == q && a <= b) continue;
                            add(a, b, coupling(random));
                        }
                    }
                }
            }
        }
    }
    // Diagonally dominant, hence positive definite, before the shift.
    for (int a = 0; a < points * block; ++a) entries.emplace_back(a, a, row_sum(a) + 1.0 + diagonal_shift);
    Matrix lower(size, size);
    lower.setFromTriplets(entries.begin(), entries.end());
    return lower;
}

double RelativeDifference(const Eigen::VectorXd& a, const Eigen::VectorXd& b) { return (a - b).norm() / b.norm(); }

// The portable kernels, and the wide ones where this processor runs them.
std::vector<const dense::Kernels*> RunnableKernels() {
    std::vector<const dense::Kernels*> kernels{&dense::PortableKernels()};
    if (dense::WideKernels() != nullptr) kernels.push_back(dense::WideKernels());
    return kernels;
}

struct GridCase {
    const char* name;
    int columns, rows, block;
    double diagonal_shift;
};

class SupernodalLdltGrid : public testing::TestWithParam<GridCase> {};

// Its pivots and its solution agree with those of the simplicial factorisation.
TEST_P(SupernodalLdltGrid, AgreesWithTheSimplicialFactors) {
    const GridCase& c = GetParam();
    const Matrix lower = GridMatrix(c.columns, c.rows, c.block, c.diagonal_shift, 7);
    Reference reference(lower);
    ASSERT_EQ(reference.info(), Eigen::Success);

    // Column by column, and by the blocks of each point's unknowns.
    std::vector<Eigen::Index> blocks;
    for (Eigen::Index j = 0; j <= lower.cols(); j += c.block) blocks.push_back(j);
    for (const dense::Kernels* kernels : RunnableKernels()) {
        for (const bool by_blocks : {false, true}) {
            SCOPED_TRACE(kernels->name);
            SCOPED_TRACE(by_blocks ? "blocks" : "columns");
            SupernodalLdlt ldlt;
            ldlt.SetKernels(*kernels);
            if (by_blocks) {
                ldlt.Analyse(lower, blocks);
            } else {
                ldlt.Analyse(lower);
            }
            ASSERT_TRUE(ldlt.Factorise(lower));
            ASSERT_EQ(ldlt.PivotCount(), lower.cols());
            EXPECT_LT(RelativeDifference(ldlt.Pivots(), reference.vectorD()), 1e-12);

            const Eigen::VectorXd b = Eigen::VectorXd::LinSpaced(lower.cols(), -1.0, 2.0);
            Eigen::VectorXd x = b;
            ldlt.SolveInPlace(x);
            EXPECT_LT(RelativeDifference(x, reference.solve(b)), 1e-10);
            const Eigen::VectorXd residual = lower.selfadjointView<Eigen::Lower>() * x - b;
            EXPECT_LT(residual.norm() / b.norm(), 1e-10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SupernodalLdltGrid,
                         testing::Values(GridCase{"one_unknown", 1, 1, 1, 0.0}, GridCase{"chain", 40, 1, 1, 0.0},
                                         GridCase{"small_grid", 6, 5, 3, 0.0}, GridCase{"shell_board", 30, 24, 3, 0.0},
                                         GridCase{"six_dof_nodes", 12, 10, 6, 0.0},
                                         GridCase{"indefinite", 12, 10, 3, -6.0}),
                         [](const testing::TestParamInfo<GridCase>& shape) { return std::string(shape.param.name); });

// Elimination tree 0 -> 3 -> 6 and 1 -> 2 -> 5 -> 6, with 4 on its own. Columns 0 and 3 form
// [[1, 1], [1, 1]]: pivot 3 is zero, and the subtree holding the earlier columns 1 and 2 comes
// after it in a depth-first walk of the tree.
Matrix ZeroPivotBeforeAnIndependentSubtree() {
    const std::vector<Eigen::Triplet<double, int>> entries{
        {0, 0, 1.0}, {3, 0, 1.0}, {3, 3, 1.0}, {6, 3, 1.0}, {1, 1, 4.0}, {2, 1, 1.0}, {2, 2, 4.0},
        {5, 2, 1.0}, {5, 5, 4.0}, {6, 5, 1.0}, {4, 4, 2.0}, {6, 6, 4.0}};
    Matrix lower(7, 7);
    lower.setFromTriplets(entries.begin(), entries.end());
    return lower;
}

TEST(SupernodalLdlt, StopsAtAnExactlyZeroPivotWithEveryEarlierPivotKnown) {
    const Matrix lower = ZeroPivotBeforeAnIndependentSubtree();
    Reference reference(lower);
    EXPECT_NE(reference.info(), Eigen::Success);

    for (const dense::Kernels* kernels : RunnableKernels()) {
        SCOPED_TRACE(kernels->name);
        SupernodalLdlt ldlt;
        ldlt.SetKernels(*kernels);
        ldlt.Analyse(lower);
        EXPECT_FALSE(ldlt.Factorise(lower));
        ASSERT_EQ(ldlt.PivotCount(), 4) << "the zero pivot is column 3";
        EXPECT_EQ(ldlt.Pivots()(3), 0.0);
        const std::vector<double> expected{1.0, 4.0, 3.75};
        for (Eigen::Index k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(ldlt.Pivots()(k), expected[static_cast<std::size_t>(k)]) << k;
            EXPECT_DOUBLE_EQ(ldlt.Pivots()(k), reference.vectorD()(k)) << k;
        }
    }
}

TEST(SupernodalLdlt, FactorisesNewValuesOnTheAnalysedPattern) {
    const Matrix first = GridMatrix(10, 8, 3, 0.0, 1);
    // New values on the same pattern: the diagonal three times, every other entry halved.
    Matrix second = 0.5 * first;
    second.diagonal() = 3.0 * first.diagonal();
    SupernodalLdlt ldlt;
    ldlt.Analyse(first);
    ASSERT_TRUE(ldlt.Factorise(first));
    ASSERT_TRUE(ldlt.Factorise(second));
    Reference reference(second);
    const Eigen::VectorXd b = Eigen::VectorXd::Ones(second.cols());
    Eigen::VectorXd x = b;
    ldlt.SolveInPlace(x);
    EXPECT_LT(RelativeDifference(x, reference.solve(b)), 1e-10);
}

// Places of a grid's points in nested-dissection order (as the stiffness pattern orders a board),
// where the elimination tree has independent subtrees to share out.
std::vector<int> DissectedPlaces(int columns, int rows) {
    std::vector<int> start{0};
    std::vector<int> neighbours;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx != 0 || dy != 0) && x + dx >= 0 && x + dx < columns && y + dy >= 0 && y + dy < rows) neighbours.push_back((y + dy) * columns + x + dx);
                }
            }
            start.push_back(static_cast<int>(neighbours.size()));
        }
    }
    const std::vector<int> order = NestedDissectionOrder(start, neighbours).order;
    std::vector<int> place(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) place[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    return place;
}

struct Factors {
    bool succeeded;
    Eigen::Index pivot_count;
    Eigen::VectorXd pivots;
    Eigen::VectorXd solution;  // of lower x = 1, when it succeeded
};

Factors FactoriseWithThreads(const Matrix& lower, int block, int threads, const dense::Kernels& kernels) {
    std::vector<Eigen::Index> blocks;
    for (Eigen::Index j = 0; j <= lower.cols(); j += block) blocks.push_back(j);
    SupernodalLdlt ldlt;
    ldlt.SetThreads(threads);
    ldlt.SetKernels(kernels);
    ldlt.Analyse(lower, blocks);
    Factors factors{ldlt.Factorise(lower), ldlt.PivotCount(), ldlt.Pivots().head(ldlt.PivotCount()), Eigen::VectorXd::Ones(lower.cols())};
    if (factors.succeeded) ldlt.SolveInPlace(factors.solution);
    return factors;
}

// The factor of a board-sized system, eliminated on one thread or on several: the same bits, and
// an exactly zero pivot deep in one subtree or the other stops it at the same place.
TEST(SupernodalLdlt, GivesTheSameBitsOnAnyNumberOfThreads) {
    constexpr int kColumns = 40;
    constexpr int kRows = 36;
    constexpr int kBlock = 3;
    const std::vector<int> place = DissectedPlaces(kColumns, kRows);
    const Matrix healthy = GridMatrix(kColumns, kRows, kBlock, 0.0, 3, place);
    // A point with no neighbour before it in the order has its own diagonal as its first pivot.
    // Zeroing that diagonal stops the factorisation there: the first such point after the first
    // one, and the last one.
    std::vector<int> alone;
    for (int p = 0; p < kColumns * kRows; ++p) {
        bool earlier = false;
        const int x = p % kColumns;
        const int y = p / kColumns;
        for (int q = 0; q < kColumns * kRows; ++q) {
            const int dx = q % kColumns - x;
            const int dy = q / kColumns - y;
            if (q != p && std::abs(dx) <= 1 && std::abs(dy) <= 1 && place[static_cast<std::size_t>(q)] < place[static_cast<std::size_t>(p)]) earlier = true;
        }
        if (!earlier) alone.push_back(place[static_cast<std::size_t>(p)]);
    }
    std::sort(alone.begin(), alone.end());
    ASSERT_GE(alone.size(), 3u);
    std::vector<std::pair<std::string, Matrix>> cases{{"healthy", healthy}};
    for (const int stop : {alone[1], alone.back()}) {
        Matrix singular = healthy;
        singular.coeffRef(Eigen::Index{stop} * kBlock, Eigen::Index{stop} * kBlock) = 0.0;
        cases.emplace_back("zero pivot at place " + std::to_string(stop * kBlock), singular);
    }
    for (const auto& [name, lower] : cases) {
        for (const dense::Kernels* kernels : RunnableKernels()) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(kernels->name);
            const Factors alone_thread = FactoriseWithThreads(lower, kBlock, 1, *kernels);
            EXPECT_EQ(alone_thread.succeeded, name == "healthy");
            for (const int threads : {2, 3, 4}) {
                SCOPED_TRACE(threads);
                const Factors shared = FactoriseWithThreads(lower, kBlock, threads, *kernels);
                EXPECT_EQ(shared.succeeded, alone_thread.succeeded);
                ASSERT_EQ(shared.pivot_count, alone_thread.pivot_count);
                EXPECT_TRUE(shared.pivots == alone_thread.pivots);
                if (shared.succeeded) {
                    EXPECT_TRUE(shared.solution == alone_thread.solution);
                }
            }
            if (!alone_thread.succeeded) {
                EXPECT_EQ(alone_thread.pivots(alone_thread.pivot_count - 1), 0.0);
            }
        }
    }
}

}  // namespace
}  // namespace fem
