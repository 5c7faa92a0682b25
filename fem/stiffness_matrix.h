// The global stiffness of the free DOFs: sparse assembly and its factorisation with the loose-DOF check.
#pragma once

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <vector>

#include "fem/dof_numbering.h"
#include "fem/model.h"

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
    // LDL^T with a fill-reducing (AMD) ordering. Returns the equations that nothing holds, in
    // elimination order; when it is not empty the factor must not be used.
    std::vector<LooseEquation> Factorise(const SparseMatrix& lower);
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const { return ldlt_.solve(rhs); }

private:
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt_;
};

}  // namespace fem
