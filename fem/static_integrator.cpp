// The load factor's predictor and the per-iteration update of each integrator.
#include "fem/static_integrator.h"

#include <algorithm>
#include <cmath>

#include "fem/applied_loads.h"
#include "fem/fem_error.h"

namespace fem {

// Carries a trial state through load steps: NewStep predicts, then each Update applies one
// iteration's correction, and both write the load factor (the state's time) and the displacements
// into the same state_. Under displacement control, NewStep factorises a tangent and stores
// reference_load_, which the step's later Update calls solve against the factor then current, so
// NewStep must come first. The caller's memory carries the increment and the update count from one
// step to the next.
StaticIntegrator::StaticIntegrator(const Model& model, EquationSystem& system, const AnalysisOptions& options,
                                   IntegratorMemory& memory, TrialState start, std::ostream& messages)
    : system_(system),
      options_(options),
      memory_(memory),
      state_(std::move(start)),
      messages_(messages),
      constant_tangent_(AllElementsHaveConstantTangent(model)) {
    if (const auto& control = options.displacement_control) {
        const std::size_t node = model.NodeIndex(control->node_tag);
        control_equation_ = system.Equation(node, control->dof);
        if (control_equation_ < 0) {
            throw FemError("integrator DisplacementControl: DOF " + std::to_string(control->dof + 1) + " of node " +
                           std::to_string(control->node_tag) + " is fixed or constrained; it cannot control the steps");
        }
    }
}

bool StaticIntegrator::FormTangent(TangentChoice tangent) {
    // A tangent that cannot change is factorised once; the initial tangent is the first one formed.
    if (factorised_ && (constant_tangent_ || tangent == TangentChoice::Initial)) return true;
    // A failed factorisation leaves the flag false, so the next call tries again even for a
    // constant or initial tangent.
    factorised_ = system_.Factorise(messages_);
    return factorised_;
}

// Scales the remembered increment, not the given one, so adaptations compound over the steps. With
// 5 desired iterations and 10 updates in the last step, 0.1 becomes 0.05, which is then clamped to
// the limits.
double StaticIntegrator::NextIncrement(double given) {
    double increment = memory_.increment.value_or(given);
    if (const auto& adaptation = options_.adaptation; adaptation && memory_.last_step_updates > 0) {
        increment *= static_cast<double>(adaptation->desired_iterations) / memory_.last_step_updates;
        increment = std::max(increment, adaptation->min_increment);
        increment = std::min(increment, adaptation->max_increment);
    }
    memory_.increment = increment;
    // Update counts up from here; a zero count also skips the division above.
    memory_.last_step_updates = 0;
    return increment;
}

// Both unbalances are taken at the same displacements, so what does not depend on time cancels.
// Working on a copy leaves state_ untouched.
Eigen::VectorXd StaticIntegrator::ReferenceResponse() {
    TrialState unit = state_;
    system_.SetTime(state_.time + 1.0, unit);
    reference_load_ = system_.Unbalance(unit) - system_.Unbalance(state_);
    return system_.Solve(reference_load_);
}

bool StaticIntegrator::NewStep(std::string& failure) {
    if (!options_.displacement_control) {
        system_.SetTime(state_.time + NextIncrement(*options_.load_increment), state_);
        return true;
    }
    const DisplacementControl& control = *options_.displacement_control;
    const double increment = NextIncrement(control.increment);
    if (!FormTangent(control.tangent)) {
        failure = "the tangent stiffness cannot be factorised";
        return false;
    }
    const Eigen::VectorXd response = ReferenceResponse();
    // The negated comparison below also refuses NaN and an all-zero response.
    const double controlled = response(control_equation_);
    // Round-off leaves a DOF that the loads do not move a tiny response, never an exact zero.
    if (!(std::abs(controlled) > 1e-12 * response.cwiseAbs().maxCoeff()) || !std::isfinite(controlled)) {
        failure = "the loads of the patterns do not move DOF " + std::to_string(control.dof + 1) + " of node " +
                  std::to_string(control.node_tag) + ", so no load factor gives the asked displacement";
        return false;
    }
    // An increment of 0.01 with a response of 0.002 per unit load factor gives a load step of 5.
    const double load_step = increment / controlled;
    const Eigen::VectorXd predictor = load_step * response;
    system_.SetTime(state_.time + load_step, state_);
    system_.Apply(predictor, state_);
    return true;
}

// Returns the change actually applied, which under displacement control differs from the increment
// passed in.
Eigen::VectorXd StaticIntegrator::Update(const Eigen::VectorXd& increment) {
    ++memory_.last_step_updates;
    if (!options_.displacement_control) {
        system_.Apply(increment, state_);
        return increment;
    }
    // The correction keeps the controlled DOF where the predictor put it.
    const Eigen::VectorXd response = system_.Solve(reference_load_);
    // If the increment moves the controlled DOF by 0.003 and the response there is 0.002, the load
    // changes by -1.5 and the two movements cancel.
    const double load_change = -increment(control_equation_) / response(control_equation_);
    Eigen::VectorXd applied = increment + load_change * response;
    system_.SetTime(state_.time + load_change, state_);
    system_.Apply(applied, state_);
    return applied;
}

}  // namespace fem
