// Newton, modified Newton, Newton with line search, Krylov-accelerated Newton (Carlson and Miller),
// BFGS (Matthies and Strang) and the single linear solve. Each iteration solves with a factorised
// tangent, updates the trial state and hands the increment and the new unbalance to the test.
#include "fem/solution_algorithm.h"

#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "fem/number_output.h"

namespace fem {

namespace {

constexpr const char* kNotFinite = "the solution is not a finite number; the stiffness or load values are out of range";
constexpr const char* kTangentFailed = "the tangent stiffness lost its stability during the step";

StepResult Failed(std::string why) { return {false, std::move(why)}; }

std::string TestFailure(const ConvergenceMonitor& monitor) {
    const ConvergenceTest& test = monitor.Settings();
    return "the " + TestName(test.kind) + " test stayed above its tolerance " + FormatNumber(test.tolerance) + " for " +
           std::to_string(monitor.Iterations()) + " iterations (last value " + FormatNumber(monitor.LastValue()) + ")";
}

// Continue: nothing decided yet; otherwise the step's result.
std::optional<StepResult> Decide(TestOutcome outcome, const ConvergenceMonitor& monitor) {
    if (outcome == TestOutcome::Converged) return StepResult{true, {}};
    if (outcome == TestOutcome::Failed) return Failed(TestFailure(monitor));
    return std::nullopt;
}

TangentChoice Chosen(const AlgorithmSettings& settings) {
    return settings.factor_once ? TangentChoice::Initial : settings.tangent;
}

StepResult Linear(const AlgorithmSettings& settings, IncrementalProblem& problem) {
    const Eigen::VectorXd unbalance = problem.Unbalance();
    if (!problem.FormTangent(Chosen(settings))) return Failed(kTangentFailed);
    const Eigen::VectorXd increment = problem.Solve(unbalance);
    if (!increment.allFinite()) return Failed(kNotFinite);
    problem.Update(increment);
    return {true, {}};
}

// Newton forms the tangent every iteration; modified Newton once per step.
StepResult Newton(bool every_iteration, const AlgorithmSettings& settings, IncrementalProblem& problem,
                  ConvergenceMonitor& monitor) {
    Eigen::VectorXd unbalance = problem.Unbalance();
    monitor.Start();
    const TangentChoice tangent = Chosen(settings);
    for (std::int64_t iteration = 0;; ++iteration) {
        if ((every_iteration || iteration == 0) && !problem.FormTangent(tangent)) return Failed(kTangentFailed);
        const Eigen::VectorXd increment = problem.Solve(unbalance);
        if (!increment.allFinite()) return Failed(kNotFinite);
        const Eigen::VectorXd applied = problem.Update(increment);
        unbalance = problem.Unbalance();
        if (auto result = Decide(monitor.Check(applied, unbalance), monitor)) return *result;
    }
}

// Moves the trial state along `direction` from its place at eta = 1 to where the unbalance is
// (nearly) orthogonal to the direction: s(eta) = direction . R(eta) = 0, s0 at eta = 0.
// Returns the final eta; `unbalance` holds R there.
double LineSearch(const LineSearchSettings& settings, IncrementalProblem& problem, const Eigen::VectorXd& direction,
                  double s0, Eigen::VectorXd& unbalance) {
    double s = direction.dot(unbalance);
    if (s0 == 0.0 || std::abs(s / s0) <= settings.tolerance || s == s0) return 1.0;
    const double r0 = std::abs(s / s0);
    double eta = 1.0;
    const auto move_to = [&](double target) {
        problem.Update((target - eta) * direction);
        eta = target;
        unbalance = problem.Unbalance();
        s = direction.dot(unbalance);
        return std::abs(s / s0);
    };
    const auto limited = [&](double next, double ratio) {
        next = std::min(next, settings.max_eta);
        if (ratio > r0) next = 1.0;
        return std::max(next, settings.min_eta);
    };
    double r = r0;
    if (settings.kind == LineSearchKind::InitialInterpolated || settings.kind == LineSearchKind::Secant) {
        double eta_previous = 0.0;
        double s_previous = s0;
        for (int count = 0; r > settings.tolerance && count < settings.max_iterations; ++count) {
            const double next = settings.kind == LineSearchKind::InitialInterpolated
                                    ? eta * s0 / (s0 - s)
                                    : eta - s * (eta_previous - eta) / (s_previous - s);
            const double target = limited(next, r);
            if (target == eta || !std::isfinite(target)) break;
            eta_previous = eta;
            s_previous = s;
            r = move_to(target);
            if (s == s_previous) break;
        }
        return eta;
    }
    // Bisection and regula falsi first bracket the root between eta_low and eta_high.
    double eta_low = 0.0;
    double s_low = s0;
    double eta_high = 1.0;
    double s_high = s;
    while (s_high * s_low > 0.0 && eta_high < settings.max_eta) {
        eta_high *= 4.0;
        r = move_to(eta_high);
        s_high = s;
        if (r < settings.tolerance) return eta;
    }
    if (s_high * s_low > 0.0) {  // no root within reach: back to the plain Newton step
        move_to(1.0);
        return eta;
    }
    for (int count = 0; r > settings.tolerance && count < settings.max_iterations; ++count) {
        double target = settings.kind == LineSearchKind::Bisection
                            ? 0.5 * (eta_low + eta_high)
                            : eta_high - s_high * (eta_low - eta_high) / (s_low - s_high);
        if (settings.kind == LineSearchKind::RegulaFalsi) target = limited(target, r);
        if (target == eta || !std::isfinite(target)) break;
        r = move_to(target);
        if (s * s_high < 0.0) {
            eta_low = eta;
            s_low = s;
        } else if (s * s_high == 0.0) {
            break;
        } else {
            eta_high = eta;
            s_high = s;
        }
        if (s_low == s_high) break;
    }
    return eta;
}

StepResult NewtonLineSearch(const AlgorithmSettings& settings, IncrementalProblem& problem, ConvergenceMonitor& monitor) {
    Eigen::VectorXd unbalance = problem.Unbalance();
    monitor.Start();
    // The search runs only while the step's test is not met: a fresh copy of the test decides.
    ConvergenceTest probe_settings = monitor.Settings();
    probe_settings.print_flag = 0;
    std::ostream silent(nullptr);
    const TangentChoice tangent = Chosen(settings);
    for (;;) {
        if (!problem.FormTangent(tangent)) return Failed(kTangentFailed);
        const Eigen::VectorXd increment = problem.Solve(unbalance);
        if (!increment.allFinite()) return Failed(kNotFinite);
        Eigen::VectorXd applied = problem.Update(increment);
        const double s0 = applied.dot(unbalance);
        unbalance = problem.Unbalance();
        ConvergenceMonitor probe(probe_settings, silent);
        probe.Start();
        if (probe.Check(applied, unbalance) != TestOutcome::Converged) {
            applied *= LineSearch(settings.line_search, problem, applied, s0, unbalance);
        }
        if (auto result = Decide(monitor.Check(applied, unbalance), monitor)) return *result;
    }
}

// Krylov subspace acceleration of modified Newton: each new increment is corrected by the least-squares
// combination of the earlier ones that best cancels the change in the residual they caused.
StepResult KrylovNewton(const AlgorithmSettings& settings, IncrementalProblem& problem, ConvergenceMonitor& monitor) {
    Eigen::VectorXd unbalance = problem.Unbalance();
    monitor.Start();
    if (!problem.FormTangent(Chosen(settings))) return Failed(kTangentFailed);
    // As in the solver language, the subspace never exceeds the number of equations.
    const auto equations = static_cast<int>(std::min<Eigen::Index>(unbalance.size(), settings.krylov_max_dimension));
    const int max_dimension = std::max(equations, 0);
    std::vector<Eigen::VectorXd> v;
    std::vector<Eigen::VectorXd> av;
    for (;;) {
        if (static_cast<int>(v.size()) > max_dimension) {
            v.clear();
            av.clear();
            if (!problem.FormTangent(settings.factor_once ? TangentChoice::Initial : settings.krylov_iterate)) {
                return Failed(kTangentFailed);
            }
        }
        const Eigen::VectorXd r = problem.Solve(unbalance);
        if (!r.allFinite()) return Failed(kNotFinite);
        Eigen::VectorXd next = r;
        if (!v.empty()) {
            av.back() -= r;  // A v_{k-1} = r_{k-1} - r_k
            Eigen::MatrixXd a(r.size(), static_cast<Eigen::Index>(av.size()));
            for (std::size_t j = 0; j < av.size(); ++j) a.col(static_cast<Eigen::Index>(j)) = av[j];
            const Eigen::VectorXd c = a.colPivHouseholderQr().solve(r);
            for (std::size_t j = 0; j < v.size(); ++j) {
                next += c(static_cast<Eigen::Index>(j)) * (v[j] - av[j]);
            }
        }
        v.push_back(next);
        av.push_back(r);
        const Eigen::VectorXd applied = problem.Update(next);
        unbalance = problem.Unbalance();
        if (auto result = Decide(monitor.Check(applied, unbalance), monitor)) return *result;
    }
}

// BFGS: the factorised tangent is the first inverse; each iteration's step s and change of the
// unbalance y update it by the two-loop recursion, until `count` updates, then the tangent is formed anew.
StepResult Bfgs(const AlgorithmSettings& settings, IncrementalProblem& problem, ConvergenceMonitor& monitor) {
    Eigen::VectorXd unbalance = problem.Unbalance();
    monitor.Start();
    struct Pair {
        Eigen::VectorXd s;
        Eigen::VectorXd y;
        double rho;
    };
    std::vector<Pair> pairs;
    const auto count = static_cast<std::size_t>(std::max(settings.bfgs_count, 1));
    bool formed = false;
    for (;;) {
        if (!formed || pairs.size() >= count) {
            pairs.clear();
            if (!problem.FormTangent(Chosen(settings))) return Failed(kTangentFailed);
            formed = true;
        }
        Eigen::VectorXd q = unbalance;
        std::vector<double> alpha(pairs.size());
        for (std::size_t i = pairs.size(); i-- > 0;) {
            alpha[i] = pairs[i].rho * pairs[i].s.dot(q);
            q -= alpha[i] * pairs[i].y;
        }
        Eigen::VectorXd direction = problem.Solve(q);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const double beta = pairs[i].rho * pairs[i].y.dot(direction);
            direction += (alpha[i] - beta) * pairs[i].s;
        }
        if (!direction.allFinite()) return Failed(kNotFinite);
        const Eigen::VectorXd applied = problem.Update(direction);
        const Eigen::VectorXd previous = unbalance;
        unbalance = problem.Unbalance();
        if (auto result = Decide(monitor.Check(applied, unbalance), monitor)) return *result;
        Eigen::VectorXd y = previous - unbalance;  // the change of the gradient, -R
        const double sy = applied.dot(y);
        if (sy > 1e-16 * applied.norm() * y.norm()) pairs.push_back({applied, std::move(y), 1.0 / sy});
    }
}

}  // namespace

StepResult SolveStep(Algorithm algorithm, const AlgorithmSettings& settings, IncrementalProblem& problem,
                     ConvergenceMonitor& monitor) {
    monitor.Start();  // Linear runs no test: its step leaves none of the last step's values
    switch (algorithm) {
        case Algorithm::Linear: return Linear(settings, problem);
        case Algorithm::Newton: return Newton(true, settings, problem, monitor);
        case Algorithm::ModifiedNewton: return Newton(false, settings, problem, monitor);
        case Algorithm::NewtonLineSearch: return NewtonLineSearch(settings, problem, monitor);
        case Algorithm::KrylovNewton: return KrylovNewton(settings, problem, monitor);
        case Algorithm::BFGS: return Bfgs(settings, problem, monitor);
    }
    return Failed("unknown solution algorithm");
}

}  // namespace fem
