// The dense kernels' bodies, compiled into the namespace fem::dense::DENSE_KERNELS_VARIANT once for
// each instruction set (dense_kernels_portable.cpp, dense_kernels_wide.cpp). Only those files
// include it, and nothing else in their translation units.
#include <Eigen/Core>
#include <array>

#include "fem/dense_kernels.h"

namespace fem::dense::DENSE_KERNELS_VARIANT {

namespace {

using DenseMap = Eigen::Map<Eigen::MatrixXd>;
using ConstDenseMap = Eigen::Map<const Eigen::MatrixXd>;
using Vector = Eigen::Map<Eigen::VectorXd>;
using ConstVector = Eigen::Map<const Eigen::VectorXd>;

// Columns [begin, end) of a front whose earlier columns are done, rows from begin down: halves
// recursively, so that most of the work is one matrix product per level.
bool FactorColumns(DenseMap& front, Index begin, Index end, Vector& pivots, double* scratch) {
    constexpr Index kNarrow = 16;
    const Index m = front.rows();
    if (end - begin <= kNarrow) {
        Vector scaled(scratch, kNarrow);
        for (Index j = begin; j < end; ++j) {
            const Index done = j - begin;
            if (done > 0) {
                scaled.head(done) = front.block(j, begin, 1, done).transpose().cwiseProduct(pivots.segment(begin, done));
                front.col(j).tail(m - j).noalias() -= front.block(j, begin, m - j, done) * scaled.head(done);
            }
            const double pivot = front(j, j);
            pivots(j) = pivot;
            if (pivot == 0.0) return false;
            front.col(j).tail(m - j - 1) /= pivot;
            front(j, j) = 1.0;
        }
        return true;
    }
    const Index middle = begin + (end - begin) / 2;
    if (!FactorColumns(front, begin, middle, pivots, scratch)) return false;
    // The right half's columns, every row from `middle` down, take the left half's elimination.
    const Index left_columns = middle - begin;
    DenseMap scaled(scratch, end - middle, left_columns);
    scaled = front.block(middle, begin, end - middle, left_columns) * pivots.segment(begin, left_columns).asDiagonal();
    front.block(middle, middle, m - middle, end - middle).noalias() -=
        front.block(middle, begin, m - middle, left_columns) * scaled.transpose();
    return FactorColumns(front, middle, end, pivots, scratch);
}

bool FactorPanel(double* front_entries, Index m, Index columns, double* pivot_entries, double* scratch) {
    DenseMap front(front_entries, m, m);
    Vector pivots(pivot_entries, columns);
    return FactorColumns(front, 0, columns, pivots, scratch);
}

// The Schur complement of a front of C columns, C known here: each entry in one pass, its C
// products taken off in column order.
template <Index C>
void NarrowSchurComplement(const double* front, Index m, const double* scaled, double* update) {
    const Index r = m - C;
    for (Index j = 0; j < r; ++j) {
        std::array<double, C> s{};
        for (Index k = 0; k < C; ++k) s[k] = scaled[j + k * r];
        const double* source = front + (C + j) * m + C;
        double* target = update + j * r;
        for (Index a = j; a < r; ++a) {
            double value = source[a];
            for (Index k = 0; k < C; ++k) value -= front[C + a + k * m] * s[k];
            target[a] = value;
        }
    }
}

void SchurComplement(const double* front_entries, Index m, Index columns, const double* pivot_entries, double* scratch,
                     double* update_entries) {
    const Index r = m - columns;
    const ConstDenseMap front(front_entries, m, m);
    const auto l21 = front.bottomLeftCorner(r, columns);
    DenseMap scaled(scratch, r, columns);
    scaled = l21 * ConstVector(pivot_entries, columns).asDiagonal();
    // Narrow fronts (a node or two): the blocked product's packing would cost more than the product.
    switch (columns) {
        case 1: return NarrowSchurComplement<1>(front_entries, m, scratch, update_entries);
        case 2: return NarrowSchurComplement<2>(front_entries, m, scratch, update_entries);
        case 3: return NarrowSchurComplement<3>(front_entries, m, scratch, update_entries);
        case 4: return NarrowSchurComplement<4>(front_entries, m, scratch, update_entries);
        case 5: return NarrowSchurComplement<5>(front_entries, m, scratch, update_entries);
        case 6: return NarrowSchurComplement<6>(front_entries, m, scratch, update_entries);
        case 7: return NarrowSchurComplement<7>(front_entries, m, scratch, update_entries);
        case 8: return NarrowSchurComplement<8>(front_entries, m, scratch, update_entries);
        default: break;
    }
    DenseMap update(update_entries, r, r);
    for (Index j = 0; j < r; ++j) update.col(j).tail(r - j) = front.col(columns + j).tail(r - j);
    update.triangularView<Eigen::Lower>() -= scaled * l21.transpose();
}

void Forward(const double* panel_entries, Index m, Index columns, double* own_entries, double* below) {
    const ConstDenseMap panel(panel_entries, m, columns);
    Vector own(own_entries, columns);
    panel.topRows(columns).triangularView<Eigen::UnitLower>().solveInPlace(own);
    if (m > columns) Vector(below, m - columns).noalias() = panel.bottomRows(m - columns) * own;
}

void Backward(const double* panel_entries, Index m, Index columns, const double* below, double* own_entries) {
    const ConstDenseMap panel(panel_entries, m, columns);
    Vector own(own_entries, columns);
    if (m > columns) own.noalias() -= panel.bottomRows(m - columns).transpose() * ConstVector(below, m - columns);
    panel.topRows(columns).transpose().triangularView<Eigen::UnitUpper>().solveInPlace(own);
}

}  // namespace

extern const Kernels kKernels;
const Kernels kKernels{FactorPanel, SchurComplement, Forward, Backward, DENSE_KERNELS_NAME};

}  // namespace fem::dense::DENSE_KERNELS_VARIANT
