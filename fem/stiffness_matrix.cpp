// Triplet assembly, then one sparse LDL^T; each pivot is compared with the diagonal it started from.
#include "fem/stiffness_matrix.h"

#include <cmath>

#include "fem/fem_error.h"

namespace fem {

SparseMatrix AssembleStiffness(const Model& model, const DofNumbering& numbering) {
    std::vector<Eigen::Triplet<double, int>> triplets;
    std::vector<int> equations;
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        equations.clear();
        for (const std::size_t node : nodes) {
            for (int d = 0; d < kDofsPerNode; ++d) equations.push_back(numbering.Equation(node, d));
        }
        const Eigen::MatrixXd k = element->TangentStiffness();
        for (std::size_t col = 0; col < equations.size(); ++col) {
            const int c = equations[col];
            if (c == DofNumbering::kConstrained) continue;
            for (std::size_t row = 0; row < equations.size(); ++row) {
                const int r = equations[row];
                if (r < c) continue;  // also skips constrained rows (-1)
                const double value = k(static_cast<Eigen::Index>(row), static_cast<Eigen::Index>(col));
                if (value != 0.0) triplets.emplace_back(r, c, value);
            }
        }
    }
    const auto size = static_cast<int>(numbering.Count());
    SparseMatrix lower(size, size);
    lower.setFromTriplets(triplets.begin(), triplets.end());
    return lower;
}

std::vector<LooseEquation> FactorisedStiffness::Factorise(const SparseMatrix& lower) {
    std::vector<LooseEquation> loose;
    const Eigen::VectorXd diagonal = lower.diagonal();
    // A DOF without any stiffness is named directly; the factorisation would only stop at it.
    for (Eigen::Index i = 0; i < diagonal.size(); ++i) {
        if (!(diagonal(i) > 0.0)) loose.push_back({static_cast<int>(i), 0.0});
    }
    if (!loose.empty()) return loose;

    ldlt_.compute(lower);
    const Eigen::VectorXd& pivots = ldlt_.vectorD();
    // Pivot k belongs to the original equation the ordering moved to place k.
    const auto& original = ldlt_.permutationPinv().indices();
    const bool stopped = ldlt_.info() != Eigen::Success;
    for (Eigen::Index k = 0; k < pivots.size(); ++k) {
        const int equation = original(k);
        const double ratio = pivots(k) / diagonal(equation);
        if (!(ratio > kLoosePivotRatio)) loose.push_back({equation, ratio});
        if (stopped && pivots(k) == 0.0) break;
    }
    if (stopped && loose.empty()) throw FemError("the sparse factorisation of the stiffness matrix failed");
    return loose;
}

}  // namespace fem
