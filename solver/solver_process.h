// Starting the solver program on the script, and bounding how long it may run.
#pragma once

#include <sys/types.h>

#include <chrono>

#include "solver/work_directory.h"

namespace zorvant {

inline constexpr const char* kSolverProgramName = "opensees.exe";

// Move-only owner of a started solver child process.
class SolverProcess {
public:
    SolverProcess() = default;  // nothing started
    explicit SolverProcess(pid_t pid);
    SolverProcess(SolverProcess&& other) noexcept;
    SolverProcess& operator=(SolverProcess&& other) noexcept;
    SolverProcess(const SolverProcess&) = delete;
    SolverProcess& operator=(const SolverProcess&) = delete;
    // Kills and reaps a process still running.
    ~SolverProcess();

    // Not yet ended; reaps it if it has ended.
    bool Running();

    // Waits until the process ends, or until `bound` has passed since it was started; a process
    // still running then is killed (SIGKILL). Always reaps. Safe to call when nothing was started.
    void FinishWithin(std::chrono::milliseconds bound);

    // The id the process was started with, also after it was reaped; -1 when nothing was started.
    pid_t Pid() const { return pid_; }

private:
    void KillAndReap();
    void Reap();
    void Release();

    pid_t pid_ = -1;
    bool reaped_ = true;
    std::chrono::steady_clock::time_point started_{};
};

// Starts program_folder.Doubled()+"opensees.exe" with the arguments {that path,
// work.Doubled()+"CO.TCL"} without a shell, in the work directory, in a process group of its own,
// with every signal at its default action and none blocked, its standard input, output and error
// on /dev/null and none of the game's other descriptors. The kernel kills it (SIGKILL) when the
// game ends, however the game ends. Returns at once. A program that cannot be started gives no
// process and no error: the failure shows in the reading of the results.
SolverProcess RunSolver(const WorkDirectory& program_folder, const WorkDirectory& work);

// The solver program and the work files in one folder.
SolverProcess RunSolver(const WorkDirectory& work);

}  // namespace zorvant
