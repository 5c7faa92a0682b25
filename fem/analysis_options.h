// What the analysis commands chose: constraint handler, convergence test, algorithm and integrator.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace fem {

enum class TestKind {
    EnergyIncr,
    NormDispIncr,
    NormUnbalance,
    RelativeNormDispIncr,
    RelativeNormUnbalance,
    RelativeEnergyIncr,
    FixedNumIter
};

struct ConvergenceTest {
    TestKind kind = TestKind::NormUnbalance;
    double tolerance = 1e-6;
    int max_iterations = 25;
    int print_flag = 0;
    int norm_type = 2;  // the p of the p-norm; 0 is the largest magnitude
    double max_tolerance = 1e300;  // a value above it fails the step at once
};

std::string TestName(TestKind kind);

enum class Algorithm { Newton, ModifiedNewton, NewtonLineSearch, KrylovNewton, BFGS, Linear };

// Which stiffness an algorithm factorises: the current tangent each time it asks, or the first one
// it formed in the analysis, kept.
enum class TangentChoice { Current, Initial };

enum class LineSearchKind { InitialInterpolated, Bisection, Secant, RegulaFalsi };

struct LineSearchSettings {
    LineSearchKind kind = LineSearchKind::InitialInterpolated;
    double tolerance = 0.8;  // accepted ratio |s/s0| of the residual's projection on the search direction
    int max_iterations = 10;
    double min_eta = 0.1;
    double max_eta = 10.0;
    bool print = false;
};

struct AlgorithmSettings {
    TangentChoice tangent = TangentChoice::Current;
    bool factor_once = false;  // keep the first factorisation of the analysis
    LineSearchSettings line_search;
    int krylov_max_dimension = 3;
    TangentChoice krylov_iterate = TangentChoice::Current;
    int bfgs_count = 10;  // quasi-Newton updates before the tangent is formed again
};

enum class ConstraintHandler { Plain, Transformation, Penalty, Lagrange };

struct ConstraintSettings {
    ConstraintHandler handler = ConstraintHandler::Plain;
    double alpha_sp = 1.0;  // penalty or Lagrange scale of single-point constraints (fix, sp)
    double alpha_mp = 1.0;  // the same for multi-point constraints (equalDOF)
};

// Step-size adaptation shared by LoadControl and DisplacementControl: the increment is scaled by
// desired_iterations / (iterations of the last step) and kept within [min, max].
struct StepAdaptation {
    int desired_iterations = 1;
    double min_increment = 0.0;
    double max_increment = 0.0;
};

// integrator DisplacementControl: each step moves one DOF of one node by the increment.
struct DisplacementControl {
    int node_tag = 0;
    int dof = 0;  // 0-based
    double increment = 0.0;
    TangentChoice tangent = TangentChoice::Current;
};

// Each part stays empty until its command is given; "analysis Static" fills the gaps with defaults.
struct AnalysisOptions {
    std::optional<std::string> constraints;
    std::optional<std::string> numberer;
    std::optional<std::string> system;
    std::optional<ConvergenceTest> test;
    std::optional<Algorithm> algorithm;
    std::optional<double> load_increment;                     // LoadControl
    std::optional<DisplacementControl> displacement_control;  // instead of LoadControl when set
    std::optional<StepAdaptation> adaptation;  // a fixed increment when empty
    ConstraintSettings constraint_settings;
    AlgorithmSettings algorithm_settings;
    bool static_analysis = false;
};

}  // namespace fem
