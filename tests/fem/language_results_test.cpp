// Scripts in the solver language whose printed numbers are checked against figures worked out by
// hand: load factors of the time series, superposition after loadConst, block2D's numbering and
// coordinates, envelopes, element forces in equilibrium, reactions, and the recorders' responses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

#include <Eigen/Geometry>

#include "fem/time_series.h"
#include "fem_test_support.h"

namespace fem {
namespace {

// Runs the script in a fresh directory; returns its standard output, failing the test on any error.
struct ScriptRun {
    test::TempDir dir;
    test::ProcessResult result;
    std::string File(const std::string& name) const { return test::ReadFile(dir.File(name)); }
};

std::unique_ptr<ScriptRun> RunScript(const std::string& script) {
    auto run = std::make_unique<ScriptRun>();
    test::WriteFile(run->dir.File("script.tcl"), script);
    run->result = test::RunSolverProgram({"script.tcl"}, run->dir.Path());
    EXPECT_EQ(run->result.exit_status, 0) << run->result.standard_error;
    return run;
}

std::vector<double> Numbers(const std::string& text) {
    std::istringstream stream(text);
    std::vector<double> values;
    std::string word;
    while (stream >> word) values.push_back(std::stod(word));
    return values;
}

std::vector<std::vector<double>> Lines(const std::string& text, char separator = ' ') {
    std::vector<std::vector<double>> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        for (char& c : line) {
            if (c == separator) c = ' ';
        }
        lines.push_back(Numbers(line));
    }
    return lines;
}

// A clamped cantilever strip: block2D 4 x 1 of 100 x 100 cells along x, clamped along x = 0 by fixX.
// Nodes 1..5 along y = 0 and 6..10 along y = 100; the tip nodes are 5 and 10.
const std::string kCantilever =
    "model basic -ndm 3 -ndf 6\n"
    "section ElasticMembranePlateSection 1 32500 0.2 25\n"
    "block2D 4 1 1 1 ShellMITC4 1 {1 0 0 0 2 400 0 0 3 400 100 0 4 0 100 0}\n"
    "fixX 0 1 1 1 1 1 1\n"
    "proc solve {} {\n"
    " system BandGeneral; numberer RCM; constraints Plain; test NormDispIncr 1e-12 10; algorithm Newton\n"
    " integrator LoadControl 1; analysis Static\n"
    "}\n";

TEST(TimeSeriesFactors, AsWorkedOutByHand) {
    TimeSeries linear;
    linear.factor = 2.0;
    EXPECT_EQ(linear.Factor(3.0), 6.0);
    TimeSeries constant = TimeSeries::Constant;
    constant.factor = 0.5;
    EXPECT_EQ(constant.Factor(-7.0), 0.5);

    TimeSeries steps;
    steps.kind = TimeSeriesKind::Path;
    steps.dt = 0.5;
    steps.values = {0.0, 1.0, 3.0};
    steps.factor = 2.0;
    EXPECT_DOUBLE_EQ(steps.Factor(0.25), 1.0);   // halfway from 0 to 1, times 2
    EXPECT_DOUBLE_EQ(steps.Factor(0.75), 4.0);   // halfway from 1 to 3, times 2
    EXPECT_EQ(steps.Factor(-0.1), 0.0);          // before the path
    EXPECT_EQ(steps.Factor(1.0), 0.0);           // OpenSees: the last point itself is past the path
    EXPECT_EQ(steps.Factor(5.0), 0.0);
    steps.use_last = true;
    EXPECT_EQ(steps.Factor(1.0), 6.0);
    EXPECT_EQ(steps.Factor(5.0), 6.0);
    steps.start_time = 1.0;
    EXPECT_DOUBLE_EQ(steps.Factor(1.25), 1.0);
    EXPECT_EQ(steps.Factor(0.9), 0.0);

    TimeSeries listed;
    listed.kind = TimeSeriesKind::Path;
    listed.times = {0.0, 1.0, 3.0};
    listed.values = {0.0, 2.0, -2.0};
    EXPECT_DOUBLE_EQ(listed.Factor(0.5), 1.0);
    EXPECT_DOUBLE_EQ(listed.Factor(2.0), 0.0);
    EXPECT_DOUBLE_EQ(listed.Factor(2.5), -1.0);
    EXPECT_EQ(listed.Factor(3.0), -2.0);
    EXPECT_EQ(listed.Factor(4.0), 0.0);
    EXPECT_EQ(listed.Factor(-1.0), 0.0);
    listed.use_last = true;
    EXPECT_EQ(listed.Factor(4.0), -2.0);
}

// The pattern's factor follows its series at every step; the displacement follows the factor.
TEST(LanguageResults, PathSeriesDrivesThePatternStepByStep) {
    const auto run = RunScript(kCantilever +
                               "timeSeries Path 7 -dt 1 -values {0 1 -2 0.5} -factor 2\n"
                               "pattern Plain 1 7 { load 5 0 0 -500 0 0 0; load 10 0 0 -500 0 0 0 }\n"
                               "pattern Plain 2 {Path -time {0 1.5 3} -values {0 3 0}} -fact 0.5 {}\n"
                               "solve\n"
                               "for {set i 0} {$i < 4} {incr i} {\n"
                               " analyze 1\n"
                               " puts \"[getTime] [getLoadFactor 1] [getLoadFactor 2] [nodeDisp 5 3]\"\n"
                               "}\n");
    const std::vector<std::vector<double>> lines = Lines(run->result.standard_output);
    ASSERT_EQ(lines.size(), 4u) << run->result.standard_output;
    // 2 x {1, -2}; at time 3 OpenSees's equal-step path is already past its end (no -useLast): 0.
    const std::array<double, 4> factor1{2.0, -4.0, 0.0, 0.0};
    const std::array<double, 4> factor2{1.0, 0.5 * 2.0, 0.0, 0.0};  // 0.5 x {2, 2, 0}, then past the times
    const double unit = lines[0][3] / factor1[0];
    EXPECT_LT(unit, 0.0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(lines[i][0], static_cast<double>(i + 1));
        EXPECT_DOUBLE_EQ(lines[i][1], factor1[i]) << "step " << i + 1;
        EXPECT_DOUBLE_EQ(lines[i][2], factor2[i]) << "step " << i + 1;
        EXPECT_NEAR(lines[i][3], factor1[i] * unit, 1e-9 * std::abs(unit)) << "step " << i + 1;
    }
}

// loadConst keeps the first pattern at its factor; "-time 0" restarts the time for the second one.
TEST(LanguageResults, LoadConstThenASecondPatternSuperposes) {
    const auto run = RunScript(kCantilever +
                               "pattern Plain 1 Linear { load 5 0 0 -500 0 0 0; load 10 0 0 -500 0 0 0 }\n"
                               "solve\nanalyze 1\n"
                               "puts \"[getTime] [getLoadFactor 1] [nodeDisp 5 3]\"\n"
                               "loadConst -time 0.0\n"
                               "puts \"[getTime] [getLoadFactor 1]\"\n"
                               "timeSeries Linear 2 -factor 2.0\n"
                               "pattern Plain 2 2 { load 5 0 0 -500 0 0 0 -const; load 10 0 0 -500 0 0 0 }\n"
                               "integrator LoadControl 0.25\n"
                               "analyze 2\n"
                               "puts \"[getTime] [getLoadFactor 1] [getLoadFactor 2] [nodeDisp 5 3] [nodeDisp 10 3]\"\n");
    const std::vector<std::vector<double>> lines = Lines(run->result.standard_output);
    ASSERT_EQ(lines.size(), 3u) << run->result.standard_output;
    EXPECT_EQ(lines[0][0], 1.0);
    EXPECT_EQ(lines[0][1], 1.0);
    const double first = lines[0][2];
    EXPECT_EQ(lines[1], (std::vector<double>{0.0, 1.0}));
    // Time 0.5: pattern 1 stays at 1, pattern 2's series gives 2 x 0.5 = 1; node 5's share of
    // pattern 2 is -const (factor 1 whatever the series), so the tip carries the first load twice.
    EXPECT_EQ(lines[2][0], 0.5);
    EXPECT_EQ(lines[2][1], 1.0);
    EXPECT_EQ(lines[2][2], 1.0);
    EXPECT_NEAR(lines[2][3], 2.0 * first, 1e-9 * std::abs(first));
    EXPECT_NEAR(lines[2][4], 2.0 * first, 1e-9 * std::abs(first));
}

TEST(LanguageResults, Block2DNumbersNodesAlongTheFirstSideThenUp) {
    const auto run = RunScript(
        "model basic -ndm 3 -ndf 6\nsection ElasticMembranePlateSection 1 1000 0.2 1\n"
        "block2D 3 2 10 100 ShellMITC4 1 {1 0 0 0 2 30 0 0 3 30 20 0 4 0 20 0}\n"
        "puts [getNodeTags]\nputs [getEleTags]\n"
        "foreach n [getNodeTags] { puts \"$n [nodeCoord $n]\" }\n"
        "foreach e [getEleTags] { puts \"$e [eleNodes $e]\" }\n"
        "block2D 4 1 50 200 ShellMITC4 1 {1 0 0 0 2 30 0 0 3 30 20 0 4 0 20 0 5 15 -3 0}\n"
        "puts \"[nodeCoord 51] [nodeCoord 52] [nodeCoord 56]\"\n");
    const std::vector<std::vector<double>> lines = Lines(run->result.standard_output);
    ASSERT_EQ(lines.size(), 2u + 12u + 6u + 1u) << run->result.standard_output;
    EXPECT_EQ(lines[0], (std::vector<double>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(lines[1], (std::vector<double>{100, 101, 102, 103, 104, 105}));
    for (int j = 0; j <= 2; ++j) {
        for (int i = 0; i <= 3; ++i) {
            const auto& line = lines[2 + static_cast<std::size_t>(i) + 4 * static_cast<std::size_t>(j)];
            EXPECT_EQ(line[0], 10 + i + 4 * j);
            EXPECT_NEAR(line[1], 10.0 * i, 1e-12);
            EXPECT_NEAR(line[2], 10.0 * j, 1e-12);
            EXPECT_EQ(line[3], 0.0);
        }
    }
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            const double first = 10 + i + 4 * j;
            EXPECT_EQ(lines[14 + static_cast<std::size_t>(i) + 3 * static_cast<std::size_t>(j)],
                      (std::vector<double>{100.0 + i + 3 * j, first, first + 1, first + 5, first + 4}));
        }
    }
    // Quadratic along the curved side: at a quarter (xi = -1/2) the weights of corner 1, mid-side 5 and
    // corner 2 are 3/8, 3/4 and -1/8; at the middle it is point 5 itself; the top side stays straight.
    EXPECT_NEAR(lines[20][0], 3.0 / 8 * 0 + 3.0 / 4 * 15 - 1.0 / 8 * 30, 1e-12);
    EXPECT_NEAR(lines[20][1], 3.0 / 4 * -3, 1e-12);
    EXPECT_NEAR(lines[20][3], 15.0, 1e-12);
    EXPECT_NEAR(lines[20][4], -3.0, 1e-12);
    EXPECT_NEAR(lines[20][6], 7.5, 1e-12);
    EXPECT_NEAR(lines[20][7], 20.0, 1e-12);
}

// fixX takes every node within the tolerance of the coordinate, and only those.
TEST(LanguageResults, FixAtCoordinateHonoursItsTolerance) {
    const std::string model =
        "model basic -ndm 3 -ndf 6\nsection ElasticMembranePlateSection 1 32500 0.2 25\n"
        "node 1 0 0 0\nnode 2 100 0 0\nnode 3 100 100 0\nnode 4 0.004 100 0\n"
        "element ShellMITC4 1 1 2 3 4 1\n"
        "pattern Plain 1 Linear { load 2 0 0 -10 0 0 0; load 3 0 0 -10 0 0 0 }\n"
        "system BandGeneral; test NormDispIncr 1e-12 10; algorithm Newton; integrator LoadControl 1; analysis Static\n";
    const auto loose = RunScript(model + "fixX 0 1 1 1 1 1 1 -tol 0.01\nfix 1 0 0 0 0 0 0\nanalyze 1\n"
                                         "puts \"[nodeDisp 4 3] [nodeDisp 1 3] [nodeDisp 3 3]\"\n");
    const std::vector<double> held = Numbers(loose->result.standard_output);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0], 0.0);
    EXPECT_EQ(held[1], 0.0);
    EXPECT_LT(held[2], 0.0);
    // Without the tolerance node 4 (at x = 0.004) is not clamped; node 1 alone holds the plate
    // against bending about its diagonal only weakly, so node 4 moves.
    const auto strict = RunScript(model + "fixX 0 1 1 1 1 1 1\nfixY 100 0 0 1 0 0 0\nanalyze 1\n"
                                          "puts \"[nodeDisp 4 1] [nodeDisp 4 3] [nodeDisp 3 3]\"\n");
    const std::vector<double> free = Numbers(strict->result.standard_output);
    ASSERT_EQ(free.size(), 3u);
    EXPECT_NE(free[0], 0.0) << "node 4 must not be clamped";
    EXPECT_EQ(free[1], 0.0) << "fixY 100 holds node 4's uz";
    EXPECT_EQ(free[2], 0.0) << "fixY 100 holds node 3's uz";
}

