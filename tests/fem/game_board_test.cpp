// The real program on the game's own script: painted boards, the unstable empty level, a corner-only
// contact, stray parts at rest on designed and random boards, result files in the form the game reads,
// and the same bytes under a comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <regex>

#include "board/node_kinds.h"
#include "fem_test_support.h"
#include "grid/grid_model.h"
#include "grid/levels.h"
#include "solver/solver_script.h"

namespace fem {
namespace {

using zorvant::GridModel;
using zorvant::LevelState;

struct GameBoard {
    GridModel grid;
    LevelState level;
};

// Level n with the cells for which paint(col, row) is true made Block, as the game writes it.
GameBoard Board(int n, const std::function<bool(int, int)>& paint) {
    GameBoard board;
    zorvant::BuildNodes(board.grid);
    zorvant::BuildElements(board.grid);
    zorvant::LoadLevel(board.level, n);
    for (int col = 1; col <= zorvant::kGridColumns; ++col) {
        for (int row = 1; row <= zorvant::kGridRows; ++row) {
            if (paint(col, row)) board.grid.Elements[static_cast<std::size_t>(zorvant::ElementNumber(col, row))].Kind = zorvant::Block;
        }
    }
    zorvant::ApplyLevelCells(board.level, board.grid);
    zorvant::DeriveNodeKinds(board.grid);
    return board;
}

constexpr int kResultFiles = 21;

std::string ResultFile(const test::TempDir& dir, int k) { return dir.File("node" + std::to_string(k) + ".out"); }

test::ProcessResult RunBoard(const GameBoard& board, const test::TempDir& dir,
                             const std::vector<std::string>& environment = {}) {
    test::WriteFile(dir.File("CO.TCL"), zorvant::SolverScriptText(board.grid, board.level));
    return test::RunSolverProgram({"CO.TCL"}, dir.Path(), environment);
}

// Every node's (ux, uz) from the result files, checking the form of each line on the way.
std::vector<std::array<double, 2>> ReadResults(const test::TempDir& dir, int node_count) {
    std::vector<std::array<double, 2>> results(static_cast<std::size_t>(node_count + 1));
    for (int k = 1; k <= kResultFiles; ++k) {
        const std::string text = test::ReadFile(ResultFile(dir, k));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "file " << k << ": one step, one line";
        EXPECT_EQ(text.find('\r'), std::string::npos);
        const std::string line = text.substr(0, text.find('\n'));
        const std::vector<std::string> tokens = test::SplitOnBlanks(line);
        const int first = 100 * (k - 1) + 1;
        const int last = std::min(100 * k, node_count);
        EXPECT_EQ(tokens.size(), static_cast<std::size_t>(1 + 3 * (last - first + 1))) << "file " << k;
        EXPECT_EQ(tokens.front(), "1") << "the pseudo-time of the one step";
        static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?)");
        for (const std::string& token : tokens) {
            EXPECT_TRUE(std::regex_match(token, number)) << "file " << k << ": \"" << token << "\"";
        }
        for (int node = first; node <= last && 3 * (node - first) + 3 < static_cast<int>(tokens.size()); ++node) {
            const std::size_t at = 3 * static_cast<std::size_t>(node - first) + 1;
            EXPECT_EQ(tokens[at + 1], "0") << "uy of node " << node << " is fixed";
            results[static_cast<std::size_t>(node)] = {std::stod(tokens[at]), std::stod(tokens[at + 2])};
        }
    }
    return results;
}

double LargestVerticalDisplacement(const std::vector<std::array<double, 2>>& results) {
    double largest = 0.0;
    for (const auto& r : results) largest = std::max(largest, std::abs(r[1]));
    return largest;
}

TEST(GameBoard, FullyPaintedBoardWritesAll21FilesInTheGamesForm) {
    const GameBoard board = Board(1, [](int, int) { return true; });
    test::TempDir dir;
    const test::ProcessResult run = RunBoard(board, dir);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    const std::vector<std::array<double, 2>> results = ReadResults(dir, board.grid.NodeCount);

    EXPECT_EQ(test::SplitOnBlanks(test::ReadFile(ResultFile(dir, 1)).substr(0, test::ReadFile(ResultFile(dir, 1)).find('\n'))).size(), 301u);
    const std::string last = test::ReadFile(ResultFile(dir, 21));
    EXPECT_EQ(test::SplitOnBlanks(last.substr(0, last.find('\n'))).size(), 274u);

    for (int n = 1; n <= board.grid.NodeCount; ++n) {
        const auto kind = board.grid.Nodes[static_cast<std::size_t>(n)].Kind;
        const auto& r = results[static_cast<std::size_t>(n)];
        if (kind == zorvant::Support || kind == zorvant::Empty) {
            EXPECT_EQ(r[0], 0.0) << "node " << n;
            EXPECT_EQ(r[1], 0.0) << "node " << n;
        }
    }
    // The load pulls towards smaller Z at the loaded cells.
    const int loaded = board.grid.Elements[1822].N1;
    EXPECT_LT(results[static_cast<std::size_t>(loaded)][1], 0.0);
    EXPECT_GT(LargestVerticalDisplacement(results), 0.0);
}

TEST(GameBoard, NewtonReachesRoundOffOnEveryLevelsFullyPaintedBoard) {
    // The game's script with its convergence test made as strict as double precision allows: the
    // increments' norm over about 6200 equations, with displacements of some hundreds, must reach 1e-12.
    // The first solve's error is removed by the second iteration; the third is at round-off.
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const GameBoard board = Board(level, [](int, int) { return true; });
        std::string script = zorvant::SolverScriptText(board.grid, board.level);
        const std::string game_test = "test EnergyIncr 1.0e-6 200\r\n";
        ASSERT_NE(script.find(game_test), std::string::npos);
        script.replace(script.find(game_test), game_test.size(), "test NormDispIncr 1.0e-12 10 1\r\n");
        test::TempDir dir;
        test::WriteFile(dir.File("strict.tcl"), script);
        const test::ProcessResult run = test::RunSolverProgram({"strict.tcl"}, dir.Path());
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        const std::regex iteration(R"(CTestNormDispIncr::test\(\) - iteration: \d+ current Norm: )");
        const auto count = std::distance(std::sregex_iterator(run.standard_error.begin(), run.standard_error.end(), iteration),
                                         std::sregex_iterator());
        EXPECT_GE(count, 2) << "the first solve is not exact to 1e-12; " << run.standard_error;
        EXPECT_LE(count, 3) << run.standard_error;
    }
}

