// The equations a constraint handler makes of the model: what the integrator and algorithms solve.
#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <ostream>

namespace fem {

// The state a step works on: every node's six displacements, the Lagrange multipliers, the pseudo-time.
struct TrialState {
    Eigen::VectorXd displacements;  // node * 6 + dof
    Eigen::VectorXd multipliers;
    double time = 0.0;
};

class EquationSystem {
public:
    virtual ~EquationSystem() = default;
    virtual Eigen::Index Size() const = 0;
    // The equation of a node's DOF, or -1 when the DOF carries none of its own (fixed, imposed, tied).
    virtual int Equation(std::size_t node, int dof) const = 0;
    // Assembles the elements' current tangent with the constraints' terms and factorises it;
    // false after explaining on messages why it cannot be solved.
    virtual bool Factorise(std::ostream& messages) = 0;
    virtual Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const = 0;
    // Sets what follows from the time alone: the imposed displacements where they are not unknowns.
    virtual void SetTime(double time, TrialState& state) const = 0;
    // Applied minus resisting forces at the state, with the constraints' terms, by equation.
    virtual Eigen::VectorXd Unbalance(const TrialState& state) const = 0;
    virtual void Apply(const Eigen::VectorXd& increment, TrialState& state) const = 0;
};

}  // namespace fem
