// Running opensees.exe beside the window, on a script the harness writes itself, to know the verdict
// and the displacements beforehand.
#include "tests/e2e/harness/solver_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "grid/grid_model.h"
#include "tests/e2e/harness/child_process.h"

namespace zorvant::e2e {
namespace {

// The game's contract with the solver: 21 result files of a hundred nodes each, the concrete plate
// and the unit load. These figures are typed here again on purpose rather than taken from
// solver/solver_contract.h: the harness is an independent oracle, so a wrong figure in the game's
// contract shows up as a difference.
constexpr int kResultFiles = 21;
constexpr int kNodesPerFile = 100;
constexpr double kUnitLoad = -100000.0;
constexpr const char* kScript = "harness.tcl";

// Node c, r of the cell in column c, row r and its three other corners, counter-clockwise on the
// model from the bottom left (the board's y grows downwards).
struct Corners {
    int n1, n2, n3, n4;
};
Corners CellCorners(int column, int row) {
    return {NodeAt(column, row), NodeAt(column + 1, row), NodeAt(column + 1, row + 1), NodeAt(column, row + 1)};
}

// A node takes the kind of the last non-empty cell, in element order, that has it as a corner.
std::vector<std::int32_t> NodeKinds(const std::vector<std::int32_t>& element_kinds) {
    std::vector<std::int32_t> kinds(kNodeCount + 1, Empty);
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            const std::int32_t kind = element_kinds[static_cast<std::size_t>(ElementAt(column, row))];
            if (kind == Empty) continue;
            const Corners c = CellCorners(column, row);
            for (const int n : {c.n1, c.n2, c.n3, c.n4}) kinds[static_cast<std::size_t>(n)] = kind;
        }
    }
    return kinds;
}

std::string Text(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The plate in the board's plane with the level's loads and a recorder per hundred nodes.
std::string ScriptText(const std::vector<std::int32_t>& element_kinds, double load_factor) {
    const std::vector<std::int32_t> node_kinds = NodeKinds(element_kinds);
    std::ostringstream s;
    s << "wipe\nmodel basic -ndm 3 -ndf 6\n";
    for (int r = 1; r <= kNodeRows; ++r) {
        for (int c = 1; c <= kNodeColumns; ++c) {
            s << "node " << NodeAt(c, r) << ' ' << NodeX(c) << " 0 " << NodeZ(r) << '\n';
        }
    }
    for (int n = 1; n <= kNodeCount; ++n) {
        const std::int32_t kind = node_kinds[static_cast<std::size_t>(n)];
        s << "fix " << n << (kind == Block || kind == Load ? " 0 1 0 1 0 1\n" : " 1 1 1 1 1 1\n");
    }
    s << "nDMaterial ElasticIsotropic 2 32500 0.2\nnDMaterial PlateFiber 603 2\nsection PlateFiber 703 603 250\n";
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            const int e = ElementAt(column, row);
            if (element_kinds[static_cast<std::size_t>(e)] == Empty) continue;
            const Corners c = CellCorners(column, row);
            s << "element ShellMITC4 " << e << ' ' << c.n1 << ' ' << c.n2 << ' ' << c.n3 << ' ' << c.n4 << " 703\n";
        }
    }
    for (int k = 1; k <= kResultFiles; ++k) {
        s << "recorder Node -file node" << k << ".out -time -nodeRange " << kNodesPerFile * (k - 1) + 1 << ' '
          << std::min(kNodesPerFile * k, kNodeCount) << " -dof 1 2 3 disp\n";
    }
    s << "pattern Plain 1 Linear {\n";
    const std::string load = Text(load_factor * kUnitLoad);
    for (int n = 1; n <= kNodeCount; ++n) {
        if (node_kinds[static_cast<std::size_t>(n)] == Load) s << "load " << n << " 0 0 " << load << " 0 0 0\n";
    }
    s << "}\nconstraints Plain\nnumberer Plain\nsystem BandGeneral\ntest EnergyIncr 1.0e-6 200\n"
         "algorithm Newton\nintegrator LoadControl 1\nanalysis Static\nanalyze 1\n";
    return s.str();
}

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
    outcome.element_kinds.assign(static_cast<std::size_t>(kColumns * kRows) + 1, Empty);
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            outcome.element_kinds[static_cast<std::size_t>(ElementAt(column, row))] = board.Kind(column, row);
        }
    }
    outcome.ux.assign(kNodeCount + 1, 0.0);
    outcome.uz.assign(kNodeCount + 1, 0.0);
    outcome.block_count = board.BlockCount();
    outcome.score = 2000 - outcome.block_count;

    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    {
        std::ofstream script(scratch / kScript, std::ios::binary);
        script << ScriptText(outcome.element_kinds, board.LevelData().LoadFactor);
    }
    const CommandResult run = RunCommand({solver_program.string(), kScript}, scratch);
    outcome.diagnostics = "opensees.exe exit status " + std::to_string(run.exit_status) + "; " + run.output;

    for (int k = 1; k <= kResultFiles; ++k) {
        const auto file = scratch / ("node" + std::to_string(k) + ".out");
        const std::vector<std::string> tokens = SplitBlanks(FirstLine(file));
        // The time, then ux uy uz of each node of the file's range.
        for (int i = 1; i <= kNodesPerFile; ++i) {
            const int node = kNodesPerFile * (k - 1) + i;
            if (node > kNodeCount) break;
            const std::size_t uz_place = 3 * static_cast<std::size_t>(i);
            if (tokens.size() <= uz_place) {
                outcome.diagnostics.append(" ").append(file.filename().string()).append(" has no result line");
                return outcome;
            }
            outcome.ux[static_cast<std::size_t>(node)] = Number(tokens[uz_place - 2], file);
            outcome.uz[static_cast<std::size_t>(node)] = Number(tokens[uz_place], file);
        }
    }
    outcome.solved = true;
    for (const double uz : outcome.uz) outcome.max_disp = std::max(outcome.max_disp, std::fabs(uz));
    outcome.win = outcome.max_disp <= board.LevelData().DispLimit;
    return outcome;
}

}  // namespace zorvant::e2e
