// The convergence tests of an iteration: each looks at the last increment and the unbalance after it.
#pragma once

#include <Eigen/Core>
#include <ostream>
#include <vector>

#include "fem/analysis_options.h"

namespace fem {

enum class TestOutcome { Converged, Continue, Failed };

// The p-norm the tests use: p > 0 as usual, p = 0 the largest magnitude.
double PNorm(const Eigen::VectorXd& values, int p);

class ConvergenceMonitor {
public:
    ConvergenceMonitor(const ConvergenceTest& test, std::ostream& messages) : test_(test), messages_(messages) {}

    // A new step: no iterations yet.
    void Start();
    // After an iteration's update: the increment it applied and the unbalance it left.
    TestOutcome Check(const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance);

    const ConvergenceTest& Settings() const { return test_; }
    int Iterations() const { return iterations_; }
    // The test's value at each iteration of the last step.
    const std::vector<double>& Norms() const { return norms_; }
    double LastValue() const { return norms_.empty() ? 0.0 : norms_.back(); }

private:
    double Value(const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance);
    void Print(double value, bool converged, const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance) const;

    ConvergenceTest test_;
    std::ostream& messages_;
    int iterations_ = 0;
    double first_value_ = 0.0;
    std::vector<double> norms_;
};

}  // namespace fem
