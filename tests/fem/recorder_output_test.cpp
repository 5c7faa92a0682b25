// Result numbers and lines: a C++ stream's default float format without the locale, one line per
// converged step, nothing for a failed step, and the exit status after failed analyses.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>

#include "fem/number_output.h"
#include "fem_test_support.h"

namespace fem {
namespace {

// Gives the reference text that FormatNumber is checked against. No floatfield flag is set, so the
// stream picks fixed or scientific form by itself, as printf's %g does with the same precision.
std::string StreamText(double value, int precision) {
    std::ostringstream stream;
    // A new stream takes over the global C++ locale; imbuing the classic one keeps the reference
    // at a point and no digit grouping, whatever other code has made global.
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    stream << value;
    return stream.str();
}

TEST(NumberOutput, WritesWhatADefaultFormatStreamWrites) {
    // The values sit around the switch between the two notations, which turns scientific below
    // exponent -4 or from the precision upward. At precision 6, 0.0001 stays fixed and 0.00001234
    // becomes 1.234e-05; 123456 stays whole and 1234567 becomes 1.23457e+06; 999999.5 rounds up to
    // 1e+06. The ends of the double range are here too. Zero is left to the next test, since a
    // stream would print -0.0 as -0.
    const std::vector<double> values{0.140152,  -1234567.0, 1e-05,      1.0,       -0.5,     123456.0,   1234567.0,
                                     0.0001,    0.00001234, 3.14159265, -2.5e-300, 1.7e308,  99999.95,   999999.5,
                                     0.1 + 0.2, 100.0,      -7.0,       6.02e23,   1.0 / 3.0, 2.0 / 3.0, 5e-324};
    // Precision 17 is enough to tell any two doubles apart, and precision 1 leaves no decimals in
    // the mantissa.
    for (const int precision : {1, 3, 6, 10, 17}) {
        for (const double value : values) {
            EXPECT_EQ(FormatNumber(value, precision), StreamText(value, precision)) << value << " p" << precision;
        }
    }
}

TEST(NumberOutput, ExamplesAndZero) {
    EXPECT_EQ(FormatNumber(0.140152), "0.140152");
    EXPECT_EQ(FormatNumber(-1234567.0), "-1.23457e+06");
    EXPECT_EQ(FormatNumber(1e-5), "1e-05");
    EXPECT_EQ(FormatNumber(0.0), "0");
    EXPECT_EQ(FormatNumber(-0.0), "0") << "no minus sign on zero";
    EXPECT_EQ(FormatNumber(1.0), "1");
}

TEST(NumberOutput, IgnoresTheGlobalLocale) {
    const char* comma = "de_DE.UTF-8";
    const std::string before = FormatNumber(-1234.5678);
    // This check must come before std::locale(comma) below, whose constructor throws when the
    // system lacks the name. German text would have a comma as decimal sign.
    if (std::setlocale(LC_ALL, comma) == nullptr) GTEST_SKIP() << comma << " is not installed";
    const std::locale saved = std::locale::global(std::locale(comma));
    const std::string during = FormatNumber(-1234.5678);
    // Both the C++ and the C locale go back before anything is compared, so a failed expectation
    // cannot leave German number formats to later tests in this process.
    std::locale::global(saved);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(during, before);
    EXPECT_EQ(during, "-1234.57");
}

// Two shells in a row clamped at one end; free end loaded; recorders of several forms.
const std::string kModel =
    "model basic -ndm 3 -ndf 6\n"
    "node 1 0 0 0\nnode 2 100 0 0\nnode 3 200 0 0\nnode 4 0 0 100\nnode 5 100 0 100\nnode 6 200 0 100\n"
    "foreach n {1 4} { fix $n 1 1 1 1 1 1 }\n"
    "foreach n {2 3 5 6} { fix $n 0 1 0 1 0 1 }\n"
    "nDMaterial ElasticIsotropic 1 32500 0.2\n"
    "section ElasticMembranePlateSection 2 32500 0.2 250\n"
    "element ShellMITC4 1 1 2 5 4 2\nelement ShellMITC4 2 2 3 6 5 2\n"
    "recorder Node -file disp.out -time -nodeRange 1 6 -dof 1 2 3 disp\n"
    "recorder Node -file tip.out -precision 3 -node 6 3 -dof 3 disp\n"
    "recorder Node -file reactions.out -time -node 1 4 -dof 1 3 5 reaction\n"
    "pattern Plain 1 Linear {\n load 3 0 0 -50000 0 0 0\n load 6 0 0 -50000 0 0 0\n}\n"
    "constraints Plain\nnumberer RCM\nsystem ProfileSPD\ntest NormDispIncr 1e-8 10\nalgorithm Newton\n"
    "integrator LoadControl 0.5\nanalysis Static\n";

// Runs two load steps of 0.5 and reads the three recorder files back. Column numbers below follow
// from the recorder lines in kModel: the time first if asked for, then the DOFs node by node in
// the order given.
TEST(RecorderOutput, OneLinePerConvergedStepInTheRecordersForm) {
    test::TempDir dir;
    test::WriteFile(dir.File("model.tcl"),
                    kModel + "if {[analyze 2] != 0} { error \"analysis failed\" }\n"
                             "puts [expr {[nodeDisp 6 3] - [nodeDisp 6 3]}]\n");
    const test::ProcessResult run = test::RunSolverProgram({"model.tcl"}, dir.Path());
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;

    const std::string disp = test::ReadFile(dir.File("disp.out"));
    // Fatal on purpose: the cuts below need two complete lines, and back() needs a file that is
    // not empty.
    ASSERT_EQ(std::count(disp.begin(), disp.end(), '\n'), 2);
    EXPECT_EQ(disp.back(), '\n');
    const std::string first = disp.substr(0, disp.find('\n'));
    // Skips the first line with its newline and drops the final newline, hence the 2: one newline
    // for each line.
    const std::string second = disp.substr(first.size() + 1, disp.size() - first.size() - 2);
    const auto first_tokens = test::SplitOnBlanks(first);
    const auto second_tokens = test::SplitOnBlanks(second);
    ASSERT_EQ(first_tokens.size(), 19u) << "time and 3 DOFs of 6 nodes";
    EXPECT_EQ(first_tokens[0], "0.5");
    EXPECT_EQ(second_tokens[0], "1");
    EXPECT_EQ(first_tokens[1], "0") << "clamped node 1";
    // Node k has columns 3k-2 to 3k after the time, so node 3 has 7, 8 and 9: ux, uy and the uz
    // compared below.
    EXPECT_EQ(first_tokens[8], "0") << "uy of node 3 is fixed";
    // Linear: the second step doubles the first.
    EXPECT_NEAR(std::stod(second_tokens[9]), 2.0 * std::stod(first_tokens[9]), 1e-5 * std::abs(std::stod(second_tokens[9])));
    EXPECT_LT(std::stod(second_tokens[9]), 0.0);
    for (const std::string& token : first_tokens) EXPECT_FALSE(token.empty()) << "single blanks only: " << first;

    const std::string tip = test::ReadFile(dir.File("tip.out"));
    const auto tip_tokens = test::SplitOnBlanks(tip.substr(0, tip.find('\n')));
    ASSERT_EQ(tip_tokens.size(), 2u) << "no time, nodes 6 then 3";
    // At three digits the longest usual form is like -0.000123 or -1.23e-05, nine characters; the
    // default six digits would mostly run longer.
    EXPECT_LE(tip_tokens[0].size(), 10u) << "three significant digits: " << tip_tokens[0];

    // Reactions at the clamped nodes balance the 100000 load at the end of step 2.
    const std::string reactions = test::ReadFile(dir.File("reactions.out"));
    // With two steps written, what follows the first newline is the line of step 2, where the load
    // factor is 1 and both 50000 loads act in full.
    const std::string last_line = reactions.substr(reactions.find('\n') + 1);
    const auto r = test::SplitOnBlanks(last_line.substr(0, last_line.find('\n')));
    ASSERT_EQ(r.size(), 7u);
    // Columns are the time, then DOFs 1, 3 and 5 of node 1 and of node 4, so 2 and 5 are the
    // vertical forces and 1 and 4 the horizontal ones. Nothing pushes along x, so the latter
    // cancel.
    EXPECT_NEAR(std::stod(r[2]) + std::stod(r[5]), 100000.0, 1.0);
    EXPECT_NEAR(std::stod(r[1]) + std::stod(r[4]), 0.0, 1.0);
}

// A tolerance of 1e-300 lies far below the round-off left by loads of 50000, so three iterations
// cannot reach it. The script raises an error only if analyze returns zero or more; otherwise it
// ends normally and the non-zero status has to come from the failed analysis.
TEST(RecorderOutput, AStepThatDoesNotConvergeRecordsNothingAndFailsTheRun) {
    test::TempDir dir;
    test::WriteFile(dir.File("model.tcl"),
                    kModel + "test NormUnbalance 1e-300 3\nanalysis Static\n"
                             "set result [analyze 1]\nif {$result >= 0} { error \"should have failed\" }\n");
    const test::ProcessResult run = test::RunSolverProgram({"model.tcl"}, dir.Path());
    EXPECT_NE(run.exit_status, 0) << "a failed analysis fails the run even when the script goes on";
    EXPECT_NE(run.standard_error.find("did not converge"), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_error.find("NormUnbalance"), std::string::npos) << run.standard_error;
    // The files must exist although nothing was recorded: this form of file_size throws for a
    // missing file.
    EXPECT_EQ(std::filesystem::file_size(dir.File("disp.out")), 0u);
    EXPECT_EQ(std::filesystem::file_size(dir.File("tip.out")), 0u);
}

TEST(RecorderOutput, ExitInTheScriptKeepsTheFailureStatus) {
    test::TempDir dir;
    // Node 3 and 6 hang on nothing once element 2 is missing: the structure is unstable.
    std::string model = kModel;
    // The length 31 is that of the searched text with its newline. If the text in kModel changes,
    // find gives npos and replace throws, so the test cannot go on with the element still there.
    model.replace(model.find("element ShellMITC4 2 2 3 6 5 2\n"), 31, "");
    // The script asks for status 0 after the failure, and the error behind the exit shows whether
    // exit really ended it.
    test::WriteFile(dir.File("model.tcl"), model + "analyze 1\nexit 0\nerror \"not reached\"\n");
    const test::ProcessResult run = test::RunSolverProgram({"model.tcl"}, dir.Path());
    EXPECT_NE(run.exit_status, 0);
    EXPECT_NE(run.standard_error.find("node 3 at (200, 0, 0)"), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_error.find("no element gives it any stiffness"), std::string::npos) << run.standard_error;
    EXPECT_EQ(run.standard_error.find("not reached"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir.File("disp.out")), 0u);
}

// Both models take one step. If the second recorder appended, disp.out would have two lines; if
// the time survived the wipe, its line would begin with 1 and not 0.5.
TEST(RecorderOutput, WipeStartsAFreshModelAndExitCodeIsPassedOn) {
    test::TempDir dir;
    test::WriteFile(dir.File("model.tcl"), kModel + "analyze 1\nwipe\n" + kModel + "analyze 1\nexit 4\n");
    const test::ProcessResult run = test::RunSolverProgram({"model.tcl"}, dir.Path());
    EXPECT_EQ(run.exit_status, 4) << run.standard_error;
    const std::string disp = test::ReadFile(dir.File("disp.out"));
    EXPECT_EQ(std::count(disp.begin(), disp.end(), '\n'), 1) << "the second model's recorder starts the file again";
    EXPECT_EQ(disp.substr(0, 4), "0.5 ");
}

// The script catches the refusal and goes on, so the first recorder still has to write both steps.
// copy.out, set up with the same nodes and DOFs, shows what disp.out must then contain.
TEST(RecorderOutput, EachRecorderNeedsAFileOfItsOwn) {
    test::TempDir dir;
    // The refused recorder must leave the first one's file alone: its lines stay whole.
    test::WriteFile(dir.File("model.tcl"),
                    kModel + "recorder Node -file copy.out -time -nodeRange 1 6 -dof 1 2 3 disp\n"
                             "if {![catch {recorder Node -file ./disp.out -node 6 -dof 3 disp} message]} {\n"
                             "    error \"a second recorder on disp.out was accepted\"\n"
                             "}\n"
                             "puts stderr $message\n"
                             "if {[analyze 2] != 0} { error \"analysis failed\" }\n");
    const test::ProcessResult run = test::RunSolverProgram({"model.tcl"}, dir.Path());
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("recorder: -file \"./disp.out\": another recorder already writes to this file"),
              std::string::npos)
        << run.standard_error;
    const std::string disp = test::ReadFile(dir.File("disp.out"));
    EXPECT_EQ(test::ReadFile(dir.File("copy.out")), disp) << "two recorders of one kind on two files";
    ASSERT_EQ(std::count(disp.begin(), disp.end(), '\n'), 2);
    EXPECT_EQ(test::SplitOnBlanks(disp.substr(0, disp.find('\n'))).size(), 19u) << disp;
}

// The first model leaves two lines of one value each in extra.out. After the wipe the same file,
// spelt differently, must be accepted again and hold just the new recorder's single line of time
// and value.
TEST(RecorderOutput, WipeFreesTheRecordersFiles) {
    test::TempDir dir;
    test::WriteFile(dir.File("model.tcl"), kModel + "recorder Node -file extra.out -node 6 -dof 3 disp\nanalyze 2\nwipe\n" +
                                               kModel + "recorder Node -file ./extra.out -time -node 6 -dof 3 disp\n"
                                                        "if {[analyze 1] != 0} { error \"analysis failed\" }\n");
    const test::ProcessResult run = test::RunSolverProgram({"model.tcl"}, dir.Path());
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string extra = test::ReadFile(dir.File("extra.out"));
    // Fatal because the cut below takes one from the size, which would wrap around on an empty
    // file.
    ASSERT_EQ(std::count(extra.begin(), extra.end(), '\n'), 1) << extra;
    EXPECT_EQ(test::SplitOnBlanks(extra.substr(0, extra.size() - 1)).size(), 2u) << "the new recorder's form: " << extra;
    EXPECT_EQ(extra.substr(0, 4), "0.5 ");
}

}  // namespace
}  // namespace fem