// Each element's forces balance (forces and moments about the origin); at the tip they carry the
// loads and at the clamp they equal the reactions, which nodeReaction reports only after reactions.
TEST(LanguageResults, ElementForcesAreInEquilibriumWithLoadsAndReactions) {
    const auto run = RunScript(kCantilever +
                               "pattern Plain 1 Linear { load 5 0 0 -300 0 0 0; load 10 20 0 -700 0 0 50 }\n"
                               "recorder Element -file forces.out -precision 15 -eleRange 1 4 forces\n"
                               "solve\nanalyze 1\n"
                               "puts \"[nodeReaction 1 3] [nodeReaction 6 3]\"\n"
                               "reactions\n"
                               "puts \"[nodeReaction 1] [nodeReaction 6]\"\n"
                               "puts [eleForce 4]\nputs [eleResponse 1 forces]\n");
    const std::vector<std::vector<double>> out = Lines(run->result.standard_output);
    ASSERT_EQ(out.size(), 4u) << run->result.standard_output;
    EXPECT_EQ(out[0], (std::vector<double>{0.0, 0.0})) << "nodeReaction before reactions is zero, as in OpenSees";
    const std::vector<std::vector<double>> recorded = Lines(run->File("forces.out"));
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(recorded[0].size(), 4u * 24u);
    const auto node_position = [](int element, int corner) {
        // Element e (1..4) has nodes e, e+1, e+6, e+5 at x = 100 (e - 1) ...; y 0 or 100.
        const std::array<int, 4> dx{0, 1, 1, 0};
        const std::array<int, 4> dy{0, 0, 1, 1};
        return Eigen::Vector3d(100.0 * (element - 1 + dx[static_cast<std::size_t>(corner)]),
                               100.0 * dy[static_cast<std::size_t>(corner)], 0.0);
    };
    for (int e = 0; e < 4; ++e) {
        Eigen::Vector3d force = Eigen::Vector3d::Zero();
        Eigen::Vector3d moment = Eigen::Vector3d::Zero();
        for (int c = 0; c < 4; ++c) {
            const double* f = &recorded[0][24 * static_cast<std::size_t>(e) + 6 * static_cast<std::size_t>(c)];
            const Eigen::Vector3d fc(f[0], f[1], f[2]);
            force += fc;
            moment += node_position(e + 1, c).cross(fc) + Eigen::Vector3d(f[3], f[4], f[5]);
        }
        EXPECT_LT(force.norm(), 1e-6) << "element " << e + 1;
        EXPECT_LT(moment.norm(), 1e-4) << "element " << e + 1;
    }
    // Element 4's nodes are 4, 5, 10, 9: at 5 and 10 it carries the tip loads (the recorder's
    // figures are written to 6 digits, eleForce gives them in full).
    const std::vector<double>& tip = out[2];
    ASSERT_EQ(tip.size(), 24u);
    EXPECT_NEAR(tip[6 + 2], -300.0, 1e-6);
    EXPECT_NEAR(tip[12 + 0], 20.0, 1e-6);
    EXPECT_NEAR(tip[12 + 2], -700.0, 1e-6);
    EXPECT_NEAR(tip[12 + 5], 50.0, 1e-6);
    // Element 1's nodes 1 and 6 are clamped: its forces there are the reactions.
    const std::vector<double>& clamp = out[3];
    const std::vector<double>& reactions = out[1];
    ASSERT_EQ(reactions.size(), 12u);
    for (int d = 0; d < 6; ++d) {
        EXPECT_NEAR(clamp[static_cast<std::size_t>(d)], reactions[static_cast<std::size_t>(d)], 1e-6) << "node 1 DOF " << d + 1;
        EXPECT_NEAR(clamp[static_cast<std::size_t>(18 + d)], reactions[static_cast<std::size_t>(6 + d)], 1e-6) << "node 6 DOF " << d + 1;
    }
    EXPECT_NEAR(reactions[2] + reactions[8], 1000.0, 1e-6) << "vertical reactions carry the loads";
    EXPECT_NEAR(reactions[0] + reactions[6], -20.0, 1e-6);
}

