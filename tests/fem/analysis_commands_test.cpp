// The analysis commands through the real solver program, each checked against a figure worked out
// independently: beam theory for a shell cantilever, the exact linear solution for every algorithm,
// a penalty support's give, iteration counts of the tests, the classical plate frequency and a
// spring-mass frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string_view>

#include "fem_test_support.h"
#include "tests/fem/plate_scripts.h"

namespace fem {
namespace {

using Results = std::map<std::string, std::vector<double>>;

// Scripts report numbers with "report key values..." into result.txt, one key per line.
const std::string kReportPrelude =
    "set report_file [open result.txt w]\n"
    "proc report {key args} { global report_file; puts $report_file \"$key [join $args { }]\"; flush $report_file }\n";

// A cantilever strip of n shells, length 100, width 10, thickness 1, E 1000, nu 0: clamped at
// x = 0 (nodes 1 and 101), a total load of 1 down at the free end (nodes n+1 and n+101).
// Beam theory: tip deflection P L^3 / (3 E I) = 1e6 / (3 * 1000 * 10 / 12) = 400.
const std::string kCantilever =
    "model basic -ndm 3 -ndf 6\n"
    "set n 20\n"
    "for {set i 0} {$i <= $n} {incr i} {\n"
    "  node [expr {$i+1}] [expr {$i*100.0/$n}] 0 0\n"
    "  node [expr {$i+101}] [expr {$i*100.0/$n}] 10 0\n"
    "}\n"
    "nDMaterial ElasticIsotropic 1 1000.0 0.0\n"
    "nDMaterial PlateFiber 2 1\n"
    "section PlateFiber 3 2 1.0\n"
    "for {set i 0} {$i < $n} {incr i} {\n"
    "  element ShellMITC4 [expr {$i+1}] [expr {$i+1}] [expr {$i+2}] [expr {$i+102}] [expr {$i+101}] 3\n"
    "}\n"
    "fix 1 1 1 1 1 1 1\nfix 101 1 1 1 1 1 1\n"
    "set tip [expr {$n+1}]\n"
    "pattern Plain 1 Linear {\n"
    "  load $tip 0 0 -0.5 0 0 0\n"
    "  load [expr {$n+101}] 0 0 -0.5 0 0 0\n"
    "}\n"
    "numberer RCM\nsystem BandGeneral\n";
constexpr double kBeamTip = 400.0;

struct ScriptRun {
    int exit_status = -1;
    std::string messages;
    Results results;
};

ScriptRun RunScript(std::initializer_list<std::string_view> parts) {
    std::string script = kReportPrelude;
    for (const std::string_view part : parts) script += part;
    test::TempDir dir;
    test::WriteFile(dir.File("script.tcl"), script);
    const test::ProcessResult process = test::RunSolverProgram({"script.tcl"}, dir.Path());
    ScriptRun run{process.exit_status, process.standard_error, {}};
    std::istringstream lines(test::ReadFile(dir.File("result.txt")));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = test::SplitOnBlanks(line);
        if (words.empty()) continue;
        std::vector<double>& values = run.results[words[0]];
        for (std::size_t i = 1; i < words.size(); ++i) values.push_back(std::stod(words[i]));
    }
    return run;
}

double Value(const ScriptRun& run, const std::string& key, std::size_t index = 0) {
    const auto found = run.results.find(key);
    if (found == run.results.end() || found->second.size() <= index) {
        ADD_FAILURE() << "no value " << key << "[" << index << "]; messages:\n" << run.messages;
        return std::nan("");
    }
    return found->second[index];
}

TEST(DisplacementControl, MovesTheControlledDofByTheIncrementAndFindsTheLoadFactor) {
    // Four steps of -0.5 at the tip: the tip is at -2 exactly, and the load factor is the one that
    // gives -2 under LoadControl, which beam theory puts at 2 / 400.
    const ScriptRun run = RunScript({kCantilever, "constraints Plain\ntest NormDispIncr 1e-10 10\nalgorithm Newton\n"
                              "integrator DisplacementControl $tip 3 -0.5\nanalysis Static\n"
                              "report result [analyze 4]\n"
                              "report tip [nodeDisp $tip 3] [nodeDisp [expr {$n+101}] 3]\n"
                              "report lambda [getTime]\n"});
    EXPECT_EQ(Value(run, "result"), 0.0) << run.messages;
    EXPECT_NEAR(Value(run, "tip", 0), -2.0, 1e-12);
    EXPECT_NEAR(Value(run, "tip", 1), -2.0, 1e-9);
    EXPECT_NEAR(Value(run, "lambda"), 2.0 / kBeamTip, 0.005 * 2.0 / kBeamTip);

    const ScriptRun load_control = RunScript({kCantilever, "constraints Plain\ntest NormDispIncr 1e-10 10\nalgorithm Linear\n"
                                       "integrator LoadControl 1.0\nanalysis Static\nanalyze 1\n"
                                       "report tip [nodeDisp $tip 3]\n"});
    EXPECT_NEAR(Value(run, "lambda"), 2.0 / -Value(load_control, "tip"), 1e-12);
}

TEST(StepAdaptation, IncrementsScaleByNumIterOverTheLastStepsIterationsWithinTheBounds) {
    // FixedNumIter 4 makes every step take four iterations; numIter 2 halves the next increment and
    // numIter 8 doubles it, each kept within its bounds (as OpenSees's LoadControl and
    // DisplacementControl do: the first step takes the given increment).
    const std::string steps =
        "for {set i 0} {$i < 4} {incr i} { analyze 1; report step [getTime] [nodeDisp $tip 3] }\n";
    const ScriptRun halving = RunScript({kCantilever, "test FixedNumIter 4\nalgorithm Newton\n"
                                         "integrator LoadControl 0.1 2 0.05 1.0\nanalysis Static\n", steps});
    const ScriptRun doubling = RunScript({kCantilever, "test FixedNumIter 4\nalgorithm Newton\n"
                                          "integrator LoadControl 0.1 8 0.01 0.3\nanalysis Static\n", steps});
    const ScriptRun control = RunScript({kCantilever, "test FixedNumIter 4\nalgorithm Newton\n"
                                         "integrator DisplacementControl $tip 3 -0.1 8 -0.25 0.0\nanalysis Static\n", steps});
    const std::array<double, 4> halved{0.1, 0.15, 0.2, 0.25};  // 0.1, 0.05, then 0.025 raised to 0.05
    const std::array<double, 4> doubled{0.1, 0.3, 0.6, 0.9};   // 0.1, 0.2, then 0.4 cut to 0.3
    const std::array<double, 4> moved{-0.1, -0.3, -0.55, -0.8};  // -0.1, -0.2, then -0.4 held at -0.25
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(Value(halving, "step", 2 * i), halved[i], 1e-12) << "step " << i + 1;
        EXPECT_NEAR(Value(doubling, "step", 2 * i), doubled[i], 1e-12) << "step " << i + 1;
        EXPECT_NEAR(Value(control, "step", 2 * i + 1), moved[i], 1e-9) << "step " << i + 1;
    }
}

