// Playing a level with the keyboard for every button: Tab to a button, space or Return to press it.
#include <gtest/gtest.h>

#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

std::vector<std::string> Repeat(const std::string& key, int times) { return std::vector<std::string>(times, key); }

TEST(Keyboard, LevelTwoWonWithTheButtonsPressedByKeys) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));

    // The focus starts on RESTART; the tab order runs Button8, Button9, Button12, Button1, Button2 ...
    game.Keys(Repeat("Tab", 4));
    game.Keys({"space"});  // LEVEL 2
    player.Expected() = ExpectedBoard(2);
    ASSERT_TRUE(player.CheckBoard("after Tab x4, space (LEVEL 2)"));

    // ... Button3, Button5, Button6, Button7: the large brush.
    game.Keys(Repeat("Tab", 4));
    game.Keys({"space"});
    game.NoteBrush(Brush::LargeDraw);

    const Fixture fixture = LoadFixture("level2");
    for (const PlayStep& step : fixture.steps) {
        if (step.kind != PlayStep::Kind::Stroke) continue;
        ASSERT_EQ(step.stroke.brush, Brush::LargeDraw) << "the level 2 fixture paints with the large brush only";
        ASSERT_TRUE(player.Paint(step.stroke));
    }

    // Back from Button7 to Button9 (ANALYSIS): Button6, Button5, Button3, Button2, Button1, Button12, Button9.
    game.Keys(Repeat("shift+Tab", 7));
    const AnalysisRecord record = player.Analyse(/*by_keyboard=*/true);
    ASSERT_TRUE(record.outcome.solved) << record.outcome.diagnostics;
    EXPECT_TRUE(record.outcome.win);
    EXPECT_EQ(record.shown, Verdict::Win) << "Return on the focused ANALYSIS button runs the analysis";
}

}  // namespace
}  // namespace zorvant::e2e