// incrDisp is each step's change, unbalance the applied load, record one more line, CSV commas,
// and the envelope the extremes with their times.
TEST(LanguageResults, RecorderResponsesAndEnvelope) {
    const auto run = RunScript(kCantilever +
                               "timeSeries Path 3 -time {0 1 2 3} -values {0 1 -2 0.5}\n"
                               "pattern Plain 1 3 { load 5 0 0 -500 0 0 0; load 10 0 0 -500 0 0 0 }\n"
                               "recorder Node -file disp.out -time -node 5 -dof 3 disp\n"
                               "recorder Node -fileCSV incr.csv -closeOnWrite -node 5 -dof 3 incrDisp\n"
                               "recorder Node -file unbalance.out -time -node 5 10 -dof 3 unbalance\n"
                               "recorder EnvelopeNode -file envelope.out -time -node 5 -dof 1 3 disp\n"
                               "solve\nanalyze 3\nrecord\n");
    const std::vector<std::vector<double>> disp = Lines(run->File("disp.out"));
    ASSERT_EQ(disp.size(), 4u) << "three steps and one record";
    const double unit = disp[0][1];  // factor 1 at time 1
    const std::array<double, 3> factors{1.0, -2.0, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(disp[i][0], static_cast<double>(i + 1));
        EXPECT_NEAR(disp[i][1], factors[i] * unit, 1e-5 * std::abs(unit));
    }
    EXPECT_EQ(disp[3], disp[2]) << "record writes the present state again";
    const std::string incr_text = run->File("incr.csv");
    EXPECT_EQ(incr_text.find(' '), std::string::npos);
    const std::vector<std::vector<double>> incr = Lines(incr_text, ',');
    ASSERT_EQ(incr.size(), 4u);
    EXPECT_NEAR(incr[0][0], unit, 1e-5 * std::abs(unit));
    EXPECT_NEAR(incr[1][0], -3.0 * unit, 1e-5 * std::abs(unit));
    EXPECT_NEAR(incr[2][0], 2.5 * unit, 1e-5 * std::abs(unit));
    EXPECT_EQ(incr[3][0], 0.0);
    EXPECT_EQ(Lines(run->File("unbalance.out"))[1], (std::vector<double>{2.0, 1000.0, 1000.0}));
    const std::vector<std::vector<double>> envelope = Lines(run->File("envelope.out"));
    ASSERT_EQ(envelope.size(), 3u);
    // Columns: time and value of ux, time and value of uz. The tip goes down (unit < 0) at factor 1.
    EXPECT_EQ(envelope[0][2], 1.0);
    EXPECT_NEAR(envelope[0][3], unit, 1e-5 * std::abs(unit));
    EXPECT_EQ(envelope[1][2], 2.0);
    EXPECT_NEAR(envelope[1][3], -2.0 * unit, 1e-5 * std::abs(unit));
    EXPECT_EQ(envelope[2][2], 2.0);
    EXPECT_NEAR(envelope[2][3], -2.0 * unit, 1e-5 * std::abs(unit));
}