TEST(DisplacementControl, RefusesAControlDofThatIsFixedOrUnloaded) {
    const ScriptRun fixed = RunScript({kCantilever, "test NormDispIncr 1e-10 10\nalgorithm Newton\n"
                                "integrator DisplacementControl 1 3 0.1\nanalysis Static\nanalyze 1\n"});
    EXPECT_EQ(fixed.exit_status, 1);
    EXPECT_NE(fixed.messages.find("DOF 3 of node 1 is fixed or constrained"), std::string::npos) << fixed.messages;
    // The loads act along z; nothing moves the tip along y.
    const ScriptRun unloaded = RunScript({kCantilever, "test NormDispIncr 1e-10 10\nalgorithm Newton\n"
                                   "integrator DisplacementControl $tip 2 0.1\nanalysis Static\n"
                                   "report result [analyze 1]\n"});
    EXPECT_EQ(Value(unloaded, "result"), -3.0);
    EXPECT_EQ(unloaded.exit_status, 3);
    EXPECT_NE(unloaded.messages.find("do not move DOF 2 of node 21"), std::string::npos) << unloaded.messages;
}

TEST(SolutionAlgorithms, EveryAlgorithmConvergesToTheLinearSolution) {
    const std::vector<std::string> algorithms{
        "Newton", "Newton -initial", "Newton -factorOnce", "ModifiedNewton", "ModifiedNewton -initial",
        "NewtonLineSearch", "NewtonLineSearch 0.8", "NewtonLineSearch -type Bisection -tol 0.5",
        "NewtonLineSearch -type Secant", "NewtonLineSearch -type RegulaFalsi -maxIter 5",
        "KrylovNewton", "KrylovNewton -maxDim 1", "KrylovNewton -iterate initial -increment current",
        "BFGS", "BFGS -count 2", "BFGS -initial", "Linear"};
    for (const std::string& algorithm : algorithms) {
        // Four load steps of a quarter each; the test is met only once the increment is at round-off.
        const ScriptRun run = RunScript({kCantilever, "constraints Plain\ntest NormDispIncr 1e-6 25\nalgorithm ", algorithm, "\nintegrator LoadControl 0.25\nanalysis Static\n"
                                  "report result [analyze 4]\nreport tip [nodeDisp $tip 3]\n"});
        EXPECT_EQ(Value(run, "result"), 0.0) << algorithm << "\n" << run.messages;
        EXPECT_NEAR(Value(run, "tip"), -kBeamTip, 0.002 * kBeamTip) << algorithm;
    }
}

