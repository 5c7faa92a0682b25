// zorvant-par's costs: one in-process solve of a fully painted board (the continuous methods' model,
// refactorised numerically with the symbolic analysis kept), one exact analysis of a par-sized
// design and of each level's par structure, one SIMP iteration, one pruning step of the local search
// and the annealing's moves from each par structure; and the verification of a
// design through the game's pipeline with the real opensees.exe, as --check and every result take it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "optimiser/annealing.h"
#include "optimiser/board_file.h"
#include "optimiser/density_model.h"
#include "optimiser/game_check.h"
#include "optimiser/local_search.h"
#include "optimiser/simp.h"
#include "optimiser/structure_model.h"
#include "optimiser/truss_walk.h"

namespace {

using namespace zorvant::par;

// Level 3's A-frame of the README: two legs two cells wide from the supports up to the load.
Design AFrame(const StructureModel& model) {
    Design design;
    for (int column = 5; column <= 45; ++column) {
        for (int row = 6; row <= 23; ++row) {
            const int e = zorvant::ElementNumber(column, row);
            const int left = 5 + (row - 6);
            const int right = 45 - (row - 6);
            if (!model.IsLevelCell(e) && (std::abs(column - left) <= 1 || std::abs(column - right) <= 1 || row == 23)) {
                design.block[static_cast<std::size_t>(e)] = 1;
            }
        }
    }
    return design;
}

void BM_ParFullBoardSolve(benchmark::State& state) {
    StructureModel model(3);
    DensityModel board(model);
    const std::vector<double> weight(kCells + 1, 1.0);
    for (auto _ : state) benchmark::DoNotOptimize(board.Solve(weight).max_disp);
    state.counters["equations"] = board.Equations();
}
BENCHMARK(BM_ParFullBoardSolve)->Unit(benchmark::kMillisecond);

void BM_ParExactFullBoard(benchmark::State& state) {
    StructureModel model(3);
    Design full;
    for (int e = 1; e <= kCells; ++e) full.block[static_cast<std::size_t>(e)] = model.IsLevelCell(e) ? 0 : 1;
    for (auto _ : state) benchmark::DoNotOptimize(model.Evaluate(full).max_disp);
}
BENCHMARK(BM_ParExactFullBoard)->Unit(benchmark::kMillisecond);

void BM_ParExactDesign(benchmark::State& state) {
    StructureModel model(3);
    const Design design = AFrame(model);
    for (auto _ : state) benchmark::DoNotOptimize(model.Evaluate(design).max_disp);
    state.counters["blocks"] = design.Count();
    state.counters["equations"] = model.LastEquations();
    state.counters["factor_entries"] = static_cast<double>(model.LastFactorEntries());
}
BENCHMARK(BM_ParExactDesign)->Unit(benchmark::kMicrosecond);

// Each level's par structure (docs/par/levelN.txt), the sizes the search spends most of its solves on,
// analysed in detail once; then, as the local search judges its moves, each iteration one of its
// blocks taken out in turn.
void BM_ParExactParStructure(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    StructureModel model(level);
    const Design design =
        ReadBoardFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level" + std::to_string(level) + ".txt", model.Level());
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[static_cast<std::size_t>(e)] != 0) blocks.push_back(e);
    }
    model.Evaluate(design, StructureModel::Detail::Sensitivities);
    std::size_t next = 0;
    for (auto _ : state) {
        Design trial = design;
        trial.block[static_cast<std::size_t>(blocks[next])] = 0;
        next = (next + 1) % blocks.size();
        benchmark::DoNotOptimize(model.Evaluate(trial).max_disp);
    }
    state.counters["blocks"] = design.Count();
    state.counters["equations"] = model.LastEquations();
    state.counters["factor_entries"] = static_cast<double>(model.LastFactorEntries());
}
BENCHMARK(BM_ParExactParStructure)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

// The annealing from each level's par structure, 1 000 of its moves an iteration (one exact solve
// for each that its blocks alone do not turn down, and one more for each move taken) at the
// temperature of the walk's middle; the items per second are its moves per second.
void BM_ParAnnealingMoves(benchmark::State& state) {
    constexpr long kMoves = 1000;
    const int level = static_cast<int>(state.range(0));
    StructureModel model(level);
    const Design design =
        ReadBoardFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level" + std::to_string(level) + ".txt", model.Level());
    const Candidate start{design, model.Evaluate(design)};
    Annealing annealing(model, AnnealSettings{}, 1);
    for (auto _ : state) {
        const long end = annealing.Moves() + kMoves;
        benchmark::DoNotOptimize(
            annealing.Run(start, [] { return 0.5; }, [&] { return annealing.Moves() < end; }, nullptr).evaluation.blocks);
    }
    state.SetItemsProcessed(annealing.Moves());
    state.counters["solves_per_move"] = static_cast<double>(annealing.Evaluations()) / static_cast<double>(annealing.Moves());
}
BENCHMARK(BM_ParAnnealingMoves)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// The walk over trusses from each level's star, 1 000 of its moves an iteration at the temperature
// of the walk's middle; the items per second are its moves per second.
void BM_ParTrussWalkMoves(benchmark::State& state) {
    constexpr long kMoves = 1000;
    StructureModel model(static_cast<int>(state.range(0)));
    TrussWalk walk(model, TrussWalkSettings{}, 1);
    for (auto _ : state) {
        const long end = walk.Moves() + kMoves;
        benchmark::DoNotOptimize(walk.Run([] { return 0.5; }, [&] { return walk.Moves() < end; }, nullptr).evaluation.blocks);
    }
    state.SetItemsProcessed(walk.Moves());
    state.counters["solves_per_move"] = static_cast<double>(walk.Evaluations()) / static_cast<double>(walk.Moves());
}
BENCHMARK(BM_ParTrussWalkMoves)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_ParSimpIteration(benchmark::State& state) {
    StructureModel model(3);
    DensityModel board(model);
    SimpSettings settings;
    settings.iterations = 1;
    settings.target = model.Level().DispLimit;
    for (auto _ : state) benchmark::DoNotOptimize(RunSimp(board, settings, [] { return true; }).size());
}
BENCHMARK(BM_ParSimpIteration)->Unit(benchmark::kMillisecond);

void BM_ParPruneStep(benchmark::State& state) {
    StructureModel model(3);
    const Design design = AFrame(model);
    for (auto _ : state) {
        LocalSearch search(model, 1, [] { return true; }, nullptr);
        state.PauseTiming();
        Candidate start{design, model.Evaluate(design)};
        state.ResumeTiming();
        benchmark::DoNotOptimize(search.PruneOnce(start));
    }
}
BENCHMARK(BM_ParPruneStep)->Unit(benchmark::kMillisecond);

void BM_ParGameCheck(benchmark::State& state) {
    StructureModel model(3);
    const Design design = AFrame(model);
    const std::string solver = std::string(ZORVANT_BIN_DIR) + "/opensees.exe";
    for (auto _ : state) benchmark::DoNotOptimize(JudgeLikeTheGame(model, design, solver).max_disp);
}
BENCHMARK(BM_ParGameCheck)->Unit(benchmark::kMillisecond);

}  // namespace
