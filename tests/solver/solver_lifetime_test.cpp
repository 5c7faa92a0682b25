// The solver never outlives the game: a game process killed outright takes its solver along, and
// one ended by SIGTERM, SIGINT or SIGHUP also ends whatever the solver started and removes the
// analysis's work files. The "game" is a forked child of the test; the test makes itself the
// subreaper of orphans, so it can see each solver end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "board/node_kinds.h"
#include "grid/levels.h"
#include "solver/result_files.h"
#include "solver/solver_process.h"
#include "solver/solver_script.h"
#include "solver/termination_cleanup.h"
#include "solver/work_folder_lock.h"
#include "tests/support/temp_files.h"

namespace zorvant {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteExecutable;

// Waits for the process (a child or an orphan handed to us) to end; its wait status, or -1 when
// it is still running after `patience`, in which case it is killed.
int StatusWithin(pid_t pid, std::chrono::seconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return status;
        if (got < 0) return -2;  // not ours to wait for
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
}

bool KilledBy(int status, int signal_number) { return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == signal_number; }

// The id a fake solver wrote into the work folder, once it is there.
pid_t PidFrom(const std::string& path, std::chrono::seconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
        const std::string text = ReadFile(path);
        if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stol(text));
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

class SolverLifetime : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // A solver that notes its id, starts a helper in its own group and sleeps.
    void InstallSleepingSolver() {
        WriteExecutable(work.Plain() + kSolverProgramName,
                        "#!/bin/sh\n"
                        ": > node1.out; : > node7.out\n"
                        "sleep 1000 &\n"
                        "echo $! > helper.pid\n"
                        "echo $$ > solver.pid\n"
                        "wait\n");
    }

    // Forks the "game": it runs an analysis up to the running solver, then waits to be signalled.
    // With a lock bound, the game first notes in waiting.txt that it is about to take the lock.
    pid_t StartGame(bool with_handlers, std::chrono::milliseconds lock_bound = std::chrono::seconds(1)) {
        const pid_t game = ::fork();
        if (game == 0) {
            if (with_handlers) TerminationCleanup::InstallSignalHandlers();
            GridModel grid;
            LevelState level;
            LoadLevel(level, 1);
            BuildNodes(grid);
            BuildElements(grid);
            ApplyLevelCells(level, grid);
            DeriveNodeKinds(grid);
            test_support::WriteFile(dir.File("waiting.txt"), "taking the lock\n");
            const WorkFolderLock lock(work, lock_bound);
            WriteSolverScript(grid, level, work);
            SolverProcess solver = RunSolver(work);
            for (;;) ::pause();
        }
        return game;
    }

    TempDir dir{"zorvant-lifetime"};
    WorkDirectory work{dir.path()};
};

TEST_F(SolverLifetime, AGameKilledOutrightTakesItsSolverAlong) {
    WriteExecutable(work.Plain() + kSolverProgramName, "#!/bin/sh\necho $$ > solver.pid\nexec sleep 1000\n");
    const pid_t game = StartGame(/*with_handlers=*/false);
    ASSERT_GT(game, 0);
    const pid_t solver = PidFrom(dir.File("solver.pid"), std::chrono::seconds(10));
    ASSERT_GT(solver, 0);
    ASSERT_EQ(::kill(game, SIGKILL), 0);
    EXPECT_TRUE(KilledBy(StatusWithin(game, std::chrono::seconds(10)), SIGKILL));
    // Orphaned, it came to us; the kernel has ended it for its parent's death.
    EXPECT_TRUE(KilledBy(StatusWithin(solver, std::chrono::seconds(10)), SIGKILL));
}

TEST_F(SolverLifetime, ATerminatingSignalEndsTheSolversGroupAndRemovesTheWorkFiles) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        for (const char* name : {"solver.pid", "helper.pid", "waiting.txt"}) fs::remove(dir.File(name));
        InstallSleepingSolver();
        const pid_t game = StartGame(/*with_handlers=*/true);
        ASSERT_GT(game, 0);
        const pid_t solver = PidFrom(dir.File("solver.pid"), std::chrono::seconds(10));
        const pid_t helper = PidFrom(dir.File("helper.pid"), std::chrono::seconds(10));
        ASSERT_GT(solver, 0);
        ASSERT_GT(helper, 0);
        ASSERT_TRUE(fs::exists(dir.File("CO.TCL")));

        ASSERT_EQ(::kill(game, signal_number), 0);
        // The game ends as the signal asks ...
        EXPECT_TRUE(KilledBy(StatusWithin(game, std::chrono::seconds(10)), signal_number));
        // ... its solver and what the solver started end too ...
        EXPECT_TRUE(KilledBy(StatusWithin(solver, std::chrono::seconds(10)), SIGKILL));
        EXPECT_TRUE(KilledBy(StatusWithin(helper, std::chrono::seconds(10)), SIGKILL));
        // ... and the analysis's work files are gone; nothing else is touched.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"helper.pid", "opensees.exe", "solver.pid", "waiting.txt"}));
    }
}

TEST_F(SolverLifetime, AGameEndedWhileWaitingForTheFolderLeavesTheOtherGamesFilesAlone) {
    InstallSleepingSolver();
    // The other game's analysis: it holds the folder and its files are there. Its lock is taken
    // here by hand: a WorkFolderLock of this process would be noted in the record that the forked
    // game inherits, as no real second game would.
    struct FolderHold {  // closed however the test ends
        explicit FolderHold(int descriptor) : fd(descriptor) {}
        FolderHold(const FolderHold&) = delete;
        FolderHold& operator=(const FolderHold&) = delete;
        ~FolderHold() {
            if (fd >= 0) ::close(fd);
        }
        int fd;
    };
    const FolderHold other_game{::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    ASSERT_GE(other_game.fd, 0);
    ASSERT_EQ(::flock(other_game.fd, LOCK_EX), 0);
    test_support::WriteFile(dir.File("CO.TCL"), "the other game's script\n");
    test_support::WriteFile(dir.File("node1.out"), "1 0 0 -5\n");
    const pid_t game = StartGame(/*with_handlers=*/true, std::chrono::seconds(60));
    ASSERT_GT(game, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadFile(dir.File("waiting.txt")).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(ReadFile(dir.File("waiting.txt")).empty()) << "the game never came to the lock";
    std::this_thread::sleep_for(200ms);  // into its wait

    ASSERT_EQ(::kill(game, SIGTERM), 0);
    EXPECT_TRUE(KilledBy(StatusWithin(game, std::chrono::seconds(10)), SIGTERM));
    EXPECT_EQ(ReadFile(dir.File("CO.TCL")), "the other game's script\n");
    EXPECT_EQ(ReadFile(dir.File("node1.out")), "1 0 0 -5\n");
    EXPECT_FALSE(fs::exists(dir.File("solver.pid")));  // it never started a solver
}

}  // namespace
}  // namespace zorvant