// The test's iteration lines on stderr (print flag 1) of a script.
int IterationLines(const std::string& messages, const std::string& test) {
    int count = 0;
    const std::regex current("CTest" + test + R"(::test\(\) - iteration: \d+ current )");
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), current); it != std::sregex_iterator(); ++it) ++count;
    return count;
}

TEST(ConvergenceTests, IterationCountsFollowFromWhatEachTestMeasures) {
    struct Case {
        std::string test;
        int iterations;  // for one linear load step from rest
    };
    // Energy and unbalance are measured after the update, at round-off already after one solve;
    // a displacement increment shows only in the second iteration; FixedNumIter counts.
    const std::vector<Case> cases{
        {"EnergyIncr 1e-9 10 1", 1},         {"NormUnbalance 1e-8 10 1", 1},
        {"NormDispIncr 1e-8 10 1", 2},        {"RelativeNormDispIncr 1e-8 10 1", 2},
        {"FixedNumIter 3 1", 3},              {"FixedNumIter 5 1 2", 5},
        {"NormDispIncr 1e-8 10 1 1", 2},      {"NormDispIncr 1e-8 10 1 0", 2},
    };
    for (const Case& c : cases) {
        const ScriptRun run = RunScript({kCantilever, "constraints Plain\ntest ", c.test, "\nalgorithm Newton\nintegrator LoadControl 0.01\nanalysis Static\n"
                                  "report result [analyze 1]\nreport iterations [testIter]\nreport norms {*}[testNorm]\n"
                                  "report tip [nodeDisp $tip 3] [nodeResponse $tip 3 1] [nodeUnbalance $tip 3] [nodeResponse $tip 3 7]\n"});
        EXPECT_EQ(Value(run, "result"), 0.0) << c.test << "\n" << run.messages;
        const std::string name = c.test.substr(0, c.test.find(' '));
        EXPECT_EQ(IterationLines(run.messages, name), c.iterations) << c.test << "\n" << run.messages;
        // testIter and testNorm report the same step: one value per iteration, the last within the tolerance.
        EXPECT_EQ(Value(run, "iterations"), c.iterations) << c.test;
        ASSERT_EQ(run.results.at("norms").size(), static_cast<std::size_t>(c.iterations)) << c.test;
        if (name != "FixedNumIter") {
            EXPECT_LE(run.results.at("norms").back(), std::stod(c.test.substr(c.test.find(' ') + 1))) << c.test;
        }
        // The node's response 1 is its displacement, 7 the load the patterns apply: 0.01 x -0.5.
        EXPECT_EQ(Value(run, "tip", 1), Value(run, "tip", 0));
        EXPECT_DOUBLE_EQ(Value(run, "tip", 2), -0.005);
        EXPECT_DOUBLE_EQ(Value(run, "tip", 3), -0.005);
    }
}

TEST(ConvergenceTests, NormTypeChoosesThePNormOfTheFirstIncrement) {
    // From rest the first increment is the whole solution: its norms are computed here from nodeDisp.
    const std::string norms =
        "set sum 0.0; set squares 0.0; set largest 0.0\n"
        "for {set i 0} {$i <= $n} {incr i} {\n"
        "  foreach node [list [expr {$i+1}] [expr {$i+101}]] {\n"
        "    foreach u [nodeDisp $node] {\n"
        "      set sum [expr {$sum + abs($u)}]; set squares [expr {$squares + $u*$u}]\n"
        "      if {abs($u) > $largest} { set largest [expr {abs($u)}] }\n"
        "    }\n"
        "  }\n"
        "}\n"
        "report norms $largest $sum [expr {sqrt($squares)}]\n";
    // A high p comes close to the largest value (times at most n^(1/p)), never to a false zero.
    for (const int norm_type : {0, 1, 2, 1000}) {
        const ScriptRun run = RunScript({kCantilever, "constraints Plain\ntest NormDispIncr 1e-8 10 1 ", std::to_string(norm_type), "\nalgorithm Newton\nintegrator LoadControl 0.01\nanalysis Static\nanalyze 1\n", norms});
        const std::string first = "CTestNormDispIncr::test() - iteration: 1 current Norm: ";
        const std::size_t at = run.messages.find(first);
        ASSERT_NE(at, std::string::npos) << run.messages;
        const double printed = std::stod(run.messages.substr(at + first.size()));
        const double expected = Value(run, "norms", norm_type == 1000 ? 0 : static_cast<std::size_t>(norm_type));
        const double tolerance = norm_type == 1000 ? 0.01 : 1e-5;
        EXPECT_NEAR(printed, expected, tolerance * expected) << "norm type " << norm_type;
    }
}

