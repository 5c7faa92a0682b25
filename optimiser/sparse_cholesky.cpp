// LDL^T with positive pivots is Cholesky without its square roots: the same test of definiteness.
#include "optimiser/sparse_cholesky.h"

#include <vector>

namespace zorvant::par {

void SparseCholesky::Analyse(const LowerMatrix& lower, int block) {
    std::vector<Eigen::Index> blocks;
    blocks.reserve(static_cast<std::size_t>(lower.cols() / block + 1));
    for (Eigen::Index first = 0; first < lower.cols(); first += block) blocks.push_back(first);
    blocks.push_back(lower.cols());
    ldlt_.Analyse(lower, blocks);
}

bool SparseCholesky::Factorise(const LowerMatrix& lower) {
    if (!ldlt_.Factorise(lower)) return false;
    // Not (pivot > 0) also refuses a NaN pivot.
    return (ldlt_.Pivots().array() > 0.0).all();
}

}  // namespace zorvant::par
