// CHOLMOD behind a small interface: one cholmod_common per object, so every thread has its own.
#include "optimiser/sparse_cholesky.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zorvant::par {

SparseCholesky::SparseCholesky() {
    cholmod_start(&common_);
    common_.print = 0;
    common_.error_handler = nullptr;
    // A matrix that is not positive definite is an answer here (the structure is not held), not an error.
    common_.quick_return_if_not_posdef = 1;
}

SparseCholesky::~SparseCholesky() {
    FreeFactor();
    if (matrix_ != nullptr) cholmod_free_sparse(&matrix_, &common_);
    cholmod_finish(&common_);
}

void SparseCholesky::FreeFactor() {
    if (factor_ != nullptr) cholmod_free_factor(&factor_, &common_);
}

void SparseCholesky::Analyse(const UpperPattern& pattern) {
    FreeFactor();
    if (matrix_ != nullptr) cholmod_free_sparse(&matrix_, &common_);
    size_ = pattern.size;
    const auto n = static_cast<std::size_t>(pattern.size);
    const std::size_t entries = pattern.rows.size();
    matrix_ = cholmod_allocate_sparse(n, n, entries, /*sorted=*/1, /*packed=*/1, /*stype=*/1, CHOLMOD_REAL, &common_);
    if (matrix_ == nullptr) throw std::runtime_error("out of memory for the stiffness matrix");
    std::copy(pattern.column_start.begin(), pattern.column_start.end(), static_cast<int*>(matrix_->p));
    std::copy(pattern.rows.begin(), pattern.rows.end(), static_cast<int*>(matrix_->i));
    std::fill_n(static_cast<double*>(matrix_->x), entries, 1.0);
    factor_ = cholmod_analyze(matrix_, &common_);
    if (factor_ == nullptr) throw std::runtime_error("the stiffness matrix could not be analysed");
}

bool SparseCholesky::Factorise(const std::vector<double>& values) {
    if (matrix_ == nullptr || values.size() != matrix_->nzmax) throw std::logic_error("Factorise before Analyse");
    std::copy(values.begin(), values.end(), static_cast<double*>(matrix_->x));
    cholmod_factorize(matrix_, factor_, &common_);
    return common_.status == CHOLMOD_OK && factor_->minor == factor_->n;
}

void SparseCholesky::Solve(std::vector<double>& rhs_and_solution) {
    const auto n = static_cast<std::size_t>(size_);
    cholmod_dense* b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &common_);
    if (b == nullptr) throw std::runtime_error("out of memory for the load vector");
    std::copy(rhs_and_solution.begin(), rhs_and_solution.end(), static_cast<double*>(b->x));
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, factor_, b, &common_);
    cholmod_free_dense(&b, &common_);
    if (x == nullptr) throw std::runtime_error("the stiffness system could not be solved");
    const auto* solution = static_cast<const double*>(x->x);
    std::copy(solution, solution + n, rhs_and_solution.begin());
    cholmod_free_dense(&x, &common_);
}

long SparseCholesky::FactorEntries() const {
    if (factor_ == nullptr) return 0;
    return factor_->is_super ? static_cast<long>(factor_->xsize) : static_cast<long>(factor_->nzmax);
}

}  // namespace zorvant::par
