// Faults of the solver program found by trying it at its limits: tags at the end of the 32-bit range,
// exit inside catch, the exit status after a retried analysis, stiffnesses beyond the arithmetic, and
// script paths that are not valid UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fem_test_support.h"

namespace fem {
namespace {

// One shell held along one side and loaded at a free corner; materials given by the caller.
std::string OneShell(const std::string& young, const std::string& node_tags = "1 2 3 4") {
    // The tags are indexed 0 to 3 with no check, so node_tags needs at least four. The unsplit
    // string goes into the element command as well, so its order is also the order of the shell's
    // corners.
    const std::vector<std::string> tags = test::SplitOnBlanks(node_tags);
    // The script stops short of any analyze, so callers can append recorders or another test
    // command first. young goes in as text, which lets a caller pass 1e308 exactly as written.
    // Nodes tags[0] and tags[3], at x = 0, are held in all six freedoms; tags[1] carries the load.
    return "model basic -ndm 3 -ndf 6\n"
           "node " + tags[0] + " 0 0 0\nnode " + tags[1] + " 1 0 0\nnode " + tags[2] + " 1 1 0\nnode " + tags[3] + " 0 1 0\n"
           "fix " + tags[0] + " 1 1 1 1 1 1\nfix " + tags[3] + " 1 1 1 1 1 1\n"
           "nDMaterial ElasticIsotropic 1 " + young + " 0.3\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 1.0\n"
           "element ShellMITC4 1 " + node_tags + " 3\n"
           "pattern Plain 1 Linear { load " + tags[1] + " 0 0 -1 0 0 0 }\n"
           "test NormUnbalance 1e-6 10\nalgorithm Newton\nintegrator LoadControl 1\nanalysis Static\n";
}

// The script gets a fixed name and the program runs in dir, so a relative name in the script, such
// as the recorder's out.txt, is found through dir.File afterwards.
test::ProcessResult RunScript(const test::TempDir& dir, const std::string& script) {
    test::WriteFile(dir.File("model.tcl"), script);
    return test::RunSolverProgram({"model.tcl"}, dir.Path());
}

TEST(SolverFaults, NodeRangesUpToTheLargestTagEnd) {
    // The last tag is the largest 32-bit signed integer, where stepping an int once more
    // overflows. The gap after the first tag makes a range differ from a count of nodes:
    // 2147483600 to 2147483647 spans 48 tags but holds four nodes.
    const std::string tags = "2147483600 2147483645 2147483646 2147483647";
    struct Range {
        const char* range;
        const char* nodes;  // the tags the recorder's line covers, as the expected line's count of values
        // The time from -time plus one displacement for each node in the range, as -dof 3 asks for
        // a single component: two nodes give 1 + 2 = 3.
        std::size_t values;
    };
    const std::vector<Range> cases{
        {"2147483600 2147483647", "all four", 1 + 4},
        {"2147483646 2147483647", "the last two", 1 + 2},
        {"-2147483648 2147483647", "every tag there is", 1 + 4},
        {"2147483647 2147483647", "the largest alone", 1 + 1},
    };
    for (const Range& range : cases) {
        SCOPED_TRACE(range.nodes);
        test::TempDir dir;
        const test::ProcessResult run =
            RunScript(dir, OneShell("1000", tags) + "recorder Node -file out.txt -time -nodeRange " + range.range + " -dof 3 disp\nanalyze 1\n");
        // A failed run may leave no output, so the test stops here before reading the file.
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        const std::string line = test::ReadFile(dir.File("out.txt"));
        // Only the first line is counted; with no line end in the file, find gives npos and substr
        // takes the whole text.
        EXPECT_EQ(test::SplitOnBlanks(line.substr(0, line.find('\n'))).size(), range.values) << line;
    }
}

TEST(SolverFaults, ExitEndsTheProgramAtOnceEvenInsideCatch) {
    struct ExitCase {
        const char* name;
        const char* script;
        int status;
    };
    // Each script tries to go on after its exit, and the expected status is the one given to exit.
    // The last case differs: a process status keeps only the low eight bits, so 256 would come out
    // as 0 and look like success; 1 is expected instead.
    const std::vector<ExitCase> cases{
        {"plain", "exit 5\n", 5},
        {"caught", "catch {exit 5} message\n", 5},
        {"caught with a handler", "if {[catch {exit 6}]} { puts stderr handled }\n", 6},
        {"in a procedure called in catch", "proc stop {} { catch {exit 7} }\ncatch stop\n", 7},
        {"in a pattern's body", "model basic -ndm 3 -ndf 6\ncatch { pattern Plain 9 Linear { exit 4 } }\n", 4},
        {"without a code", "catch exit\n", 0},
        {"with a code no program can have", "catch {exit 256}\n", 1},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // "before" proves that the script started, so the absence of "carried on" means exit
        // stopped it and not that it never ran.
        const test::ProcessResult run = RunScript(dir, std::string("puts stderr before\n") + c.script + "puts stderr {carried on}\n");
        EXPECT_EQ(run.exit_status, c.status) << run.standard_error;
        EXPECT_NE(run.standard_error.find("before"), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.standard_error.find("carried on"), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.standard_error.find("handled"), std::string::npos) << run.standard_error;
    }
}

TEST(SolverFaults, ExitStatusFollowsTheLastAnalysis) {
    // A test that no iteration can pass, then one that the first passes.
    const std::string failing = "test NormUnbalance 1e-300 1\n";
    const std::string passing = "test NormUnbalance 1e-6 10\n";
    // This only loosens the test after a failure; the second analyze has to come from the case
    // that uses it.
    const std::string retry = "if {[analyze 1] < 0} { " + passing + " }\n";
    struct StatusCase {
        const char* name;
        std::string analyses;
        int status;
    };
    // A later success clears an earlier failure, and a later failure overrides an earlier success.
    // In the last case even an explicit exit 0 does not hide the failed analysis.
    const std::vector<StatusCase> cases{
        {"failed, caught, loosened and analysed again", failing + retry + "puts stderr \"again [analyze 1]\"\n", 0},
        {"succeeded, then failed", "analyze 1\n" + failing + "analyze 1\n", 3},
        {"failed only", failing + "analyze 1\n", 3},
        {"failed, then exit 0", failing + "analyze 1\nexit 0\n", 3},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The commands in analyses come after OneShell's own test command, so the failing test
        // replaces the one set there.
        const test::ProcessResult run = RunScript(dir, OneShell("1000") + c.analyses);
        EXPECT_EQ(run.exit_status, c.status) << run.standard_error;
    }
}

TEST(SolverFaults, StiffnessBeyondTheArithmeticIsNamedNotCalledLoose) {
    struct StiffnessCase {
        const char* name;
        std::string script;
        std::vector<std::string> expected;
    };
    // Two shells in a row held at x = 0: the first of modulus E1, the second of E2.
    const auto strip = [](const char* e1, const char* e2) {
        // Both shells have the same shape and thickness, so the ratio of their stiffnesses is that
        // of the moduli: 1 and 1e9 give 1e+09. They share nodes 2 and 5, and the load is on the
        // far side, nodes 3 and 6.
        return std::string("model basic -ndm 3 -ndf 6\n"
                           "node 1 0 0 0\nnode 2 1 0 0\nnode 3 2 0 0\nnode 4 0 1 0\nnode 5 1 1 0\nnode 6 2 1 0\n"
                           "fix 1 1 1 1 1 1 1\nfix 4 1 1 1 1 1 1\n"
                           "nDMaterial ElasticIsotropic 1 ") + e1 + " 0.3\nnDMaterial ElasticIsotropic 2 " + e2 + " 0.3\n"
               "nDMaterial PlateFiber 11 1\nnDMaterial PlateFiber 12 2\n"
               "section PlateFiber 21 11 0.1\nsection PlateFiber 22 12 0.1\n"
               "element ShellMITC4 1 1 2 5 4 21\nelement ShellMITC4 2 2 3 6 5 22\n"
               "pattern Plain 1 Linear { load 3 0 0 -1 0 0 0 ; load 6 0 0 -1 0 0 0 }\n"
               "algorithm Linear\nintegrator LoadControl 1\nanalysis Static\n";
    };
    // 1e308 still fits in a double, whose largest value is about 1.8e308, but the element matrix
    // built from it does not stay finite. In the strips, think of two springs in a row, k1 = 1 at
    // the support and k2 = 1e9 at the tip: eliminating the tip leaves (k1 + k2) - k2 = 1, so about
    // nine of a double's sixteen digits cancel. With 1e15 hardly one is left.
    const std::vector<StiffnessCase> cases{
        {"a modulus of 1e308", OneShell("1e308"),
         {"the stiffness matrix is not a finite number in element 1 (ShellMITC4, nodes 1 2 3 4)"}},
        {"a tip 1e9 times as stiff as its support", strip("1", "1e9"),
         {"too ill-conditioned to solve accurately", "element 2 (ShellMITC4, nodes 2 3 6 5) is 1e+09 times as stiff as element 1"}},
        {"a tip 1e15 times as stiff as its support", strip("1", "1e15"),
         {"too ill-conditioned to solve accurately", "element 2 (ShellMITC4, nodes 2 3 6 5) is 1e+15 times as stiff as element 1"}},
    };
    for (const StiffnessCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const test::ProcessResult run = RunScript(dir, c.script + "puts stderr \"analyze [analyze 1]\"\n");
        // A failed analyze returns -2 to the script, which runs on and prints it; the failure
        // shows again in the exit status.
        EXPECT_EQ(run.exit_status, 3) << run.standard_error;
        EXPECT_NE(run.standard_error.find("analyze -2"), std::string::npos) << run.standard_error;
        for (const std::string& words : c.expected) EXPECT_NE(run.standard_error.find(words), std::string::npos) << run.standard_error;
        // A model that is properly held must not be reported as a loose one.
        EXPECT_EQ(run.standard_error.find("unstable"), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.standard_error.find("not connected"), std::string::npos) << run.standard_error;
    }
    // The other way round the soft element hangs from the stiff one: no vanishing pivot, it solves.
    test::TempDir dir;
    // With k1 = 1e9 and k2 = 1, eliminating the tip leaves (1e9 + 1) - 1, which loses nothing that
    // matters.
    const test::ProcessResult run = RunScript(dir, strip("1e9", "1") + "puts stderr \"analyze [analyze 1]\"\n");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("analyze 0"), std::string::npos) << run.standard_error;
}

TEST(SolverFaults, AScriptPathThatIsNotUtf8IsRead) {
    test::TempDir dir;
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so the path cannot be decoded as such.
    const std::string folder = dir.File("\xff\xfe");
    const std::string script_path = folder + "//";
    std::filesystem::create_directory(folder);
    test::WriteFile(folder + "/CO.TCL", OneShell("1000") + "recorder Node -file out.txt -node 2 -dof 3 disp\nanalyze 1\n");
    // Only CO.TCL is written, so on a case-sensitive file system the second name is found only if
    // the program looks past the case of letters.
    for (const std::string& name : {std::string("CO.TCL"), std::string("co.tcl")}) {
        SCOPED_TRACE(name);
        // Without this the second run could pass on the first one's output. On the first turn
        // there is nothing to remove, which is no error.
        std::filesystem::remove(folder + "/out.txt");
        const test::ProcessResult run = test::RunSolverProgram({script_path + name}, folder);
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        // file_size throws when the file is missing, so its existence is asserted first.
        ASSERT_TRUE(std::filesystem::exists(folder + "/out.txt"));
        EXPECT_GT(std::filesystem::file_size(folder + "/out.txt"), 0u);
    }
    const test::ProcessResult missing = test::RunSolverProgram({folder + "//NONE.TCL"}, folder);
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_NE(missing.standard_error.find("couldn't read file"), std::string::npos) << missing.standard_error;
}

TEST(SolverFaults, AnyFileNameNamesTheScript) {
    struct NameCase {
        const char* what;
        std::string file;                    // the script's file name in the folder
        std::vector<std::string> arguments;  // how the program is told it
    };
    // Most names hold characters that Tcl would substitute, group or split on if the name were
    // evaluated as script text. In the broken sequence 0xc3 announces a second byte, but 0x28 is a
    // plain parenthesis. After --, a leading dash no longer marks an option, so even a second --
    // is a file name.
    const std::vector<NameCase> cases{
        {"Tcl's brackets", "a[1].tcl", {"a[1].tcl"}},
        {"a dollar", "b$x.tcl", {"b$x.tcl"}},
        {"an open brace", "c{d.tcl", {"c{d.tcl"}},
        {"a quote and a backslash", "e\"f\\g.tcl", {"e\"f\\g.tcl"}},
        {"blanks", "h i .tcl", {"h i .tcl"}},
        {"a line end", "j\nk.tcl", {"j\nk.tcl"}},
        {"a tilde first", "~l.tcl", {"~l.tcl"}},
        {"a broken UTF-8 sequence", "\xc3\x28.tcl", {"\xc3\x28.tcl"}},
        {"a dash first, after --", "-m.tcl", {"--", "-m.tcl"}},
        {"a dash first, as a path", "-m.tcl", {"./-m.tcl"}},
        {"--, after --", "--", {"--", "--"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::WriteFile(dir.File(c.file), "puts stderr \"ran with $argc argument\"\n");
        std::vector<std::string> arguments = c.arguments;
        // The script must see $argc as 1: neither its own name nor the -- before it counts.
        arguments.emplace_back("x");  // one argument for the script
        const test::ProcessResult run = test::RunSolverProgram(arguments, dir.Path());
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        // The whole error stream is compared, so an extra warning fails the case too.
        EXPECT_EQ(run.standard_error, "ran with 1 argument\n");
    }
    test::TempDir dir;
    // Status 2 marks a wrong command line, unlike the 1 for a script that cannot be read.
    const test::ProcessResult lone = test::RunSolverProgram({"--"}, dir.Path());
    EXPECT_EQ(lone.exit_status, 2) << "no script after --";
    EXPECT_NE(lone.standard_error.find("usage: opensees.exe SCRIPT"), std::string::npos) << lone.standard_error;
    const test::ProcessResult option = test::RunSolverProgram({"-m.tcl"}, dir.Path());
    EXPECT_EQ(option.exit_status, 2) << "an unknown option";
}

}  // namespace
}  // namespace fem
