// Starting programs by argument vector (never a shell) and collecting their output.
#include "tests/e2e/harness/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

// Starts programs with posix_spawn, either to collect their output or to keep them under an owner
// that ends them. RunCommand sends standard output through a pipe, reads it to the end and then
// reaps the child; RunChecked adds an exception for a non-zero status. ChildProcess holds a pid
// with a flag telling whether that pid has been waited for, and Running, Stop, the moves and the
// destructor all rely on that flag.
extern char** environ;

namespace zorvant::e2e {
namespace {

std::string Describe(const std::vector<std::string>& argv) {
    std::string text;
    for (const auto& arg : argv) {
        if (!text.empty()) text += ' ';
        text += arg;
    }
    return text;
}

// The pointers refer to the characters owned by strings, so that vector must stay alive and
// unchanged until the spawn call returns. The closing null marks the end of the array.
std::vector<char*> ArgumentPointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The inherited environment with the given entries replacing those of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The '=' stays in the name so that only whole names match: "HOME=" is replaced by
        // "HOME=/tmp" but not by "HOMEPAGE=x".
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const auto& e : extra) replaced = replaced || e.rfind(name, 0) == 0;
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// Exit codes lie in 0..255, so -1 for a death by signal cannot be mistaken for one.
int ExitStatus(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

// Frees the action list on every way out, including the throws after a failed spawn. Copying is
// off because two owners would destroy the same list.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
    int pipe_ends[2];
    // Both ends close when the child execs; only the copy that dup2 places on standard output
    // survives, as dup2 does not carry the flag over.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(actions.Get(), cwd.c_str());

    std::vector<std::string> strings = argv;
    std::vector<char*> args = ArgumentPointers(strings);
    pid_t pid = -1;
    const int spawn_error = posix_spawnp(&pid, args[0], actions.Get(), nullptr, args.data(), environ);
    // The parent must drop its own write end before reading: while it stays open, read never
    // reports end of file.
    close(pipe_ends[1]);
    // posix_spawnp returns the error number, so the message uses that and not errno.
    if (spawn_error != 0) {
        close(pipe_ends[0]);
        throw std::runtime_error("cannot start " + Describe(argv) + ": " + std::strerror(spawn_error));
    }

    CommandResult result;
    char buffer[1 << 16];
    // Output is drained before waitpid. A child that fills the pipe blocks in write, and waiting
    // for it first would hang both sides.
    for (;;) {
        const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
        if (got > 0) {
            result.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_status = ExitStatus(status);
    return result;
}

std::string RunChecked(const std::vector<std::string>& argv) {
    CommandResult result = RunCommand(argv);
    if (result.exit_status != 0) {
        throw std::runtime_error(Describe(argv) + " failed with status " + std::to_string(result.exit_status));
    }
    // A member of a local is not moved implicitly on return, so without std::move the output would
    // be copied.
    return std::move(result.output);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           const std::vector<std::string>& extra_env) {
    SpawnActions actions;
    posix_spawn_file_actions_addchdir_np(actions.Get(), cwd.c_str());
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> strings = argv;
    std::vector<char*> args = ArgumentPointers(strings);
    std::vector<std::string> env_strings = MergedEnvironment(extra_env);
    std::vector<char*> env = ArgumentPointers(env_strings);
    // Unlike RunCommand, this does not search PATH: args[0] is taken as a path.
    const int spawn_error = posix_spawn(&pid_, args[0], actions.Get(), nullptr, args.data(), env.data());
    if (spawn_error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + Describe(argv) + ": " + std::strerror(spawn_error));
    }
    // reaped_ is true by default and cleared only once a child exists, so Stop does nothing on an
    // empty object.
    reaped_ = false;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), reaped_(other.reaped_) {
    // The source is marked as reaped, or its destructor would stop the child that now belongs to
    // this object.
    other.pid_ = -1;
    other.reaped_ = true;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The current child is ended before its pid is overwritten; afterwards nothing could
        // signal or reap it.
        Stop();
        pid_ = other.pid_;
        reaped_ = other.reaped_;
        other.pid_ = -1;
        other.reaped_ = true;
    }
    return *this;
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running() {
    if (reaped_) return false;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. After that
    // the system may reuse the pid, so the flag keeps later calls away from it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // Each Running call also reaps, so a child that obeys SIGTERM ends the loop within about 20
    // ms.
    while (Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (Running()) {
        // SIGKILL cannot be caught or ignored, so the wait that follows may block without a
        // deadline.
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
}

}  // namespace zorvant::e2e
