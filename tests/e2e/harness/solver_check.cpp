// Running opensees.exe on the game's own script, beside the window, to know the verdict beforehand.
#include "tests/e2e/harness/solver_check.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "board/board_cells.h"
#include "board/canvas.h"
#include "board/node_kinds.h"
#include "board/render.h"
#include "solver/solver_script.h"
#include "tests/e2e/harness/child_process.h"

namespace zorvant::e2e {
namespace {

// The result files as the solver writes them for the game: 21 files, a hundred nodes each. These
// figures are typed here again on purpose rather than taken from solver/solver_contract.h: the
// harness is an independent oracle, so a wrong figure in the game's contract shows up as a difference.
constexpr int kResultFiles = 21;
constexpr int kNodesPerFile = 100;

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream words(line);
    std::string word;
    while (words >> word) tokens.push_back(word);
    return tokens;
}

double Number(const std::string& token, const std::filesystem::path& file) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
        throw std::runtime_error(file.string() + ": not a number: " + token);
    }
    return value;
}

}  // namespace

SolverOutcome AnalyseWithSolver(const ExpectedBoard& board, const std::filesystem::path& solver_program,
                                const std::filesystem::path& scratch) {
    SolverOutcome outcome;
    GridModel& grid = outcome.grid;
    BuildNodes(grid);
    BuildElements(grid);
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            grid.Elements[static_cast<std::size_t>(ElementNumber(column, row))].Kind = board.Kind(column, row);
        }
    }
    DeriveNodeKinds(grid);
    outcome.block_count = board.BlockCount();
    outcome.score = 2000 - outcome.block_count;

    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    {
        std::ofstream script(scratch / kScriptFileName, std::ios::binary);
        script << SolverScriptText(grid, board.LevelData());
    }
    const CommandResult run = RunCommand({solver_program.string(), kScriptFileName}, scratch);
    outcome.diagnostics = "opensees.exe exit status " + std::to_string(run.exit_status) + "; " + run.output;

    for (int k = 1; k <= kResultFiles; ++k) {
        const auto file = scratch / ("node" + std::to_string(k) + ".out");
        const std::vector<std::string> tokens = SplitBlanks(FirstLine(file));
        for (int i = 1; i <= kNodesPerFile; ++i) {
            const int node = kNodesPerFile * (k - 1) + i;
            if (node > grid.NodeCount) break;
            const std::size_t last = 3 * static_cast<std::size_t>(i) + 1;
            if (tokens.size() < last) {
                outcome.diagnostics.append(" ").append(file.filename().string()).append(" has no result line");
                return outcome;
            }
            grid.Nodes[static_cast<std::size_t>(node)].UX = Number(tokens[last - 3], file);
            grid.Nodes[static_cast<std::size_t>(node)].UZ = Number(tokens[last - 1], file);
        }
    }
    outcome.solved = true;
    for (int n = 1; n <= grid.NodeCount; ++n) {
        outcome.max_disp = std::max(outcome.max_disp, std::fabs(grid.Nodes[static_cast<std::size_t>(n)].UZ));
    }
    outcome.win = outcome.max_disp <= board.LevelData().DispLimit;
    return outcome;
}

std::vector<Rgb> DeformedPicture(const SolverOutcome& outcome) {
    TCanvas canvas;
    BoardCells cells;
    DrawModel(canvas, cells, outcome.grid, -100.0 / outcome.max_disp);
    std::vector<Rgb> picture(static_cast<std::size_t>(kBoardWidth * kBoardHeight));
    for (int y = 0; y < kBoardHeight; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
            const TColor c = canvas.Pixel(x, y);
            picture[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)] =
                Rgb{static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                    static_cast<std::uint8_t>((c >> 16) & 0xFF)};
        }
    }
    return picture;
}

}  // namespace zorvant::e2e
