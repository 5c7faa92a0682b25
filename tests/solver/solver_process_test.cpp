// Starting the solver: argument vector, working directory, descriptors, bounded waiting, reaping.
// Small shell scripts named opensees.exe stand in for the solver and are started for real.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "solver/solver_process.h"
#include "solver/solver_script.h"
#include "tests/support/temp_files.h"

namespace zorvant {
namespace {

using namespace std::chrono_literals;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteExecutable;
using test_support::WriteFile;

// True while a process with this id exists and is not a zombie.
bool AliveNotZombie(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return false;
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// True when the id is no child of ours any more (reaped), so no zombie of ours is left.
bool NotOurChild(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

// Waits (not as a timing check, only to let init reap an orphan) until the process is gone or a zombie.
bool EndsWithin(pid_t pid, std::chrono::seconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (AliveNotZombie(pid)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Closes a descriptor the test opened, on every way out of the test.
struct OpenDescriptor {
    explicit OpenDescriptor(int descriptor) : fd(descriptor) {}
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;
    ~OpenDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    const int fd;
};

// The signal state a game might hand on by accident: SIGUSR1 blocked, SIGUSR2 ignored. Put back
// as it was when the object ends.
class GameSignalState {
public:
    GameSignalState() {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGUSR1);
        mask_set_ = pthread_sigmask(SIG_BLOCK, &block, &old_mask_) == 0;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        usr2_set_ = sigaction(SIGUSR2, &ignore, &old_usr2_) == 0;
    }
    GameSignalState(const GameSignalState&) = delete;
    GameSignalState& operator=(const GameSignalState&) = delete;
    ~GameSignalState() {
        if (usr2_set_) sigaction(SIGUSR2, &old_usr2_, nullptr);
        if (mask_set_) pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    bool Installed() const { return mask_set_ && usr2_set_; }

private:
    sigset_t old_mask_{};
    struct sigaction old_usr2_ {};
    bool mask_set_ = false;
    bool usr2_set_ = false;
};

class FakeSolver : public ::testing::Test {
protected:
    explicit FakeSolver(const std::string& name_part = "zorvant-fake") : dir(name_part), work(dir.path()) {}

    void Fake(const std::string& body) { WriteExecutable(work.Plain() + kSolverProgramName, "#!/bin/sh\n" + body); }
    std::string Out(const std::string& name) const { return ReadFile(work.Plain() + name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(work.Plain() + name); }

    TempDir dir;
    WorkDirectory work;
};

TEST_F(FakeSolver, GetsTheProgramAndTheScriptAsItsOnlyArgumentsAndRunsInTheWorkDirectory) {
    Fake("printf '%s\\n' \"$#\" \"$0\" \"$@\" > args.txt\npwd > cwd.txt\n");
    SolverProcess process = RunSolver(work);
    ASSERT_GT(process.Pid(), 0);
    process.FinishWithin(30s);
    EXPECT_FALSE(process.Running());
    EXPECT_EQ(Out("args.txt"), "1\n" + work.Doubled() + "opensees.exe\n" + work.Doubled() + "CO.TCL\n");
    EXPECT_EQ(Out("cwd.txt"), dir.path() + "\n");
}

TEST_F(FakeSolver, StartedFromTheGamesFolderItWorksInAnotherWorkFolder) {
    // The game's folder may be read-only: the solver still comes from there, the files go elsewhere.
    TempDir work_folder("zorvant-work");
    const WorkDirectory elsewhere(work_folder.path());
    Fake("printf '%s\\n' \"$#\" \"$0\" \"$@\" > args.txt\npwd > cwd.txt\n");
    SolverProcess process = RunSolver(work, elsewhere);
    ASSERT_GT(process.Pid(), 0);
    process.FinishWithin(30s);
    EXPECT_EQ(ReadFile(elsewhere.Plain() + "args.txt"),
              "1\n" + work.Doubled() + "opensees.exe\n" + elsewhere.Doubled() + "CO.TCL\n");
    EXPECT_EQ(ReadFile(elsewhere.Plain() + "cwd.txt"), work_folder.path() + "\n");
    EXPECT_FALSE(Exists("args.txt"));
}

TEST_F(FakeSolver, StandardStreamsAreNullAndNoOtherDescriptorOfTheGameIsInherited) {
    // A descriptor left open without close-on-exec, as a library of the game might leave one.
    const OpenDescriptor stray(::open("/dev/zero", O_RDONLY));
    ASSERT_GE(stray.fd, 0);
    const OpenDescriptor numbered(::dup2(stray.fd, 77));
    ASSERT_EQ(numbered.fd, 77);
    // Builtins only until the exec: a shell that has waited for a child has changed its own signal
    // mask (it blocks every signal around the wait and clears the mask after it). The signal state
    // is then read by the program the fake becomes, from /proc/self: the very process the game
    // started, in the state the game handed it.
    Fake("for fd in 0 1 2; do\n"
         "  if [ /proc/$$/fd/$fd -ef /dev/null ]; then echo \"$fd /dev/null\" >> fds.txt\n"
         "  else echo \"$fd elsewhere\" >> fds.txt; fi\n"
         "done\n"
         "if [ -e /proc/$$/fd/77 ]; then echo '77 inherited' >> fds.txt; else echo '77 closed' >> fds.txt; fi\n"
         "exec /bin/sed -n 's/^Pid:\\t//p; s/^SigBlk:\\t//p; s/^SigIgn:\\t//p' /proc/self/status > signals.txt\n");
    SolverProcess process;
    {
        const GameSignalState game_signals;
        ASSERT_TRUE(game_signals.Installed());
        process = RunSolver(work);
        process.FinishWithin(30s);
    }
    ASSERT_GT(process.Pid(), 0);

    EXPECT_EQ(Out("fds.txt"), "0 /dev/null\n1 /dev/null\n2 /dev/null\n77 closed\n");
    // The child starts with nothing blocked and the game's ignored signal back at its default.
    // (The C library keeps its own two internal signals, 32 and 33, ignored in every spawned child.)
    std::istringstream signals(Out("signals.txt"));
    std::string pid;
    std::string blocked;
    std::string ignored;
    signals >> pid >> blocked >> ignored;
    ASSERT_FALSE(ignored.empty()) << Out("signals.txt");
    EXPECT_EQ(pid, std::to_string(process.Pid()));
    EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u) << blocked;
    const unsigned long long internal = (1ull << (32 - 1)) | (1ull << (33 - 1));
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & ~internal, 0u) << ignored;
}

TEST_F(FakeSolver, LeavesTheGamesChildSignalHandlingAlone) {
    Fake("exit 3\n");
    SolverProcess process = RunSolver(work);
    process.FinishWithin(30s);
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    EXPECT_TRUE(NotOurChild(process.Pid()));
}

TEST_F(FakeSolver, MissingProgramGivesNoProcessAndNoError) {
    SolverProcess process;
    EXPECT_NO_THROW(process = RunSolver(work));
    EXPECT_EQ(process.Pid(), -1);
    EXPECT_FALSE(process.Running());
    EXPECT_NO_THROW(process.FinishWithin(30s));
}

TEST_F(FakeSolver, ProgramThatCannotBeExecutedGivesNoProcess) {
    WriteFile(work.Plain() + kSolverProgramName, "#!/bin/sh\necho ran > ran.txt\n");  // no execute permission
    SolverProcess process = RunSolver(work);
    EXPECT_EQ(process.Pid(), -1);
    process.FinishWithin(30s);
    EXPECT_FALSE(Exists("ran.txt"));
}

TEST_F(FakeSolver, NothingStartedIsSafeToFinish) {
    SolverProcess nothing;
    EXPECT_FALSE(nothing.Running());
    EXPECT_NO_THROW(nothing.FinishWithin(0ms));
}

TEST_F(FakeSolver, SlowSolverIsWaitedFor) {
    Fake("sleep 2.5\necho written > node1.out\n");
    SolverProcess process = RunSolver(work);
    ASSERT_GT(process.Pid(), 0);
    process.FinishWithin(30s);
    EXPECT_FALSE(process.Running());
    EXPECT_EQ(Out("node1.out"), "written\n");
    EXPECT_TRUE(NotOurChild(process.Pid()));
}

TEST_F(FakeSolver, SolverThatNeverEndsIsKilledWhenTheBoundRunsOutAndReaped) {
    Fake("sleep 1000 &\necho $! > helper.pid\nwhile :; do sleep 1; done\n");
    SolverProcess process = RunSolver(work);
    const pid_t pid = process.Pid();
    ASSERT_GT(pid, 0);
    // Let it start its helper before the bound runs out.
    for (int i = 0; i < 500 && Out("helper.pid").empty(); ++i) std::this_thread::sleep_for(10ms);
    process.FinishWithin(300ms);
    EXPECT_FALSE(process.Running());
    EXPECT_TRUE(NotOurChild(pid));
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
    // Whatever it started dies with it.
    const std::string helper = Out("helper.pid");
    ASSERT_FALSE(helper.empty());
    EXPECT_TRUE(EndsWithin(static_cast<pid_t>(std::stol(helper)), 10s));
}

TEST_F(FakeSolver, BoundCountsFromTheStart) {
    Fake("while :; do sleep 1; done\n");
    SolverProcess process = RunSolver(work);
    std::this_thread::sleep_for(400ms);
    // The bound has already passed: the process is ended at once.
    process.FinishWithin(300ms);
    EXPECT_FALSE(process.Running());
    EXPECT_TRUE(NotOurChild(process.Pid()));
}

TEST_F(FakeSolver, DestructorKillsAndReapsARunningSolver) {
    Fake("while :; do sleep 1; done\n");
    pid_t pid = -1;
    {
        SolverProcess process = RunSolver(work);
        pid = process.Pid();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(process.Running());
    }
    EXPECT_TRUE(NotOurChild(pid));
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
}

TEST_F(FakeSolver, MovedProcessIsOwnedOnce) {
    Fake("while :; do sleep 1; done\n");
    SolverProcess first = RunSolver(work);
    const pid_t pid = first.Pid();
    SolverProcess second = std::move(first);
    EXPECT_EQ(first.Pid(), -1);  // NOLINT(bugprone-use-after-move): moved-from state is part of the contract
    EXPECT_FALSE(first.Running());
    EXPECT_EQ(second.Pid(), pid);
    EXPECT_TRUE(second.Running());
    // Assigning over a running process ends it.
    second = SolverProcess();
    EXPECT_TRUE(NotOurChild(pid));
}

TEST_F(FakeSolver, OutputOfTheSolverGoesNowhereAndNeverBlocksIt) {
    Fake("head -c 1048576 /dev/zero\nhead -c 1048576 /dev/zero >&2\necho done > done.txt\n");
    SolverProcess process = RunSolver(work);
    process.FinishWithin(30s);
    EXPECT_EQ(Out("done.txt"), "done\n");
}

class FakeSolverInAwkwardDirectory : public FakeSolver {
protected:
    FakeSolverInAwkwardDirectory() : FakeSolver("zorvant dir $(touch PWNED) ;&|'\"*") {}
};

TEST_F(FakeSolverInAwkwardDirectory, BlanksAndShellCharactersInTheDirectoryNameWork) {
    Fake("printf '%s\\n' \"$#\" \"$0\" \"$@\" > args.txt\npwd > cwd.txt\n");
    SolverProcess process = RunSolver(work);
    ASSERT_GT(process.Pid(), 0);
    process.FinishWithin(30s);
    EXPECT_EQ(Out("args.txt"), "1\n" + work.Doubled() + "opensees.exe\n" + work.Doubled() + "CO.TCL\n");
    EXPECT_EQ(Out("cwd.txt"), dir.path() + "\n");
    EXPECT_FALSE(Exists("PWNED"));
    EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

}  // namespace
}  // namespace zorvant
