// The solver child process: fork and exec from an argument vector, a bounded wait, always reaped.
#include "solver/solver_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "solver/solver_script.h"
#include "solver/termination_cleanup.h"

extern char** environ;

namespace zorvant {

namespace {

// How often a bounded wait looks whether the solver has ended, where the system cannot tell it.
constexpr std::chrono::milliseconds kPollInterval{1};

// Everything the child needs, prepared before the fork: after it, the child may only make
// async-signal-safe calls, since the game may run other threads.
struct ChildPlan {
    const char* program;
    char* const* argv;
    const char* directory;
    pid_t parent;
    int error_pipe;  // close-on-exec; the child writes its errno here when it cannot exec
};

[[noreturn]] void FailInChild(int error_pipe) {
    const int error = errno;
    static_cast<void>(::write(error_pipe, &error, sizeof error));
    ::_exit(127);
}

[[noreturn]] void ExecInChild(const ChildPlan& plan) {
    // Its own process group, so that a kill also reaches anything it starts.
    static_cast<void>(::setpgid(0, 0));
    // The kernel ends the solver when the game ends, even by SIGKILL; if the game is already gone,
    // nothing will ever read the results.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != plan.parent) ::_exit(127);
    // Every signal at its default action (the game's handlers are not the solver's) ...
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        static_cast<void>(::sigaction(signal_number, &default_action, nullptr));
    }
    if (::chdir(plan.directory) != 0) FailInChild(plan.error_pipe);
    // ... standard streams on /dev/null and none of the game's other descriptors (window system,
    // files), which also keeps the error pipe above the three streams ...
    int error_pipe = plan.error_pipe;
    if (error_pipe <= STDERR_FILENO) {
        error_pipe = ::fcntl(error_pipe, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (error_pipe < 0) ::_exit(127);
    }
    const int null_in = ::open("/dev/null", O_RDONLY);
    const int null_out = ::open("/dev/null", O_WRONLY);
    if (null_in < 0 || null_out < 0) FailInChild(error_pipe);
    if (::dup2(null_in, STDIN_FILENO) < 0 || ::dup2(null_out, STDOUT_FILENO) < 0 ||
        ::dup2(null_out, STDERR_FILENO) < 0) {
        FailInChild(error_pipe);
    }
    if (error_pipe > STDERR_FILENO + 1) static_cast<void>(::close_range(STDERR_FILENO + 1, error_pipe - 1, 0));
    static_cast<void>(::close_range(error_pipe + 1, ~0U, 0));
    // ... and no signal blocked.
    sigset_t no_signals;
    sigemptyset(&no_signals);
    static_cast<void>(::sigprocmask(SIG_SETMASK, &no_signals, nullptr));
    ::execve(plan.program, plan.argv, environ);
    FailInChild(error_pipe);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Blocks every signal for its life: the forked child must not run a game handler before it has
// reset them.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        blocked_ = ::pthread_sigmask(SIG_SETMASK, &all, &old_) == 0;
    }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;
    ~AllSignalsBlocked() {
        if (blocked_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t old_{};
    bool blocked_ = false;
};

// The errno the child reported before its exec failed; 0 when the exec succeeded.
int ChildStartError(int error_pipe) {
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(error_pipe, &error, sizeof error);
        if (got < 0 && errno == EINTR) continue;
        return got == static_cast<ssize_t>(sizeof error) ? error : 0;
    }
}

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
    // Looked at without reaping first: the id stays the solver's until the signal record has
    // forgotten it, so a signal handler can never kill a process that reused the id.
    siginfo_t info{};
    int result = -1;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    if (result == 0 && info.si_pid == 0) return true;
    // Ended (or already gone: ECHILD, someone else reaped it).
    Reap();
    return false;
}

void SolverProcess::Reap() {
    TerminationCleanup::ForgetSolver(pid_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

void SolverProcess::FinishWithin(std::chrono::milliseconds bound) {
    const auto deadline = started_ + bound;
    // Readable the moment the process ends, so that the wait ends then and not at the next look;
    // where the system gives no such descriptor, the wait looks every kPollInterval.
    Descriptor ending(reaped_ ? -1 : ::pidfd_open(pid_, 0));
    while (Running()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            KillAndReap();
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        if (ending.get() >= 0) {
            const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
            pollfd watched{ending.get(), POLLIN, 0};
            if (::ppoll(&watched, 1, &wait, nullptr) < 0 && errno != EINTR) ending.Close();
        } else {
            std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kPollInterval, left));
        }
    }
}

void SolverProcess::KillAndReap() {
    if (reaped_) return;
    // The group first (the child leads it from its start), then the child itself in case it left it.
    static_cast<void>(::kill(-pid_, SIGKILL));
    static_cast<void>(::kill(pid_, SIGKILL));
    Reap();
}

SolverProcess RunSolver(const WorkDirectory& work) { return RunSolver(work, work); }

SolverProcess RunSolver(const WorkDirectory& program_folder, const WorkDirectory& work) {
    const std::string program = program_folder.Doubled() + kSolverProgramName;
    std::string program_argument = program;
    std::string script = work.Doubled() + kScriptFileName;
    char* const argv[] = {program_argument.data(), script.data(), nullptr};

    int pipe_ends[2] = {-1, -1};
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return SolverProcess();
    Descriptor reading(pipe_ends[0]);
    Descriptor writing(pipe_ends[1]);
    const ChildPlan plan{program.c_str(), argv, work.Plain().c_str(), ::getpid(), writing.get()};

    pid_t pid = -1;
    {
        const AllSignalsBlocked blocked;
        pid = ::fork();
        if (pid == 0) ExecInChild(plan);
        // Noted before any signal can reach the game again.
        if (pid > 0) TerminationCleanup::NoteSolver(pid);
    }
    if (pid < 0) return SolverProcess();
    SolverProcess process(pid);
    writing.Close();
    // The exec closes the pipe; anything read before that is the reason it failed.
    if (ChildStartError(reading.get()) != 0) {
        process.FinishWithin(std::chrono::milliseconds(0));
        return SolverProcess();
    }
    return process;
}

}  // namespace zorvant
