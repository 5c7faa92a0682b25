// zorvant-par --check on real board files: a win, a game over, and files the program must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/optimiser/program_run.h"
#include "tests/support/temp_files.h"

namespace zorvant::par::test {
namespace {

// Runs zorvant-par through RunPar and compares its exit status, standard output and standard error
// with exact expectations. Status 0 means a win, 1 a game over, 2 refused input or arguments and 3
// an analysis that fails. Most board tests start from the level 3 A-frame, write a changed copy
// into a temporary folder and pass its path to --check. A judged board is printed as 40 rows
// followed by figure lines, while a refusal leaves standard output empty.
std::string Board(const std::string& name) { return std::string(ZORVANT_OPTIMISER_BOARDS) + "/" + name; }

// The figure lines of a board file or of the program's output, one string per line after the rows.
std::vector<std::string> FigureLines(const std::string& text) {
    // The rows are skipped by position, not by content: the first 40 lines are dropped whatever
    // they hold. A text that ends with a line feed adds no empty line at the end, because the loop
    // stops once start reaches the size.
    std::vector<std::string> lines;
    std::size_t start = 0;
    int row = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (++row > 40) lines.push_back(line);
        // The last line may lack a line feed. Without this break, npos + 1 would wrap to 0 and the
        // loop would begin again at the first row.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST(CheckCommand, WinningBoardShowsTheGamesFigures) {
    // The README's A-frame of level 3, as the end-to-end suite analyses it with the real solver.
    const ProgramRun run = RunPar({"--check", Board("level3-a-frame.txt"), "3"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    constexpr std::size_t kRowsText = std::size_t{51} * 40;  // 40 rows of 50 cells and a line feed
    // Only the rows are compared with the fixture here; whatever follows them in the output is
    // checked line by line below.
    EXPECT_EQ(run.out.substr(0, kRowsText), test_support::ReadFile(Board("level3-a-frame.txt")).substr(0, kRowsText));
    // The score is 2000 less the blocks, 2000 - 128 = 1872, and the display line rounds 272.937 to
    // 273. Level 3 allows a displacement of 700, so the board wins.
    EXPECT_EQ(FigureLines(run.out),
              (std::vector<std::string>{"blocks 128", "maxdisp 272.937", "score 1872", "level 3",
                                        "display STRU DISP = 273", "verdict WIN, YOUR SCORE IS 1872 !! "}));
}

TEST(CheckCommand, LosingBoardShowsGameOver) {
    // One row of 39 blocks from the support to the load: far too weak.
    const ProgramRun run = RunPar({"--check", Board("level1-one-row.txt"), "1"});
    // A lost game is a valid result, not an error: the figures are still printed, and status 1
    // keeps it apart from a refused file. Level 1's supports end at column 6 and its loads start
    // at column 46, which leaves the 39 cells of the row, and 25499.6 is far beyond the limit of
    // 500.
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(FigureLines(run.out),
              (std::vector<std::string>{"blocks 39", "maxdisp 25499.6", "score 1961", "level 1",
                                        "display STRU DISP = 25500", "verdict GAME OVER !"}));
}

TEST(CheckCommand, BoardOfAnotherLevelIsRefused) {
    const ProgramRun run = RunPar({"--check", Board("level3-a-frame.txt"), "1"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, "zorvant-par: " + Board("level3-a-frame.txt") +
                           ": line 16, column 24: 'L' where the level has no fixed cell\n");
    EXPECT_TRUE(run.out.empty());
}
TEST(CheckCommand, BoardTheGameCannotAnalyseGivesTheGamesMessage) {
    // No block at all: the loads hang free, the solver fails and leaves its result files empty.
    std::string text = test_support::ReadFile(Board("level3-a-frame.txt"));
    // Only the blocks are removed. Supports and loads stay in place, so the file still passes the
    // reader's checks and the failure comes from the analysis, with status 3 instead of 2.
    for (char& c : text) c = c == '#' ? '.' : c;
    const test_support::TempDir folder("zorvant-par-board");
    const std::string path = folder.File("empty.txt");
    test_support::WriteFile(path, text);
    const ProgramRun run = RunPar({"--check", path, "3"});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.err, "zorvant-par: the game's analysis fails: List index out of bounds (0)\n");
    EXPECT_TRUE(run.out.empty());
}

// The par structures kept in docs/par hold the figures --check finds for them: the rows and the six
// figure lines, then the search's note of when it found them.
class ParBoardFile : public testing::TestWithParam<int> {};

// The parameter picks both the file and the level it is judged for, so each kept board is checked
// against its own level.
TEST_P(ParBoardFile, HoldsTheFiguresTheGameGives) {
    const std::string path = std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level" + std::to_string(GetParam()) + ".txt";
    const ProgramRun run = RunPar({"--check", path, std::to_string(GetParam())});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const std::string kept = test_support::ReadFile(path);
    // The kept file has to begin with the program's whole output, byte for byte. A change in the
    // format or rounding of a figure therefore fails here until the kept files are written again.
    EXPECT_EQ(kept.substr(0, run.out.size()), run.out);
    // The 12 is the length of "found after ". Taking the smaller size keeps the position inside
    // the text: string::compare throws when it starts beyond the end, and a file that is too short
    // should fail the comparison instead.
    EXPECT_EQ(kept.compare(std::min(run.out.size(), kept.size()), 12, "found after "), 0) << kept;
}

// The end of testing::Range is exclusive, so this runs levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, ParBoardFile, testing::Range(1, 6));

// One way to spoil the fixture. ChangedBoard looks at keep first, and line and column count only
// when keep is negative; the message is what the program must then say about the file.
struct Malformed {
    // Becomes the end of the test's name, so it must be unique within the suite and hold no spaces
    // or punctuation, which gtest does not accept there.
    const char* name;
    int keep;     // lines of the file to keep, or -1 to change one
    int line;     // 1-based line to change
    int column;   // 1-based column to change, or 0 to replace the whole line
    // Takes the place of one character or of a whole line, and need not have the same length. An
    // empty string with column 0 leaves an empty row.
    std::string replacement;
    std::string message;  // after "zorvant-par: <file>: "
};

// The level 3 A-frame's lines with one change.
std::string ChangedBoard(const Malformed& c) {
    const std::string text = test_support::ReadFile(Board("level3-a-frame.txt"));
    std::vector<std::string> lines;
    // Splits the fixture at its line feeds and relies on the last line having one. Otherwise end
    // would be npos, and end + 1 would wrap to 0 and start over.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (c.keep >= 0) {
        lines.resize(static_cast<std::size_t>(c.keep));
    } else if (c.column == 0) {
        lines[static_cast<std::size_t>(c.line) - 1] = c.replacement;
    } else {
        // Exactly one character goes out, whatever comes in. The two-byte letter makes its row 51
        // bytes long, yet the expected message names the bad byte at column 4 and not the length
        // of the row.
        lines[static_cast<std::size_t>(c.line) - 1].replace(static_cast<std::size_t>(c.column) - 1, 1, c.replacement);
    }
    std::string changed;
    for (const std::string& line : lines) changed += line + "\n";
    return changed;
}

class MalformedBoard : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedBoard, IsRefusedNamingTheLineAndColumn) {
    const Malformed& c = GetParam();
    const test_support::TempDir folder("zorvant-par-board");
    const std::string path = folder.File("board.txt");
    test_support::WriteFile(path, ChangedBoard(c));

