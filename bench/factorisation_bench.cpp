// The stiffness of the game's boards factorised and solved by each candidate sparse solver: CHOLMOD's
// supernodal Cholesky under its orderings, the project's own supernodal LDL^T, and Eigen's
// SimplicialLDLT. Each iteration orders, factorises and solves once, as one analysis does.
#include <benchmark/benchmark.h>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <functional>
#include <sstream>
#include <string>

#include "board/node_kinds.h"
#include "cholmod_cholesky.h"
#include "fem/dof_numbering.h"
#include "fem/model_parts.h"
#include "fem/script_runner.h"
#include "fem/stiffness_pattern.h"
#include "fem/supernodal_ldlt.h"
#include "grid/grid_model.h"
#include "grid/levels.h"
#include "solver/solver_script.h"

namespace {

// The lower triangle of a board's stiffness in the assembly's own (node minimum-degree) order, and
// the first place of each node's equations.
struct BoardSystem {
    fem::SparseMatrix lower;
    std::vector<Eigen::Index> node_blocks;
    Eigen::VectorXd rhs;
};

BoardSystem GameBoardSystem(const std::function<bool(int, int)>& paint) {
    zorvant::GridModel grid;
    zorvant::LevelState level;
    zorvant::BuildNodes(grid);
    zorvant::BuildElements(grid);
    zorvant::LoadLevel(level, 1);
    for (int col = 1; col <= zorvant::kGridColumns; ++col) {
        for (int row = 1; row <= zorvant::kGridRows; ++row) {
            if (paint(col, row)) grid.Elements[static_cast<std::size_t>(zorvant::ElementNumber(col, row))].Kind = zorvant::Block;
        }
    }
    zorvant::ApplyLevelCells(level, grid);
    zorvant::DeriveNodeKinds(grid);
    // The model only: no recorder files, no analysis.
    std::string script;
    std::istringstream lines(zorvant::SolverScriptText(grid, level));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("recorder") || line.starts_with("analyze")) continue;
        script += line + "\n";
    }
    BoardSystem system;
    std::ostringstream messages;
    fem::RunScriptText(script, messages, [&system](const fem::Model& model) {
        const fem::DofNumbering numbering(model, fem::FindRestingParts(model).node_at_rest);
        fem::StiffnessPattern pattern(model, numbering);
        pattern.TakeEmptyMatrix(system.lower);
        pattern.Assemble(model, system.lower);
        system.node_blocks = pattern.NodeBlocks();
    });
    system.rhs = Eigen::VectorXd::Ones(system.lower.cols());
    return system;
}

const BoardSystem& FullBoard() {
    static const BoardSystem system = GameBoardSystem([](int, int) { return true; });
    return system;
}

// Level 1's winning beam, six cells deep.
const BoardSystem& LevelBoard() {
    static const BoardSystem system = GameBoardSystem([](int col, int row) { return col >= 7 && col <= 45 && row >= 19 && row <= 24; });
    return system;
}

const BoardSystem& Board(const benchmark::State& state) { return state.range(0) == 0 ? FullBoard() : LevelBoard(); }

void Count(benchmark::State& state, const BoardSystem& system, double factor_entries) {
    state.counters["equations"] = static_cast<double>(system.lower.cols());
    state.counters["factor_entries"] = factor_entries;
}

// Ordering, symbolic analysis, numeric factorisation and one solve.
void Cholmod(benchmark::State& state, fem::CholmodOrdering ordering) {
    const BoardSystem& system = Board(state);
    double entries = 0.0;
    for (auto _ : state) {
        fem::CholmodCholesky cholesky(ordering);
        cholesky.Analyse(system.lower);
        if (cholesky.Factorise(system.lower) != cholesky.Size()) state.SkipWithError("not positive definite");
        Eigen::VectorXd x = system.rhs;
        cholesky.SolveInPlace(x);
        benchmark::DoNotOptimize(x.data());
        entries = static_cast<double>(cholesky.FactorEntries());
    }
    Count(state, system, entries);
}

void BM_FactoriseCholmodSupernodalAmd(benchmark::State& state) { Cholmod(state, fem::CholmodOrdering::MinimumDegree); }
void BM_FactoriseCholmodSupernodalMetis(benchmark::State& state) { Cholmod(state, fem::CholmodOrdering::NestedDissection); }
void BM_FactoriseCholmodSupernodalNodeOrder(benchmark::State& state) { Cholmod(state, fem::CholmodOrdering::AsGiven); }

void BM_FactoriseOwnSupernodalLdlt(benchmark::State& state) {
    const BoardSystem& system = Board(state);
    double entries = 0.0;
    for (auto _ : state) {
        fem::SupernodalLdlt ldlt;
        ldlt.Analyse(system.lower, system.node_blocks);
        if (!ldlt.Factorise(system.lower)) state.SkipWithError("zero pivot");
        Eigen::VectorXd x = system.rhs;
        ldlt.SolveInPlace(x);
        benchmark::DoNotOptimize(x.data());
        entries = static_cast<double>(ldlt.FactorEntries());
    }
    Count(state, system, entries);
}

void BM_FactoriseEigenSimplicialLdlt(benchmark::State& state) {
    const BoardSystem& system = Board(state);
    double entries = 0.0;
    for (auto _ : state) {
        Eigen::SimplicialLDLT<fem::SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt(system.lower);
        if (ldlt.info() != Eigen::Success) state.SkipWithError("factorisation failed");
        Eigen::VectorXd x = ldlt.solve(system.rhs);
        benchmark::DoNotOptimize(x.data());
        entries = static_cast<double>(ldlt.matrixL().nestedExpression().nonZeros());
    }
    Count(state, system, entries);
}

// The numeric factorisation and solve alone, the analysis done once before (as Newton's later
// iterations would use it).
void BM_RefactoriseCholmodSupernodalNodeOrder(benchmark::State& state) {
    const BoardSystem& system = Board(state);
    fem::CholmodCholesky cholesky(fem::CholmodOrdering::AsGiven);
    cholesky.Analyse(system.lower);
    for (auto _ : state) {
        if (cholesky.Factorise(system.lower) != cholesky.Size()) state.SkipWithError("not positive definite");
        Eigen::VectorXd x = system.rhs;
        cholesky.SolveInPlace(x);
        benchmark::DoNotOptimize(x.data());
    }
    Count(state, system, static_cast<double>(cholesky.FactorEntries()));
}

// Argument 1 or 2 in the second place: on the calling thread alone, or on as many as it takes.
void BM_RefactoriseOwnSupernodalLdlt(benchmark::State& state) {
    const BoardSystem& system = Board(state);
    fem::SupernodalLdlt ldlt;
    if (state.range(1) == 1) ldlt.SetThreads(1);
    ldlt.Analyse(system.lower, system.node_blocks);
    for (auto _ : state) {
        if (!ldlt.Factorise(system.lower)) state.SkipWithError("zero pivot");
        Eigen::VectorXd x = system.rhs;
        ldlt.SolveInPlace(x);
        benchmark::DoNotOptimize(x.data());
    }
    Count(state, system, static_cast<double>(ldlt.FactorEntries()));
}

// Argument 0: the fully painted board (2000 shells); 1: level 1's six-deep beam.
BENCHMARK(BM_FactoriseCholmodSupernodalAmd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoriseCholmodSupernodalMetis)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoriseCholmodSupernodalNodeOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoriseOwnSupernodalLdlt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoriseEigenSimplicialLdlt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefactoriseCholmodSupernodalNodeOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefactoriseOwnSupernodalLdlt)->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({1, 2})->Unit(benchmark::kMillisecond);

}  // namespace
