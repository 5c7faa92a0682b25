// Loads and imposed displacements of the patterns at a pseudo-time, and the elements' resisting forces.
#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <utility>
#include <vector>

#include "fem/model.h"

namespace fem {

// Sum over the patterns of their loads and imposed values at the given pseudo-time.
struct StepTargets {
    Eigen::VectorXd forces;                               // every DOF of every node
    std::vector<std::pair<std::size_t, double>> imposed;  // DOF index (node * 6 + dof), value
};

StepTargets TargetsAt(const Model& model, double time);

// The elements' internal forces at the given displacements of every DOF of every node.
Eigen::VectorXd InternalForces(const Model& model, const Eigen::VectorXd& displacements);

bool AllElementsHaveConstantTangent(const Model& model);

}  // namespace fem
