// A symmetric positive definite system factorised by the solver library's supernodal LDL^T, in the
// elimination order its equations are numbered in: the symbolic analysis is kept, so refactorising
// the same pattern with new values costs only the numeric work.
#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include "fem/supernodal_ldlt.h"

namespace zorvant::par {

// The lower triangle (diagonal included) of a symmetric matrix, equations in elimination order.
using LowerMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

class SparseCholesky {
public:
    // One solve, one thread: the parallel restarts (--jobs) are the optimiser's parallelism, and a
    // run with the default settings keeps to one core.
    SparseCholesky() { ldlt_.SetThreads(1); }

    // A new pattern whose equations come in blocks of `block` (a node's DOFs, dense together).
    void Analyse(const LowerMatrix& lower, int block);
    // Numeric factorisation of a matrix with the analysed pattern. Returns false when the matrix is
    // not positive definite (a pivot that is not positive: a part that nothing holds), as a
    // Cholesky factorisation would stop.
    bool Factorise(const LowerMatrix& lower);
    // Solves in place; only after a successful Factorise.
    void Solve(Eigen::VectorXd& rhs_and_solution) const { ldlt_.SolveInPlace(rhs_and_solution); }

    long FactorEntries() const { return static_cast<long>(ldlt_.FactorEntries()); }

private:
    fem::SupernodalLdlt ldlt_;
};

}  // namespace zorvant::par