    const ProgramRun run = RunPar({"--check", path, "3"});
    EXPECT_EQ(run.exit_status, 2);
    // The whole of standard error is compared, so a refused board gives one line naming the file
    // and no usage text.
    EXPECT_EQ(run.err, "zorvant-par: " + path + ": " + c.message + "\n");
    EXPECT_TRUE(run.out.empty());
}

// Starts with a blank because it follows the offending character in the message.
const std::string kNotACell = " is not a cell; use '#' block, '.' empty, 'S' support, 'L' load";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBoard,
    testing::Values(
        Malformed{"ShortFile", 39, 0, 0, "", "line 40: the file ends; a board has 40 rows of 50 cells"},
        Malformed{"EmptyFile", 0, 0, 0, "", "line 1: the file ends; a board has 40 rows of 50 cells"},
        Malformed{"ShortRow", -1, 5, 0, std::string(49, '.'), "line 5, column 50: the row ends after 49 cells; a row has 50"},
        Malformed{"EmptyRow", -1, 12, 0, "", "line 12, column 1: the row ends after 0 cells; a row has 50"},
        Malformed{"LongRow", -1, 7, 0, std::string(51, '.'), "line 7, column 51: the row goes on after 50 cells"},
        Malformed{"OtherCharacter", -1, 3, 7, "x", "line 3, column 7: 'x'" + kNotACell},
        Malformed{"LowerCaseSupport", -1, 36, 5, "s", "line 36, column 5: 's'" + kNotACell},
        Malformed{"Blank", -1, 20, 50, " ", "line 20, column 50: ' '" + kNotACell},
        Malformed{"TabCharacter", -1, 2, 1, "\t", "line 2, column 1: the byte 9" + kNotACell},
        Malformed{"NulByte", -1, 9, 30, std::string(1, '\0'), "line 9, column 30: the byte 0" + kNotACell},
        Malformed{"Utf8Letter", -1, 4, 4, "\xc3\xa9", "line 4, column 4: the byte 195" + kNotACell},
        Malformed{"SupportOutOfPlace", -1, 1, 1, "S", "line 1, column 1: 'S' where the level has no fixed cell"},
        Malformed{"LoadOutOfPlace", -1, 40, 50, "L", "line 40, column 50: 'L' where the level has no fixed cell"},
        Malformed{"BlockOverLoad", -1, 16, 24, "#", "line 16, column 24: '#' where the level has 'L'"},
        Malformed{"EmptySupport", -1, 36, 5, ".", "line 36, column 5: '.' where the level has 'S'"},
        Malformed{"LoadForSupport", -1, 37, 41, "L", "line 37, column 41: 'L' where the level has 'S'"}),
    [](const testing::TestParamInfo<Malformed>& param) { return std::string(param.param.name); });

// The largest board file the program reads: 64 KiB.
constexpr std::size_t kLargestFile = std::size_t{64} * 1024;

// Changes a board file may have and still be the same board: line ends, what follows the rows.
struct SameBoard {
    const char* name;
    // Gets the fixture's whole text and returns the text to write. It is a plain function pointer,
    // so the lambdas below cannot capture anything.
    std::string (*change)(const std::string& rows);
};

class AcceptedBoard : public testing::TestWithParam<SameBoard> {};

TEST_P(AcceptedBoard, IsJudgedAsTheFixture) {
    const std::string rows = test_support::ReadFile(Board("level3-a-frame.txt"));
    const test_support::TempDir folder("zorvant-par-board");
    const std::string path = folder.File("board.txt");
    test_support::WriteFile(path, GetParam().change(rows));
    const ProgramRun run = RunPar({"--check", path, "3"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // The fixture is judged in a second run and the outputs must be identical, so neither the
    // changed line ends nor the text after the rows may show up in what is printed.
    EXPECT_EQ(run.out, RunPar({"--check", Board("level3-a-frame.txt"), "3"}).out);
}

// LargestFile pads the fixture with line feeds to exactly 65536 bytes, the largest size still
// accepted; the TooLarge case further down adds one byte to that.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedBoard,
    testing::Values(
        SameBoard{"CarriageReturns",
                  [](const std::string& rows) {
                      std::string crlf;
                      for (const char c : rows) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                      return crlf;
                  }},
        SameBoard{"NoLineFeedAtTheEnd", [](const std::string& rows) { return rows.substr(0, rows.size() - 1); }},
        // The figures a file holds are notes: --check judges the cells and nothing else.
        SameBoard{"WrongFigures",
                  [](const std::string& rows) {
                      // These notes contradict the board in each figure, even the level. The
                      // output must still be the fixture's, with level 3 taken from the command
                      // line.
                      return rows + "blocks 1\nmaxdisp 0.5\nscore 1999\nlevel 1\nverdict GAME OVER !\n";
                  }},
        SameBoard{"FreeText",
                  [](const std::string& rows) { return rows + "\n# my own idea\n" + std::string(60, '#') + "\n"; }},
        SameBoard{"LargestFile",
                  [](const std::string& rows) { return rows + std::string(kLargestFile - rows.size(), '\n'); }}),
    [](const testing::TestParamInfo<SameBoard>& param) { return std::string(param.param.name); });

// Paths that name no board file.
struct NoBoard {
    const char* name;
    // Gets the test's temporary folder so that a case can create its file there; cases such as the
    // device ignore it.
    std::string (*path)(const test_support::TempDir& folder);
    std::string message;  // after "zorvant-par: <path>: "
};

class NoBoardFile : public testing::TestWithParam<NoBoard> {};

TEST_P(NoBoardFile, IsRefused) {
    // The folder lives in the test body, so it is still there when the program runs on a path
    // inside it.
    const test_support::TempDir folder("zorvant-par-board");
    const std::string path = GetParam().path(folder);
    const ProgramRun run = RunPar({"--check", path, "3"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, "zorvant-par: " + path + ": " + GetParam().message + "\n");
    EXPECT_TRUE(run.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoBoardFile,
    testing::Values(
        NoBoard{"Missing", [](const test_support::TempDir& folder) { return folder.File("missing.txt"); },
                "cannot open the board file"},
        NoBoard{"Folder", [](const test_support::TempDir& folder) { return folder.path(); }, "a folder, not a board file"},
        // A device reads without end: it is refused before it is read.
        NoBoard{"Device", [](const test_support::TempDir&) { return std::string("/dev/zero"); },
                "not a regular file, not a board file"},
        NoBoard{"TooLarge",
                [](const test_support::TempDir& folder) {
                    std::string path = folder.File("large.txt");
                    const std::string rows = test_support::ReadFile(Board("level3-a-frame.txt"));
                    // The padding brings the text to 65536 bytes and the "x" makes it 65537, the
                    // smallest size that has to be refused.
                    test_support::WriteFile(path, rows + std::string(kLargestFile - rows.size(), '\n') + "x");
                    return path;
                },
                "more than 64 KiB; a board file is 40 rows of 50 cells and a few lines of figures"}),
    [](const testing::TestParamInfo<NoBoard>& param) { return std::string(param.param.name); });

TEST(CommandLine, HelpShowsTheUsageOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const ProgramRun run = RunPar({option});
        EXPECT_EQ(run.exit_status, 0);
        // With position 0, rfind tests only whether the text starts with these two lines, so the
        // rest of the help can change freely.
        EXPECT_EQ(run.out.rfind("usage: zorvant-par LEVEL [--seconds S] [--jobs N] [--seed K] [--from FILE] [--out FILE]\n"
                                "       zorvant-par --check FILE LEVEL\n",
                                0),
                  0U)
            << run.out;
        EXPECT_TRUE(run.err.empty());
    }
}

TEST(CommandLine, VersionNamesTheProgramOnStandardOutput) {
    const ProgramRun run = RunPar({"--version"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out.rfind("zorvant-par ", 0), 0U) << run.out;
    // A single line feed means a single line; what follows the program's name is left open, so a
    // new version number does not break the test.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_TRUE(run.err.empty());
}

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the first line, after "zorvant-par: "
};

class BadCommandLine : public testing::TestWithParam<BadArguments> {};

// Unlike a refused board file, a bad command line is answered with the reason on the first line
// and the usage after it, all on standard error.
TEST_P(BadCommandLine, ExitsWithStatusTwoAndSaysWhy) {
    const ProgramRun run = RunPar(GetParam().args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "zorvant-par: " + GetParam().message);
    // The leading line feed demands that the usage starts on a line of its own, after the reason.
    EXPECT_NE(run.err.find("\nusage: zorvant-par LEVEL"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

// The three beginnings end just before the quoted value, and each case adds the argument as it was
// typed, even when it is empty.
const std::string kSeconds = "--seconds needs a positive number of seconds, not ";
// The cases 0 and 65 lie just outside the range at both ends.
const std::string kJobs = "--jobs needs a whole number from 1 to 64, not ";
// The upper end is 2^64 - 1, the largest 64-bit unsigned value, and the SeedHuge case is exactly
// one more.
const std::string kSeed = "--seed needs a whole number from 0 to 18446744073709551615, not ";

// The first argument is read as the level unless it is an option such as --check, so "--seconds"
// in that place is reported as an unknown level. CheckUnknownLevel names a board that the test
// never creates, and the complaint must be about the level. Seconds have two limits with separate
// messages: a value that is not a positive finite number, and one above 1000000. OutNoSuchFolder
// needs a machine without a folder /nonexistent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(BadArguments{"NoArguments", {}, "no level given"},
                    BadArguments{"LevelSix", {"6"}, "unknown level '6': the levels are 1 to 5"},
                    BadArguments{"LevelZero", {"0"}, "unknown level '0': the levels are 1 to 5"},
                    BadArguments{"LevelWord", {"three"}, "unknown level 'three': the levels are 1 to 5"},
                    BadArguments{"LevelEmpty", {""}, "unknown level '': the levels are 1 to 5"},
                    BadArguments{"LevelFraction", {"2.5"}, "unknown level '2.5': the levels are 1 to 5"},
                    BadArguments{"LevelHuge", {"99999999999999999999"},
                                 "unknown level '99999999999999999999': the levels are 1 to 5"},
                    BadArguments{"OptionBeforeLevel", {"--seconds", "5", "3"},
                                 "unknown level '--seconds': the levels are 1 to 5"},
                    BadArguments{"CheckUnknownLevel", {"--check", "board.txt", "9"}, "unknown level '9': the levels are 1 to 5"},
                    BadArguments{"CheckWithoutLevel", {"--check", "board.txt"}, "--check needs a board file and a level"},
                    BadArguments{"CheckTooMany", {"--check", "board.txt", "3", "4"}, "--check needs a board file and a level"},
                    BadArguments{"SecondsZero", {"3", "--seconds", "0"}, kSeconds + "'0'"},
                    BadArguments{"SecondsNegative", {"3", "--seconds", "-5"}, kSeconds + "'-5'"},
                    BadArguments{"SecondsWord", {"3", "--seconds", "soon"}, kSeconds + "'soon'"},
                    BadArguments{"SecondsWithUnit", {"3", "--seconds", "5s"}, kSeconds + "'5s'"},
                    BadArguments{"SecondsEmpty", {"3", "--seconds", ""}, kSeconds + "''"},
                    BadArguments{"SecondsInfinite", {"3", "--seconds", "inf"}, kSeconds + "'inf'"},
                    BadArguments{"SecondsNotANumber", {"3", "--seconds", "nan"}, kSeconds + "'nan'"},
                    BadArguments{"SecondsBeyondDouble", {"3", "--seconds", "1e400"}, kSeconds + "'1e400'"},
                    BadArguments{"SecondsHuge", {"3", "--seconds", "1000001"},
                                 "--seconds needs at most 1000000 seconds, not '1000001'"},
                    BadArguments{"SecondsMissing", {"3", "--seconds"}, "--seconds needs a value"},
                    BadArguments{"JobsZero", {"3", "--jobs", "0"}, kJobs + "'0'"},
                    BadArguments{"JobsHuge", {"3", "--jobs", "65"}, kJobs + "'65'"},
                    BadArguments{"JobsBeyondInt", {"3", "--jobs", "99999999999"}, kJobs + "'99999999999'"},
                    BadArguments{"JobsWord", {"3", "--jobs", "four"}, kJobs + "'four'"},
                    BadArguments{"JobsFraction", {"3", "--jobs", "1.5"}, kJobs + "'1.5'"},
                    BadArguments{"SeedNegative", {"3", "--seed", "-1"}, kSeed + "'-1'"},
                    BadArguments{"SeedHuge", {"3", "--seed", "18446744073709551616"}, kSeed + "'18446744073709551616'"},
                    BadArguments{"SeedWord", {"3", "--seed", "x"}, kSeed + "'x'"},
                    BadArguments{"FromMissing", {"3", "--from"}, "--from needs a value"},
                    BadArguments{"OutMissing", {"3", "--out"}, "--out needs a value"},
                    BadArguments{"OutEmpty", {"3", "--out", ""}, "--out needs a file name"},
                    BadArguments{"OutFolder", {"3", "--out", "/tmp"}, "--out names a folder, not a file: '/tmp'"},
                    BadArguments{"OutNoSuchFolder", {"3", "--out", "/nonexistent/par.txt"},
                                 "--out cannot write '/nonexistent/par.txt': No such file or directory"},
                    BadArguments{"UnknownOption", {"3", "--fast"}, "unknown option '--fast'"},
                    BadArguments{"OptionWithEquals", {"3", "--seconds=5"}, "unknown option '--seconds=5'"},
                    BadArguments{"StrayWord", {"3", "5"}, "unknown option '5'"}),
    [](const testing::TestParamInfo<BadArguments>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zorvant::par::test