// remove, reset, wipeAnalysis, setNodeCoord and mass act on the model as stated.
TEST(LanguageResults, ModelEditingCommands) {
    const auto run = RunScript(kCantilever +
                               "node 99 7 8 9\nsetNodeCoord 99 2 -4.5\nputs [nodeCoord 99]\n"
                               "mass 99 1 2 3 4 5 6\nprint -node 99\n"
                               "pattern Plain 1 Linear { load 5 0 0 -500 0 0 0 }\n"
                               "pattern Plain 2 Linear { load 10 0 0 -500 0 0 0 }\n"
                               "solve\nanalyze 1\nset both [nodeDisp 10 3]\n"
                               "reset\nputs \"[getTime] [nodeDisp 10 3]\"\n"
                               "remove loadPattern 2\nanalyze 1\nset one [nodeDisp 10 3]\nset own [nodeDisp 5 3]\n"
                               "reset\nremove loadPattern 1\nremove sp 1 3\nremove sp 6 3\n"
                               "pattern Plain 3 Linear { sp 1 3 0.5; sp 6 3 0.5 }\nanalyze 1\n"
                               "puts \"[expr {($one + $own) / $both}] [nodeDisp 5 3] [nodeDisp 10 3]\"\n"
                               "wipeAnalysis\nif {[catch {analyze 1} message]} { puts $message }\n");
    const std::string& out = run->result.standard_output;
    const std::vector<std::string> lines = [&out] {
        std::vector<std::string> split;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);) split.push_back(line);
        return split;
    }();
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_EQ(Numbers(lines[0]), (std::vector<double>{7.0, -4.5, 9.0}));
    EXPECT_EQ(Numbers(lines[1]), (std::vector<double>{0.0, 0.0}));
    const std::vector<double> last = Numbers(lines[2]);
    // The strip is symmetric about y = 50: node 10's deflection under node 10's load equals node 5's
    // under node 5's, so by superposition both loads give node 10 the sum of node 5's and node 10's
    // deflections under node 5's load alone.
    EXPECT_NEAR(last[0], 1.0, 1e-9);
    // The clamp's uz freed and lifted by 0.5 at both root nodes: the strip rises as a rigid body.
    EXPECT_NEAR(last[1], 0.5, 1e-9);
    EXPECT_NEAR(last[2], 0.5, 1e-9);
    EXPECT_EQ(lines[3], "analyze: no analysis defined yet: give analysis Static first");
    EXPECT_NE(run->result.standard_error.find("Node: 99"), std::string::npos);
    EXPECT_NE(run->result.standard_error.find("Mass: 1 2 3 4 5 6"), std::string::npos) << run->result.standard_error;
}

