// What the analysis commands chose: the convergence test, the algorithm and the load increment.
#pragma once

#include <optional>
#include <string>

namespace fem {

enum class TestKind { EnergyIncr, NormDispIncr, NormUnbalance };

struct ConvergenceTest {
    TestKind kind = TestKind::NormUnbalance;
    double tolerance = 1e-6;
    int max_iterations = 25;
    int print_flag = 0;
};

std::string TestName(TestKind kind);

enum class Algorithm { Newton, ModifiedNewton, Linear };

// Each part stays empty until its command is given; "analysis Static" fills the gaps with defaults.
struct AnalysisOptions {
    std::optional<std::string> constraints;
    std::optional<std::string> numberer;
    std::optional<std::string> system;
    std::optional<ConvergenceTest> test;
    std::optional<Algorithm> algorithm;
    std::optional<double> load_increment;
    bool static_analysis = false;
};

}  // namespace fem
