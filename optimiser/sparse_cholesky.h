// A symmetric positive definite system factorised by CHOLMOD: the symbolic analysis is kept, so
// refactorising the same pattern with new values costs only the numeric work.
#pragma once

#include <cholmod.h>

#include <memory>
#include <vector>

namespace zorvant::par {

// The upper triangle of a symmetric matrix in compressed columns (rows ascending in each column).
struct UpperPattern {
    int size = 0;
    std::vector<int> column_start;  // size + 1 entries
    std::vector<int> rows;
};

class SparseCholesky {
public:
    SparseCholesky();
    ~SparseCholesky();
    SparseCholesky(const SparseCholesky&) = delete;
    SparseCholesky& operator=(const SparseCholesky&) = delete;

    // A new pattern: the fill-reducing ordering and the factor's structure are found again.
    void Analyse(const UpperPattern& pattern);
    // Numeric factorisation of values laid out as the analysed pattern's entries. Returns false
    // when the matrix is not positive definite (a part that nothing holds).
    bool Factorise(const std::vector<double>& values);
    // Solves in place; only after a successful Factorise.
    void Solve(std::vector<double>& rhs_and_solution);

    int Size() const { return size_; }
    long FactorEntries() const;

private:
    void FreeFactor();

    cholmod_common common_{};
    cholmod_sparse* matrix_ = nullptr;
    cholmod_factor* factor_ = nullptr;
    int size_ = 0;
};

}  // namespace zorvant::par
