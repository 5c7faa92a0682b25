// Test values as the solver language defines them: energy 0.5 |dx . R|, norms of dx or R, or their
// ratios to the first iteration's value; FixedNumIter simply counts.
#include "fem/convergence_test.h"

#include <cmath>

#include "fem/number_output.h"

namespace fem {

// Reduces each iteration of a step to one number and decides from it whether to stop, go on or
// give up. Start clears the count, the reference value and the history, and must precede the first
// Check of a step. Check raises the count before it asks Value for the number, because the
// relative tests store their reference when the count is 1; it then records the number, prints it
// and compares it with the limits.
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
    // Eigen's maxCoeff needs at least one entry, so an empty vector is answered with 0 first.
    if (p <= 0) return values.size() == 0 ? 0.0 : values.cwiseAbs().maxCoeff();
    if (p == 2) return values.norm();
    if (p == 1) return values.cwiseAbs().sum();
    // Scaled by the largest magnitude, so a high p neither overflows nor underflows to a false zero.
    const double largest = values.size() == 0 ? 0.0 : values.cwiseAbs().maxCoeff();
    // A largest magnitude of zero would be a division by zero below, and an infinite or NaN one
    // cannot serve as a scale; each is returned as the norm itself.
    if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
    double sum = 0.0;
    for (const double v : values) sum += std::pow(std::abs(v) / largest, p);
    // For 3, 4, 5 with p = 3 the scaled sum is 0.216 + 0.512 + 1 = 1.728, its cube root is 1.2,
    // and 5 * 1.2 gives the norm 6.
    return largest * std::pow(sum, 1.0 / p);
}

void ConvergenceMonitor::Start() {
    iterations_ = 0;
    first_value_ = 0.0;
    norms_.clear();
}

double ConvergenceMonitor::Value(const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance) {
    const auto relative = [this](double value) {
        if (iterations_ == 1) first_value_ = value;
        // Norms of 0.5 and then 0.001 become 1 and 0.002. When the first value is 0 there is
        // nothing to divide by, and the values are compared unscaled.
        return first_value_ != 0.0 ? value / first_value_ : value;
    };
    switch (test_.kind) {
        case TestKind::EnergyIncr:
        // For a fixed number of iterations the energy is only recorded and printed; Check does not
        // decide by it.
        case TestKind::FixedNumIter: return 0.5 * std::abs(increment.dot(unbalance));
        case TestKind::NormDispIncr: return PNorm(increment, test_.norm_type);
        case TestKind::NormUnbalance: return PNorm(unbalance, test_.norm_type);
        case TestKind::RelativeNormDispIncr: return relative(PNorm(increment, test_.norm_type));
        case TestKind::RelativeNormUnbalance: return relative(PNorm(unbalance, test_.norm_type));
        case TestKind::RelativeEnergyIncr: return relative(0.5 * std::abs(increment.dot(unbalance)));
    }
    return 0.0;
}

// The lines the solver language prints for print flags 1 (every iteration) and 2 (at convergence).
void ConvergenceMonitor::Print(double value, bool converged, const Eigen::VectorXd& increment,
                               const Eigen::VectorXd& unbalance) const {
    const int flag = test_.print_flag;
    if (flag != 1 && flag != 2) return;
    const std::string x = FormatNumber(PNorm(increment, test_.norm_type));
    const std::string b = FormatNumber(PNorm(unbalance, test_.norm_type));
    const std::string tolerance = FormatNumber(test_.tolerance);
    const std::string head = "CTest" + TestName(test_.kind) + "::test() - iteration: " + std::to_string(iterations_);
    const std::string v = FormatNumber(value);
    std::string line;
    switch (test_.kind) {
        case TestKind::EnergyIncr:
            line = " current EnergyIncr: " + v + " (max: " + tolerance + " norm x: " + x + " norm b: " + b + ")";
            break;
        case TestKind::NormDispIncr: line = " current Norm: " + v + " (max: " + tolerance + ", Norm R: " + b + ")"; break;
        case TestKind::NormUnbalance: line = " current Norm: " + v + " (max: " + tolerance + ", Norm deltaX: " + x + ")"; break;
        case TestKind::RelativeNormDispIncr: line = " current Ratio (|dX|/|dX1|): " + v + " (max: " + tolerance + ")"; break;
        case TestKind::RelativeNormUnbalance: line = " current Ratio (|dR|/|dR0|): " + v + " (max: " + tolerance + ")"; break;
        case TestKind::RelativeEnergyIncr: line = " current Ratio (dX*dR/dX1*dR1): " + v + " (max: " + tolerance + ")"; break;
        case TestKind::FixedNumIter:
            line = " current EnergyIncr: " + v + " (Norm deltaX: " + x + ", Norm deltaR: " + b + ")";
            break;
    }
    if (flag == 1) messages_ << head << line << '\n';
    if (!converged) return;
    // EnergyIncr closes with its own "last" line under both flags. The other tests have already
    // written their line under flag 1, so only a blank line follows; under flag 2 this is their
    // one line.
    if (test_.kind == TestKind::EnergyIncr) {
        messages_ << head << " last EnergyIncr: " << v << " (max: " << tolerance << " norm x: " << x << " norm b: " << b << ")\n";
    } else if (flag == 1) {
        messages_ << '\n';
    } else {
        messages_ << head << line << '\n';
    }
}

TestOutcome ConvergenceMonitor::Check(const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance) {
    ++iterations_;
    const double value = Value(increment, unbalance);
    norms_.push_back(value);
    const bool fixed = test_.kind == TestKind::FixedNumIter;
    // FixedNumIter with a maximum of 5 continues four times and converges at the fifth, whatever
    // the value.
    const bool converged = fixed ? iterations_ >= test_.max_iterations : value <= test_.tolerance;
    Print(value, converged, increment, unbalance);
    if (converged) return TestOutcome::Converged;
    // Print flag 5 accepts a step that did not converge and goes on, as the solver language allows.
    if (!fixed && value > test_.max_tolerance) return TestOutcome::Failed;
    // The limit is looked at after convergence, so a test met on the last permitted iteration
    // still counts as converged.
    if (iterations_ >= test_.max_iterations) return test_.print_flag == 5 ? TestOutcome::Converged : TestOutcome::Failed;
    return TestOutcome::Continue;
}

}  // namespace fem
