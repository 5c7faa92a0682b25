// Test values as the solver language defines them: energy 0.5 |dx . R|, norms of dx or R, or their
// ratios to the first iteration's value; FixedNumIter simply counts.
#include "fem/convergence_test.h"

#include <cmath>

#include "fem/number_output.h"

namespace fem {

std::string TestName(TestKind kind) {
    switch (kind) {
        case TestKind::EnergyIncr: return "EnergyIncr";
        case TestKind::NormDispIncr: return "NormDispIncr";
        case TestKind::NormUnbalance: return "NormUnbalance";
        case TestKind::RelativeNormDispIncr: return "RelativeNormDispIncr";
        case TestKind::RelativeNormUnbalance: return "RelativeNormUnbalance";
        case TestKind::RelativeEnergyIncr: return "RelativeEnergyIncr";
        case TestKind::FixedNumIter: return "FixedNumIter";
    }
    return "?";
}

double PNorm(const Eigen::VectorXd& values, int p) {
    if (p <= 0) return values.size() == 0 ? 0.0 : values.cwiseAbs().maxCoeff();
    if (p == 2) return values.norm();
    if (p == 1) return values.cwiseAbs().sum();
    double sum = 0.0;
    for (const double v : values) sum += std::pow(std::abs(v), p);
    return std::pow(sum, 1.0 / p);
}

void ConvergenceMonitor::Start() {
    iterations_ = 0;
    first_value_ = 0.0;
    norms_.clear();
}

double ConvergenceMonitor::Value(const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance) {
    const auto relative = [this](double value) {
        if (iterations_ == 1) first_value_ = value;
        return first_value_ != 0.0 ? value / first_value_ : value;
    };
    switch (test_.kind) {
        case TestKind::EnergyIncr:
        case TestKind::FixedNumIter: return 0.5 * std::abs(increment.dot(unbalance));
        case TestKind::NormDispIncr: return PNorm(increment, test_.norm_type);
        case TestKind::NormUnbalance: return PNorm(unbalance, test_.norm_type);
        case TestKind::RelativeNormDispIncr: return relative(PNorm(increment, test_.norm_type));
        case TestKind::RelativeNormUnbalance: return relative(PNorm(unbalance, test_.norm_type));
        case TestKind::RelativeEnergyIncr: return relative(0.5 * std::abs(increment.dot(unbalance)));
    }
    return 0.0;
}

TestOutcome ConvergenceMonitor::Check(const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance) {
    ++iterations_;
    const double value = Value(increment, unbalance);
    norms_.push_back(value);
    const bool fixed = test_.kind == TestKind::FixedNumIter;
    const bool converged = fixed ? iterations_ >= test_.max_iterations : value <= test_.tolerance;
    if (test_.print_flag == 1 || (test_.print_flag == 2 && converged)) {
        messages_ << "  " << TestName(test_.kind) << " iteration " << iterations_ << ": " << FormatNumber(value);
        if (!fixed) messages_ << " (tolerance " << FormatNumber(test_.tolerance) << ")";
        messages_ << " |dx| " << FormatNumber(PNorm(increment, test_.norm_type)) << " |R| "
                  << FormatNumber(PNorm(unbalance, test_.norm_type)) << "\n";
    }
    if (converged) return TestOutcome::Converged;
    // Print flag 5 accepts a step that did not converge and goes on, as the solver language allows.
    if (!fixed && value > test_.max_tolerance) return TestOutcome::Failed;
    if (iterations_ >= test_.max_iterations) return test_.print_flag == 5 ? TestOutcome::Converged : TestOutcome::Failed;
    return TestOutcome::Continue;
}

}  // namespace fem
