// The real program against figures OpenSees 3.8 computed on the same scripts: ShellMITC4 on distorted
// and warped quadrilaterals, and Newton on a linear strip of shells converging to round-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "fem_test_support.h"

namespace fem {
namespace {

// Runs the script in a fresh directory and returns the "name value" pairs it wrote with Report.
struct ScriptRun {
    test::ProcessResult process;
    std::map<std::string, double> values;
};

const std::string kReportProc =
    "proc Report {name value} { puts stderr \"value $name [format %.17g $value]\" }\n";

ScriptRun RunScript(const std::string& script) {
    test::TempDir dir;
    test::WriteFile(dir.File("model.tcl"), kReportProc + script);
    ScriptRun run{test::RunSolverProgram({"model.tcl"}, dir.Path()), {}};
    std::istringstream lines(run.process.standard_error);
    static const std::regex value_line(R"(value (\S+) (\S+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, value_line)) run.values[match[1]] = std::stod(match[2]);
    }
    return run;
}

// Shell models on which OpenSees 3.8 gave the figures: every node's displacement uN.D and reaction RN.D
// (N the node, D the DOF) is reported, the case names the ones it checks.
struct ShellModel {
    const char* name;
    std::string body;  // nodes, section, elements, fixities and the load pattern
    std::vector<std::pair<std::string, double>> opensees;
};

// Two shells, 1 5 6 4 and 5 2 3 6, over a 10 x 2 strip clamped along x = 0, the inner side 5-6 slanted so
// that neither element is a parallelogram. On such shapes OpenSees's ShellMITC4 turns the assumed
// transverse shears into the element's axes with the directions of the natural axes at the centre, not
// with the exact inverse Jacobian; a program using the exact inverse gives R1.3 = 0.7535 instead of 0.9007.
std::string TwoShells(const std::string& nodes, const std::string& loads) {
    return nodes +
           "section ElasticMembranePlateSection 1 1000.0 0.3 1.0\n"
           "element ShellMITC4 1 1 5 6 4 1\nelement ShellMITC4 2 5 2 3 6 1\n"
           "fix 1 1 1 1 1 1 1\nfix 4 1 1 1 1 1 1\n"
           "pattern Plain 1 Linear {\n" +
           loads + "}\n";
}

const std::vector<ShellModel>& ShellModels() {
    static const std::vector<ShellModel> cases{
        {"two trapezoids in a plane",
         TwoShells("node 1 0 0 0\nnode 2 10 0 0\nnode 3 10 2 0\nnode 4 0 2 0\nnode 5 5 0 0\nnode 6 4 2 0\n",
                   "load 2 0 0 -0.5 0 0 0\nload 3 0 0 -0.5 0 0 0\n"),
         {{"u2.1", 0.0},
          {"u2.3", -1.79861960319},
          {"u2.5", 0.285148324941},
          {"u3.2", 0.0},
          {"u3.3", -1.80488772551},
          {"u3.4", -0.00170196436636},
          {"u5.3", -0.548151580733},
          {"u6.3", -0.354500442406},
          {"u6.6", 0.0},
          {"R1.1", 0.0},
          {"R1.3", 0.90071186094},
          {"R1.4", 2.26425275522},
          {"R1.5", -5.60879634092},
          {"R4.2", 0.0},
          {"R4.3", 0.0992881390599},
          {"R4.4", -1.46282903334},
          {"R4.5", -4.39120365908},
          {"R4.6", 0.0}}},
        // Nodes 3, 5 and 6 lifted out of the plane of 1, 2, 4: both elements are warped. OpenSees projects
        // each onto the plane of its own basis; membrane and bending couple through the mesh.
        {"two warped quadrilaterals under in-plane and transverse loads",
         TwoShells("node 1 0 0 0\nnode 2 10 0 0\nnode 3 10 2 0.4\nnode 4 0 2 0\nnode 5 5 0 0.3\nnode 6 4 2 -0.2\n",
                   "load 2 0.1 0 -0.5 0 0 0\nload 3 0 0.2 -0.5 0.05 0 0\n"),
         {{"u2.1", 0.030548424128},
          {"u2.3", -1.57461170966},
          {"u2.5", 0.25976809295},
          {"u3.2", -0.0909979649126},
          {"u3.3", -1.60276719849},
          {"u3.4", -0.0110013376547},
          {"u5.3", -0.463629104957},
          {"u6.3", -0.315012163296},
          {"u6.6", -0.0117121808244},
          {"R1.1", -2.83505843393},
          {"R1.3", 0.397006299449},
          {"R1.4", 1.98461698713},
          {"R1.5", -4.59149912922},
          {"R4.2", -1.59015452346},
          {"R4.3", 0.602993700551},
          {"R4.4", -1.25744471588},
          {"R4.5", -3.95666326203},
          {"R4.6", 1.68178099215}}},
        // A 3 x 2 mesh of distorted quadrilaterals warped by up to 0.4 out of a plane skew to every global
        // axis, each element's nodes starting at a different corner, clamped along one side, loaded in all
        // six DOFs at the other.
        {"a skew, warped 3 x 2 mesh with its elements' nodes in every order",
         "node 1 0.2307509035 -0.1495143798 0.1490846022\nnode 2 -0.1292565803 0.4330442737 2.2681691389\n"
         "node 3 0.4420138208 0.0756390528 3.6426453394\nnode 4 0.1992283994 0.5872952458 5.8600607571\n"
         "node 5 -0.9136234708 -1.1069100319 0.3051860574\nnode 6 -0.4236575095 -1.2454538662 2.4311729014\n"
         "node 7 -0.6897028140 -1.2361336764 3.6467589076\nnode 8 -1.0588496625 -1.2353775916 5.7234455883\n"
         "node 9 -1.8772288661 -2.7873670734 0.4438651279\nnode 10 -1.5486776190 -2.3005186100 1.8089114527\n"
         "node 11 -1.5831997982 -2.4133201997 4.5275001202\nnode 12 -0.7919315450 -2.3483258954 6.5911078075\n"
         "section ElasticMembranePlateSection 1 1074.84 0.00970659 0.236708\n"
         "element ShellMITC4 1 2 6 5 1 1\nelement ShellMITC4 2 7 6 2 3 1\nelement ShellMITC4 3 3 4 8 7 1\n"
         "element ShellMITC4 4 10 9 5 6 1\nelement ShellMITC4 5 11 10 6 7 1\nelement ShellMITC4 6 7 8 12 11 1\n"
         "fix 1 1 1 1 1 1 1\nfix 5 1 1 1 1 1 1\nfix 9 1 1 1 1 1 1\n"
         "pattern Plain 1 Linear {\n"
         "load 4 0.1920 0.4154 -0.8680 -0.2893 -0.3879 0.3928\n"
         "load 8 -0.6305 -0.0549 -0.6478 -0.4876 0.8780 0.8984\n"
         "load 12 -0.2847 -0.1914 0.0981 -0.1623 -0.2473 0.6825\n"
         "}\n",
         {{"u4.1", -1.62884515427},
          {"u4.2", 1.21375397459},
          {"u4.3", -0.285058417611},
          {"u4.4", -0.844064516261},
          {"u4.5", -0.810159699131},
          {"u4.6", 0.876007211229},
          {"u8.3", -0.0169250997353},
          {"u8.6", 0.342126579174},
          {"u12.1", -0.215501510019},
          {"u12.2", 0.250163739070},
          {"u12.3", 0.0115742912243},
          {"u12.4", -0.00308328571972},
          {"u12.5", -0.0910757530311},
          {"u12.6", 0.469372349286},
          {"R1.1", -0.0923986328850},
          {"R1.3", 0.998827216269},
          {"R5.4", 0.667580467491},
          {"R9.2", 0.115320995602},
          {"R9.6", 0.146618153087}}},
    };
    return cases;
}

std::string ShellModelScript(const ShellModel& model) {
    return "model basic -ndm 3 -ndf 6\n" + model.body +
           "constraints Plain\nnumberer Plain\nsystem BandGeneral\ntest NormDispIncr 1e-12 10\nalgorithm Linear\n"
           "integrator LoadControl 1\nanalysis Static\n"
           "if {[analyze 1] != 0} { error \"analysis failed\" }\n"
           "reactions\n"
           "foreach n [getNodeTags] {\n"
           "  foreach d {1 2 3 4 5 6} { Report u$n.$d [nodeDisp $n $d]; Report R$n.$d [nodeReaction $n $d] }\n"
           "}\n";
}

TEST(OpenSeesReference, ShellMITC4OnDistortedAndWarpedQuadrilateralsGivesOpenSeesFigures) {
    for (const ShellModel& model : ShellModels()) {
        SCOPED_TRACE(model.name);
        const ScriptRun run = RunScript(ShellModelScript(model));
        ASSERT_EQ(run.process.exit_status, 0) << run.process.standard_error;
        for (const auto& [name, expected] : model.opensees) {
            ASSERT_EQ(run.values.count(name), 1u) << name;
            // OpenSees printed 12 significant digits; the two programs agree to about 1e-12 (the same
            // formulation, different round-off). Every figure is of order 1, so 1e-9 of max(|value|, 1)
            // leaves room for round-off while any change in the formulation shows (the exact inverse
            // Jacobian moves R1.3 of the trapezoids by 16 %, a warped element handled otherwise moves
            // every figure of the warped cases).
            EXPECT_NEAR(run.values.at(name), expected, 1e-9 * std::max(std::abs(expected), 1.0)) << name;
        }
    }
}

// A 2 x 20 strip of 0.5 x 0.5 shells, clamped at x = 0, a unit transverse load at the middle of the free
// end. Linear, so Newton's first increment is the solution; the second removes the first solve's error
// (of the order of the condition number times the machine precision); the third must be at round-off.
// OpenSees: 16.2055, 2.19e-09, 6.07e-15 and uz42 = -3.99786319241.
const std::string kStrip =
    "model basic -ndm 3 -ndf 6\n"
    "nDMaterial ElasticIsotropic 1 1.0e6 0.0\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 0.1\n"
    "for {set j 0} {$j < 3} {incr j} {\n"
    "  for {set i 0} {$i <= 20} {incr i} { node [expr {$j*21 + $i + 1}] [expr {$i*0.5}] [expr {$j*0.5}] 0.0 }\n"
    "}\n"
    "set e 1\n"
    "for {set j 0} {$j < 2} {incr j} {\n"
    "  for {set i 0} {$i < 20} {incr i} {\n"
    "    set n [expr {$j*21 + $i + 1}]\n"
    "    element ShellMITC4 $e $n [expr {$n+1}] [expr {$n+22}] [expr {$n+21}] 3\n"
    "    incr e\n"
    "  }\n"
    "}\n"
    "foreach n {1 22 43} { fix $n 1 1 1 1 1 1 }\n"
    "pattern Plain 1 Linear { load 42 0 0 -1.0 0 0 0 }\n"
    "constraints Plain\nnumberer RCM\nsystem UmfPack\n";

std::vector<double> IterationValues(const std::string& messages) {
    std::vector<double> values;
    static const std::regex iteration(R"(CTestNormDispIncr::test\(\) - iteration: \d+ current Norm: (\S+))");
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), iteration); it != std::sregex_iterator(); ++it) {
        values.push_back(std::stod((*it)[1]));
    }
    return values;
}