TEST(ConstraintHandlers, PenaltyAndLagrangeAgreeWithPlain) {
    const std::string analysis =
        "test NormDispIncr 1e-6 10\nalgorithm Newton\nintegrator LoadControl 1.0\nanalysis Static\n"
        "report result [analyze 1]\nreport tip [nodeDisp $tip 3]\nreactions\n"
        "report support [nodeDisp 1 3] [nodeDisp 1 5] [nodeReaction 1 3] [nodeReaction 1 5]\n";
    const ScriptRun plain = RunScript({kCantilever, "constraints Plain\n", analysis});
    const ScriptRun transformation = RunScript({kCantilever, "constraints Transformation\n", analysis});
    const ScriptRun lagrange = RunScript({kCantilever, "constraints Lagrange\n", analysis});
    const ScriptRun lagrange_scaled = RunScript({kCantilever, "constraints Lagrange 2.0 3.0\n", analysis});
    const ScriptRun penalty = RunScript({kCantilever, "constraints Penalty 1.0e10 1.0e10\n", analysis});
    for (const ScriptRun* run : {&plain, &transformation, &lagrange, &lagrange_scaled, &penalty}) {
        EXPECT_EQ(Value(*run, "result"), 0.0) << run->messages;
    }
    EXPECT_NEAR(Value(plain, "tip"), -kBeamTip, 0.002 * kBeamTip);
    EXPECT_NEAR(Value(plain, "support", 2), 0.5, 1e-8) << "each support node carries half the load";
    for (const ScriptRun* run : {&transformation, &lagrange, &lagrange_scaled}) {
        EXPECT_NEAR(Value(*run, "tip"), Value(plain, "tip"), 1e-9 * kBeamTip);
        EXPECT_NEAR(Value(*run, "support", 0), 0.0, 1e-15);
    }
    // A penalty support gives by reaction / alpha: u = -R / alpha at the support itself.
    EXPECT_NEAR(Value(penalty, "support", 0), -Value(penalty, "support", 2) / 1.0e10, 1e-6 * 0.5 / 1.0e10);
    EXPECT_NEAR(Value(penalty, "support", 1), -Value(penalty, "support", 3) / 1.0e10,
                1e-6 * std::abs(Value(penalty, "support", 3)) / 1.0e10);
    EXPECT_NE(Value(penalty, "support", 0), 0.0);
    EXPECT_NEAR(Value(penalty, "tip"), Value(plain, "tip"), 1e-4);
}

// Two equal cantilevers side by side, only the first loaded; equalDOF ties their tips in z.
std::string TiedCantilevers(bool tied) {
    std::string script =
        "model basic -ndm 3 -ndf 6\nset n 10\n"
        "for {set k 0} {$k < 2} {incr k} {\n"
        "  for {set i 0} {$i <= $n} {incr i} {\n"
        "    node [expr {1000*$k+$i+1}] [expr {$i*10.0}] [expr {$k*30.0}] 0\n"
        "    node [expr {1000*$k+$i+101}] [expr {$i*10.0}] [expr {$k*30.0+10}] 0\n"
        "  }\n"
        "}\n"
        "nDMaterial ElasticIsotropic 1 1000.0 0.0\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 1.0\n"
        "for {set k 0} {$k < 2} {incr k} {\n"
        "  set b [expr {1000*$k}]\n"
        "  for {set i 0} {$i < $n} {incr i} {\n"
        "    element ShellMITC4 [expr {$b+$i+1}] [expr {$b+$i+1}] [expr {$b+$i+2}] [expr {$b+$i+102}] [expr {$b+$i+101}] 3\n"
        "  }\n"
        "  fix [expr {$b+1}] 1 1 1 1 1 1\n  fix [expr {$b+101}] 1 1 1 1 1 1\n"
        "}\n"
        "pattern Plain 1 Linear { load 11 0 0 -0.5 0 0 0; load 111 0 0 -0.5 0 0 0 }\n";
    // Tied, the model also has a loose unloaded plate far away: under every handler it stays at rest.
    if (tied) {
        script += "equalDOF 11 1011 3\nequalDOF 111 1111 3\n"
                  "node 5000 500 500 0\nnode 5001 510 500 0\nnode 5002 510 510 0\nnode 5003 500 510 0\n"
                  "element ShellMITC4 5000 5000 5001 5002 5003 3\n";
    }
    return script;
}

TEST(ConstraintHandlers, EqualDofTiesShareTheLoadUnderEveryHandler) {
    const std::string analysis =
        "test NormDispIncr 1e-6 10\nalgorithm Newton\nintegrator LoadControl 1.0\nanalysis Static\n"
        "report result [analyze 1]\nreport tips [nodeDisp 11 3] [nodeDisp 1011 3] [nodeDisp 111 3] [nodeDisp 1111 3]\n";
    // Alone, the loaded cantilever deflects by u; tied to its twin, each carries half the load: u / 2.
    const ScriptRun alone = RunScript({TiedCantilevers(false), "constraints Plain\n", analysis});
    const double u = Value(alone, "tips", 0);
    EXPECT_NEAR(u, -kBeamTip, 0.005 * kBeamTip);
    EXPECT_EQ(Value(alone, "tips", 1), 0.0);
    for (const std::string& handler : std::vector<std::string>{"Plain", "Transformation", "Lagrange", "Penalty 1.0e10 1.0e10"}) {
        const ScriptRun run = RunScript({TiedCantilevers(true), "constraints ", handler, "\n", analysis});
        EXPECT_EQ(Value(run, "result"), 0.0) << handler << "\n" << run.messages;
        const double tolerance = handler.starts_with("Penalty") ? 1e-6 * kBeamTip : 1e-9 * kBeamTip;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(Value(run, "tips", i), u / 2.0, tolerance) << handler << " tip " << i;
        EXPECT_NE(run.messages.find("1 part of the model (1 element, 4 nodes) carries no load"), std::string::npos)
            << handler << "\n" << run.messages;
    }
}

