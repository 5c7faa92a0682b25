// Each level is won through the real window with its stroke fixture: the board after every stroke,
// the verdict and the deformed drawing after every analysis, MODIFY and painting on afterwards.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

class WinningLevel : public testing::TestWithParam<int> {};

TEST_P(WinningLevel, FixtureWinsThroughTheWindow) {
    const int level = GetParam();
    const Fixture fixture = LoadFixture("level" + std::to_string(level));
    ASSERT_EQ(fixture.level, level);
    ASSERT_FALSE(fixture.steps.empty());
    ASSERT_EQ(fixture.steps.back().kind, PlayStep::Kind::Analyse) << "a winning fixture ends with its analysis";

    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    const AnalysisRecord last = player.Play(fixture);

    ASSERT_TRUE(last.outcome.solved) << last.outcome.diagnostics;
    EXPECT_TRUE(last.outcome.win) << "level " << level << ": MaxDisp " << last.outcome.max_disp << " exceeds "
                                  << player.Expected().LevelData().DispLimit;
    EXPECT_EQ(last.shown, Verdict::Win);
    std::printf("[ figures  ] level %d: %d blocks, MaxDisp %.6g, score %d, %.2f s from ANALYSIS to the verdict\n",
                level, last.outcome.block_count, last.outcome.max_disp, last.outcome.score, last.seconds_to_verdict);
    RecordProperty("max_disp", std::to_string(last.outcome.max_disp));
    RecordProperty("score", last.outcome.score);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, WinningLevel, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& param) { return "Level" + std::to_string(param.param); });

}  // namespace
}  // namespace zorvant::e2e