TEST(GameBoard, UnpaintedLevelOneFailsFastNamingALoadedNode) {
    const GameBoard board = Board(1, [](int, int) { return false; });
    test::TempDir dir;
    const test::ProcessResult run = RunBoard(board, dir);
    RecordProperty("seconds", std::to_string(run.seconds));
    EXPECT_NE(run.exit_status, 0);
    for (int k = 1; k <= kResultFiles; ++k) {
        ASSERT_TRUE(std::filesystem::exists(ResultFile(dir, k))) << k;
        EXPECT_EQ(std::filesystem::file_size(ResultFile(dir, k)), 0u) << "a failed step records nothing";
    }
    EXPECT_NE(run.standard_error.find("unstable"), std::string::npos) << run.standard_error;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.standard_error, match, std::regex(R"(node (\d+) at)"))) << run.standard_error;
    const int named = std::stoi(match[1]);
    EXPECT_EQ(board.grid.Nodes[static_cast<std::size_t>(named)].Kind, zorvant::Load)
        << "the loose part is the loaded cells";
}

// Painted cells of a bar from the support cells (columns 5-6, rows 21-24) to the loaded cells (46-47, 22-24).
bool StraightBar(int col, int row) { return col >= 7 && col <= 45 && row >= 21 && row <= 24; }
// The same bar broken in the middle: its two halves meet only at one corner node.
bool CornerBar(int col, int row) {
    if (col >= 7 && col <= 25) return row >= 21 && row <= 24;
    if (col >= 26 && col <= 44) return row >= 25 && row <= 28;
    return col == 45 && row >= 22 && row <= 28;
}

