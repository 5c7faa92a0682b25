// Speed of the solver link: reading a complete result set, converting tokens, starting and reaping a solver.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/result_number.h"
#include "solver/result_files.h"
#include "solver/solver_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zorvant;
namespace fs = std::filesystem;

using BenchDir = test_support::TempDir;

// 21 result files as the solver writes them: precision 6, default float format.
void WriteResultSet(const WorkDirectory& work) {
    for (int k = 1; k <= kResultFileCount; ++k) {
        std::ofstream out(work.Plain() + ResultFileName(k), std::ios::binary);
        out << "1";
        for (int node = 100 * (k - 1) + 1; node <= std::min(100 * k, 2091); ++node) {
            out << " " << -1.23457e-3 * node << " 0 " << 3.14159e+2 / node;
        }
        out << "\n";
    }
}

void BM_ReadSolverResults(benchmark::State& state) {
    BenchDir dir;
    const WorkDirectory work(dir.path());
    WriteResultSet(work);
    GridModel grid;
    BuildNodes(grid);
    TResultWords words{};
    for (auto _ : state) {
        ReadSolverResults(work, grid, words);
        benchmark::DoNotOptimize(grid.Nodes[2091].UZ);
    }
    state.SetItemsProcessed(state.iterations() * 2091);
}
BENCHMARK(BM_ReadSolverResults)->Unit(benchmark::kMicrosecond);

void BM_ParseResultNumber(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseResultNumber("-1.23457e+06"));
}
BENCHMARK(BM_ParseResultNumber);

// Start, notice the end and reap: what a quick solver costs beyond its own run.
void BM_RunSolverUntilEnd(benchmark::State& state) {
    BenchDir dir;
    const WorkDirectory work(dir.path());
    const std::string program = work.Plain() + kSolverProgramName;
    {
        std::ofstream out(program);
        out << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    for (auto _ : state) {
        SolverProcess solver = RunSolver(work);
        solver.FinishWithin(std::chrono::seconds(30));
    }
}
BENCHMARK(BM_RunSolverUntilEnd)->Unit(benchmark::kMillisecond);

}  // namespace
