// The verdicts the window can give besides a win: "GAME OVER !" for a weak structure, the error
// box for a structure that nothing holds, and for a solver that cannot be started.
#include <gtest/gtest.h>

#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

TEST(Verdicts, VisiblyTooWeakStructureOnLevelOneIsGameOverInRed) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    const AnalysisRecord last = player.Play(LoadFixture("level1-too-weak"));
    ASSERT_TRUE(last.outcome.solved) << last.outcome.diagnostics;
    EXPECT_GT(last.outcome.max_disp, 10 * player.Expected().LevelData().DispLimit) << "a visibly weak structure";
    EXPECT_EQ(last.shown, Verdict::GameOver);
}

TEST(Verdicts, UnsupportedStructureShowsTheErrorBoxAndTheGameGoesOn) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));

    // Nothing painted: the loaded cells float, the solver finds no solution and writes no results.
    const AnalysisRecord record = player.Analyse();
    ASSERT_FALSE(record.outcome.solved) << "the solver solved a structure that nothing holds";
    const auto box = game.ErrorBox();
    ASSERT_TRUE(box.has_value()) << "no error box titled \"zorvant\"";
    player.SavePicture("error-box", player.CaptureWindow());
    EXPECT_EQ(GameWindow::VerdictOn(game.CaptureBoard()), Verdict::None) << "no verdict after a failed analysis";
    ASSERT_TRUE(game.CloseErrorBox(*box)) << "Return does not close the error box";

    // The board keeps the undeformed model and painting goes on.
    EXPECT_TRUE(player.CheckBoard("after the error box"));
    EXPECT_TRUE(player.Paint({Brush::LargeDraw, {{108, 304}, {116, 304}, {400, 304}}}));
    EXPECT_TRUE(game.Running());
}

TEST(Verdicts, SolverThatCannotStartShowsTheErrorBoxInsteadOfAVerdict) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    ASSERT_TRUE(player.PaintStrokes(LoadFixture("level1")));
    std::filesystem::remove(game.Folder() / "opensees.exe");

    game.Click(controls::Button9);
    const auto box = game.WaitForErrorBox();
    ASSERT_TRUE(box.has_value()) << "an analysis without its solver must end in the error box";
    EXPECT_EQ(GameWindow::VerdictOn(game.CaptureBoard()), Verdict::None);
    EXPECT_TRUE(game.CloseErrorBox(*box));
}

}  // namespace
}  // namespace zorvant::e2e
