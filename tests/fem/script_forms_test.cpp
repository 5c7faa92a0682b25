// Every argument form the solver language accepts runs to a successful end; the refused forms are
// in script_errors_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "fem_test_support.h"

namespace fem {
namespace {

// Two shells clamped along x = 0, a lone node 7 that no element uses, one pattern, an analysis
// defined; each case's lines follow, then one more analyze that must succeed.
const std::string kPrelude =
    "model basic -ndm 3 -ndf 6\n"
    "node 1 0 0 0\nnode 2 10 0 0\nnode 3 10 10 0\nnode 4 0 10 0\nnode 5 20 0 0\nnode 6 20 10 0\nnode 7 50 50 0\n"
    "fix 1 1 1 1 1 1 1\nfix 4 1 1 1 1 1 1\nfix 7 1 1 1 1 1 1\n"
    "nDMaterial ElasticIsotropic 1 1000 0.2\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 1.0\n"
    "element ShellMITC4 1 1 2 3 4 3\nelement ShellMITC4 2 2 5 6 3 3\n"
    "timeSeries Linear 10\n"
    "pattern Plain 1 10 {\n load 6 0 0 -1 0 0 0\n}\n"
    "recorder Node -file out.txt -time -node 5 -dof 3 disp\n"
    "constraints Plain\nnumberer RCM\nsystem BandGeneral\ntest NormDispIncr 1e-9 10\nalgorithm Newton\n"
    "integrator LoadControl 1\nanalysis Static\n";

// One case: Tcl text put between kPrelude and the closing analyze. It may hold several commands
// joined with \n, and a case written as a lone string keeps the default true below.
struct Form {
    std::string lines;
    // With false, no closing analyze is added. The exit cases would never reach it, and the
    // equalDOF cases are then judged on the acceptance of the command alone.
    bool analyse = true;  // false: the case ends the script itself
};

// Writes the numbers a Path series reads from files.
const std::string kSeriesFiles =
    "set f [open values.txt w]; puts $f \"0 1\\n2\"; close $f\n"
    "set f [open times.txt w]; puts $f \"0 0.5 1.5\"; close $f\n";

// A form passes when its process ends with status 0 and writes no "Error". The numbers it prints
// or records are not compared here, so a wrong value with a clean end would go unnoticed by this
// test.
TEST(ScriptForms, AcceptedFormsRunToASuccessfulEnd) {
    // The entries lean on the tags and coordinates in kPrelude, so a change there can alter what a
    // case exercises. For example, node 7 stands alone at x = 50, which makes it the node that
    // "fixX 50" meets, while "fixX 20.001 ... -tol 0.01" is meant for nodes 5 and 6 at x = 20, off
    // by 0.001 and so within the tolerance. New objects take tags the prelude leaves free, such as
    // node 8 or series 11.
    const std::vector<Form> forms{
        // model and nodes
        {"model basic -ndm 3"},
        {"model BasicBuilder -ndm 3 -ndf 6"},
        {"node 8 1 2 3"},
        {"node 8 1 2 3 -ndf 6"},
        {"node 8 1 2 3 -mass 1 1 1 0 0 0"},
        {"node 8 1 2 3 -ndf 6 -mass 1 1 1 0.5 0.5 0.5"},
        {"mass 7 1 1 1 0 0 0"},
        {"mass 5 2.5 2.5 2.5 0 0 0"},
        {"setNodeCoord 7 1 55.0"},
        {"setNodeCoord 7 3 -1"},
        {"fix 7 0 0 0 0 0 0"},
        {"fixX 50 1 1 1 1 1 1"},
        {"fixX 20.001 0 1 0 0 0 0 -tol 0.01"},
        {"fixY 50 1 1 1 1 1 1 -tol 1e-3"},
        {"fixZ 99 1 1 1 1 1 1"},
        {"equalDOF 2 7 1 2 3", false},
        {"equalDOF 5 6 3", false},
        {"equalDOF 5 6 1 2 3 4 5 6", false},
        // materials, sections, elements, meshes
        {"nDMaterial ElasticIsotropic 5 1000 0.2"},
        {"nDMaterial ElasticIsotropic 5 1000 0.2 2.4e-9"},
        {"nDMaterial PlateFiber 6 1"},
        {"section PlateFiber 7 2 0.5"},
        {"section ElasticMembranePlateSection 8 1000 0.2 1.0"},
        {"section ElasticMembranePlateSection 8 1000 0.2 1.0 2.4e-9"},
        {"section ElasticMembranePlateSection 8 1000 0.2 1.0 0."},
        {"element ShellMITC4 3 2 5 6 3 3"},
        {"element shellMITC4 3 2 5 6 3 3"},
        {"block2D 2 2 100 100 ShellMITC4 3 {1 100 0 0 2 110 0 0 3 110 10 0 4 100 10 0}"},
        {"block2D 2 1 100 100 ShellMITC4 \"3\" {\n 1 100 0 0\n 2 110 0 0\n 3 110 10 0\n 4 100 10 0\n 5 105 -1 0\n}"},
        {"block2D 1 1 100 100 ShellMITC4 3 -numEleNodes 4 {1 100 0 0 2 110 0 0 3 110 10 0 4 100 10 0 9 105 5 0}"},
        // time series and patterns
        {"timeSeries Linear 11"},
        {"timeSeries Linear 11 -factor 2.0"},
        {"timeSeries Constant 12"},
        {"timeSeries Constant 12 -factor 0.5"},
        {"timeSeries Path 13 -dt 0.5 -values {0 1 2}"},
        {"timeSeries Path 13 -dt 0.5 -values 0 1 2 -factor 2"},
        {"timeSeries Path 13 -time {0 1 2} -values {0 1 2}"},
        {"timeSeries Path 13 -dt 1 -values {0 1} -useLast -prependZero -startTime 0.1"},
        {"timeSeries Path 13 -dT 1 -values {1 2} -tStart 0"},
        {kSeriesFiles + "timeSeries Path 13 -dt 1 -filePath values.txt"},
        {kSeriesFiles + "timeSeries Path 13 -fileTime times.txt -filePath values.txt -factor 3"},
        {"pattern Plain 2 10 { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 10 -fact 2.0 { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 10 -factor 2.0 { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 Linear { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 Constant { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 \"Linear -factor 2.0\" { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 {Constant -factor 0.5} {}"},
        {"pattern Plain 2 {Path -dt 1 -values {0 1}} { load 5 0 0 -1 0 0 0 }"},
        {"pattern Plain 2 \"Series -dt 1 -values {0 1}\" {}"},
        {"load 5 0 0 -1 0 0 0"},
        {"load 5 0 0 -1 0 0 0 -pattern 1"},
        {"load 5 0 0 -1 0 0 0 -const"},
        {"load 5 0 0 -1 0 0 0 -const -pattern 1"},
        {"sp 5 3 -0.01"},
        {"sp 5 3 -0.01 -pattern 1"},
        {"sp 5 3 -0.01 -const -pattern 1"},
        {"pattern Plain 2 Linear { sp 5 3 -0.01 }"},
        {"analyze 1\nloadConst"},
        {"analyze 1\nloadConst -time 0.0\npattern Plain 2 Linear { load 5 0 0 -1 0 0 0 }"},
        {"setTime 0.5"},
        {"getLoadFactor 1"},
        {"remove loadPattern 1"},
        {"remove pattern 1"},
        {"remove sp 1 1"},
        {"sp 5 3 -0.01 -pattern 1\nremove sp 5 3 1"},
        {"analyze 1\nwipeAnalysis\ntest NormDispIncr 1e-9 10\nalgorithm Newton\nintegrator LoadControl 1\nanalysis Static"},
        {"analyze 1\nreset"},
        // eigen: the two free nodes carry mass
        {"mass 5 1 1 1 0 0 0\nmass 6 1 1 1 0 0 0\neigen 1"},
        {"mass 5 1 1 1 0 0 0\nmass 6 1 1 1 0 0 0\neigen -genBandArpack 2"},
        {"mass 5 1 1 1 0 0 0\nmass 6 1 1 1 0 0 0\neigen -symmBandLapack 2"},
        {"mass 5 1 1 1 0 0 0\nmass 6 1 1 1 0 0 0\neigen -fullGenLapack 6"},
        {"mass 5 1 1 1 0 0 0\nmass 6 1 1 1 0 0 0\neigen -generalized 2"},
        {"eigen -standard 3"},
        {"mass 5 1 1 1 0 0 0\neigen -generalized -fullGenLapack 2"},
        {"mass 5 1 1 1 0 0 0\neigen frequency symmBandLapackEigen 1"},
        {"mass 5 1 1 1 0 0 0\neigen -genBandArpackEigen 1"},
        {"section ElasticMembranePlateSection 8 1000 0.2 1.0 2.4\nnode 8 30 0 0\nnode 9 30 10 0\nelement ShellMITC4 3 5 8 9 6 8\neigen 2"},
        {"mass 5 1 1 1 0 0 0\neigen 1\nnodeEigenvector 5 1\nnodeEigenvector 5 1 3"},
        {"analyze 1 0.1"},
        {"analyze 2"},
        {"analyze 1 -noFlush"},
        // recorders and output
        {"recorder Node -file a.txt -node 5 -dof 3 disp"},
        {"recorder Node -fileCSV a.csv -node 5 6 -dof 1 3 disp"},
        {"recorder Node -file a.txt -closeOnWrite -time -node 5 -dof 3 disp"},
        {"recorder Node -file a.txt -precision 10 -nodeRange 1 6 -dof 3 reaction"},
        {"recorder Node -file a.txt -node 5 -dof 3 incrDisp"},
        {"recorder Node -file a.txt -node 5 6 -dof 3 unbalance"},
        {"recorder EnvelopeNode -file e.txt -node 5 -dof 1 2 3 disp"},
        {"recorder EnvelopeNode -file e.txt -time -closeOnWrite -node 1 -dof 3 reaction"},
        {"recorder EnvelopeNode -fileCSV e.csv -node 5 -dof 3 incrDisp"},
        {"recorder Element -file f.txt -ele 1 2 forces"},
        {"recorder Element -file f.txt -time -eleRange 1 2 globalForce"},
        {"recorder Element -fileCSV f.csv -closeOnWrite -precision 8 -ele 2 force"},
        {"recorder Element -file f.txt -ele 1 globalForces"},
        {"record"},
        {"analyze 1\nremove recorders"},
        {"remove recorder 0"},
        {"analyze 1\nrecord"},
        {"print"},
        {"print -node 5"},
        {"print -node"},
        {"print node 5 6"},
        {"print -ele 1"},
        {"print -ele -flag 1 1 2"},
        {"print p.txt"},
        {"print -file p.txt -node 5"},
        {"print file p.txt -ele 2"},
        {"logFile l.txt"},
        {"logFile l.txt -append"},
        {"logFile l.txt -noEcho"},
        {"logFile l.txt -append -noEcho"},
        // queries
        {"nodeCoord 5"},
        {"nodeCoord 5 1"},
        {"getNodeTags"},
        {"getEleTags"},
        {"eleNodes 1"},
        {"analyze 1\neleForce 1"},
        {"eleForce 1 3"},
        {"eleResponse 1 forces"},
        {"eleResponse 2 globalForce"},
        {"nodeUnbalance 5"},
        {"nodeUnbalance 5 3"},
        {"nodeResponse 5 3 1"},
        {"nodeResponse 5 3 6"},
        {"nodeResponse 5 3 7"},
        {"testIter"},
        {"analyze 1\ntestNorm"},
        {"testNorms"},
        {"getNDM"},
        {"getNDM 5"},
        {"getNDF"},
        {"getNDF 5"},
        {"version"},
        {"nodeReaction 1"},
        {"analyze 1\nnodeReaction 1 3"},
        {"reactions"},
        {"reactions -dynamic"},
        {"reactions -rayleigh"},
        {"nodeDisp 5"},
        {"nodeDisp 5 3"},
        {"getTime"},
        {"exit", false},
        {"exit 0", false},
    };
    // The checks in the loop are EXPECTs, so a refused form is reported and the remaining forms
    // still run.
    for (const Form& form : forms) {
        // Constructed inside the loop, so files such as out.txt or a.txt left by one case are not
        // there for the next, and a case that reads a file has to write it itself, as kSeriesFiles
        // does.
        test::TempDir dir;
        // The case follows "analysis Static", so it may call analyze or eigen straight away. The
        // added newline ends its last command; without it "nodeDisp 5" and the following "if"
        // would run together as "nodeDisp 5if".
        std::string script = kPrelude + form.lines + "\n";
        // The result of analyze has to be compared in the script, because a nonzero result is an
        // ordinary value to Tcl. The error command turns it into a script error, which the exit
        // status check below then sees.
        if (form.analyse) script += "if {[analyze 1] != 0} { error \"the analysis failed\" }\n";
        test::WriteFile(dir.File("form.tcl"), script);
        const test::ProcessResult run = test::RunSolverProgram({"form.tcl"}, dir.Path());
        EXPECT_EQ(run.exit_status, 0) << form.lines << "\n  got: " << run.standard_error;
        // Catches a message written by a run that still ended with 0. The search is
        // case-sensitive, so "error" in small letters does not count.
        EXPECT_EQ(run.standard_error.find("Error"), std::string::npos) << form.lines << "\n  got: " << run.standard_error;
    }
}

// The program's own options and the script's arguments.
TEST(ScriptForms, HelpVersionAndScriptArguments) {
    test::TempDir dir;
    const test::ProcessResult help = test::RunSolverProgram({"--help"}, dir.Path());
    EXPECT_EQ(help.exit_status, 0);
    // Fragments are looked for, not the whole text, so the wording around them can change. The
    // spaces on both sides of the digits tie them to a table of statuses; a bare "0" could match
    // almost anywhere.
    for (const char* part : {"usage: opensees.exe SCRIPT", "Exit status:", "  0  ", "  1  ", "  2  ", "  3  ", "docs/solver.md"}) {
        EXPECT_NE(help.standard_output.find(part), std::string::npos) << part << "\n  got: " << help.standard_output;
    }
    const test::ProcessResult version = test::RunSolverProgram({"--version"}, dir.Path());
    EXPECT_EQ(version.exit_status, 0);
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix. The number after it is left open here; the script test below pins the one that the
    // version command returns.
    EXPECT_EQ(version.standard_output.rfind("opensees.exe ", 0), 0u) << version.standard_output;
    const test::ProcessResult unknown = test::RunSolverProgram({"--frobnicate"}, dir.Path());
    // Status 2 keeps a bad command line apart from a failing script, which ends with 1 in the test
    // of partial output below.
    EXPECT_EQ(unknown.exit_status, 2);
    EXPECT_NE(unknown.standard_error.find("unknown option \"--frobnicate\""), std::string::npos) << unknown.standard_error;

    // The bars make empty fields visible. Tcl's lindex gives an empty string for an index past the
    // end, so the same script also serves the run without arguments.
    test::WriteFile(dir.File("args.tcl"), "puts \"$argv0|$argc|[lindex $argv 0]|[lindex $argv 1]|[version]\"\n");
    const test::ProcessResult run = test::RunSolverProgram({"args.tcl", "first", "two words"}, dir.Path());
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    // argc counts what follows the script name, here 2, and "two words" must arrive as one
    // argument, not split at its space.
    EXPECT_EQ(run.standard_output, "args.tcl|2|first|two words|3.8.0\n");
    const test::ProcessResult bare = test::RunSolverProgram({"args.tcl"}, dir.Path());
    // With no arguments argc is 0 and both lindex fields are empty, which leaves three bars in a
    // row before the version.
    EXPECT_EQ(bare.standard_output, "args.tcl|0|||3.8.0\n");
}

// What the script printed without a line end reaches the output however the script ends, as under
// tclsh: at its end, at an error, at its own exit.
TEST(ScriptForms, OutputWithoutALineEndIsWrittenOut) {
    test::TempDir dir;
    // The ending is the Tcl text placed after the unfinished line, and exit_status is what the
    // process must then return.
    struct Case {
        const char* ending;
        int exit_status;
    };
    // In order: the plain end of the script, an unknown command, an exit with its own status, and
    // an exit inside catch. The last must still end the program with 4, since catch is for Tcl
    // errors and exit is not one; "never" must not be printed.
    for (const Case& c : {Case{"", 0}, Case{"frobnicate\n", 1}, Case{"exit 5\n", 5}, Case{"catch {exit 4}\nputs never\n", 4}}) {
        // The \n after "partial" ends the Tcl command and is not printed. The explicit std::string
        // is needed because a literal and a const char* cannot be added.
        test::WriteFile(dir.File("partial.tcl"), std::string("puts first\nputs -nonewline partial\n") + c.ending);
        const test::ProcessResult run = test::RunSolverProgram({"partial.tcl"}, dir.Path());
        EXPECT_EQ(run.exit_status, c.exit_status) << c.ending << run.standard_error;
        // An exact comparison: it fails if "partial" is lost, if a line end is added to it, or if
        // a later command still prints.
        EXPECT_EQ(run.standard_output, "first\npartial") << c.ending;
    }
}

// The commands --help lists: those the issue of OpenSees scripts needs are among them, each is a
// command the program knows, and the manual describes each one.
TEST(ScriptForms, HelpListsTheCommandsAndTheManualDescribesEach) {
    test::TempDir dir;
    const std::string help = test::RunSolverProgram({"--help"}, dir.Path()).standard_output;
    const std::size_t from = help.find("Commands, besides Tcl's own:\n");
    const std::size_t to = help.find("Other elements");
    // These two must stop the test, since substr throws when its start is npos. The slice below
    // also relies on the heading coming before "Other elements".
    ASSERT_NE(from, std::string::npos) << help;
    ASSERT_NE(to, std::string::npos) << help;
    std::vector<std::string> listed;
    std::istringstream names(help.substr(from, to - from));
    // Reading by whitespace makes the columns and line breaks of the help text irrelevant.
    for (std::string word; names >> word;) listed.push_back(word);
    // The slice starts at the heading itself, so its four words come out as the first four names.
    // If the heading is reworded, this count must change with it.
    listed.erase(listed.begin(), listed.begin() + 4);  // "Commands, besides Tcl's own:"
    // With an empty list the loops over the listed names below would pass without checking
    // anything.
    ASSERT_FALSE(listed.empty());
    // This is a lower bound: the help may list further commands, and those still go through the
    // interpreter and manual checks below.
    for (const char* needed :
         {"timeSeries", "pattern", "load", "sp", "loadConst", "setTime", "getTime", "remove", "wipeAnalysis", "reset",
          "getLoadFactor", "fix", "fixX", "fixY", "fixZ", "equalDOF", "node", "mass", "setNodeCoord", "block2D",
          "nDMaterial", "section", "element", "constraints", "numberer", "system", "test", "algorithm", "integrator",
          "analysis", "analyze", "eigen", "nodeEigenvector", "recorder", "record", "print", "logFile", "nodeDisp",
          "nodeReaction", "reactions", "nodeCoord", "getNodeTags", "getEleTags", "eleNodes", "eleForce", "eleResponse",
          "nodeUnbalance", "nodeResponse", "testIter", "testNorm", "getNDM", "getNDF", "version", "wipe", "model", "exit"}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), needed), listed.end()) << needed << " is not listed";
    }
    // Each listed name is a command of the program's interpreter.
    std::string script = "foreach name {";
    for (const std::string& name : listed) script += name + " ";
    // Tcl's info commands returns an empty result for an unknown name. The script prints just the
    // missing ones, so empty output means success and a failure shows which names are absent.
    script += "} { if {[info commands $name] eq {}} { puts \"missing $name\" } }\n";
    test::WriteFile(dir.File("commands.tcl"), script);
    const test::ProcessResult run = test::RunSolverProgram({"commands.tcl"}, dir.Path());
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_output, "");

    const std::string manual = test::ReadFile((std::filesystem::path(ZORVANT_SOURCE_DIR) / "docs" / "solver.md").string());
    for (const std::string& name : listed) {
        // The opening backtick with a space or a closing backtick after the name rules out longer
        // names: "`loadConst`" does not count as a description of load, while "`load " followed by
        // arguments does.
        EXPECT_TRUE(manual.find("`" + name + " ") != std::string::npos || manual.find("`" + name + "`") != std::string::npos)
            << "docs/solver.md does not describe " << name;
    }
    // The manual page, made from the manual at build time, names each one as a whole word (font
    // changes such as \fB left out).
    const std::string page = std::regex_replace(
        test::ReadFile((std::filesystem::path(ZORVANT_MAN_DIR) / "opensees.exe.1").string()), std::regex(R"(\\f[BIRP])"), "");
    for (const std::string& name : listed) {
        // Letters, digits and the underscore count as parts of a word, so nodeCoord does not
        // satisfy node. This is why the font changes were removed: in "\fBnode" the B would stand
        // directly before the name. The name goes into the pattern unescaped, so it must hold no
        // characters special to a regex.
        const std::regex word("(^|[^A-Za-z0-9_])" + name + "($|[^A-Za-z0-9_])");
        EXPECT_TRUE(std::regex_search(page, word)) << "the manual page opensees.exe.1 does not name " << name;
    }
}