// recorder returns OpenSees's recorder tags (0, 1, ... on through wipe); remove recorder ends one,
// remove recorders all, each file complete and not written again.
TEST(LanguageResults, RecorderTagsAndRemovingRecorders) {
    const auto run = RunScript(kCantilever +
                               "pattern Plain 1 Linear { load 5 0 0 -500 0 0 0; load 10 0 0 -500 0 0 0 }\n"
                               "puts [recorder Node -file a.out -node 5 -dof 3 disp]\n"
                               "puts [recorder EnvelopeNode -file b.out -node 5 -dof 3 disp]\n"
                               "puts [recorder Element -file c.out -ele 4 forces]\n"
                               "solve\nintegrator LoadControl 0.5\nanalyze 1\n"
                               "remove recorder 1\nanalyze 1\n"
                               "remove recorders\nanalyze 1\n"
                               "puts [catch {remove recorder 0} message]\nputs $message\n"
                               "puts [recorder Node -file a.out -node 5 -dof 3 disp]\n"
                               "wipe\nmodel basic -ndm 3 -ndf 6\nnode 1 0 0 0\n"
                               "puts [recorder Node -file d.out -node 1 -dof 1 disp]\n");
    EXPECT_EQ(run->result.standard_output,
              "0\n1\n2\n1\nremove: there is no recorder with tag 0\n3\n4\n");
    // a.out was recorded by tag 0 at steps 1 and 2, then emptied again by tag 3, which never recorded.
    EXPECT_EQ(run->File("a.out"), "");
    const std::vector<std::vector<double>> envelope = Lines(run->File("b.out"));
    ASSERT_EQ(envelope.size(), 3u) << "the envelope of step 1 alone, written when it was removed";
    const std::vector<std::vector<double>> forces = Lines(run->File("c.out"));
    EXPECT_EQ(forces.size(), 2u) << "steps 1 and 2; removed before step 3";
    EXPECT_NEAR(envelope[2][0], -envelope[0][0], 1e-12);
    EXPECT_LT(envelope[0][0], 0.0);
}

