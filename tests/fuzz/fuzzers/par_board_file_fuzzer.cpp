// libFuzzer entry of the board file target of zorvant-par.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorvant::fuzz::FuzzParBoardFile(data, size);
    return 0;
}
