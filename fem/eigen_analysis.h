// eigen: the lowest natural modes of the model, K phi = lambda M phi, with the stiffness of the free
// DOFs and the mass of the nodes and of the shells' density.
#pragma once

#include <Eigen/Core>
#include <vector>

#include "fem/model.h"

namespace fem {

struct EigenModes {
    std::vector<double> eigenvalues;            // lambda = omega^2, ascending
    std::vector<Eigen::VectorXd> eigenvectors;  // every DOF of every node, mass-normalised
};

enum class EigenProblem { Generalized, Standard };  // Standard: M is the identity

// Throws FemError when the model cannot give that many modes (too few DOFs with mass) or the
// stiffness is singular.
EigenModes LowestModes(const Model& model, int count, EigenProblem problem);

// The translational mass of a four-node shell of the given mass per area, consistent over its
// 2 x 2 Gauss points: 24 x 24 in the element's DOF order, rotations massless.
Eigen::MatrixXd ShellMass(const std::array<Eigen::Vector3d, 4>& corners, const Eigen::Matrix3d& axes, double mass_per_area);

}  // namespace fem