TEST(GameBoard, BlocksTouchingAtOneCornerAreWeakButStillSolve) {
    test::TempDir straight_dir, corner_dir;
    const GameBoard straight = Board(1, StraightBar);
    const GameBoard corner = Board(1, CornerBar);
    const test::ProcessResult straight_run = RunBoard(straight, straight_dir);
    const test::ProcessResult corner_run = RunBoard(corner, corner_dir);
    ASSERT_EQ(straight_run.exit_status, 0) << straight_run.standard_error;
    ASSERT_EQ(corner_run.exit_status, 0) << corner_run.standard_error;
    EXPECT_EQ(corner_run.standard_error, "");
    const double straight_max = LargestVerticalDisplacement(ReadResults(straight_dir, straight.grid.NodeCount));
    const double corner_max = LargestVerticalDisplacement(ReadResults(corner_dir, corner.grid.NodeCount));
    RecordProperty("straight_bar_max_uz", std::to_string(straight_max));
    RecordProperty("corner_bar_max_uz", std::to_string(corner_max));
    EXPECT_TRUE(std::isfinite(corner_max));
    EXPECT_GT(corner_max, 5.0 * straight_max) << "a single corner node is a weak hinge";
}

// Level 1's winning beam, six cells deep, from the support cells to the loaded cells.
bool DeepBeam(int col, int row) { return col >= 7 && col <= 45 && row >= 19 && row <= 24; }

using Cells = std::vector<std::pair<int, int>>;  // (column, row)

bool Among(const Cells& cells, int col, int row) {
    return std::find(cells.begin(), cells.end(), std::pair{col, row}) != cells.end();
}

struct StrayCase {
    const char* name;
    Cells cells;
    std::string note;  // the one note the solver writes about the parts at rest
};

TEST(GameBoard, StrayBlocksStayAtRestAndLeaveTheBeamsResultsUnchanged) {
    const GameBoard beam = Board(1, DeepBeam);
    test::TempDir beam_dir;
    const test::ProcessResult beam_run = RunBoard(beam, beam_dir);
    ASSERT_EQ(beam_run.exit_status, 0) << beam_run.standard_error;
    ASSERT_EQ(beam_run.standard_error, "");
    ASSERT_GT(LargestVerticalDisplacement(ReadResults(beam_dir, beam.grid.NodeCount)), 0.0);

    const std::string one = " carries no load and no imposed displacement, so it stays at rest: its displacements are 0.\n";
    const std::string many = " carry no load and no imposed displacement, so they stay at rest: their displacements are 0.\n";
    const std::vector<StrayCase> cases = {
        {"one block far away", {{25, 35}}, "analyze: 1 part of the model (1 element, 4 nodes)" + one},
        {"a 3 x 2 island", {{30, 31}, {31, 31}, {32, 31}, {30, 32}, {31, 32}, {32, 32}}, "analyze: 1 part of the model (6 elements, 12 nodes)" + one},
        {"two blocks touching at a corner", {{10, 30}, {11, 31}}, "analyze: 1 part of the model (2 elements, 7 nodes)" + one},
        {"a block in the board's bottom-left corner", {{1, 1}}, "analyze: 1 part of the model (1 element, 4 nodes)" + one},
        {"all four at once", {{25, 35}, {30, 31}, {31, 31}, {32, 31}, {30, 32}, {31, 32}, {32, 32}, {10, 30}, {11, 31}, {1, 1}},
         "analyze: 4 parts of the model (10 elements, 27 nodes)" + many},
    };
    for (const StrayCase& stray : cases) {
        SCOPED_TRACE(stray.name);
        const GameBoard board = Board(1, [&stray](int col, int row) { return DeepBeam(col, row) || Among(stray.cells, col, row); });
        test::TempDir dir;
        const test::ProcessResult run = RunBoard(board, dir);
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(run.standard_error, stray.note) << "one note, and nothing else";
        // The beam's every printed digit is the same as without the stray cells.
        for (int k = 1; k <= kResultFiles; ++k) EXPECT_EQ(test::ReadFile(ResultFile(dir, k)), test::ReadFile(ResultFile(beam_dir, k))) << "file " << k;
        const std::vector<std::array<double, 2>> results = ReadResults(dir, board.grid.NodeCount);
        for (const auto& [col, row] : stray.cells) {
            const zorvant::TElementRec& element = board.grid.Elements[static_cast<std::size_t>(zorvant::ElementNumber(col, row))];
            for (const std::int32_t node : {element.N1, element.N2, element.N3, element.N4}) {
                EXPECT_EQ(results[static_cast<std::size_t>(node)][0], 0.0) << "ux of stray node " << node;
                EXPECT_EQ(results[static_cast<std::size_t>(node)][1], 0.0) << "uz of stray node " << node;
            }
        }
    }
}