TEST(OpenSeesReference, NewtonOnALinearShellStripConvergesToRoundOffInThreeIterations) {
    const ScriptRun run = RunScript(kStrip +
                                    "test NormDispIncr 1e-10 10 1\nalgorithm Newton\nintegrator LoadControl 1\n"
                                    "analysis Static\nReport analyze [analyze 1]\nReport uz42 [nodeDisp 42 3]\n");
    EXPECT_EQ(run.process.exit_status, 0) << run.process.standard_error;
    EXPECT_EQ(run.values.at("analyze"), 0.0) << run.process.standard_error;
    const std::vector<double> increments = IterationValues(run.process.standard_error);
    ASSERT_LE(increments.size(), 3u) << run.process.standard_error;
    ASSERT_EQ(increments.size(), 3u) << "the first solve cannot be exact to 1e-10 here" << run.process.standard_error;
    EXPECT_NEAR(increments[0], 16.2055, 1e-4);
    EXPECT_LT(increments[1], 1e-8);
    // At round-off (about 1e-13 here, 6e-15 in OpenSees): each element's unbalance is formed from its
    // deformation alone, so the round-off of the large rigid motion of the strip's free end does not reach
    // the increments, which then sat between 2.6e-10 and 1.9e-9 for ever.
    EXPECT_LT(increments[2], 1e-11);
    // OpenSees's section PlateFiber integrates through the thickness with a five-point Lobatto rule whose
    // constants are rounded to 8 and 10 digits, 1.6e-9 short of h^3/12 in bending; this section integrates
    // exactly, so the two figures differ by about 1.6e-9 relative, well inside 1e-8.
    EXPECT_NEAR(run.values.at("uz42"), -3.99786319241, 1e-8 * 3.99786319241);
}

