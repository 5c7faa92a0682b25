// The brush footprints at the positions where a rounding rule shows: each stroke presses one pixel
// beside its target and moves onto it, so that exactly the target position paints.
#include <gtest/gtest.h>

#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

struct BrushCase {
    const char* what = "";
    Brush brush = Brush::SmallDraw;
    BoardPoint at;
};

Stroke OnePosition(const BrushCase& c) { return {c.brush, {{c.at.x + 1, c.at.y}, c.at}}; }

TEST(BrushRules, FootprintsAtTheRoundingEdgesOnTheRealBoard) {
    const BrushCase cases[] = {
        {"small brush on the line between columns 25 and 26 paints column 26", Brush::SmallDraw, {401, 200}},
        {"small brush one pixel left of it paints column 25", Brush::SmallDraw, {400, 232}},
        {"large brush at (100, 100): columns 6-7, rows 34-35", Brush::LargeDraw, {100, 100}},
        {"large brush just past a half cell across: the corner to the right", Brush::LargeDraw, {169, 400}},
        {"large brush just past a half cell down: the corner below", Brush::LargeDraw, {500, 329}},
        {"small brush at (8, 633): element 1, the bottom-left cell", Brush::SmallDraw, {8, 633}},
        {"small brush at (800, 639): the bottom-right cell, element 1961", Brush::SmallDraw, {800, 639}},
        {"small brush at (800, 1): the top-right cell, element 2000", Brush::SmallDraw, {800, 1}},
        {"large brush at (8, 8): the top-left 2 x 2 cells", Brush::LargeDraw, {8, 8}},
        {"large eraser at (0, 0): only the top-left cell", Brush::LargeErase, {0, 0}},
        {"small eraser on the line x = 401 clears column 26 only", Brush::SmallErase, {401, 200}},
        {"large brush over level 1's support: the support comes back", Brush::LargeDraw, {96, 288}},
    };
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    for (const BrushCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(player.Paint(OnePosition(c)));
    }
}

TEST(BrushRules, StrokeLeavingTheBoardGoesOnAndEndsOutside) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    // The left button holds the board: moves outside paint nothing, the release outside ends the stroke.
    Stroke out_and_back{Brush::SmallDraw, {}};
    for (int x = 300; x >= -40; x -= 8) out_and_back.points.push_back({x, 500});
    for (int y = 500; y <= 560; y += 8) out_and_back.points.push_back({-40, y});
    for (int x = -40; x <= 100; x += 8) out_and_back.points.push_back({x, 560});
    out_and_back.points.push_back({100, 700});
    EXPECT_TRUE(player.Paint(out_and_back));
    // A second stroke after the release outside starts afresh.
    EXPECT_TRUE(player.Paint({Brush::SmallDraw, {{600, 100}, {608, 100}, {616, 100}}}));
}

}  // namespace
}  // namespace zorvant::e2e
