// Plays a level in the real window step by step, checking the screen after every step against
// the expected board and, for each analysis, against the real solver run beside the window.
#pragma once

#include <filesystem>
#include <string>

#include "tests/e2e/harness/expected_board.h"
#include "tests/e2e/harness/game_window.h"
#include "tests/e2e/harness/solver_check.h"
#include "tests/e2e/harness/strokes.h"

namespace zorvant::e2e {

struct AnalysisRecord {
    SolverOutcome outcome;           // what the solver gives for the analysed board
    Verdict shown = Verdict::None;   // what the window showed
    double seconds_to_verdict = 0;   // from the ANALYSIS click to the verdict on the screen
    bool error_box = false;          // an error box appeared instead of a verdict
};

// Every check reports through GoogleTest; a method returns false when going on makes no sense.
class FixturePlayer {
public:
    // Uses the window as it stands, expecting the given level on a fresh board.
    FixturePlayer(GameWindow& game, int level);

    ExpectedBoard& Expected() { return expected_; }
    // Clicks the level's button and checks the fresh board.
    bool SelectLevel(int level);
    // Waits until the board shows the expected picture; reports the difference otherwise.
    bool CheckBoard(const std::string& when);
    bool Paint(const Stroke& stroke);
    // Paints the fixture's strokes and leaves out its analyses: the structure, ready to analyse.
    bool PaintStrokes(const Fixture& fixture);
    // Presses ANALYSIS with the mouse, or with Return when by_keyboard (the focus must be on it).
    AnalysisRecord Analyse(bool by_keyboard = false);
    // MODIFY: the undeformed structure again, no verdict.
    bool Modify();
    // Plays the fixture's steps: strokes, and at each `analyse` an analysis followed by MODIFY.
    // Returns the record of the last analysis.
    AnalysisRecord Play(const Fixture& fixture);

    // When ZORVANT_E2E_PICTURES names a folder, shots are saved there as <name>.ppm.
    void SavePicture(const std::string& name, const Screenshot& shot) const;
    Screenshot CaptureWindow() const;

private:
    GameWindow& game_;
    ExpectedBoard expected_;
    int analyses_ = 0;
};

// The area of the board that Label4 may cover when it is shown.
inline constexpr SkipRect kVerdictArea{controls::kVerdictLeft, controls::kVerdictTop, kBoardWidth, 60};

}  // namespace zorvant::e2e