// The loaded cantilever with a part that a tie joins to it but that nothing holds in its other DOFs: the
// analysis fails naming that part's nodes and DOFs under every handler. (Lagrange's LU found no zero
// pivot in the loaded shell free to turn about its tied corner, and returned round-off as the solution.)
TEST(ConstraintHandlers, ALoosePartJoinedByATieIsNamed) {
    struct LooseCase {
        const char* name;
        std::string part;
        std::vector<int> nodes;  // the only nodes the message may name
        bool unheld;             // named as a DOF that nothing gives stiffness
    };
    const std::vector<LooseCase> cases{
        {"a node in no element, tied in ux to the tip", "node 900 200 0 0\nequalDOF 21 900 1\n", {900}, true},
        {"a loaded shell tied in uz to the tip",
         "node 801 200 0 0\nnode 802 210 0 0\nnode 803 210 10 0\nnode 804 200 10 0\n"
         "element ShellMITC4 800 801 802 803 804 3\nequalDOF 21 801 3\npattern Plain 2 Linear { load 802 0 0 -1 0 0 0 }\n",
         {801, 802, 803, 804}, false},
    };
    const std::string analysis = "algorithm Linear\nintegrator LoadControl 1.0\nanalysis Static\nreport result [analyze 1]\n";
    const std::regex named(R"(\n  node (\d+) at \([^)]*\), DOF \d \([^)]*\)(: no element gives it any stiffness)?)");
    for (const LooseCase& c : cases) {
        for (const std::string& handler : std::vector<std::string>{"Plain", "Transformation", "Penalty 1.0e10 1.0e10", "Lagrange"}) {
            SCOPED_TRACE(std::string(c.name) + ", constraints " + handler);
            const ScriptRun run = RunScript({kCantilever, c.part, "constraints ", handler, "\n", analysis});
            EXPECT_EQ(run.exit_status, 3) << run.messages;
            EXPECT_EQ(Value(run, "result"), -2.0);
            EXPECT_NE(run.messages.find("the structure is unstable"), std::string::npos) << run.messages;
            int count = 0;
            for (auto it = std::sregex_iterator(run.messages.begin(), run.messages.end(), named); it != std::sregex_iterator(); ++it) {
                ++count;
                EXPECT_NE(std::find(c.nodes.begin(), c.nodes.end(), std::stoi((*it)[1])), c.nodes.end()) << it->str();
                EXPECT_EQ((*it)[2].matched, c.unheld) << it->str();
            }
            EXPECT_GT(count, 0) << run.messages;
            EXPECT_EQ(run.messages.find("Loose:\nAdd"), std::string::npos) << "an empty list\n" << run.messages;
            if (c.unheld) {
                EXPECT_EQ(count, 5) << "uy, uz, rx, ry and rz of the tied node\n" << run.messages;
            }
        }
    }
}

// Models that leave no equation to solve (nothing in them, every DOF fixed, tied or at rest) succeed
// under every handler with nothing moved; Lagrange's LU ended the program on the empty matrix.
TEST(ConstraintHandlers, NothingToSolveSucceedsUnderEveryHandler) {
    const std::vector<std::pair<const char*, std::string>> models{
        {"an empty model", ""},
        {"two nodes in no element", "node 1 0 0 0\nnode 2 1 0 0\n"},
        {"a fixed node", "node 1 0 0 0\nnode 2 1 0 0\nfix 1 1 1 1 1 1 1\nfix 2 1 1 1 1 1 1\n"},
        {"a node tied to a fixed one", "node 1 0 0 0\nnode 2 1 0 0\nfix 1 1 1 1 1 1 1\nfix 2 0 1 1 1 1 1\nequalDOF 1 2 1\n"},
    };
    const std::string analysis = "test NormDispIncr 1e-6 10\nalgorithm Newton\nintegrator LoadControl 1.0\nanalysis Static\n"
                                 "report result [analyze 1]\n"
                                 "report moved [expr {[llength [getNodeTags]] ? [nodeDisp [lindex [getNodeTags] end] 1] : 0}]\n";
    for (const auto& [name, nodes] : models) {
        for (const std::string& handler : std::vector<std::string>{"Plain", "Transformation", "Penalty 1.0e10 1.0e10", "Lagrange"}) {
            SCOPED_TRACE(std::string(name) + ", constraints " + handler);
            const ScriptRun run = RunScript({"model basic -ndm 3 -ndf 6\n", nodes, "constraints ", handler, "\n", analysis});
            EXPECT_EQ(run.exit_status, 0) << run.messages;
            EXPECT_EQ(Value(run, "result"), 0.0) << run.messages;
            EXPECT_EQ(Value(run, "moved"), 0.0) << run.messages;
        }
    }
}

