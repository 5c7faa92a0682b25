// zorvant-par --check on real board files: a win, a game over, and files the program must refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/optimiser/program_run.h"
#include "tests/support/temp_files.h"

namespace zorvant::par::test {
namespace {

std::string Board(const std::string& name) { return std::string(ZORVANT_OPTIMISER_BOARDS) + "/" + name; }

// The figure lines of a board file or of the program's output, one string per line after the rows.
std::vector<std::string> FigureLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    int row = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (++row > 40) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST(CheckCommand, WinningBoardShowsTheGamesFigures) {
    // The README's A-frame of level 3, as the end-to-end suite analyses it with the real solver.
    const ProgramRun run = RunPar({"--check", Board("level3-a-frame.txt"), "3"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 41 * 40), test_support::ReadFile(Board("level3-a-frame.txt")).substr(0, 41 * 40));
    EXPECT_EQ(FigureLines(run.out),
              (std::vector<std::string>{"blocks 128", "maxdisp 272.937", "score 1872", "level 3",
                                        "display STRU DISP = 273", "verdict WIN, YOUR SCORE IS 1872 !! "}));
}

TEST(CheckCommand, LosingBoardShowsGameOver) {
    // One row of 39 blocks from the support to the load: far too weak.
    const ProgramRun run = RunPar({"--check", Board("level1-one-row.txt"), "1"});
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(FigureLines(run.out),
              (std::vector<std::string>{"blocks 39", "maxdisp 25499.6", "score 1961", "level 1",
                                        "display STRU DISP = 25500", "verdict GAME OVER !"}));
}

TEST(CheckCommand, BoardOfAnotherLevelIsRefused) {
    const ProgramRun run = RunPar({"--check", Board("level3-a-frame.txt"), "1"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("line 16, column 24: 'L' where the level has no fixed cell"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

struct Malformed {
    const char* name;
    int keep;     // lines of the file to keep, or -1 to change one
    int line;     // 1-based line to change
    int column;   // 1-based column to change, or 0 to replace the whole line
    std::string replacement;
    std::string message;
};

class MalformedBoard : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedBoard, IsRefusedNamingTheLineAndColumn) {
    const Malformed& c = GetParam();
    std::string text = test_support::ReadFile(Board("level3-a-frame.txt"));
    std::vector<std::string> lines;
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
        lines[static_cast<std::size_t>(c.line) - 1].replace(static_cast<std::size_t>(c.column) - 1, 1, c.replacement);
    }
    text.clear();
    for (const std::string& line : lines) text += line + "\n";
    const test_support::TempDir folder("zorvant-par-board");
    const std::string path = folder.File("board.txt");
    test_support::WriteFile(path, text);

    const ProgramRun run = RunPar({"--check", path, "3"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find(path + ": " + c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBoard,
    testing::Values(
        Malformed{"ShortFile", 39, 0, 0, "", "line 40: the file ends; a board has 40 rows of 50 cells"},
        Malformed{"EmptyFile", 0, 0, 0, "", "line 1: the file ends"},
        Malformed{"ShortRow", -1, 5, 0, std::string(49, '.'), "line 5, column 50: the row ends after 49 cells; a row has 50"},
        Malformed{"LongRow", -1, 7, 0, std::string(51, '.'), "line 7, column 51: the row goes on after 50 cells"},
        Malformed{"OtherCharacter", -1, 3, 7, "x", "line 3, column 7: 'x' is not a cell"},
        Malformed{"TabCharacter", -1, 2, 1, "\t", "line 2, column 1: the byte 9 is not a cell"},
        Malformed{"SupportOutOfPlace", -1, 1, 1, "S", "line 1, column 1: 'S' where the level has no fixed cell"},
        Malformed{"LoadOutOfPlace", -1, 40, 50, "L", "line 40, column 50: 'L' where the level has no fixed cell"},
        Malformed{"BlockOverLoad", -1, 16, 24, "#", "line 16, column 24: '#' where the level has 'L'"},
        Malformed{"EmptySupport", -1, 36, 5, ".", "line 36, column 5: '.' where the level has 'S'"},
        Malformed{"LoadForSupport", -1, 37, 41, "L", "line 37, column 41: 'L' where the level has 'S'"}),
    [](const testing::TestParamInfo<Malformed>& param) { return std::string(param.param.name); });

TEST(CheckCommand, MissingFileIsRefused) {
    const ProgramRun run = RunPar({"--check", "/nonexistent/board.txt", "3"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("/nonexistent/board.txt: cannot open the board file"), std::string::npos) << run.err;
}

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

class BadCommandLine : public testing::TestWithParam<BadArguments> {};

TEST_P(BadCommandLine, ExitsWithStatusTwoAndSaysWhy) {
    const ProgramRun run = RunPar(GetParam().args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("zorvant-par: " + GetParam().message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: zorvant-par LEVEL"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(BadArguments{"NoArguments", {}, "no level given"},
                    BadArguments{"LevelSix", {"6"}, "unknown level '6': the levels are 1 to 5"},
                    BadArguments{"LevelZero", {"0"}, "unknown level '0'"},
                    BadArguments{"LevelWord", {"three"}, "unknown level 'three'"},
                    BadArguments{"CheckUnknownLevel", {"--check", "board.txt", "9"}, "unknown level '9'"},
                    BadArguments{"CheckWithoutLevel", {"--check", "board.txt"}, "--check needs a board file and a level"},
                    BadArguments{"SecondsZero", {"3", "--seconds", "0"}, "--seconds needs a positive number of seconds, not '0'"},
                    BadArguments{"SecondsNegative", {"3", "--seconds", "-5"}, "--seconds needs a positive number of seconds, not '-5'"},
                    BadArguments{"SecondsWord", {"3", "--seconds", "soon"}, "--seconds needs a positive number of seconds, not 'soon'"},
                    BadArguments{"SecondsInfinite", {"3", "--seconds", "inf"}, "--seconds needs a positive number of seconds, not 'inf'"},
                    BadArguments{"SecondsMissing", {"3", "--seconds"}, "--seconds needs a value"},
                    BadArguments{"JobsZero", {"3", "--jobs", "0"}, "--jobs needs a whole number from 1 to 256, not '0'"},
                    BadArguments{"UnknownOption", {"3", "--fast"}, "unknown option '--fast'"}),
    [](const testing::TestParamInfo<BadArguments>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zorvant::par::test
