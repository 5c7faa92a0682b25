// Fake solver programs for the analysis tests: shell scripts named opensees.exe that write
// prepared result files into their working directory.
#pragma once

#include <charconv>
#include <functional>
#include <string>

#include "window_test_support.h"

namespace zorvant::window_test {

using Displacement = std::function<double(std::int32_t node)>;

inline std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The 21 result files as the solver writes them: "time ux uy uz ..." per hundred nodes.
inline void WriteResultFiles(const std::string& directory, const Displacement& uz,
                             const Displacement& ux = [](std::int32_t) { return 0.0; }) {
    for (int k = 1; k <= 21; ++k) {
        std::string line = "1";
        for (std::int32_t node = 100 * (k - 1) + 1; node <= std::min(100 * k, 2091); ++node)
            line.append(" ").append(NumberText(ux(node))).append(" 0 ").append(NumberText(uz(node)));
        WriteFile(directory + "/node" + std::to_string(k) + ".out", line + "\n");
    }
}

// A solver that waits `delay` seconds, notes its run and its id, then copies the prepared files.
inline std::string CopyingSolver(const std::string& payload_directory, const std::string& delay = "0") {
    return "#!/bin/sh\n"
           "echo run >> runs.log\n"
           "echo $$ > solver.pid\n"
           "sleep " + delay + "\n"
           "cp \"" + payload_directory + "\"/node*.out .\n";
}

inline std::string EmptyFilesSolver() {
    return "#!/bin/sh\n"
           "i=1; while [ $i -le 21 ]; do : > node$i.out; i=$((i+1)); done\n";
}

// Never ends by itself; exec keeps the process the game started the one that sleeps.
inline std::string EndlessSolver() {
    return "#!/bin/sh\n"
           "echo $$ > solver.pid\n"
           "exec sleep 1000\n";
}

}  // namespace zorvant::window_test
