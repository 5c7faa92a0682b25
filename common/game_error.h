// The one exception type of the game: it carries the exact message text the player sees.
#pragma once

#include <stdexcept>
#include <string>

namespace zorvant {

class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

// Messages of the floating-point faults that are checked explicitly instead of trapped.
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kOverflow = "Floating point overflow";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";

}  // namespace zorvant
