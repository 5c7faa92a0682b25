// libFuzzer entry of the solver intake target.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvant::fuzz::FuzzSolverIntake(data, size);
    return 0;
}