TEST(OpenSeesReference, LongLoadControlRunOnTheShellStripCompletesEveryStep) {
    // 100 steps of 0.01: each step starts from the last one's round-off, so a noise floor above the
    // tolerance ended the run early (at step 30 of 100, uz42 = -1.199).
    const ScriptRun run = RunScript(kStrip +
                                    "test NormDispIncr 1e-10 10\nalgorithm Newton\nintegrator LoadControl 0.01\n"
                                    "analysis Static\nReport analyze [analyze 100]\nReport uz42 [nodeDisp 42 3]\n");
    EXPECT_EQ(run.process.exit_status, 0) << run.process.standard_error;
    EXPECT_EQ(run.values.at("analyze"), 0.0) << run.process.standard_error;
    EXPECT_NEAR(run.values.at("uz42"), -3.99786319241, 1e-8 * 3.99786319241) << "OpenSees's figure, as above";
}

TEST(OpenSeesReference, NewtonOnTheShellStripStaysAtRoundOffIterationAfterIteration) {
    // Past convergence every further increment must stay at round-off instead of wandering near 1e-9.
    const ScriptRun run = RunScript(kStrip +
                                    "test NormDispIncr 1e-30 6 1\nalgorithm Newton\nintegrator LoadControl 1\n"
                                    "analysis Static\nReport analyze [analyze 1]\n");
    EXPECT_EQ(run.values.at("analyze"), -3.0) << "a tolerance of 1e-30 is out of reach";
    const std::vector<double> increments = IterationValues(run.process.standard_error);
    ASSERT_EQ(increments.size(), 6u) << run.process.standard_error;
    for (std::size_t i = 2; i < increments.size(); ++i) EXPECT_LT(increments[i], 1e-11) << "iteration " << i + 1;
}

}  // namespace
}  // namespace fem
