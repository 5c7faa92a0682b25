// The solver child process: posix_spawn from an argument vector, a bounded wait, always reaped.
#include "solver/solver_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "solver/solver_script.h"

extern char** environ;

namespace zorvant {

namespace {

// How often a bounded wait looks whether the solver has ended.
constexpr std::chrono::milliseconds kPollInterval{1};

// Owns a posix_spawn_file_actions_t / posix_spawnattr_t for the length of one start.
class SpawnSetup {
public:
    // The flags are declared after the objects they describe, so the objects exist when
    // their init runs.
    SpawnSetup()
        : actions_ok_(posix_spawn_file_actions_init(&actions_) == 0),
          attributes_ok_(posix_spawnattr_init(&attributes_) == 0) {}
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        if (actions_ok_) posix_spawn_file_actions_destroy(&actions_);
        if (attributes_ok_) posix_spawnattr_destroy(&attributes_);
    }

    // False when any step fails: then nothing is started.
    bool Prepare(const std::string& directory) {
        if (!actions_ok_ || !attributes_ok_) return false;
        sigset_t no_signals;
        sigset_t all_signals;
        sigemptyset(&no_signals);
        sigfillset(&all_signals);
        // The child starts with no signal blocked and every signal at its default action, in its
        // own process group so that a kill also reaches anything it started.
        const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
        return posix_spawnattr_setflags(&attributes_, flags) == 0 &&
               posix_spawnattr_setsigmask(&attributes_, &no_signals) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &all_signals) == 0 &&
               posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
               posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str()) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
               // Whatever the game has open (window system, files) stays out of the solver.
               posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actions_ok_;
    bool attributes_ok_;
};

}  // namespace

SolverProcess::SolverProcess(pid_t pid) : pid_(pid), reaped_(pid <= 0), started_(std::chrono::steady_clock::now()) {}

SolverProcess::SolverProcess(SolverProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), reaped_(std::exchange(other.reaped_, true)), started_(other.started_) {}

SolverProcess& SolverProcess::operator=(SolverProcess&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = std::exchange(other.pid_, -1);
        reaped_ = std::exchange(other.reaped_, true);
        started_ = other.started_;
    }
    return *this;
}

SolverProcess::~SolverProcess() { Release(); }

void SolverProcess::Release() {
    if (Running()) KillAndReap();
}

bool SolverProcess::Running() {
    if (reaped_) return false;
    int status = 0;
    pid_t result = -1;
    do {
        result = ::waitpid(pid_, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return true;
    // Ended and now reaped, or already gone (ECHILD: someone else reaped it).
    reaped_ = true;
    return false;
}

void SolverProcess::FinishWithin(std::chrono::milliseconds bound) {
    const auto deadline = started_ + bound;
    while (Running()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            KillAndReap();
            return;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
}

void SolverProcess::KillAndReap() {
    if (reaped_) return;
    // The group first (the child leads it from its start), then the child itself in case it left it.
    static_cast<void>(::kill(-pid_, SIGKILL));
    static_cast<void>(::kill(pid_, SIGKILL));
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

SolverProcess RunSolver(const WorkDirectory& work) {
    const std::string program = work.Doubled() + kSolverProgramName;
    std::string script = work.Doubled() + kScriptFileName;
    std::string program_argument = program;
    char* const argv[] = {program_argument.data(), script.data(), nullptr};

    SpawnSetup setup;
    if (!setup.Prepare(work.Plain())) return SolverProcess();
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv, environ) != 0) {
        return SolverProcess();
    }
    return SolverProcess(pid);
}

}  // namespace zorvant
