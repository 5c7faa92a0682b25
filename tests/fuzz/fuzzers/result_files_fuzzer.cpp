// libFuzzer entry of the result files target.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvant::fuzz::FuzzResultFiles(data, size);
    return 0;
}
