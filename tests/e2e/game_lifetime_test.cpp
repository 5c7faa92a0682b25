// The analysis under an impatient player and an ending game: input given while the analysis holds
// the window is dropped, and a game ended by a signal leaves no solver and no work file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/e2e/harness/fixture_player.h"
#include "tests/support/temp_files.h"

namespace zorvant::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(GameLifetime, TabReturnAndClicksOnLevel2ModifyAndAnalysisDuringTheAnalysisChangeNothing) {
    GameWindow game(ProgramFolder());
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    ASSERT_TRUE(player.PaintStrokes(LoadFixture("level1")));
    game.Click(controls::Button9);
    // The handler holds the window for three seconds; all of this arrives meanwhile. Replayed
    // afterwards, Tab and Return would press RESTART, the click would load level 2, MODIFY would
    // go back to editing and ANALYSIS would start a second analysis.
    std::this_thread::sleep_for(300ms);
    const auto given = Clock::now();
    game.Keys({"Tab", "Return"});
    game.Click(controls::Button2);
    game.Click(controls::Button1);
    game.Click(controls::Button9);
    ASSERT_LT(Clock::now() - given, std::chrono::seconds(2)) << "the input took too long to be given during the analysis";

    const Screenshot verdict = game.WaitForBoard(
        [](const Screenshot& shot) { return GameWindow::VerdictOn(shot) != Verdict::None; }, kAnalysisTimeout);
    ASSERT_EQ(GameWindow::VerdictOn(verdict), Verdict::Win);
    // Well after the handler has returned, the verdict and its deformed drawing are still there.
    std::this_thread::sleep_for(1500ms);
    const Screenshot later = game.CaptureBoard();
    EXPECT_EQ(GameWindow::VerdictOn(later), Verdict::Win);
    int changed = 0;
    for (int y = 0; y < later.Height(); ++y)
        for (int x = 0; x < later.Width(); ++x) changed += !(later.At(x, y) == verdict.At(x, y));
    EXPECT_EQ(changed, 0) << "the board changed after the verdict";
    EXPECT_FALSE(game.ErrorBox().has_value());
    EXPECT_TRUE(game.Running());
}

// The test process adopts orphans for its life, so it can tell when an orphaned solver ends.
class AdoptingOrphans {
public:
    AdoptingOrphans() : adopting_(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) {}
    AdoptingOrphans(const AdoptingOrphans&) = delete;
    AdoptingOrphans& operator=(const AdoptingOrphans&) = delete;
    ~AdoptingOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    bool Adopting() const { return adopting_; }

private:
    bool adopting_;
};

// True when the adopted process has ended (and is now reaped) within the patience.
bool Ends(pid_t pid, std::chrono::seconds patience) {
    const auto until = Clock::now() + patience;
    while (Clock::now() < until) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno == ECHILD)) return ::kill(pid, 0) != 0;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    return false;
}

std::vector<std::string> WorkFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name == "CO.TCL" || name.rfind(".CO.TCL", 0) == 0 || (name.rfind("node", 0) == 0 && entry.path().extension() == ".out"))
            found.push_back(name);
    }
    return found;
}

TEST(GameLifetime, AGameEndedDuringTheAnalysisLeavesNoSolverAndAfterSigtermSigintOrSighupNoWorkFile) {
    const AdoptingOrphans adopting;
    ASSERT_TRUE(adopting.Adopting());
    // SIGINT and SIGHUP (Ctrl-C in the game's terminal, the terminal closed) as SIGTERM.
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal_number));
        GameWindow game(ProgramFolder());
        const auto solver_program = game.Folder() / "opensees.exe";
        std::filesystem::remove(solver_program);
        test_support::WriteExecutable(solver_program.string(),
                                      "#!/bin/sh\n: > node1.out\necho $$ > solver.pid\nexec sleep 1000\n");
        game.Click(controls::Button9);

        const auto until = Clock::now() + std::chrono::seconds(20);
        std::string pid_text;
        while (Clock::now() < until) {
            pid_text = test_support::ReadFile((game.Folder() / "solver.pid").string());
            if (!pid_text.empty() && pid_text.back() == '\n') break;
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(pid_text.empty()) << "the fake solver never started";
        const auto solver = static_cast<pid_t>(std::stol(pid_text));
        ASSERT_FALSE(WorkFilesIn(game.Folder()).empty());

        ASSERT_EQ(::kill(game.Pid(), signal_number), 0);
        const auto game_end = Clock::now() + std::chrono::seconds(10);
        while (game.Running() && Clock::now() < game_end) std::this_thread::sleep_for(20ms);
        ASSERT_FALSE(game.Running()) << "the game did not end";
        EXPECT_TRUE(Ends(solver, std::chrono::seconds(10))) << "the solver outlived the game";
        if (signal_number != SIGKILL) {
            EXPECT_TRUE(WorkFilesIn(game.Folder()).empty());
        }
    }
}

}  // namespace
}  // namespace zorvant::e2e
