// Programs the end-to-end tests start: short commands whose output is read, and the game itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zorvant::e2e {

struct CommandResult {
    int exit_status = -1;  // the program's exit status; -1 when it did not exit normally
    std::string output;    // everything it wrote to its standard output
};

// Runs argv[0] (searched in PATH) with the argument vector, in cwd unless it is empty, waits for it
// and returns its output.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {});

// As RunCommand, but a non-zero exit status throws std::runtime_error naming the command.
std::string RunChecked(const std::vector<std::string>& argv);

// A started program that is killed when its owner goes away.
class ChildProcess {
public:
    ChildProcess() = default;
    // Starts program with argv in directory cwd; extra_env entries ("NAME=value") replace or
    // add to the inherited environment.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                 const std::vector<std::string>& extra_env);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }
    // Still running (reaps the process once it has ended).
    bool Running();
    // SIGTERM, then SIGKILL after `grace`; always reaps.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

private:
    pid_t pid_ = -1;
    bool reaped_ = true;
};

}  // namespace zorvant::e2e