// Loaded cells that nothing holds still fail, however much else stands on the supports.
TEST(GameBoard, LoadedCellsThatFloatStillFail) {
    const std::vector<std::pair<const char*, Cells>> cases = {
        {"the empty board", {}},
        {"a block standing beside the supports", {{7, 22}}},
        {"a single stray block, the loaded cells floating as well", {{25, 35}}},
    };
    for (const auto& floating : cases) {
        SCOPED_TRACE(floating.first);
        const Cells& cells = floating.second;
        const GameBoard board = Board(1, [&cells](int col, int row) { return Among(cells, col, row); });
        test::TempDir dir;
        const test::ProcessResult run = RunBoard(board, dir);
        EXPECT_EQ(run.exit_status, 3) << run.standard_error;
        EXPECT_NE(run.standard_error.find("unstable"), std::string::npos) << run.standard_error;
        for (int k = 1; k <= kResultFiles; ++k) {
            ASSERT_TRUE(std::filesystem::exists(ResultFile(dir, k))) << k;
            EXPECT_EQ(std::filesystem::file_size(ResultFile(dir, k)), 0u) << "a failed step records nothing";
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_search(run.standard_error, match, std::regex(R"(Loose:\n  node (\d+) at)"))) << run.standard_error;
        EXPECT_EQ(board.grid.Nodes[static_cast<std::size_t>(std::stoi(match[1]))].Kind, zorvant::Load) << "the loose part is the loaded cells";
    }
}

// The connected parts of a board by the game's own tables, independent of the solver: nodes joined by
// the corners of every cell that is not Empty (support and loaded cells included).
struct BoardParts {
    std::vector<std::size_t> part;  // by node number
    std::vector<bool> loaded;       // by part: holds a node of kind Load
    std::vector<bool> held;         // by part: holds a node of kind Support (fixed in every DOF)
};

BoardParts PartsOf(const GameBoard& board) {
    const std::size_t nodes = static_cast<std::size_t>(board.grid.NodeCount) + 1;
    std::vector<std::size_t> root(nodes);
    std::iota(root.begin(), root.end(), std::size_t{0});
    const std::function<std::size_t(std::size_t)> find = [&](std::size_t n) {
        return root[n] == n ? n : root[n] = find(root[n]);
    };
    for (std::int32_t e = 1; e <= board.grid.ElementCount; ++e) {
        const zorvant::TElementRec& element = board.grid.Elements[static_cast<std::size_t>(e)];
        if (element.Kind == zorvant::Empty) continue;
        for (const std::int32_t node : {element.N2, element.N3, element.N4}) {
            root[find(static_cast<std::size_t>(node))] = find(static_cast<std::size_t>(element.N1));
        }
    }
    BoardParts parts{std::vector<std::size_t>(nodes), std::vector<bool>(nodes), std::vector<bool>(nodes)};
    for (std::size_t n = 1; n < nodes; ++n) {
        parts.part[n] = find(n);
        const auto kind = board.grid.Nodes[n].Kind;
        if (kind == zorvant::Load) parts.loaded[parts.part[n]] = true;
        if (kind == zorvant::Support) parts.held[parts.part[n]] = true;
    }
    return parts;
}