TEST(Eigen, FirstFrequencyOfASimplySupportedPlateIsTheClassicalOne) {
    // omega = pi^2 (1/a^2 + 1/b^2) sqrt(D / (rho h)), D = E h^3 / (12 (1 - nu^2)).
    const double e = 1.0e6;
    const double nu = 0.3;
    const double h = 0.1;
    const double rho = 2.0;
    const double a = 10.0;
    const double d = e * h * h * h / (12.0 * (1.0 - nu * nu));
    const double omega = std::numbers::pi * std::numbers::pi * (2.0 / (a * a)) * std::sqrt(d / (rho * h));
    const std::vector<std::string> sections{
        "nDMaterial ElasticIsotropic 1 1.0e6 0.3 2.0\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 0.1\n",
        "section ElasticMembranePlateSection 3 1.0e6 0.3 0.1 2.0\n"};
    for (const std::string& section : sections) {
        const ScriptRun run = RunScript({test::SupportedPlate(16, section), "set values [eigen 3]\nreport eigen {*}$values\n"});
        ASSERT_EQ(run.exit_status, 0) << run.messages;
        EXPECT_NEAR(std::sqrt(Value(run, "eigen", 0)), omega, 0.005 * omega) << section;
        // Modes (1,2) and (2,1) share the frequency pi^2 (1 + 4) / a^2 sqrt(D / (rho h)).
        EXPECT_NEAR(std::sqrt(Value(run, "eigen", 1)), 2.5 * omega, 0.02 * 2.5 * omega);
        EXPECT_NEAR(Value(run, "eigen", 2), Value(run, "eigen", 1), 1e-6 * Value(run, "eigen", 1));
    }
}

TEST(Eigen, NodalMassesOnAMasslessCantileverGiveStiffnessOverMass) {
    // Mass m in z at both tip nodes only: the first mode is the symmetric tip motion, whose
    // eigenvalue is 1 / (delta m) with delta the tip deflection under a unit load at each tip node.
    std::string model = kCantilever;
    // The same node lines, this time with masses at the tip nodes.
    const std::size_t at = model.find("  node [expr {$i+1}]");
    model.replace(at, std::string("  node [expr {$i+1}] [expr {$i*100.0/$n}] 0 0\n").size(),
                  "  if {$i == $n} { node [expr {$i+1}] [expr {$i*100.0/$n}] 0 0 -mass 0 0 3.0 0 0 0 } else {"
                  " node [expr {$i+1}] [expr {$i*100.0/$n}] 0 0 }\n");
    const std::size_t at2 = model.find("  node [expr {$i+101}]");
    model.replace(at2, std::string("  node [expr {$i+101}] [expr {$i*100.0/$n}] 10 0\n").size(),
                  "  if {$i == $n} { node [expr {$i+101}] [expr {$i*100.0/$n}] 10 0 -mass 0 0 3.0 0 0 0 } else {"
                  " node [expr {$i+101}] [expr {$i*100.0/$n}] 10 0 }\n");
    const ScriptRun run = RunScript({model, "report eigen [lindex [eigen 1] 0]\n"
                              "report shape [nodeEigenvector $tip 1 3] [nodeEigenvector [expr {$n+101}] 1 3]\n"
                              "constraints Plain\ntest NormDispIncr 1e-6 10\nalgorithm Linear\n"
                              "integrator LoadControl 2.0\nanalysis Static\nanalyze 1\n"
                              "report delta [nodeDisp $tip 3]\n"});
    ASSERT_EQ(run.exit_status, 0) << run.messages;
    EXPECT_NEAR(Value(run, "eigen"), 1.0 / (-Value(run, "delta") * 3.0), 1e-8 / (-Value(run, "delta") * 3.0));
    // Mass-normalised: 3 phi1^2 + 3 phi2^2 = 1 with phi1 = phi2.
    EXPECT_NEAR(std::abs(Value(run, "shape", 0)), std::sqrt(1.0 / 6.0), 1e-9);
    EXPECT_NEAR(Value(run, "shape", 0), Value(run, "shape", 1), 1e-9);
}

