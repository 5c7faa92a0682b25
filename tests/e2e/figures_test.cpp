// Figures, not checks: the time from ANALYSIS to the verdict and the game's memory over twenty
// analyses. Disabled in the suite; scripts/e2e-figures.sh runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

// Plays one winning drawing through twenty analyses in a single game process, gathering the time
// to each verdict and the resident memory along the way, then prints the summary.
TEST(Figures, DISABLED_TwentyAnalysesOfLevelOne) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    ASSERT_TRUE(player.PaintStrokes(LoadFixture("level1")));
    // Taken after the strokes are painted, so later growth is not due to drawing the level.
    const long start_kib = game.ResidentKib();
    std::vector<double> seconds;
    for (int i = 1; i <= 20; ++i) {
        const AnalysisRecord record = player.Analyse();
        // A verdict other than Win stops the run, which keeps the figures to comparable analyses.
        ASSERT_EQ(record.shown, Verdict::Win);
        seconds.push_back(record.seconds_to_verdict);
        ASSERT_TRUE(player.Modify());
        if (i % 5 == 0) std::printf("[ figures  ] after %2d analyses: VmRSS %ld KiB\n", i, game.ResidentKib());
    }
    std::sort(seconds.begin(), seconds.end());
    const double mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / static_cast<double>(seconds.size());
    // The median needs the sorted order; with twenty values, index 10 is the upper of the two
    // middle ones.
    std::printf("[ figures  ] ANALYSIS click to verdict on screen: min %.3f s, median %.3f s, max %.3f s, mean %.3f s\n",
                seconds.front(), seconds[seconds.size() / 2], seconds.back(), mean);
    std::printf("[ figures  ] VmRSS before the first analysis %ld KiB, after twenty %ld KiB\n", start_kib,
                game.ResidentKib());
}

}  // namespace
}  // namespace zorvant::e2e
