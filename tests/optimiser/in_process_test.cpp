// The in-process analysis against the game's: the same MaxDisp as the game's pipeline with the real
// opensees.exe, to the result files' six digits, on structures of different kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "optimiser/board_file.h"
#include "optimiser/density_model.h"
#include "optimiser/game_check.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {
namespace {

std::string Solver() { return std::string(ZORVANT_BIN_DIR) + "/opensees.exe"; }

// Within half a unit of the sixth significant digit, as the result files write it.
void ExpectSameToSixDigits(double in_process, double game) {
    const double unit = std::pow(10.0, std::floor(std::log10(game)) - 5);
    EXPECT_NEAR(in_process, game, 0.5 * unit * 1.001);
}

struct BoardCase {
    const char* file;
    int level;
};

class InProcessAnalysis : public testing::TestWithParam<BoardCase> {};

TEST_P(InProcessAnalysis, MaxDispIsTheGames) {
    StructureModel model(GetParam().level);
    const Design design =
        ReadBoardFile(std::string(ZORVANT_OPTIMISER_BOARDS) + "/" + GetParam().file, model.Level());
    const Evaluation evaluation = model.Evaluate(design);
    ASSERT_TRUE(evaluation.solved);
    const GameFigures game = JudgeLikeTheGame(model, design, Solver());
    EXPECT_EQ(evaluation.blocks, game.blocks);
    ExpectSameToSixDigits(evaluation.max_disp, game.max_disp);
}

INSTANTIATE_TEST_SUITE_P(Boards, InProcessAnalysis,
                         testing::Values(BoardCase{"level3-a-frame.txt", 3}, BoardCase{"level1-one-row.txt", 1},
                                         BoardCase{"level3-corner-chains.txt", 3},
                                         BoardCase{"level5-around-the-loads.txt", 5}),
                         [](const testing::TestParamInfo<BoardCase>& param) {
                             std::string name = param.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

TEST(InProcessAnalysis, FullBoardAgreesWithTheGameAndTheDensityModel) {
    for (const int level : {1, 4}) {
        StructureModel model(level);
        Design full;
        for (int e = 1; e <= kCells; ++e) full.block[static_cast<std::size_t>(e)] = model.IsLevelCell(e) ? 0 : 1;
        const Evaluation evaluation = model.Evaluate(full);
        ASSERT_TRUE(evaluation.solved);
        ExpectSameToSixDigits(evaluation.max_disp, JudgeLikeTheGame(model, full, Solver()).max_disp);
        DensityModel board(model);
        const DensityModel::Response response = board.Solve(std::vector<double>(kCells + 1, 1.0));
        EXPECT_NEAR(response.max_disp, evaluation.max_disp, 1e-9 * evaluation.max_disp);
    }
}

// After a detailed analysis, the designs one cell away reuse its order and the leading part of its
// factor: each must come out as a detailed analysis of it alone does (a fresh order, nothing reused),
// and as the game does (every seventh, to keep the test short).
TEST(InProcessAnalysis, DesignsOneCellFromADetailedOneAreAnalysedAsAfresh) {
    for (const BoardCase board : {BoardCase{"level3-corner-chains.txt", 3}, BoardCase{"level5-around-the-loads.txt", 5}}) {
        StructureModel model(board.level);
        const Design base = ReadBoardFile(std::string(ZORVANT_OPTIMISER_BOARDS) + "/" + board.file, model.Level());
        ASSERT_TRUE(model.Evaluate(base, StructureModel::Detail::Sensitivities).solved);
        StructureModel afresh(board.level);
        int judged = 0;
        for (int e = 1; e <= kCells; ++e) {
            const std::size_t cell = static_cast<std::size_t>(e);
            const bool beside = base.block[cell] == 0 && !model.IsLevelCell(e) &&
                                ((e > 1 && base.block[cell - 1] != 0) || (e < kCells && base.block[cell + 1] != 0));
            if (base.block[cell] == 0 && !beside) continue;
            Design trial = base;
            trial.block[cell] ^= 1;
            SCOPED_TRACE(std::string(board.file) + ", cell " + std::to_string(e) + (beside ? " added" : " removed"));
            const Evaluation reused = model.Evaluate(trial);
            // A detailed analysis orders the design afresh and reuses nothing.
            const Evaluation fresh = afresh.Evaluate(trial, StructureModel::Detail::Displacements);
            ASSERT_EQ(reused.solved, fresh.solved);
            EXPECT_EQ(reused.blocks, fresh.blocks);
            EXPECT_EQ(reused.resting_cells, fresh.resting_cells);
            if (!fresh.solved) continue;
            EXPECT_NEAR(reused.max_disp, fresh.max_disp, 1e-9 * fresh.max_disp);
            if (judged++ % 7 == 0 && reused.resting_cells == 0) {
                ExpectSameToSixDigits(reused.max_disp, JudgeLikeTheGame(model, trial, Solver()).max_disp);
            }
        }
        EXPECT_GT(judged, 20);
    }
}

TEST(InProcessAnalysis, LoadedPartThatNothingHoldsIsNotSolved) {
    StructureModel model(3);
    const Evaluation evaluation = model.Evaluate(Design{});
    EXPECT_FALSE(evaluation.solved);
}

TEST(InProcessAnalysis, RemovalGrowthPredictsSmallChanges) {
    // The adjoint's first-order growth of MaxDisp for thinning a cell matches a finite difference.
    StructureModel model(1);
    Design full;
    for (int e = 1; e <= kCells; ++e) full.block[static_cast<std::size_t>(e)] = model.IsLevelCell(e) ? 0 : 1;
    DensityModel board(model);
    std::vector<double> weight(kCells + 1, 1.0);
    const DensityModel::Response base = board.Solve(weight);
    const int cell = ElementNumber(8, 22);
    weight[static_cast<std::size_t>(cell)] = 1.0 - 1e-4;
    const double changed = board.Solve(weight).max_disp;
    EXPECT_NEAR((changed - base.max_disp) / -1e-4, base.gradient[static_cast<std::size_t>(cell)],
                1e-3 * std::fabs(base.gradient[static_cast<std::size_t>(cell)]));
}

}  // namespace
}  // namespace zorvant::par