TEST(Eigen, ShellMassIsTheConsistentTranslationalMassOfItsDensity) {
    // One 10 x 10 shell clamped along nodes 1 and 4; nodes 2 and 3 move only in z (and rotate,
    // without rotary inertia). Their flexibility F comes from static unit loads; the consistent
    // bilinear mass couples them as rho h A / 36 [[4, 2], [2, 4]] (a lumped mass would give
    // rho h A / 4 each), so the symmetric and antisymmetric modes have
    // omega^2 = 1 / ((F22 + F32)(6 c + m)) and 1 / ((F22 - F32)(2 c + m)), c = rho h A / 36,
    // m a nodal mass added to both nodes.
    const std::string model =
        "model basic -ndm 3 -ndf 6\n"
        "node 1 0 0 0\nnode 2 10 0 0\nnode 3 10 10 0\nnode 4 0 10 0\n"
        "fix 1 1 1 1 1 1 1\nfix 4 1 1 1 1 1 1\nfix 2 1 1 0 0 0 0\nfix 3 1 1 0 0 0 0\n"
        "section ElasticMembranePlateSection 1 1000.0 0.25 0.5 3.0\n"
        "element ShellMITC4 1 1 2 3 4 1\n";
    const double c = 3.0 * 0.5 * 100.0 / 36.0;
    for (const double m : {0.0, 7.0}) {
        const std::string mass = m == 0.0 ? "" : "mass 2 0 0 7.0 0 0 0\nmass 3 0 0 7.0 0 0 0\n";
        const ScriptRun run = RunScript({model, mass, "report eigen {*}[eigen 2]\n"
                                         "pattern Plain 1 Constant { load 2 0 0 1.0 0 0 0 }\n"
                                         "test NormDispIncr 1e-12 10\nalgorithm Linear\nintegrator LoadControl 1\n"
                                         "analysis Static\nanalyze 1\nreport flex [nodeDisp 2 3] [nodeDisp 3 3]\n"});
        ASSERT_EQ(run.exit_status, 0) << run.messages;
        const double f22 = Value(run, "flex", 0);
        const double f32 = Value(run, "flex", 1);
        const double symmetric = 1.0 / ((f22 + f32) * (6.0 * c + m));
        const double antisymmetric = 1.0 / ((f22 - f32) * (2.0 * c + m));
        EXPECT_NEAR(Value(run, "eigen", 0), std::min(symmetric, antisymmetric), 1e-9 * symmetric) << "nodal mass " << m;
        EXPECT_NEAR(Value(run, "eigen", 1), std::max(symmetric, antisymmetric), 1e-9 * antisymmetric) << "nodal mass " << m;
    }
}

TEST(Eigen, MoreModesThanMassesOrNoneAreRefused) {
    const ScriptRun none = RunScript({kCantilever, "eigen 1\n"});
    EXPECT_EQ(none.exit_status, 1);
    EXPECT_NE(none.messages.find("eigen: 1 modes asked for, but only 0 free DOFs carry mass"), std::string::npos)
        << none.messages;
    const ScriptRun zero = RunScript({kCantilever, "eigen 0\n"});
    EXPECT_NE(zero.messages.find("eigen: argument 1 (number of modes): expected at least 1 but got 0"), std::string::npos)
        << zero.messages;
    const ScriptRun mode = RunScript({kCantilever, "nodeEigenvector 1 1\n"});
    EXPECT_NE(mode.messages.find("nodeEigenvector: argument 2 (mode): mode 1 has not been computed"), std::string::npos)
        << mode.messages;
}

// Every accepted form of the analysis commands, in a model that then analyses: exit status 0.
TEST(AnalysisCommandForms, AcceptedFormsRunTheAnalysis) {
    const std::vector<std::string> forms{
        "constraints Plain", "constraints Transformation", "constraints Penalty 1e12 1e12", "constraints Lagrange",
        "constraints Lagrange 1.0 1.0", "numberer Plain", "numberer RCM", "numberer AMD",
        "system BandGeneral", "system BandGEN", "system BandSPD", "system ProfileSPD", "system SProfileSPD",
        "system SparseGeneral", "system SparseGeneral -piv", "system SparseGEN", "system SuperLU", "system SparseSPD",
        "system SparseSYM", "system UmfPack", "system Umfpack", "system UmfPack -lvalueFact 10", "system FullGeneral",
        "test EnergyIncr 1e-10 20", "test EnergyIncr 1e-10 20 0", "test EnergyIncr 1e-10 20 0 2",
        "test NormDispIncr 1e-5 20 0 1", "test NormUnbalance 1e-6 20 0 0", "test NormUnbalance 1e-6 20 0 2 1e10",
        "test RelativeNormDispIncr 1e-8 20", "test RelativeNormUnbalance 2.0 20", "test RelativeEnergyIncr 2.0 20",
        "test FixedNumIter 2", "test FixedNumIter 2 0 2", "test NormDispIncr 1e-20 2 5", "test EnergyIncr 1e-10 20 2",
        "algorithm Newton", "algorithm Newton -initial", "algorithm Newton -Initial", "algorithm Newton -secant",
        "algorithm ModifiedNewton", "algorithm ModifiedNewton -initial", "algorithm ModifiedNewton -factorOnce",
        "algorithm Linear", "algorithm Linear -initial", "algorithm NewtonLineSearch", "algorithm NewtonLineSearch 0.6",
        "algorithm NewtonLineSearch -type InitialInterpolated -tol 0.8 -maxIter 10 -minEta 0.1 -maxEta 10 -pFlag 1",
        "algorithm NewtonLineSearch -type LinearInterpolated", "algorithm KrylovNewton",
        "algorithm KrylovNewton -maxDim 6", "algorithm KrylovNewton -iterate noTangent -increment initial",
        "algorithm BFGS", "algorithm BFGS -count 5", "algorithm BFGS -secant",
        "integrator LoadControl 0.5", "integrator LoadControl 0.5 1 0.5 0.5", "integrator LoadControl 0.5 2 0.1 1.0",
        "integrator DisplacementControl 21 3 -0.1", "integrator DisplacementControl 21 3 -0.1 1 -0.1 -0.1",
        "integrator DisplacementControl 21 3 -0.1 -initial",
    };
    for (const std::string& form : forms) {
        const ScriptRun run = RunScript({kCantilever, "constraints Plain\ntest NormDispIncr 1e-6 20\nalgorithm Newton\n", "integrator LoadControl 0.5\n", form, "\nanalysis Static\nreport result [analyze 2 0.1]\n"});
        EXPECT_EQ(run.exit_status, 0) << form << "\n" << run.messages;
        EXPECT_EQ(Value(run, "result"), 0.0) << form;
    }
}

