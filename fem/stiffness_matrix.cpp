// Assembly into the fixed pattern, then one sparse LDL^T; each pivot is compared with the diagonal it
// started from, and a vanishing one is told apart from round-off in a badly scaled model.
#include "fem/stiffness_matrix.h"

#include <cmath>

#include "fem/fem_error.h"
#include "fem/model_parts.h"

namespace fem {

namespace {

double StiffnessScale(const Element& element) { return element.TangentStiffness().diagonal().cwiseAbs().maxCoeff(); }

bool AllFinite(const SparseMatrix& matrix) {
    const double* values = matrix.valuePtr();
    for (Eigen::Index i = 0; i < matrix.nonZeros(); ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

}  // namespace

FactorisedStiffness::FactorisedStiffness(const Model& model, const DofNumbering& numbering)
    : numbering_(numbering), pattern_(model, numbering) {
    pattern_.TakeEmptyMatrix(lower_);
}

Eigen::VectorXd FactorisedStiffness::Solve(const Eigen::VectorXd& rhs) const {
    Eigen::VectorXd permuted(rhs.size());
    for (Eigen::Index p = 0; p < rhs.size(); ++p) permuted(p) = rhs(pattern_.Equation(static_cast<int>(p)));
    ldlt_.SolveInPlace(permuted);
    Eigen::VectorXd solution(rhs.size());
    for (Eigen::Index p = 0; p < rhs.size(); ++p) solution(pattern_.Equation(static_cast<int>(p))) = permuted(p);
    return solution;
}

FactorisationResult FactorisedStiffness::Factorise(const Model& model) {
    pattern_.Assemble(model, lower_);
    FactorisationResult result;
    if (!AllFinite(lower_)) {
        result.fault = StiffnessFault::NotFinite;
        const auto& elements = model.Elements();
        for (std::size_t e = 0; e < elements.size(); ++e) {
            if (!elements[e]->TangentStiffness().allFinite()) {
                result.element = e;
                return result;
            }
        }
        // Every element is finite, so their sum overflowed: name the first such column.
        result.element = elements.size();
        for (int place = 0; place < static_cast<int>(lower_.cols()); ++place) {
            for (SparseMatrix::InnerIterator it(lower_, place); it; ++it) {
                if (!std::isfinite(it.value())) {
                    result.loose.push_back({pattern_.Equation(place), 0.0});
                    return result;
                }
            }
        }
        return result;
    }

    const Eigen::VectorXd diagonal = lower_.diagonal();  // by place
    std::vector<LooseEquation> small;
    // A DOF without any stiffness is named directly; the factorisation would only stop at it.
    for (int place = 0; place < static_cast<int>(diagonal.size()); ++place) {
        if (!(diagonal(place) > 0.0)) small.push_back({pattern_.Equation(place), 0.0});
    }
    if (!small.empty()) {
        result.fault = StiffnessFault::Loose;
        result.loose = std::move(small);
        return result;
    }

    if (!analysed_) {
        ldlt_.Analyse(lower_, pattern_.NodeBlocks());
        analysed_ = true;
    }
    const bool stopped = !ldlt_.Factorise(lower_);
    const Eigen::VectorXd& pivots = ldlt_.Pivots();
    for (Eigen::Index k = 0; k < ldlt_.PivotCount(); ++k) {
        const double ratio = pivots(k) / diagonal(k);
        if (!(ratio > kLoosePivotRatio)) small.push_back({pattern_.Equation(static_cast<int>(k)), ratio});
        if (stopped && pivots(k) == 0.0) break;
    }
    if (stopped && small.empty()) throw FemError("the sparse factorisation of the stiffness matrix failed");
    if (small.empty()) return result;
    return Classify(model, std::move(small));
}

// A vanishing pivot in a part whose elements are alike means the part can move without straining
// them; in a part of very different stiffnesses, round-off in the stiff elements swamps the soft ones.
FactorisationResult FactorisedStiffness::Classify(const Model& model, std::vector<LooseEquation> small_pivots) const {
    FactorisationResult result;
    result.fault = StiffnessFault::Loose;
    const std::vector<std::size_t> part = ConnectedParts(model);
    const std::size_t where = part[numbering_.Owner(small_pivots.front().equation).node];
    bool held = false;
    for (std::size_t n = 0; n < model.Nodes().size() && !held; ++n) {
        if (part[n] != where) continue;
        for (int d = 0; d < kDofsPerNode && !held; ++d) held = numbering_.Equation(n, d) == DofNumbering::kConstrained;
    }
    const auto& elements = model.Elements();
    double stiffest = 0.0;
    double softest = 0.0;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const auto nodes = elements[e]->Nodes();
        if (nodes.empty() || part[nodes.front()] != where) continue;
        const double scale = StiffnessScale(*elements[e]);
        if (stiffest == 0.0 || scale > stiffest) {
            stiffest = scale;
            result.element = e;
        }
        if (softest == 0.0 || scale < softest) {
            softest = scale;
            result.soft_element = e;
        }
    }
    if (held && softest > 0.0 && stiffest > kIllConditionedContrast * softest) {
        result.fault = StiffnessFault::IllConditioned;
        result.contrast = stiffest / softest;
        small_pivots.resize(1);
    }
    result.loose = std::move(small_pivots);
    return result;
}

}  // namespace fem
