// The global stiffness of the free DOFs: assembled into a fixed pattern, factorised with the loose-DOF check.
#pragma once

#include <Eigen/Core>
#include <vector>

#include "fem/dof_numbering.h"
#include "fem/model.h"
#include "fem/stiffness_pattern.h"
#include "fem/supernodal_ldlt.h"

namespace fem {

// A pivot this many times smaller than its column's own diagonal means the DOF is held by round-off only.
inline constexpr double kLoosePivotRatio = 1e-10;

struct LooseEquation {
    int equation = 0;
    double pivot_ratio = 0.0;  // pivot / original diagonal; 0 for a DOF with no stiffness at all
};

class FactorisedStiffness {
public:
    // The pattern, the elimination order and (on the first factorisation) the factor's structure
    // are found once; they depend only on the elements' nodes and the numbering.
    FactorisedStiffness(const Model& model, const DofNumbering& numbering);

    // Assembles the elements' current tangent and factorises it (LDL^T).
    // Returns the equations that nothing holds, in elimination order; when it is not empty the factor
    // must not be used.
    std::vector<LooseEquation> Factorise(const Model& model);
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const;

private:
    StiffnessPattern pattern_;
    SparseMatrix lower_;  // lower triangle in elimination order
    SupernodalLdlt ldlt_;
    bool analysed_ = false;
};

}  // namespace fem
