// The global stiffness of the free DOFs: assembled into a fixed pattern, factorised with the loose-DOF check.
#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <vector>

#include "fem/dof_numbering.h"
#include "fem/model.h"
#include "fem/stiffness_pattern.h"
#include "fem/supernodal_ldlt.h"

namespace fem {

// A pivot this many times smaller than its column's own diagonal means the DOF is held by round-off only.
inline constexpr double kLoosePivotRatio = 1e-10;
// Elements of one part whose stiffnesses differ by more than this explain a vanishing pivot by round-off
// in the stiff one, not by a part that nothing holds.
inline constexpr double kIllConditionedContrast = 1e6;

struct LooseEquation {
    int equation = 0;
    double pivot_ratio = 0.0;  // pivot / original diagonal; 0 for a DOF with no stiffness or a pivot that was not positive
};

enum class StiffnessFault {
    None,
    Loose,           // `loose`: DOFs that nothing holds
    NotFinite,       // `element` (or, when every element is finite, `loose` names the DOF whose sum overflowed)
    IllConditioned,  // `loose`: where the pivots vanished; `element` the stiffest, `soft_element` the softest there
};

struct FactorisationResult {
    StiffnessFault fault = StiffnessFault::None;
    std::vector<LooseEquation> loose;
    std::size_t element = 0;
    std::size_t soft_element = 0;
    double contrast = 1.0;  // IllConditioned: stiffness of `element` over that of `soft_element`

    bool Succeeded() const { return fault == StiffnessFault::None; }
};

class FactorisedStiffness {
public:
    // The pattern, the elimination order and (on the first factorisation) the factor's structure
    // are found once; they depend only on the elements' nodes and the numbering.
    FactorisedStiffness(const Model& model, const DofNumbering& numbering);

    // Assembles the elements' current tangent and factorises it (LDL^T). Unless the result says it
    // succeeded, the factor must not be used.
    FactorisationResult Factorise(const Model& model);
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const;

private:
    FactorisationResult Classify(const Model& model, std::vector<LooseEquation> small_pivots) const;

    const DofNumbering& numbering_;
    StiffnessPattern pattern_;
    SparseMatrix lower_;  // lower triangle in the pattern's order
    SupernodalLdlt ldlt_;
    bool analysed_ = false;
};

}  // namespace fem
