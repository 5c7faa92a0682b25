// Sparse Cholesky L L^T by CHOLMOD (SuiteSparse), supernodal, for the factorisation comparison of the benchmarks.
#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <memory>

namespace fem {

// How CHOLMOD orders the elimination: its approximate minimum degree, METIS's nested dissection, or
// the order the matrix comes in (when the caller has ordered it already).
enum class CholmodOrdering { MinimumDegree, NestedDissection, AsGiven };

class CholmodCholesky {
public:
    using Index = Eigen::Index;
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

    explicit CholmodCholesky(CholmodOrdering ordering = CholmodOrdering::MinimumDegree);
    ~CholmodCholesky();
    CholmodCholesky(const CholmodCholesky&) = delete;
    CholmodCholesky& operator=(const CholmodCholesky&) = delete;

    // Ordering and the supernodal structure of L from the pattern of the lower triangle (diagonal
    // included, compressed). Throws when memory runs out.
    void Analyse(const Matrix& lower);

    // Numeric factorisation of a matrix with the analysed pattern. Returns the number of elimination
    // steps that succeeded: Size() when the matrix is positive definite, otherwise the step whose
    // pivot was not positive (its earlier pivots are valid then, the factor is not).
    Index Factorise(const Matrix& lower);

    Index Size() const { return size_; }
    // Input column eliminated at each step.
    Index ColumnAt(Index step) const;
    // The pivot of step k, L(k, k)^2, for every step before the one Factorise returned.
    double Pivot(Index step) const;

    // Solves A x = b in place (b given, x returned), in the input order.
    void SolveInPlace(Eigen::VectorXd& x) const;

    // Stored entries of L, for the benchmarks' figures.
    Index FactorEntries() const;

private:
    struct Library;
    std::unique_ptr<Library> library_;
    Index size_ = 0;
};

}  // namespace fem
