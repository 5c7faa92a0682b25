// Solution algorithms of one load step: Newton and its relatives, iterating on an incremental problem
// until the convergence test is met.
#pragma once

#include <Eigen/Core>
#include <string>

#include "fem/analysis_options.h"
#include "fem/convergence_test.h"

namespace fem {

// What an algorithm drives: the integrator's view of the equations at the trial state.
class IncrementalProblem {
public:
    virtual ~IncrementalProblem() = default;
    // Forms and factorises the tangent; false when that failed (the reason is already reported).
    virtual bool FormTangent(TangentChoice tangent) = 0;
    // Solves with the last factorised tangent.
    virtual Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const = 0;
    // The unbalance at the trial state.
    virtual Eigen::VectorXd Unbalance() const = 0;
    // Adds the increment to the trial state; returns the increment actually applied, which the
    // tests see (a displacement-controlled step adds a load-factor correction to it).
    virtual Eigen::VectorXd Update(const Eigen::VectorXd& increment) = 0;
};

struct StepResult {
    bool converged = false;
    std::string failure;  // why not, in words
};

// Runs the algorithm from the trial state the integrator prepared for the step.
StepResult SolveStep(Algorithm algorithm, const AlgorithmSettings& settings, IncrementalProblem& problem,
                     ConvergenceMonitor& monitor);

}  // namespace fem
