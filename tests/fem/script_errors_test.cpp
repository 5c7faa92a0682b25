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
constexpr int kBadLine = 14;
const std::string kAnalysis =
    "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n}\n"
    "constraints Plain\nnumberer Plain\nsystem BandGeneral\ntest EnergyIncr 1e-6 20\nalgorithm Newton\n"
    "integrator LoadControl 1\nanalysis Static\nanalyze 1\n";

struct BadInput {
    const char* line;
    const char* expected;  // part of the message
};

TEST(ScriptErrors, BadInputIsATclErrorNamingCommandAndArgument) {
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
    };
    for (const BadInput& bad : cases) {
        test::TempDir dir;
        std::string script = kPrelude;
        script += bad.line;
        script += '\n';
        script += kAnalysis;
        test::WriteFile(dir.File("bad.tcl"), script);
        const test::ProcessResult run = test::RunSolverProgram({"bad.tcl"}, dir.Path());
        EXPECT_EQ(run.exit_status, 1) << bad.line;
        EXPECT_NE(run.standard_error.find(bad.expected), std::string::npos)
            << bad.line << "\n  got: " << run.standard_error;
        EXPECT_NE(run.standard_error.find("line " + std::to_string(kBadLine)), std::string::npos)
            << bad.line << "\n  got: " << run.standard_error;
        // The analysis after the bad line never ran.
        EXPECT_EQ(std::filesystem::file_size(dir.File("out.txt")), 0u) << bad.line;
    }
}

TEST(ScriptErrors, CommandsBeforeTheModelAreRefused) {
    test::TempDir dir;
    test::WriteFile(dir.File("early.tcl"), "node 1 0 0 0\n");
    const test::ProcessResult run = test::RunSolverProgram({"early.tcl"}, dir.Path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.standard_error.find("node: no model defined yet"), std::string::npos) << run.standard_error;
}

TEST(ScriptErrors, MissingScriptAndWrongUsageFail) {
    test::TempDir dir;
    const test::ProcessResult missing = test::RunSolverProgram({"nothing.tcl"}, dir.Path());
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_NE(missing.standard_error.find("nothing.tcl"), std::string::npos) << missing.standard_error;
    const test::ProcessResult usage = test::RunSolverProgram({}, dir.Path());
    EXPECT_EQ(usage.exit_status, 2);
    EXPECT_NE(usage.standard_error.find("usage: opensees.exe SCRIPT"), std::string::npos);
}

}  // namespace
}  // namespace fem