TEST(AnalysisCommandForms, MalformedFormsAreRefusedWithTheReason) {
    struct Refused {
        std::string line;
        std::string message;
    };
    const std::vector<Refused> cases{
        {"constraints Penalty 1e12", "constraints: wrong number of arguments (2), expected: constraints Penalty alphaSP alphaMP"},
        {"constraints Penalty 0 1e12", "constraints: argument 2 (alphaSP): expected a positive number but got 0"},
        {"constraints Lagrange 1.0", "constraints: wrong number of arguments (2)"},
        {"constraints Auto", "constraints: argument 1 (constraint handler): \"Auto\" is not available"},
        {"system UmfPack -fast", "system: argument 2: unknown option \"-fast\""},
        {"test NormDispIncr 1e-6 10 0 -1", "test: argument 5 (norm type): expected 0 (largest value), 1, 2 or a higher p"},
        {"test FixedNumIter 0", "test: argument 2 (maximum number of iterations): expected at least 1 but got 0"},
        {"test RelativeNormDispIncr 0 10", "test: argument 2 (tolerance): expected a positive number but got 0"},
        {"algorithm Newton -hall", "algorithm: argument 2: unknown option \"-hall\""},
        {"algorithm NewtonLineSearch -type Golden", "\"Golden\" is not available, expected one of InitialInterpolated"},
        {"algorithm KrylovNewton -maxDim", "algorithm: argument 3 (dimension after -maxDim) is missing"},
        {"algorithm BFGS -count 0", "algorithm: -count: expected 1 to 1000 but got 0"},
        {"algorithm KrylovNewton -maxDim 5000", "algorithm: -maxDim: expected 0 to 1000 but got 5000"},
        {"integrator LoadControl 0.5 2 0.1", "integrator: wrong number of arguments (4), expected: integrator LoadControl"},
        {"integrator DisplacementControl 21 7 0.1", "integrator: argument 3 (DOF): expected 1 to 6 but got 7"},
        {"integrator DisplacementControl 99 3 0.1", "integrator: there is no node with tag 99"},
        {"integrator DisplacementControl 21 3", "integrator: wrong number of arguments (3)"},
        {"integrator ArcLength 1 1", "integrator: argument 1 (integrator): \"ArcLength\" is not available"},
        {"analyze 1 fast", "analyze: argument 2 (time step dt): expected a number but got \"fast\""},
        {"eigen -subspace 2", "eigen: argument 1: unknown eigen solver \"-subspace\""},
        {"eigen -standard -Umfpack 2", "eigen: argument 2: unknown eigen solver \"-Umfpack\""},
        {"eigen -findLargest 2", "eigen: argument 1: -findLargest is not available; eigen finds the lowest modes"},
        {"eigen", "eigen: argument 1 (number of modes) is missing"},
    };
    for (const Refused& refused : cases) {
        const ScriptRun run = RunScript({kCantilever, "constraints Plain\ntest NormDispIncr 1e-6 20\nalgorithm Newton\n"
                                  "integrator LoadControl 0.5\nanalysis Static\n", refused.line, "\nanalyze 1\n"});
        EXPECT_EQ(run.exit_status, 1) << refused.line;
        EXPECT_NE(run.messages.find(refused.message), std::string::npos) << refused.line << "\n  got: " << run.messages;
    }
}

}  // namespace
}  // namespace fem
