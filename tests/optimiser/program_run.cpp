// posix_spawn with standard output and error redirected into files of a private folder.
#include "tests/optimiser/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "tests/support/temp_files.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the child the
// test's own environment.
extern char** environ;

namespace zorvant::par::test {

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

}  // namespace

RunningPar::RunningPar(const std::vector<std::string>& args) {
    const std::string program = std::string(ZORVANT_BIN_DIR) + "/zorvant-par";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into the strings of `words`, so that vector must neither grow nor go away
    // before posix_spawn has read them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, folder_.File("out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, folder_.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
    // The program sees Ctrl-C as a player's shell delivers it, whatever this test inherited.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int started = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Thrown only after both spawn objects are destroyed, so neither leaks. A constructor that
    // throws runs no destructor of its class, so no signal goes out for a child that never
    // started.
    if (started != 0) throw std::runtime_error("cannot start " + program);
}

RunningPar::~RunningPar() {
    // A child already waited for has given up its pid, which the system may hand to another
    // process, so the kill depends on `ended_`. One that exited unnoticed still holds its pid
    // until the wait below collects it.
    if (!ended_) {
        kill(pid_, SIGKILL);
        // waitpid can return early with -1 when a signal interrupts it, hence the loop.
        while (waitpid(pid_, &status_, 0) < 0) {
        }
    }
}

std::string RunningPar::Err() const { return test_support::ReadFile(folder_.File("err")); }

bool RunningPar::Ended() {
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. That
    // answer comes only once, so `ended_` keeps it and `status_` holds the result for Finish.
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
}

bool RunningPar::WaitForErr(const std::string& text, std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (Err().find(text) == std::string::npos) {
        // The file is read again because the program may have written the text after the loop's
        // check and before it ended.
        if (Ended() || std::chrono::steady_clock::now() > until) return Err().find(text) != std::string::npos;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

void RunningPar::Signal(int signal_number) const { kill(pid_, signal_number); }

ProgramRun RunningPar::Finish(std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!Ended() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPollInterval);
    ProgramRun run;
    // Asking once more catches a program that ended during the last sleep, so it keeps its own
    // exit status.
    if (Ended()) {
        // A program ended by a signal has no exit status and gives -1, as one killed at the bound
        // does.
        run.exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    } else {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0) {
        }
        ended_ = true;
    }
    // Read only after the child has been waited for, so everything it wrote itself is in the
    // files.
    run.out = test_support::ReadFile(folder_.File("out"));
    run.err = Err();
    return run;
}

ProgramRun RunPar(const std::vector<std::string>& args) {
    RunningPar running(args);
    // A bound against a program that hangs: --check and refused command lines take well under a second.
    return running.Finish(std::chrono::seconds(120));
}

}  // namespace zorvant::par::test
