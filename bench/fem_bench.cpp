// The solver program's engine on the game's script: a fully painted board (2000 shells, about 6200
// equations) from script text to result files, plus rectangular boards of growing size for the scaling.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/node_kinds.h"
#include "fem/script_runner.h"
#include "grid/grid_model.h"
#include "grid/levels.h"
#include "solver/result_files.h"
#include "solver/solver_process.h"
#include "solver/solver_script.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the benchmarks' scripts inside a temporary directory, which takes the recorder files.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    zorvant::test_support::TempDir dir_{"fem-bench"};
    std::filesystem::path previous_;
};

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string FullyPaintedGameScript() {
    zorvant::GridModel grid;
    zorvant::LevelState level;
    zorvant::BuildNodes(grid);
    zorvant::BuildElements(grid);
    zorvant::LoadLevel(level, 1);
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) grid.Elements[static_cast<std::size_t>(e)].Kind = zorvant::Block;
    zorvant::ApplyLevelCells(level, grid);
    zorvant::DeriveNodeKinds(grid);
    return zorvant::SolverScriptText(grid, level);
}

// A board of columns x rows cells in the game's form: bottom row of nodes supported, top row loaded,
// every other node free in ux, uz, ry; one recorder per 100 nodes.
std::string RectangularBoardScript(int columns, int rows) {
    std::ostringstream s;
    const int per_row = columns + 1;
    const int nodes = per_row * (rows + 1);
    s << "wipe\nmodel basic -ndm 3 -ndf 6\n";
    for (int n = 1; n <= nodes; ++n) s << "node " << n << ' ' << 16 * ((n - 1) % per_row) << " 0 " << 16 * ((n - 1) / per_row) << '\n';
    for (int n = 1; n <= nodes; ++n) s << "fix " << n << (n <= per_row ? " 1 1 1 1 1 1\n" : " 0 1 0 1 0 1\n");
    s << "nDMaterial ElasticIsotropic 2 32500 0.2\nnDMaterial PlateFiber 603 2\nsection PlateFiber 703 603 250.00\n";
    int tag = 1;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const int n1 = row * per_row + col + 1;
            s << "element ShellMITC4 " << tag++ << ' ' << n1 << ' ' << n1 + 1 << ' ' << n1 + 1 + per_row << ' ' << n1 + per_row
              << " 703\n";
        }
    }
    for (int first = 1; first <= nodes; first += 100) {
        s << "recorder Node -file node" << (first / 100 + 1) << ".out -time -nodeRange " << first << ' '
          << std::min(first + 99, nodes) << " -dof 1 2 3 disp\n";
    }
    s << "pattern Plain 1 Linear {\n";
    for (int n = nodes - per_row + 1; n <= nodes; ++n) s << "load " << n << " 1000 0 -100000 0 0 0\n";
    s << "}\nconstraints Plain\nnumberer Plain\nsystem BandGeneral\ntest EnergyIncr 1.0e-6 200\nalgorithm Newton\n"
         "integrator LoadControl 1\nanalysis Static\nanalyze 1\n";
    return s.str();
}

void RunScript(benchmark::State& state, const std::string& script, double equations) {
    fem::InitialiseTcl("zorvant_bench");
    const ScratchDirectory scratch;
    std::ostringstream messages;
    for (auto _ : state) {
        if (fem::RunScriptText(script, messages) != fem::kExitSuccess) {
            state.SkipWithError(("the script failed: " + messages.str()).c_str());
            break;
        }
    }
    state.counters["equations"] = equations;
    state.counters["peak_MB"] = PeakMegabytes();
}

// Parse, assemble, factorise, solve and write the 21 files for the game's fully painted level 1 board.
void BM_FemGameScriptFullyPaintedBoard(benchmark::State& state) {
    // 2091 nodes less the 3 x 5 x 2 clamped support-cell nodes, three free DOFs each.
    RunScript(state, FullyPaintedGameScript(), 3.0 * (2091 - 30));
}
BENCHMARK(BM_FemGameScriptFullyPaintedBoard)->Unit(benchmark::kMillisecond);

// The whole process as the game runs it: the built opensees.exe started on the fully painted board's
// CO.TCL in a work folder of its own, until it has written the 21 files and ended (wall-clock time).
// As the game does, the last run's result files are deleted before each run (outside the time):
// the solver then creates its files instead of truncating full ones, which on a file system that
// discards freed blocks at once (ext4 mounted with discard) waits for the disk.
void BM_OpenseesProcessFullyPaintedBoard(benchmark::State& state) {
    const ScratchDirectory scratch;
    const zorvant::WorkDirectory work(std::filesystem::current_path().string());
    std::filesystem::copy_file(std::string(ZORVANT_BIN_DIR) + "/opensees.exe", work.Plain() + "opensees.exe");
    {
        std::ofstream script(work.Plain() + zorvant::kScriptFileName, std::ios::binary);
        script << FullyPaintedGameScript();
    }
    for (auto _ : state) {
        state.PauseTiming();
        zorvant::DeleteResultFiles(work);
        state.ResumeTiming();
        zorvant::SolverProcess solver = zorvant::RunSolver(work);
        solver.FinishWithin(std::chrono::seconds(30));
    }
    if (std::filesystem::file_size(work.Plain() + "node21.out") == 0) state.SkipWithError("the solver wrote no results");
}
BENCHMARK(BM_OpenseesProcessFullyPaintedBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up and ending alone: the built opensees.exe on a script of one command that builds nothing.
void BM_OpenseesProcessStartUp(benchmark::State& state) {
    const ScratchDirectory scratch;
    const zorvant::WorkDirectory work(std::filesystem::current_path().string());
    std::filesystem::copy_file(std::string(ZORVANT_BIN_DIR) + "/opensees.exe", work.Plain() + "opensees.exe");
    {
        std::ofstream script(work.Plain() + zorvant::kScriptFileName, std::ios::binary);
        script << "model basic -ndm 3 -ndf 6\r\n";
    }
    for (auto _ : state) {
        zorvant::SolverProcess solver = zorvant::RunSolver(work);
        solver.FinishWithin(std::chrono::seconds(30));
    }
}
BENCHMARK(BM_OpenseesProcessStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same kind of script for boards of range(0) x range(0) * 4 / 5 cells.
void BM_FemBoardScaling(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = columns * 4 / 5;
    RunScript(state, RectangularBoardScript(columns, rows), 3.0 * (columns + 1) * rows);
}
BENCHMARK(BM_FemBoardScaling)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
