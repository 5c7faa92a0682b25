// Playing fixtures through the window with a check after every step.
#include "tests/e2e/harness/fixture_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/e2e/harness/deformed_board.h"
#include "window/game_parameters.h"

namespace zorvant::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The game holds the window for its two pauses before it reads any result, so no error box can come
// sooner; a little less, as the clock here started just before the click.
const Clock::duration kNoBoxBefore = [] {
    // Taking the pauses from the game's own defaults keeps this bound in step with them.
    const GameParameters game;
    return game.first_pause + game.second_pause - std::chrono::milliseconds(100);
}();

bool Matches(const Screenshot& shot, const std::vector<Rgb>& picture, SkipRect skip = {}) {
    return ComparePicture(shot, picture, skip).count == 0;
}

}  // namespace

// Only the model is set up here. The window must already show a fresh board of this level, which
// the first CheckBoard confirms.
FixturePlayer::FixturePlayer(GameWindow& game, int level) : game_(game), expected_(level) {}

bool FixturePlayer::SelectLevel(int level) {
    game_.SelectLevel(level);
    // A new model replaces the old one, so strokes painted earlier are forgotten.
    expected_ = ExpectedBoard(level);
    return CheckBoard("after LEVEL " + std::to_string(level));
}

bool FixturePlayer::CheckBoard(const std::string& when) {
    const auto picture = expected_.Picture();
    // The wait ends on a match or gives up. Either way the returned shot is compared again,
    // because the predicate yields only yes or no and the failure message needs the differing
    // pixels.
    const Screenshot shot = game_.WaitForBoard([&](const Screenshot& s) { return Matches(s, picture); });
    const PictureDifference difference = ComparePicture(shot, picture);
    // EXPECT records a failure but does not stop the test; the returned bool is what lets callers
    // stop playing.
    EXPECT_EQ(difference.count, 0) << "board " << when << ", level " << expected_.Level() << ":"
                                   << difference.examples << "\nexpected cells:\n" << expected_.Sketch();
    if (difference.count != 0 || game_.Scale() == 1) return difference.count == 0;
    // Scaled, every board pixel must be a crisp square of device pixels, not only its sampled corner.
    const UnevenSquares uneven = FindUnevenSquares(game_.CaptureBoardDevice(), game_.Scale());
    EXPECT_EQ(uneven.count, 0) << "board " << when << " at scale factor " << game_.Scale()
                               << ", device pixels unlike their square:" << uneven.examples;
    return uneven.count == 0;
}

bool FixturePlayer::Paint(const Stroke& stroke) {
    // The window and the model get the same stroke, so the next check compares two independent
    // results of it. The stroke needs at least one point, as its first one is named in the
    // message.
    game_.Paint(stroke);
    expected_.Apply(stroke);
    return CheckBoard(std::string("after a ") + BrushName(stroke.brush) + " stroke from (" +
                      std::to_string(stroke.points.front().x) + "," + std::to_string(stroke.points.front().y) + ")");
}

bool FixturePlayer::PaintStrokes(const Fixture& fixture) {
    for (const PlayStep& step : fixture.steps) {
        // Steps of other kinds are passed over, so a fixture's analyses are not run here; Play
        // runs them.
        if (step.kind == PlayStep::Kind::Stroke && !Paint(step.stroke)) return false;
    }
    return true;
}

