// Runs zorvant-par from the build with an argument vector and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

namespace zorvant::par::test {

struct ProgramRun {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProgramRun RunPar(const std::vector<std::string>& args);

}  // namespace zorvant::par::test
