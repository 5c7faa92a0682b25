// Plays stroke fixtures on the expected board and analyses each `analyse` step with the real
// solver, outside the window: the quick way to try structures for a level.
// Usage: e2e_fixture_check NAME... (fixtures/NAME.strokes)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/e2e/harness/expected_board.h"
#include "tests/e2e/harness/solver_check.h"
#include "tests/e2e/harness/strokes.h"
#include "tests/support/temp_dir.h"

// Replays each named fixture on an ExpectedBoard and prints a sketch and the solver's figures at
// every analyse step. The board lives for the whole fixture, so an analysis sees all strokes
// before it, while its scratch folder is its own. An exception ends only the fixture that raised
// it, and the next name is still tried. The exit status is 2 without arguments, 1 if a fixture
// threw or an analysis was not solved, else 0.
int main(int argc, char* argv[]) {
    using namespace zorvant::e2e;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FIXTURE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path solver = std::filesystem::path(ZORVANT_BIN_DIR) / "opensees.exe";
    int failures = 0;
    for (int a = 1; a < argc; ++a) {
        try {
            const Fixture fixture = LoadFixture(argv[a]);
            ExpectedBoard board(fixture.level);
            int analysis = 0;
            for (const PlayStep& step : fixture.steps) {
                if (step.kind == PlayStep::Kind::Stroke) {
                    board.Apply(step.stroke);
                    continue;
                }
                ++analysis;
                const zorvant::test_support::TempDir scratch("zorvant-fixture-" + fixture.name);
                const SolverOutcome outcome = AnalyseWithSolver(board, solver, scratch.path());
                std::printf("%s analysis %d (level %d, limit %g, factor %g):\n%s", fixture.name.c_str(), analysis,
                            fixture.level, board.LevelData().DispLimit, board.LevelData().LoadFactor,
                            board.Sketch().c_str());
                if (!outcome.solved) {
                    std::printf("  not solved: %s\n", outcome.diagnostics.c_str());
                    ++failures;
                    // The remaining steps still run, so later strokes can lead to an analysis that
                    // does solve.
                    continue;
                }
                std::printf("  blocks %d  MaxDisp %.6g  score %d  %s\n", outcome.block_count, outcome.max_disp,
                            outcome.score, outcome.win ? "WIN" : "GAME OVER");
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[a], error.what());
            ++failures;
        }
    }
    // A GAME OVER verdict is a valid result and does not count as a failure.
    return failures == 0 ? 0 : 1;
}
