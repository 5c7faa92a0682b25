// Assembly into the fixed pattern, then one sparse LDL^T; each pivot is compared with the diagonal it started from.
#include "fem/stiffness_matrix.h"

#include "fem/fem_error.h"

namespace fem {

FactorisedStiffness::FactorisedStiffness(const Model& model, const DofNumbering& numbering)
    : pattern_(model, numbering), lower_(pattern_.EmptyMatrix()) {}

Eigen::VectorXd FactorisedStiffness::Solve(const Eigen::VectorXd& rhs) const {
    Eigen::VectorXd permuted(rhs.size());
    for (Eigen::Index p = 0; p < rhs.size(); ++p) permuted(p) = rhs(pattern_.Equation(static_cast<int>(p)));
    ldlt_.SolveInPlace(permuted);
    Eigen::VectorXd solution(rhs.size());
    for (Eigen::Index p = 0; p < rhs.size(); ++p) solution(pattern_.Equation(static_cast<int>(p))) = permuted(p);
    return solution;
}

std::vector<LooseEquation> FactorisedStiffness::Factorise(const Model& model) {
    pattern_.Assemble(model, lower_);
    std::vector<LooseEquation> loose;
    const Eigen::VectorXd diagonal = lower_.diagonal();  // by place
    // A DOF without any stiffness is named directly; the factorisation would only stop at it.
    for (int e = 0; e < static_cast<int>(diagonal.size()); ++e) {
        if (!(diagonal(pattern_.Place(e)) > 0.0)) loose.push_back({e, 0.0});
    }
    if (!loose.empty()) return loose;

    if (!analysed_) {
        ldlt_.Analyse(lower_, pattern_.NodeBlocks());
        analysed_ = true;
    }
    const bool stopped = !ldlt_.Factorise(lower_);
    const Eigen::VectorXd& pivots = ldlt_.Pivots();
    for (Eigen::Index k = 0; k < ldlt_.PivotCount(); ++k) {
        const double ratio = pivots(k) / diagonal(k);
        if (!(ratio > kLoosePivotRatio)) loose.push_back({pattern_.Equation(static_cast<int>(k)), ratio});
        if (stopped && pivots(k) == 0.0) break;
    }
    if (stopped && loose.empty()) throw FemError("the sparse factorisation of the stiffness matrix failed");
    return loose;
}

}  // namespace fem
