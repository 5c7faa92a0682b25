// The one error type of the solver program: its text is what the user reads.
#pragma once

#include <stdexcept>
#include <string>

namespace fem {

class FemError : public std::runtime_error {
public:
    explicit FemError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace fem
