// The plain solver commands that open a script run without Tcl's parser; whatever a script does,
// the program must say and write exactly what it does when Tcl evaluates every line.
#include <gtest/gtest.h>
#include <tcl.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fem/decimal_words.h"
#include "fem/solver_session.h"
#include "fem/tcl_command.h"
#include "fem_test_support.h"

namespace fem {
namespace {

struct Outcome {
    test::ProcessResult run;
    std::string recorded;
};

Outcome RunInFolder(const std::string& script) {
    test::TempDir dir;
    test::WriteFile(dir.File("model.tcl"), script);
    Outcome outcome{test::RunSolverProgram({"model.tcl"}, dir.Path()), {}};
    if (std::filesystem::exists(dir.File("out.txt"))) outcome.recorded = test::ReadFile(dir.File("out.txt"));
    return outcome;
}

// The same script with its first line made one that only Tcl reads (a ";" ends an empty command
// first), so that Tcl evaluates every line; line numbers stay as they were.
std::string AllThroughTcl(const std::string& script) { return ";" + script; }

void ExpectSameAsTcl(const std::string& script, int expected_status) {
    const Outcome direct = RunInFolder(script);
    const Outcome tcl = RunInFolder(AllThroughTcl(script));
    EXPECT_EQ(direct.run.exit_status, expected_status) << script << "\n" << direct.run.standard_error;
    EXPECT_EQ(direct.run.exit_status, tcl.run.exit_status) << script;
    EXPECT_EQ(direct.run.standard_error, tcl.run.standard_error) << script;
    EXPECT_EQ(direct.run.standard_output, tcl.run.standard_output) << script;
    EXPECT_EQ(direct.recorded, tcl.recorded) << script;
}

const std::string kModel =
    "model basic -ndm 3 -ndf 6\n"
    "node 1 0 0 0\nnode 2 10 0 0\nnode 3 10 10 0\nnode 4 0 10 0\n"
    "fix 1 1 1 1 1 1 1\nfix 4 1 1 1 1 1 1\n"
    "nDMaterial ElasticIsotropic 1 1000 0.2\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 1.0\n"
    "element ShellMITC4 1 1 2 3 4 3\n"
    "recorder Node -file out.txt -time -node 2 3 -dof 1 2 3 disp\n";
const std::string kAnalysis =
    "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n}\n"
    "constraints Plain\nnumberer Plain\nsystem BandGeneral\ntest EnergyIncr 1e-12 20\nalgorithm Newton\n"
    "integrator LoadControl 1\nanalysis Static\nanalyze 1\n";

TEST(DirectCommands, ErrorsReadAsWhenTclEvaluatesEveryLine) {
    const std::string long_line = "node 9 1 2 3 -mass " + std::string(40, '1') + " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
                                  "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    const std::vector<std::string> scripts{
        kModel + "node 5 1.0 abc 0\n" + kAnalysis,
        kModel + "node 5 1.0 2.0   \t\n" + kAnalysis,                      // blanks kept in the quoted command
        kModel + "\n\n   # a comment { with a brace\n  fix 2 1 1 1 1 1 7\n" + kAnalysis,
        kModel + long_line + kAnalysis,                                    // quoted up to 150 characters
        "model basic -ndm 3 -ndf 6\r\nnode 1 0 0 0\r\nnode 1 0 0 0\r\n",  // the game's line ends
        kModel + "element ShellMITC4 2 1 2 3 4 66\n",
        kModel + "recorder Node -file ./out.txt -node 2 -dof 1 disp\n",
        kModel + "analyze 1\n",                                             // a failure of the last line
        "node 1 0 0 0\n",                                                  // no model yet
        kModel + "set x abc\nnode 5 $x 0 0\n" + kAnalysis,                 // after the direct run, in Tcl's part
        kModel + "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n load 3 0 x\n}\n" + kAnalysis,
        kModel + "nodes 5 0 0 0\n",                                         // unknown: Tcl's unknown
        // Braced bodies: run directly when they hold only plain solver commands, else by Tcl.
        kModel + "pattern Plain 1 Linear {\r\n load 3 0 0 -1 0 0 0\r\n # loads\r\n\r\n load 3 0 0 -1 0 0 0 -pattern 7\r\n}  \r\n",
        kModel + "pattern Plain 1 Linear {  \n load 3 0 0 -1 0 0 0\n load 3 0 0 -1 0 0 0\n load 3 0 0 -1 0 0 0\n"
                 " load 3 0 0 -1 0 0 0\n load 3 0 0 -1 0 0 0\n load 2 0 0 1 0 0 x\n  }\n",  // quoted up to 150 characters
        kModel + "pattern Plain x Linear {\n load 3 0 0 -1 0 0 0\n}\n",
        kModel + "pattern Plain 1 Linear body\n",
        kModel + "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n puts hello\n frobnicate\n}\n",
        kModel + "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n if 1 {load 3 0 0 x 0 0 0}\n}\n",
        kModel + "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n",              // never closed
        kModel + "pattern Plain 1 Linear {\n load 3 0 0 -1 0 0 0\n} x\n",
        kModel + "pattern Plain 1 Linear {\n pattern Plain 2 Linear {}\n}\n",
    };
    for (const std::string& script : scripts) ExpectSameAsTcl(script, 1);
}

TEST(DirectCommands, ResultsAndOutputAsWhenTclEvaluatesEveryLine) {
    // Words Tcl reads in its own ways (octal, hexadecimal, signs, a bare point) reach the commands as Tcl reads them.
    const std::string words =
        "model basic -ndm 3 -ndf 6\nnode 1 0x0 -0 +0\nnode 2 010 0 0\nnode 3 +8e0 8. 0\nnode 4 .0 1E+001 -0.0\n"
        "fix 1 1 1 1 1 1 1\nfix 4 01 1 1 1 1 1\n"
        "nDMaterial ElasticIsotropic 1 1000 0.2\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 1.0\n"
        "element ShellMITC4 1 1 2 3 4 3\nrecorder Node -file out.txt -time -node 2 3 -dof 1 2 3 disp\n";
    const std::vector<std::string> scripts{
        kModel + kAnalysis,
        words + kAnalysis + "puts [nodeCoord 1]\nputs [nodeCoord 2]\nputs [nodeCoord 4]\nputs [nodeDisp 3]\n",
        kModel + kAnalysis + "puts [clock format 0 -gmt 1 -format %Y]\nputs [package require msgcat]\nputs [info exists auto_path]\n",
        kModel + kAnalysis + "puts [info script]\nputs $argv0\nputs [expr {[llength [info commands auto_*]] > 0}]\n",
        kModel + kAnalysis + "return\nnode 9 x\n",
    };
    for (const std::string& script : scripts) ExpectSameAsTcl(script, 0);
    ExpectSameAsTcl(kModel + "catch {exit 5}\nnode 9 x\n", 5);
}

TEST(DirectCommands, TclsLibraryReadLateLeavesEverySolverCommandAsRegistered) {
    // The library script is read only when Tcl first evaluates part of a script, after the solver's
    // commands were registered: it must replace none of them (nor the refused ones).
    Tcl_FindExecutable(nullptr);
    Tcl_Interp* interp = Tcl_CreateInterp();
    std::ostringstream messages;
    {
        SolverSession session(messages);
        RegisterSolverCommands(interp, session);
        RegisterRefusedCommands(interp);
        ASSERT_EQ(Tcl_Eval(interp, "info commands"), TCL_OK);
        Tcl_Obj* names = Tcl_DuplicateObj(Tcl_GetObjResult(interp));
        Tcl_IncrRefCount(names);
        int count = 0;
        Tcl_Obj** items = nullptr;
        ASSERT_EQ(Tcl_ListObjGetElements(interp, names, &count, &items), TCL_OK);
        std::vector<std::pair<std::string, Tcl_ObjCmdProc*>> before;
        for (int i = 0; i < count; ++i) {
            Tcl_CmdInfo info{};
            ASSERT_NE(Tcl_GetCommandInfo(interp, Tcl_GetString(items[i]), &info), 0);
            before.emplace_back(Tcl_GetString(items[i]), info.objProc);
        }
        Tcl_DecrRefCount(names);
        ASSERT_EQ(Tcl_Init(interp), TCL_OK) << Tcl_GetStringResult(interp);
        for (const auto& [name, procedure] : before) {
            Tcl_CmdInfo info{};
            ASSERT_NE(Tcl_GetCommandInfo(interp, name.c_str(), &info), 0) << name;
            EXPECT_EQ(info.objProc, procedure) << name << " was replaced by Tcl's library";
        }
        EXPECT_NE(Tcl_Eval(interp, "info procs unknown"), TCL_ERROR);
        EXPECT_STREQ(Tcl_GetStringResult(interp), "unknown") << "the library was read";
    }
    Tcl_DeleteInterp(interp);
}

// Tcl itself is the oracle: for every word the decimal readers take, Tcl gives the same value, to the bit.
TEST(DecimalWords, TakeOnlyWhatTclReadsAndReadItAsTclDoes) {
    Tcl_FindExecutable(nullptr);
    std::vector<std::string> words{"0",     "-0",     "7",      "-12",        "123456789", "1234567890", "-999999999", "007",
                                   "08",    "010",    "0x1F",   "+5",         "",          "-",          "+",          ".",
                                   "1e",    "1e+",    ".5",     "5.",         "-.5e-3",    "1.600E+001", "0.000E+000", "-0.0",
                                   "00.5",  "0e5",    "1..2",   "1e5.5",      "inf",       "nan",        "1e400",      "1e-400",
                                   "5e-324", "1_000", " 1",     "1 ",         "2147483647", "-2147483648", "4294967295",
                                   "123456789012345678", "1234567890123456789", "9007199254740993", "0.1", "-+1", "+-1", "1e+308",
                                   "-0.000E+000", "9.999999999999999e22", "123456789012345.6", "1234567890123456.7",
                                   "0.1e-22", "1e23", "1e22", "4.35E-023", "0.0000000000000000000000001", "1.7976931348623157e308"};
    std::mt19937_64 random(11);
    const std::string alphabet = "0123456789.eE+-";
    for (int i = 0; i < 20000; ++i) {
        std::string word;
        const std::size_t length = 1 + random() % 12;
        for (std::size_t k = 0; k < length; ++k) word += alphabet[random() % alphabet.size()];
        words.push_back(word);
    }
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(1 + random() % 18), value);
        words.emplace_back(text);
    }
    for (const std::string& word : words) {
        Tcl_Obj* object = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
        Tcl_IncrRefCount(object);
        double tcl_double = 0.0;
        const bool tcl_takes_double = Tcl_GetDoubleFromObj(nullptr, object, &tcl_double) == TCL_OK && std::isfinite(tcl_double);
        Tcl_DecrRefCount(object);
        object = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
        Tcl_IncrRefCount(object);
        int tcl_int = 0;
        const bool tcl_takes_int = Tcl_GetIntFromObj(nullptr, object, &tcl_int) == TCL_OK;
        Tcl_DecrRefCount(object);
        if (const std::optional<double> number = DecimalNumber(word)) {
            ASSERT_TRUE(tcl_takes_double) << word;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*number), std::bit_cast<std::uint64_t>(tcl_double)) << word;
        }
        if (const std::optional<int> integer = DecimalInteger(word)) {
            ASSERT_TRUE(tcl_takes_int) << word;
            EXPECT_EQ(*integer, tcl_int) << word;
        }
    }
    // The game's words are taken, not left to Tcl.
    EXPECT_EQ(DecimalNumber("1.600E+001"), 16.0);
    EXPECT_EQ(DecimalNumber("-1.000E+005"), -1e5);
    EXPECT_EQ(DecimalInteger("2091"), 2091);
    EXPECT_EQ(DecimalInteger("-0"), 0);
}

}  // namespace
}  // namespace fem