// print with a file name appends its listing there, not to standard error; -node and -ele pick.
TEST(LanguageResults, PrintAppendsTheChosenPartsToTheFile) {
    const auto run = RunScript(kCantilever + "print listing.txt -node 5\nprint -file listing.txt -ele 1\n");
    const std::string listing = run->File("listing.txt");
    const std::size_t node = listing.find("Node: 5");
    const std::size_t element = listing.find("Element: 1 type: ShellMITC4");
    ASSERT_NE(node, std::string::npos) << listing;
    ASSERT_NE(element, std::string::npos) << listing;
    EXPECT_LT(node, element);
    EXPECT_EQ(listing.find("Node: 4"), std::string::npos) << "only the node asked for";
    EXPECT_EQ(listing.find("Element: 2"), std::string::npos) << "only the element asked for";
    EXPECT_NE(listing.find("Nodes: 1 2 7 6"), std::string::npos) << listing;
    EXPECT_EQ(run->result.standard_error.find("Node: 5"), std::string::npos);
}

// logFile copies the messages from then on; -noEcho keeps them off standard error.
TEST(LanguageResults, LogFileCopiesTheMessages) {
    const auto run = RunScript(kCantilever + "logFile run.log -noEcho\nprint -node 5\nlogFile run.log -append\nprint -node 10\n");
    const std::string log = run->File("run.log");
    EXPECT_NE(log.find("Node: 5"), std::string::npos) << log;
    EXPECT_NE(log.find("Node: 10"), std::string::npos) << log;
    EXPECT_EQ(run->result.standard_error.find("Node: 5"), std::string::npos);
    EXPECT_NE(run->result.standard_error.find("Node: 10"), std::string::npos);
}

}  // namespace
}  // namespace fem
