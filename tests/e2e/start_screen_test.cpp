// The window as it first appears: caption, size, and level 1 on the board at its place, pixel for pixel.
#include <gtest/gtest.h>

#include "tests/e2e/harness/expected_board.h"
#include "tests/e2e/harness/game_window.h"

namespace zorvant::e2e {
namespace {

TEST(StartScreen, OpensWithLevelOneOnTheBoardAtItsPlace) {
    GameWindow game(ProgramFolder());
    EXPECT_GE(game.Geometry().width, 953) << "the client area must show every control";
    EXPECT_GE(game.Geometry().height, 785) << "the client area must show every control";
    // The layout's client area, enlarged by the whole scale factor on the screen.
    EXPECT_EQ(game.Geometry().width, controls::kClientWidth * game.Scale()) << "at scale factor " << game.Scale();
    EXPECT_EQ(game.Geometry().height, controls::kClientHeight * game.Scale()) << "at scale factor " << game.Scale();

    const ExpectedBoard level1(1);
    const auto picture = level1.Picture();
    const Screenshot board =
        game.WaitForBoard([&](const Screenshot& shot) { return ComparePicture(shot, picture).count == 0; });
    const PictureDifference difference = ComparePicture(board, picture);
    EXPECT_EQ(difference.count, 0) << "level 1's start board at client (17, 57):" << difference.examples;
    EXPECT_EQ(GameWindow::VerdictOn(board), Verdict::None) << "the verdict label is hidden at start-up";
    EXPECT_FALSE(game.ErrorBox().has_value()) << "start-up shows no error";
}

TEST(StartScreen, EveryLevelButtonShowsItsLevel) {
    GameWindow game(ProgramFolder());
    // Level 1 last: the button of the level already chosen restarts it.
    for (const int level : {2, 3, 4, 5, 1}) {
        game.SelectLevel(level);
        const auto picture = ExpectedBoard(level).Picture();
        const Screenshot board =
            game.WaitForBoard([&](const Screenshot& shot) { return ComparePicture(shot, picture).count == 0; });
        const PictureDifference difference = ComparePicture(board, picture);
        EXPECT_EQ(difference.count, 0) << "LEVEL " << level << " button at client (832, "
                                       << LevelButton(level).top << "):" << difference.examples;
    }
}

}  // namespace
}  // namespace zorvant::e2e
