// The command line of zorvant-par: arguments, the two modes, messages and exit status.
#pragma once

#include <string>
#include <vector>

namespace zorvant::par {

inline constexpr int kExitWin = 0;
inline constexpr int kExitGameOver = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitFailed = 3;

int RunParCommand(const std::vector<std::string>& args);

}  // namespace zorvant::par
