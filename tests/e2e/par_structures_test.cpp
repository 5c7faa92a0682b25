// Each level's par structure (docs/par/levelN.txt, found by zorvant-par) is painted in the real
// window cell by cell with the small brush, analysed, and must win with the score its file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "board/board_cells.h"
#include "board/canvas.h"
#include "board/sampling.h"
#include "grid/levels.h"
#include "optimiser/board_file.h"
#include "optimiser/game_check.h"
#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

std::string ParFile(int level) { return std::string(ZORVANT_PAR_DIR) + "/level" + std::to_string(level) + ".txt"; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One small-brush stroke per board row: pressed a pixel beside the first block's sample point
// (the press paints nothing), then moved onto the sample point of every block of the row.
Fixture ParFixture(int level, const par::Design& design) {
    const TCanvas board;
    BoardCells cells;
    SetCellSize(cells, board);
    std::string text = "level " + std::to_string(level) + "\n";
    for (int row = kGridRows; row >= 1; --row) {
        std::string stroke;
        for (int column = 1; column <= kGridColumns; ++column) {
            if (design.block[static_cast<std::size_t>(ElementNumber(column, row))] == 0) continue;
            const TPoint p = SamplePoint(board, cells, column, row);
            if (stroke.empty()) stroke = "draw-small " + std::to_string(p.x + 1) + ',' + std::to_string(p.y);
            stroke += ' ';
            stroke += std::to_string(p.x);
            stroke += ',';
            stroke += std::to_string(p.y);
        }
        if (!stroke.empty()) text += stroke + "\n";
    }
    text += "analyse\n";
    return ParseFixture("par-level" + std::to_string(level), text);
}

class ParStructure : public testing::TestWithParam<int> {};

TEST_P(ParStructure, PaintedWithTheSmallBrushItWinsWithItsScore) {
    const int level = GetParam();
    LevelState state;
    LoadLevel(state, level);
    const std::string text = ReadText(ParFile(level));
    const par::Design design = par::ParseBoard(text, state, ParFile(level));
    const int par_score = std::stoi(par::BoardFileValue(text, "score"));
    ASSERT_EQ(par_score, 2000 - design.Count());

    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    const AnalysisRecord last = player.Play(ParFixture(level, design));

    ASSERT_TRUE(last.outcome.solved) << last.outcome.diagnostics;
    EXPECT_EQ(last.shown, Verdict::Win);
    EXPECT_EQ(last.outcome.score, par_score);
    EXPECT_EQ(player.Expected().BlockCount(), design.Count());
    EXPECT_EQ(par::MaxDispText(last.outcome.max_disp), par::BoardFileValue(text, "maxdisp"));
    std::printf("[ figures  ] par of level %d: %d blocks, MaxDisp %.6g, WIN, YOUR SCORE IS %d !!\n", level,
                last.outcome.block_count, last.outcome.max_disp, last.outcome.score);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ParStructure, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& param) { return "Level" + std::to_string(param.param); });

}  // namespace
}  // namespace zorvant::e2e