AnalysisRecord FixturePlayer::Analyse(bool by_keyboard) {
    AnalysisRecord record;
    const auto scratch = game_.Scratch() / "solver-check";
    // The reference solution is computed before the click, so its running time does not count
    // towards seconds_to_verdict, and its scratch folder is gone before the game starts its own
    // analysis.
    record.outcome = AnalyseWithSolver(expected_, game_.Folder() / "opensees.exe", scratch);
    std::filesystem::remove_all(scratch);
    ++analyses_;

    Clock::time_point clicked;
    if (by_keyboard) {
        clicked = Clock::now();
        game_.Keys({"Return"});
    } else {
        // The pointer is moved into place before the clock starts, so only the click itself is
        // timed.
        game_.PointAt(controls::Button9);
        clicked = Clock::now();
        GameWindow::ClickHere();
    }
    const auto deadline = clicked + kAnalysisTimeout;
    Screenshot shot;
    // Polls until a verdict, an error box or the deadline. The deadline is tested after the
    // capture, so a verdict already on the board still counts. After a timeout both shown and
    // error_box keep their unset values, and the expectations below report it.
    for (;;) {
        shot = game_.CaptureBoard();
        record.shown = GameWindow::VerdictOn(shot);
        if (record.shown != Verdict::None) break;
        if (Clock::now() - clicked > kNoBoxBefore && game_.ErrorBox().has_value()) {
            record.error_box = true;
            break;
        }
        if (Clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    record.seconds_to_verdict = std::chrono::duration<double>(Clock::now() - clicked).count();

    // Without a solution there is no displacement to draw, so an error box is the whole expected
    // result.
    if (!record.outcome.solved) {
        EXPECT_TRUE(record.error_box) << "the solver finds no solution (" << record.outcome.diagnostics
                                      << "), so the game must show an error box";
        return record;
    }
    EXPECT_FALSE(record.error_box) << "an error box instead of a verdict (does opensees.exe start?)";
    const Verdict expected_verdict = record.outcome.win ? Verdict::Win : Verdict::GameOver;
    // Wrapping one name in std::string makes this a comparison of text, and a failure prints the
    // names.
    EXPECT_EQ(VerdictName(record.shown), std::string(VerdictName(expected_verdict)))
        << "MaxDisp " << record.outcome.max_disp << " against the limit " << expected_.LevelData().DispLimit
        << "; the darkest colour in the label's area is " << ToText(GameWindow::VerdictTextColour(shot));
    // After a wrong or absent verdict, comparing the drawing would only add noise to the report.
    if (record.shown != expected_verdict) return record;

    const DeformedBoard deformed(record.outcome);
    // More than 257041 of the 514082 pixels must be fixed. A board opened up by a far-off corner
    // has none and fails here instead of matching anything.
    EXPECT_GT(deformed.FixedPixels(), kBoardWidth * kBoardHeight / 2) << "the deformed drawing is fixed nowhere";
    // The shot that revealed the verdict need not show the finished drawing, so the board is
    // polled again, leaving out the area of the label.
    shot = game_.WaitForBoard(
        [&](const Screenshot& s) { return CompareDeformed(s, deformed, kVerdictArea).count == 0; });
    const PictureDifference difference = CompareDeformed(shot, deformed, kVerdictArea);
    EXPECT_EQ(difference.count, 0) << "deformed drawing of analysis " << analyses_ << ":" << difference.examples;
    return record;
}

bool FixturePlayer::Modify() {
    game_.Click(controls::Button1);
    // The model was not changed by the analysis, so this demands the same undeformed structure as
    // before it.
    if (!CheckBoard("after MODIFY")) return false;
    const Verdict verdict = GameWindow::VerdictOn(game_.CaptureBoard());
    EXPECT_EQ(verdict, Verdict::None) << "MODIFY hides the verdict";
    return verdict == Verdict::None;
}

AnalysisRecord FixturePlayer::Play(const Fixture& fixture) {
    AnalysisRecord last;
    // The level is selected only when it differs. A fixture for the current level plays on top of
    // whatever is already painted.
    if (fixture.level != expected_.Level() && !SelectLevel(fixture.level)) return last;
    int analysis = 0;
    for (const PlayStep& step : fixture.steps) {
        if (step.kind == PlayStep::Kind::Stroke) {
            if (!Paint(step.stroke)) return last;
            continue;
        }
        ++analysis;
        // Numbering starts at 1 in each call: a fixture named f saves f-1-structure before its
        // first analysis and f-1-result after it.
        SavePicture(fixture.name + "-" + std::to_string(analysis) + "-structure", CaptureWindow());
        last = Analyse();
        SavePicture(fixture.name + "-" + std::to_string(analysis) + "-result", CaptureWindow());
        // MODIFY follows each verdict, the last one included, so later strokes meet an editable
        // board. Without a verdict the rest of the fixture is not played.
        if (last.shown == Verdict::None || !Modify()) return last;
    }
    return last;
}

void FixturePlayer::SavePicture(const std::string& name, const Screenshot& shot) const {
    const char* folder = std::getenv("ZORVANT_E2E_PICTURES");
    // Pictures are written only when the variable names a folder; unset and empty both turn saving
    // off.
    if (folder == nullptr || *folder == '\0') return;
    shot.SavePpm(std::string(folder) + "/" + name + ".ppm");
}

Screenshot FixturePlayer::CaptureWindow() const { return game_.CaptureWindow(); }

}  // namespace zorvant::e2e