// The manual's worked example prints and writes what the manual shows.
TEST(ScriptForms, TheManualsWorkedExampleGivesWhatTheManualShows) {
    const std::string manual = test::ReadFile((std::filesystem::path(ZORVANT_SOURCE_DIR) / "docs" / "solver.md").string());
    const std::size_t example = manual.find("## A worked example");
    ASSERT_NE(example, std::string::npos);
    // The code blocks after the heading: the script, its standard output, tip.out.
    std::vector<std::string> blocks;
    // Here at is the position of an opening fence, and the loop ends after three blocks or when no
    // further fence is found.
    for (std::size_t at = manual.find("```", example); at != std::string::npos && blocks.size() < 3;) {
        // Starts after the rest of the fence line, so a language name there is not part of the
        // block. For "```tcl\nputs 1\n```" at is 0, body is 7 and end is 14, giving "puts 1\n"
        // with its line end kept.
        const std::size_t body = manual.find('\n', at) + 1;
        const std::size_t end = manual.find("```", body);
        // An unclosed block must stop the test: end + 3 would wrap round from npos to 2 and the
        // search would start again near the top of the manual.
        ASSERT_NE(end, std::string::npos);
        blocks.push_back(manual.substr(body, end - body));
        // Steps over the three backticks of the closing fence, which would otherwise be taken for
        // the next opening one.
        at = manual.find("```", end + 3);
    }
    // The blocks are told apart by position alone, so another code block put among these three in
    // the manual would shift the script, the output or the file contents.
    ASSERT_EQ(blocks.size(), 3u);
    test::TempDir dir;
    test::WriteFile(dir.File("cantilever.tcl"), blocks[0]);
    const test::ProcessResult run = test::RunSolverProgram({"cantilever.tcl"}, dir.Path());
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    // Compared character for character, so a change in number format, spacing or the last line end
    // requires the manual to be updated too.
    EXPECT_EQ(run.standard_output, blocks[1]);
    // Read after the run has ended, from the directory the script ran in, so the script in the
    // manual has to name tip.out without a path.
    EXPECT_EQ(test::ReadFile(dir.File("tip.out")), blocks[2]);
}

}  // namespace
}  // namespace fem
