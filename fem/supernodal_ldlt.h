// Sparse LDL^T in a given elimination order, column groups with one shared structure ("supernodes")
// eliminated together in dense fronts, so the work runs in dense matrix kernels instead of one
// scattered entry at a time.
#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <algorithm>
#include <memory>
#include <vector>

#include "fem/dense_kernels.h"
#include "fem/worker_threads.h"

namespace fem {

class SupernodalLdlt {
public:
    using Index = Eigen::Index;
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
    using RowIndex = int;  // as the matrix's own

    // Elimination tree, supernodes and the structure of L, from the pattern of the lower triangle
    // (diagonal included) of a matrix already in elimination order.
    void Analyse(const Matrix& lower);
    // The same, for a matrix whose columns come in blocks (first column of each, then the size)
    // with a dense diagonal block and one structure below it, as a node's DOFs have: the analysis
    // then runs on the much smaller graph of the blocks.
    void Analyse(const Matrix& lower, const std::vector<Index>& blocks);

    // Numeric factorisation of a matrix with the analysed pattern. No pivoting: the pivots come in
    // elimination order. Stops at the first pivot that is exactly zero and returns false; the
    // factor must not be used then.
    bool Factorise(const Matrix& lower);

    // D of LDL^T in elimination order; after a stop only the first PivotCount() are computed,
    // the last of them the zero one.
    const Eigen::VectorXd& Pivots() const { return pivots_; }
    Index PivotCount() const { return pivot_count_; }

    // Solves L D L^T x = b in place (b given, x returned), both in elimination order. A large
    // factor's subtrees are solved side by side, on the threads of the factorisation; x has the same
    // bits whatever their number.
    void SolveInPlace(Eigen::VectorXd& x) const;

    // Stored entries of L (the dense supernode panels), for the benchmarks' figures.
    Index FactorEntries() const { return panel_start_.empty() ? 0 : panel_start_.back(); }

    // The most threads Factorise and the solves use, the caller's included. A large factorisation
    // eliminates independent subtrees of the elimination tree side by side; the factor has the same
    // bits whatever the number.
    void SetThreads(int threads) { threads_ = std::clamp(threads, 1, kMostThreads); }
    static constexpr int kMostThreads = 4;

    // The dense kernels Factorise and the solves use; by default the fastest this processor runs.
    void SetKernels(const dense::Kernels& kernels) { kernels_ = &kernels; }

private:
    // Consecutive supernodes in postorder_, [begin, end), and what eliminating them needs.
    struct Stretch {
        Index begin = 0;
        Index end = 0;
        Index widest_front = 0;
        Index largest_panel = 0;  // rows x columns
        Index stack_size = 0;     // the most pending Schur complements at any one time
    };
    struct Workspace;
    struct UpdateStack;

    Index PendingRows(Index s) const;  // rows of the Schur complement a supernode passes up
    Stretch Measure(Index begin, Index end) const;
    // Supernode s eliminated in the stretch: its front and panel counted, its children's pending
    // complements taken off the stack.
    void TakeIn(Stretch& stretch, Index s, Index& stack_top) const;
    void ChooseSubtrees(const std::vector<Index>& parent);
    void Eliminate(Index s, const Matrix& lower, Workspace& work, UpdateStack& stack, std::vector<char>& blocked);
    // The threads for the subtrees, started on first use, fewer when the system gives fewer.
    WorkerThreads* Workers();
    // A factorised supernode as the solves read it: its columns' place in x, its stored panel
    // (unit L11 over L21) and the rows of L21.
    struct StoredPanel {
        Index first;
        Index columns;
        Index below_rows;
        const RowIndex* rows_below;
        const double* panel;  // (columns + below_rows) x columns, column-major
    };
    StoredPanel Stored(Index s) const;
    // One supernode's part of the solve with L, then with L^T; `below` holds the widest front.
    void ForwardStep(Index s, Eigen::VectorXd& x, Eigen::VectorXd& below, double* deferred) const;
    void BackwardStep(Index s, Eigen::VectorXd& x, Eigen::VectorXd& below) const;
    void ArrangeSolve();

    Index size_ = 0;
    std::vector<Index> first_column_;   // per supernode, one past the end for the last
    std::vector<Index> row_start_;      // per supernode: where its rows begin in rows_
    std::vector<RowIndex> rows_;        // its own columns first, then the rows below them, ascending
    std::vector<Index> panel_start_;    // per supernode: where its rows x columns panel begins
    std::vector<Index> child_start_;    // children of each supernode in children_
    std::vector<Index> children_;
    std::vector<Index> postorder_;      // supernodes, each subtree finished before its parent
    std::unique_ptr<double[]> panels_;  // column-major panels: unit L11 over L21
    Eigen::VectorXd pivots_;
    Index pivot_count_ = 0;
    Index widest_front_ = 0;
    std::vector<Stretch> subtrees_;     // eliminated side by side, in postorder
    Stretch top_;                       // the rest
    Stretch whole_;                     // every supernode, when no subtree is set apart
    // The solve's parallel part: each subtree's supernodes in column order; per supernode (in the
    // rest, -1) its subtree. A subtree's updates of the rest's rows are kept back (values in row
    // order per supernode, supernodes in column order, each supernode's from deferred_start_) until
    // the rest's walk in column order reaches their supernode, so that every entry of x takes its
    // updates in the order of the plain walk.
    std::vector<std::vector<Index>> subtree_columns_;
    std::vector<int> subtree_of_;
    std::vector<char> rest_column_;  // per column: 1 when its supernode is in the rest
    std::vector<Index> deferred_start_;
    std::unique_ptr<WorkerThreads> workers_;
    int threads_ = std::clamp(UsableProcessors(), 1, kMostThreads);
    const dense::Kernels* kernels_ = &dense::ChosenKernels();
};

}  // namespace fem
