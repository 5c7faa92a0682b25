// The global stiffness of the free DOFs: sparse assembly and its factorisation with the loose-DOF check.
#pragma once

#include <Eigen/Sparse>
#include <vector>

#include "fem/dof_numbering.h"
#include "fem/model.h"
#include "fem/supernodal_ldlt.h"

namespace fem {

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// Lower triangle (diagonal included) of the stiffness over the free equations.
SparseMatrix AssembleStiffness(const Model& model, const DofNumbering& numbering);

// A pivot this many times smaller than its column's own diagonal means the DOF is held by round-off only.
inline constexpr double kLoosePivotRatio = 1e-10;

struct LooseEquation {
    int equation = 0;
    double pivot_ratio = 0.0;  // pivot / original diagonal; 0 for a DOF with no stiffness at all
};

class FactorisedStiffness {
public:
    // LDL^T with a fill-reducing ordering: approximate minimum degree on the graph of the nodes (whose
    // DOFs stay together), which is a third the size of the DOF graph and orders as well.
    // Returns the equations that nothing holds, in elimination order; when it is not empty the factor
    // must not be used.
    std::vector<LooseEquation> Factorise(const SparseMatrix& lower, const DofNumbering& numbering);
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const;

private:
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> ordering_;  // original -> elimination place
    SupernodalLdlt ldlt_;
};

}  // namespace fem
