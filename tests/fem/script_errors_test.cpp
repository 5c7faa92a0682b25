// Bad input stops the script with a Tcl error naming the command, the argument and what was expected;
// nothing is computed from it and the program exits non-zero.
#include <gtest/gtest.h>

#include <filesystem>

#include "fem_test_support.h"

namespace fem {
namespace {

// A small valid model; each case appends one bad line after it and an analysis after that.
const std::string kPrelude =
    "model basic -ndm 3 -ndf 6\n"
    "node 1 0 0 0\nnode 2 10 0 0\nnode 3 10 10 0\nnode 4 0 10 0\nnode 5 5 0 0\n"
    "fix 1 1 1 1 1 1 1\nfix 4 1 1 1 1 1 1\n"
    "nDMaterial ElasticIsotropic 1 1000 0.2\n"
    "nDMaterial PlateFiber 2 1\n"
    "section PlateFiber 3 2 1.0\n"
    "element ShellMITC4 1 1 2 3 4 3\n"
    "recorder Node -file out.txt -time -node 2 3 -dof 1 2 3 disp\n";
// Line of the script on which every bad input lands. The prelude has 13 newlines: one for the
// model, five nodes, two fixes, two materials, and one each for section, element and recorder.
// Adding or removing a prelude line means changing this number too, or the line check fails for
// all cases.
constexpr int kBadLine = 14;
// Follows the bad line in every script, starting with a pattern and ending in analyze. Since it
// comes later, no analysis and no pattern exist yet when the bad line runs, which the cases for a
// bare analyze, load and sp depend on.
const std::string kAnalysis =
    "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n}\n"
    "constraints Plain\nnumberer Plain\nsystem BandGeneral\ntest EnergyIncr 1e-6 20\nalgorithm Newton\n"
    "integrator LoadControl 1\nanalysis Static\nanalyze 1\n";

// One case of the table below. Both members point to string literals, which live as long as the
// program, so copying a case copies only pointers.
struct BadInput {
    const char* line;
    // Searched for anywhere in the standard error text, so it may stop early where the rest of the
    // message is long. It should still hold the command's name and the offending value, or an
    // unrelated error could satisfy the case.
    const char* expected;  // part of the message
};

// Runs the solver once for each case and looks at four things: exit status 1, the expected
// message, the script line number and an empty recorder file. Argument numbers in the messages
// count the words after the command's name: in "node 6 1.0 abc 0" the tag is argument 1 and abc is
// argument 3. The wrong-number messages count the same way, so "node 6 1.0 2.0" has 3.
TEST(ScriptErrors, BadInputIsATclErrorNamingCommandAndArgument) {
    // The cases lean on what the prelude defines: nodes 1 to 5, materials 1 and 2, section 3,
    // element 1 and the recorder on out.txt. Tags meant to be missing, such as 9 or 99, must stay
    // unused there. Geometry counts too: node 5 lies midway between nodes 1 and 2, so corners 1 5
    // 2 4 have three points on one line, while 1 3 2 4 cross over each other. Node 5 belongs to no
    // element, which lets setNodeCoord reach its check of the direction; node 2 is stopped earlier
    // by element 1.
    const std::vector<BadInput> cases{
        {"frobnicate 1 2", "invalid command name \"frobnicate\""},
        {"model basic -ndm 2 -ndf 3", "model: only three-dimensional models with six DOFs per node"},
        {"model basic -ndm 3 -ndf 3", "model: only three-dimensional models"},
        {"model basic -nodes 3", "model: unknown option \"-nodes\""},
        {"node 6 1.0 abc 0", "node: argument 3 (y coordinate): expected a number but got \"abc\""},
        {"node 6 1.0 2.0", "node: wrong number of arguments (3), expected: node tag x y z"},
        {"node x 1 2 3", "node: argument 1 (node tag): expected an integer but got \"x\""},
        {"node 7 1 2 Inf", "node: argument 4 (z coordinate): expected a number but got \"Inf\""},
        {"node 2 1 2 3", "node: node tag 2 is already used by another node"},
        {"fix 9 1 1 1 1 1 1", "fix: there is no node with tag 9"},
        {"fix 2 1 1 1 1 1 2", "fix: argument 7 (fixity of DOF 6): expected 0 or 1 but got 2"},
        {"fix 2 1 1 1", "fix: wrong number of arguments (4)"},
        {"nDMaterial Steel01 7 1 2", "nDMaterial: unknown material type \"Steel01\""},
        {"nDMaterial ElasticIsotropic 7 1000 0.5", "nDMaterial: Poisson's ratio nu must lie between -1 and 0.5"},
        {"nDMaterial ElasticIsotropic 7 -5 0.2", "nDMaterial: Young's modulus E must be positive, got -5"},
        {"nDMaterial ElasticIsotropic 1 1000 0.2", "nDMaterial: material tag 1 is already used"},
        {"nDMaterial PlateFiber 8 99", "nDMaterial: there is no nDMaterial with tag 99"},
        {"nDMaterial PlateFiber 8 2", "nDMaterial: material 2 is already a PlateFiber material"},
        {"section PlateFiber 9 2 0", "section: thickness h must be positive, got 0"},
        {"section PlateFiber 9 2 -250", "section: thickness h must be positive, got -250"},
        {"section PlateFiber 9 42 1", "section: there is no nDMaterial with tag 42"},
        {"section Fiber 9 2 1", "section: unknown section type \"Fiber\""},
        {"element ShellMITC4 2 1 2 2 4 3", "element: element 2: node 2 is given twice"},
        {"element ShellMITC4 2 1 5 2 4 3", "element: element 2 (nodes 1 5 2 4): the four nodes do not form a proper quadrilateral"},
        {"element ShellMITC4 2 1 3 2 4 3", "element: element 2 (nodes 1 3 2 4)"},
        {"element ShellMITC4 2 1 2 3 77 3", "element: there is no node with tag 77"},
        {"element ShellMITC4 2 1 2 3 4 66", "element: there is no section with tag 66"},
        {"element ShellMITC4 1 1 2 3 4 3", "element: element tag 1 is already used by another element"},
        {"element ShellMITC4 2 1 2 3", "element: wrong number of arguments (5)"},
        {"element Truss 2 1 2 3", "element: unknown element type \"Truss\""},
        {"recorder Node -file out2.txt -node 2 -dof 1 vel", "recorder: unknown response \"vel\""},
        {"recorder Node -file out2.txt -nodes 2 -dof 1 disp", "recorder: unknown option \"-nodes\""},
        {"recorder Node -file out2.txt -node 2 -dof 7 disp", "recorder: -dof 7: a DOF is 1 to 6"},
        {"recorder Node -file out2.txt -node 12 -dof 1 disp", "recorder: there is no node with tag 12"},
        {"recorder Node -file no/such/dir/out.txt -node 2 -dof 1 disp", "recorder: cannot create file \"no/such/dir/out.txt\""},
        {"recorder Node -node 2 -dof 1 disp", "recorder: -file is missing"},
        {"recorder Node -file out.txt -node 2 -dof 1 disp",
         "recorder: -file \"out.txt\": another recorder already writes to this file; give each recorder a file of its own"},
        {"recorder Node -file ./out.txt -node 2 -dof 1 disp",
         R"(recorder: -file "./out.txt": another recorder already writes to this file (named "out.txt" there))"},
        {"recorder Node -file no/such/../../out.txt -node 2 -dof 1 disp",
         "recorder: -file \"no/such/../../out.txt\": another recorder already writes to this file"},
        {"file link -symbolic alias.txt out.txt; recorder Node -file alias.txt -node 2 -dof 1 disp",
         R"(recorder: -file "alias.txt": another recorder already writes to this file (named "out.txt" there))"},
        {"file link -hard hard.txt out.txt; recorder Node -file hard.txt -node 2 -dof 1 disp",
         R"(recorder: -file "hard.txt": another recorder already writes to this file (named "out.txt" there))"},
        {"load 3 0 0 -1 0 0 0", "load: must be used inside the body of a pattern"},
        {"pattern Plain 1 Linear { load 3 0 0 -1 }", "load: wrong number of arguments (4)"},
        {"pattern Plain 1 Linear { load 30 0 0 -1 0 0 0 }", "load: there is no node with tag 30"},
        {"pattern Plain 1 Sine { }", "pattern: argument 3 (time series): unknown time series type \"Sine\", expected Linear, Constant or Path"},
        {"test EnergyIncr abc 20", "test: argument 2 (tolerance): expected a number but got \"abc\""},
        {"test Fancy 1e-6 20", "test: argument 1 (convergence test): \"Fancy\" is not available"},
        {"system Mumps", "system: argument 1 (system of equations): \"Mumps\" is not available"},
        {"integrator Newmark 0.5 0.25", "integrator: argument 1 (integrator): \"Newmark\" is not available"},
        {"analysis Transient", "analysis: argument 1 (analysis type): \"Transient\" is not available"},
        {"analyze 1", "analyze: no analysis defined yet"},
        {"algorithm Broyden", "algorithm: argument 1 (solution algorithm): \"Broyden\" is not available"},
        {"timeSeries Sine 5 1.0", "timeSeries: unknown time series type \"Sine\", expected Linear, Constant or Path"},
        {"timeSeries Linear x", "timeSeries: argument 2 (time series tag): expected an integer but got \"x\""},
        {"timeSeries Linear 5 -factor x", "timeSeries: factor after -factor: expected a number but got \"x\""},
        {"timeSeries Linear 5 -scale 2", "timeSeries: unknown option \"-scale\" of a Linear series, expected -factor f"},
        {"timeSeries Path 5 -dt 1", "timeSeries: a Path series needs its values: -values {...} or -filePath file"},
        {"timeSeries Path 5 -values {0 1}", "timeSeries: a Path series needs -dt (equal steps) or -time (listed times)"},
        {"timeSeries Path 5 -dt 0 -values {0 1}", "timeSeries: time step after -dt: expected a positive number"},
        {"timeSeries Path 5 -time {0 1} -values {1}", "timeSeries: a Path series needs as many times as values, got 2 times and 1 values"},
        {"timeSeries Path 5 -time {1 0} -values {1 2}", "timeSeries: the times of a Path series must increase"},
        {"timeSeries Path 5 -dt 1 -values {0 x}", "timeSeries: values after -values: expected numbers but got \"x\""},
        {"timeSeries Path 5 -dt 1 -filePath none.txt", "timeSeries: -filePath \"none.txt\": cannot open the file"},
        {"pattern Plain 2 99 { }", "pattern: argument 3 (time series): there is no time series with tag 99"},
        {"pattern Plain 2 \"Linear -factor\" { }", "pattern: argument 3 (time series): factor after -factor is missing"},
        {"pattern Plain 2 Linear -fact x { }", "pattern: argument 5 (factor after -fact): expected a number but got \"x\""},
        {"pattern Plain 2 Linear -scale 2 { }", "pattern: unknown option \"-scale\""},
        {"pattern UniformExcitation 2 1 -accel 1", "pattern: unknown pattern type \"UniformExcitation\""},
        {"load 3 0 0 -1 0 0 0 -pattern 9", "load: there is no load pattern with tag 9"},
        {"load 3 0 0 -1 0 0 0 -bogus", "load: unknown option \"-bogus\""},
        {"sp 3 3 0.1", "sp: must be used inside the body of a pattern"},
        {"sp 3 3 0.1 -pattern 9", "sp: there is no load pattern with tag 9"},
        {"loadConst -time", "loadConst: wrong number of arguments (1), expected: loadConst ?-time pseudoTime?"},
        {"loadConst -tim 1", "loadConst: unknown option \"-tim\""},
        {"setTime abc", "setTime: argument 1 (pseudo-time): expected a number but got \"abc\""},
        {"getLoadFactor 9", "getLoadFactor: there is no load pattern with tag 9"},
        {"remove loadPattern 9", "remove: there is no load pattern with tag 9"},
        {"remove element 1", "remove: cannot remove \"element\""},
        {"remove sp 2 7", "remove: argument 3 (DOF): expected 1 to 6 but got 7"},
        {"fixX 0 1 1 1", "fixX: wrong number of arguments (4), expected: fixX coordinate c1 c2 c3 c4 c5 c6 ?-tol tolerance?"},
        {"fixY 0 1 1 1 1 1 1 -tol -1", "fixY: argument 9 (tolerance after -tol): must not be negative"},
        {"fixZ 0 1 1 1 1 1 1 -tolerance 1", "fixZ: unknown option \"-tolerance\""},
        {"fixX 0 1 1 1 1 1 3", "fixX: argument 7 (fixity of DOF 6): expected 0 or 1 but got 3"},
        {"equalDOF 2 2 1", "equalDOF: node 2 cannot be tied to itself"},
        {"equalDOF 2 3 7", "equalDOF: argument 3 (DOF): expected 1 to 6 but got 7"},
        {"equalDOF 2 3 1 1", "equalDOF: DOF 1 is given twice"},
        {"equalDOF 2 30 1", "equalDOF: there is no node with tag 30"},
        {"equalDOF 2 3", "equalDOF: wrong number of arguments (2)"},
        {"mass 2 1 1 1", "mass: wrong number of arguments (4), expected: mass nodeTag m1 m2 m3 m4 m5 m6"},
        {"mass 2 -1 0 0 0 0 0", "mass: argument 2 (mass of DOF 1): must not be negative"},
        {"node 6 1 2 3 -ndf 3", "node: -ndf 3: every node has six DOFs (-ndf 6)"},
        {"node 6 1 2 3 -mass 1 1", "node: wrong number of arguments (7)"},
        {"node 6 1 2 3 -color red", "node: unknown option \"-color\""},
        {"setNodeCoord 2 1 5", "setNodeCoord: node 2 already belongs to element 1"},
        {"setNodeCoord 5 4 1", "setNodeCoord: argument 2 (coordinate direction): expected 1, 2 or 3 but got 4"},
        {"section ElasticMembranePlateSection 9 1000 0.2", "section: wrong number of arguments (4), expected: section ElasticMembranePlateSection tag E nu h ?rho?"},
        {"section ElasticMembranePlateSection 9 1000 0.2 1 0 5", "section: wrong number of arguments (7)"},
        {"section ElasticMembranePlateSection 9 1000 0.2 1 -5", "section: density rho must not be negative, got -5"},
        {"block2D 2 2 10 10 ShellMITC4 3 {1 0 0 0 2 1 0 0 3 1 1 0}", "block2D: block corner 4 is not given"},
        {"block2D 2 2 1 10 ShellMITC4 3 {1 0 0 0 2 1 0 0 3 1 1 0 4 0 1 0}", "block2D: node tag 1 is already used by another node"},
        {"block2D 0 2 10 10 ShellMITC4 3 {1 0 0 0 2 1 0 0 3 1 1 0 4 0 1 0}", "block2D: the block needs at least one element each way, got 0 by 2"},
        {"block2D 2 2 10 10 ShellMITC4 3 {1 0 0 0 2 1 0 0 3 1 1}", "block2D: argument 7 (block points): expected a list of point number and x y z"},
        {"block2D 2 2 10 10 ShellMITC4 3 {1 0 0 0 2 1 0 0 3 1 1 0 12 0 1 0}", "block2D: block point number \"12\": expected 1 to 9"},
        {"block2D 2 2 10 10 Truss 3 {1 0 0 0 2 1 0 0 3 1 1 0 4 0 1 0}", "element: unknown element type \"Truss\""},
        {"block2D 2 2 10 10 ShellMITC4 3 -numEleNodes 9 {1 0 0 0 2 1 0 0 3 1 1 0 4 0 1 0}", "block2D: -numEleNodes: only four-node elements"},
        {"recorder Element -file f.txt -ele 9 forces", "recorder: there is no element with tag 9"},
        {"recorder Element -file f.txt -ele 1 stresses", "recorder: unknown element response \"stresses\", expected forces"},
        {"recorder Element -ele 1 forces", "recorder: -file is missing"},
        {"recorder Element -file f.txt -eleRange 5 9 forces", "recorder: -eleRange 5 9: there is no element with a tag in this range"},
        {"recorder EnvelopeNode -file e.txt -node 2 -dof 1 vel", "recorder: unknown response \"vel\""},
        {"recorder EnvelopeNode -file out.txt -node 2 -dof 1 disp", "recorder: -file \"out.txt\": another recorder already writes to this file"},
        {"recorder Element -fileCSV out.txt -ele 1 forces", "recorder: -file \"out.txt\": another recorder already writes to this file"},
        {"recorder Drift -file d.txt -iNode 1 -jNode 2", "recorder: unknown recorder type \"Drift\", expected Node, EnvelopeNode or Element"},
        {"nodeCoord 2 4", "nodeCoord: argument 2 (coordinate direction): expected 1 to 3 but got 4"},
        {"eleForce 9", "eleForce: there is no element with tag 9"},
        {"eleForce 1 25", "eleForce: argument 2 (force component): expected 1 to 24 but got 25"},
        {"eleResponse 1 stresses", "eleResponse: unknown element response \"stresses\", expected forces"},
        {"eleNodes 9", "eleNodes: there is no element with tag 9"},
        {"nodeResponse 2 1 2", "nodeResponse: argument 3 (response ID): 2 is not available"},
        {"nodeUnbalance 2 0", "nodeUnbalance: argument 2 (DOF): expected 1 to 6 but got 0"},
        {"logFile no/such/dir/l.txt", "logFile: cannot open the log file \"no/such/dir/l.txt\""},
        {"logFile l.txt -quiet", "logFile: unknown option \"-quiet\""},
        {"print -ele 9", "print: there is no element with tag 9"},
        {"print -node x", "print: argument 2 (tag): expected an integer but got \"x\""},
        {"record 1", "record: wrong number of arguments (1)"},
        // OpenSees commands of what is not available name the reason.
        {"database File results", "database: not available in this solver: database back-ends are not available"},
        {"rayleigh 0 0 0.01 0", "rayleigh: not available in this solver: dynamic analysis is not available"},
        {"uniaxialMaterial Elastic 1 100", "uniaxialMaterial: not available in this solver: only ShellMITC4 elements"},
        {"geomTransf Linear 1 0 0 1", "geomTransf: not available in this solver: only ShellMITC4 elements"},
        {"getNP", "getNP: not available in this solver: parallel processing is not available"},
        {"rigidDiaphragm 3 1 2", "rigidDiaphragm: not available in this solver: only fix, fixX/fixY/fixZ, sp and equalDOF"},
        {"numberer ParallelRCM", "numberer: argument 1 (DOF numberer): \"ParallelRCM\" is not available"},
        {"system Mumps -ICNTL14 50", "system: argument 1 (system of equations): \"Mumps\" is not available"},
        {"integrator Newmark 0.5 0.25", "integrator: argument 1 (integrator): \"Newmark\" is not available, expected one of LoadControl, DisplacementControl"},
        {"pattern MultipleSupport 2 { }", "pattern: unknown pattern type \"MultipleSupport\""},
    };
    // The expectations in this loop are not fatal, so one wrong message does not hide the cases
    // after it; each failure prints the bad line to tell which case it was.
    for (const BadInput& bad : cases) {
        // A new directory for every case keeps out.txt, the links and any other file a case makes
        // away from the next one. Reusing it could make a link command fail because its name is
        // already taken, and that error would replace the one expected.
        test::TempDir dir;
        std::string script = kPrelude;
        // The order prelude, bad line, newline, analysis is what puts the bad line at kBadLine and
        // the first analysis command on the line after it.
        script += bad.line;
        script += '\n';
        script += kAnalysis;
        test::WriteFile(dir.File("bad.tcl"), script);
        // The program runs inside the temporary directory, so the relative file names in the
        // script, out.txt among them, are found again through dir.File.
        const test::ProcessResult run = test::RunSolverProgram({"bad.tcl"}, dir.Path());
        // Exactly 1 and not merely non-zero: the usage test at the end of this file expects 2 for
        // a wrong call, so a case that failed for that reason would show up here.
        EXPECT_EQ(run.exit_status, 1) << bad.line;
        EXPECT_NE(run.standard_error.find(bad.expected), std::string::npos)
            << bad.line << "\n  got: " << run.standard_error;
        EXPECT_NE(run.standard_error.find("line " + std::to_string(kBadLine)), std::string::npos)
            << bad.line << "\n  got: " << run.standard_error;
        // The analysis after the bad line never ran.
        EXPECT_EQ(std::filesystem::file_size(dir.File("out.txt")), 0u) << bad.line;
    }
}

// Every OpenSees command the manual lists as not available stops the script with its reason.
TEST(ScriptErrors, CommandsTheManualListsAsNotAvailableRefuseWithTheirReason) {
    // The list is taken from the manual in the source tree, so a command added to that paragraph
    // is tested here without a change to this code, and one that the solver does not refuse by
    // name makes the test fail.
    const std::string manual = test::ReadFile((std::filesystem::path(ZORVANT_SOURCE_DIR) / "docs" / "solver.md").string());
    // Marks the start of the paragraph by its wording. Rewording that sentence in the manual has
    // to be matched here, and the fatal check on the next line stops the test before a missing
    // position is used.
    const std::size_t from = manual.find("OpenSees commands that only serve what is not available");
    ASSERT_NE(from, std::string::npos);
    // Ends at the next code fence. A fence is itself made of backticks, so it has to stay outside
    // the text in which single backticks are paired below.
    const std::string paragraph = manual.substr(from, manual.find("```", from) - from);
    std::vector<std::string> names;
    // Collects each word between an opening and a closing backtick. For `getNP`, `mass` the first
    // pair is at 0 and 6, giving five characters from position 1; setting at to the closing
    // backtick makes the next search begin at 7 and find the opening one at 9. The paragraph must
    // therefore keep its backticks in pairs, and nothing but command names may stand in them.
    for (std::size_t at = paragraph.find('`'); at != std::string::npos; at = paragraph.find('`', at + 1)) {
        const std::size_t end = paragraph.find('`', at + 1);
        names.push_back(paragraph.substr(at + 1, end - at - 1));
        at = end;
    }
    // Without a lower bound, a manual whose layout had changed could yield an empty list, and the
    // loop below would pass without running the solver at all.
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        test::TempDir dir;
        // The model line comes first because a command can be refused for the lack of a model, as
        // the next test shows for node, and that message would hide the reason looked for here.
        // The arguments 1 2 3 suit hardly any of these commands: the refusal has to come from the
        // name, before arguments are looked at.
        test::WriteFile(dir.File("refused.tcl"), "model basic -ndm 3\n" + name + " 1 2 3\n");
        const test::ProcessResult run = test::RunSolverProgram({"refused.tcl"}, dir.Path());
        EXPECT_EQ(run.exit_status, 1) << name;
        // The text stops after the colon and blank, since the reason differs from command to
        // command; the table above checks the wording of some of them.
        EXPECT_NE(run.standard_error.find(name + ": not available in this solver: "), std::string::npos)
            << name << "\n  got: " << run.standard_error;
    }
}

// The node line is well formed and would be accepted after a model command, so the missing model
// is the only thing left to refuse.
TEST(ScriptErrors, CommandsBeforeTheModelAreRefused) {
    test::TempDir dir;
    test::WriteFile(dir.File("early.tcl"), "node 1 0 0 0\n");
    const test::ProcessResult run = test::RunSolverProgram({"early.tcl"}, dir.Path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.standard_error.find("node: no model defined yet"), std::string::npos) << run.standard_error;
}

// Two failures that happen before any script line runs, told apart by their status: a script that
// cannot be found gives 1, like an error within a script, while a call without arguments gives 2.
TEST(ScriptErrors, MissingScriptAndWrongUsageFail) {
    test::TempDir dir;
    const test::ProcessResult missing = test::RunSolverProgram({"nothing.tcl"}, dir.Path());
    EXPECT_EQ(missing.exit_status, 1);
    // Only the file's name is required in the message, which leaves the rest of the wording free
    // to change.
    EXPECT_NE(missing.standard_error.find("nothing.tcl"), std::string::npos) << missing.standard_error;
    // An empty argument list: the program is started with no script named at all.
    const test::ProcessResult usage = test::RunSolverProgram({}, dir.Path());
    EXPECT_EQ(usage.exit_status, 2);
    EXPECT_NE(usage.standard_error.find("usage: opensees.exe SCRIPT"), std::string::npos);
}

}  // namespace
}  // namespace fem