// Cells painted at random, from sparse (many small islands, the loaded cells often floating) to dense.
// A board whose every loaded part stands on a support solves, and its files are byte for byte those of
// the same board with every part that carries no load erased; any other board fails naming a node of a
// loaded part that floats.
TEST(GameBoard, RandomBoardsSolveExactlyAsWithoutTheirUnloadedParts) {
    int solved = 0, failed = 0, with_stray_parts = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        const std::uint32_t percent = 30 + 10 * (seed % 5);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(percent) + " % painted");
        std::mt19937 draws(seed);  // the standard fixes its sequence, so every platform paints the same cells
        std::vector<bool> painted(static_cast<std::size_t>(zorvant::kGridColumns * zorvant::kGridRows) + 1);
        for (std::size_t e = 1; e < painted.size(); ++e) painted[e] = draws() % 100 < percent;
        const auto cell = [](int col, int row) { return static_cast<std::size_t>(zorvant::ElementNumber(col, row)); };
        const GameBoard board = Board(1, [&](int col, int row) { return painted[cell(col, row)]; });
        const BoardParts parts = PartsOf(board);
        bool stands = true, strays = false;
        for (std::size_t n = 1; n < parts.part.size(); ++n) {
            const auto kind = board.grid.Nodes[n].Kind;
            if (kind == zorvant::Load && !parts.held[parts.part[n]]) stands = false;
            // A free node of a part without load: that part stays at rest.
            if (kind == zorvant::Block && !parts.loaded[parts.part[n]]) strays = true;
        }
        test::TempDir dir;
        const test::ProcessResult run = RunBoard(board, dir);
        if (!stands) {
            ++failed;
            EXPECT_EQ(run.exit_status, 3) << run.standard_error;
            for (int k = 1; k <= kResultFiles; ++k) {
                EXPECT_EQ(std::filesystem::file_size(ResultFile(dir, k)), 0u) << "file " << k;
            }
            std::smatch match;
            ASSERT_TRUE(std::regex_search(run.standard_error, match, std::regex(R"(Loose:\n  node (\d+) at)"))) << run.standard_error;
            const std::size_t part = parts.part[std::stoul(match[1])];
            EXPECT_TRUE(parts.loaded[part] && !parts.held[part]) << "node " << match[1] << " is not in a loaded part that floats";
            continue;
        }
        ++solved;
        with_stray_parts += strays ? 1 : 0;
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(run.standard_error.empty(), !strays) << run.standard_error;
        const GameBoard cleared = Board(1, [&](int col, int row) {
            const std::int32_t corner = board.grid.Elements[cell(col, row)].N1;
            return painted[cell(col, row)] && parts.loaded[parts.part[static_cast<std::size_t>(corner)]];
        });
        test::TempDir cleared_dir;
        const test::ProcessResult cleared_run = RunBoard(cleared, cleared_dir);
        ASSERT_EQ(cleared_run.exit_status, 0) << cleared_run.standard_error;
        for (int k = 1; k <= kResultFiles; ++k) {
            EXPECT_EQ(test::ReadFile(ResultFile(dir, k)), test::ReadFile(ResultFile(cleared_dir, k))) << "file " << k;
        }
    }
    RecordProperty("solved", solved);
    RecordProperty("failed", failed);
    RecordProperty("with_parts_at_rest", with_stray_parts);
    EXPECT_GT(failed, 0) << "the sparse boards include floating loaded cells";
    EXPECT_GT(with_stray_parts, 5) << "most solved boards have parts at rest";
}

bool HasLocale(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr) return false;
    freelocale(locale);
    return true;
}

TEST(GameBoard, ResultFilesAreTheSameBytesUnderACommaLocale) {
    constexpr const char* kComma = "de_DE.UTF-8";
    if (!HasLocale(kComma)) GTEST_SKIP() << kComma << " is not installed";
    const GameBoard board = Board(1, StraightBar);
    test::TempDir plain_dir, comma_dir;
    ASSERT_EQ(RunBoard(board, plain_dir, {"LC_ALL=C"}).exit_status, 0);
    ASSERT_EQ(RunBoard(board, comma_dir, {std::string("LC_ALL=") + kComma, std::string("LANG=") + kComma}).exit_status, 0);
    for (int k = 1; k <= kResultFiles; ++k) {
        const std::string plain = test::ReadFile(ResultFile(plain_dir, k));
        EXPECT_EQ(test::ReadFile(ResultFile(comma_dir, k)), plain) << "file " << k;
        EXPECT_EQ(plain.find(','), std::string::npos);
    }
}

TEST(GameBoard, ScriptNamedInOtherLetterCaseIsFound) {
    // The game writes "CO.TCL" and names "co.tcl" on the command line.
    const GameBoard board = Board(1, StraightBar);
    test::TempDir dir;
    test::WriteFile(dir.File("CO.TCL"), zorvant::SolverScriptText(board.grid, board.level));
    const test::ProcessResult run = test::RunSolverProgram({dir.File("co.tcl")}, dir.Path());
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_GT(std::filesystem::file_size(ResultFile(dir, 21)), 0u);
}

}  // namespace
}  // namespace fem
