// Static integrators: LoadControl advances the load factor by a set increment, DisplacementControl
// chooses the load factor that moves one DOF by a set increment. Both adapt the increment to the
// iterations of the last step when the script asks for it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "fem/analysis_options.h"
#include "fem/equation_system.h"
#include "fem/model.h"
#include "fem/solution_algorithm.h"

namespace fem {

// What the integrator carries from one analyze call to the next.
struct IntegratorMemory {
    std::optional<double> increment;  // the adapted increment, once a step has run
    int last_step_updates = 0;        // updates in the last step; 0 before the first
};

class StaticIntegrator final : public IncrementalProblem {
public:
    StaticIntegrator(const Model& model, EquationSystem& system, const AnalysisOptions& options, IntegratorMemory& memory,
                     TrialState start, std::ostream& messages);

    // Predicts the next step (advances the load factor); false with a reason when it cannot.
    bool NewStep(std::string& failure);
    const TrialState& State() const { return state_; }
    // Goes back to the last converged state (after a failed step).
    void Revert(const TrialState& converged) { state_ = converged; }

    bool FormTangent(TangentChoice tangent) override;
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const override { return system_.Solve(rhs); }
    Eigen::VectorXd Unbalance() const override { return system_.Unbalance(state_); }
    Eigen::VectorXd Update(const Eigen::VectorXd& increment) override;

private:
    double NextIncrement(double given);
    Eigen::VectorXd ReferenceResponse();  // K^-1 times the load per unit load factor

    EquationSystem& system_;
    const AnalysisOptions& options_;
    IntegratorMemory& memory_;
    TrialState state_;
    std::ostream& messages_;
    bool constant_tangent_ = false;
    bool factorised_ = false;
    int control_equation_ = -1;
    Eigen::VectorXd reference_load_;
};

}  // namespace fem
