// Runs zorvant-par from the build with an argument vector and collects its exit status and output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorvant::par::test {

struct ProgramRun {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the program to its end.
ProgramRun RunPar(const std::vector<std::string>& args);

// The program running in the background, standard output and error going to files; killed at the
// end if it still runs.
class RunningPar {
public:
    explicit RunningPar(const std::vector<std::string>& args);
    ~RunningPar();
    RunningPar(const RunningPar&) = delete;
    RunningPar& operator=(const RunningPar&) = delete;

    // Standard error so far.
    std::string Err() const;
    // Waits until standard error holds `text`; false when the program ended or `bound` passed first.
    bool WaitForErr(const std::string& text, std::chrono::seconds bound);
    void Signal(int signal_number) const;
    // Waits for the end; a program still running after `bound` is killed and reported as exit -1.
    ProgramRun Finish(std::chrono::seconds bound);

private:
    bool Ended();

    test_support::TempDir folder_{"zorvant-par-run"};
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace zorvant::par::test
