// Replays every checked-in seed and every input that once broke a target through the fuzz targets,
// so the normal and the sanitizer builds keep them fixed without libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/targets/fuzz_targets.h"

namespace zorvant::fuzz {
namespace {

using Target = void (*)(const std::uint8_t*, std::size_t);

const std::map<std::string, Target>& AllTargets() {
    static const std::map<std::string, Target> targets = {
        {"result_files", &FuzzResultFiles},
        {"board_sampling", &FuzzBoardSampling},
        {"solver_intake", &FuzzSolverIntake},
        {"par_board_file", &FuzzParBoardFile},
    };
    return targets;
}

// The targets this build links, from the build's list.
std::vector<std::string> BuiltTargets() {
    std::vector<std::string> names;
    std::stringstream list(ZORVANT_FUZZ_TARGETS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

std::vector<std::filesystem::path> InputsOf(const std::string& target) {
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path root = std::filesystem::path(ZORVANT_SOURCE_DIR) / "tests" / "fuzz";
    for (const char* folder : {"corpus", "regressions"}) {
        const std::filesystem::path dir = root / folder / target;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EveryStoredInputKeepsEveryProperty) {
    const Target target = AllTargets().at(GetParam());
    const std::vector<std::filesystem::path> inputs = InputsOf(GetParam());
    ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << GetParam();
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        ASSERT_TRUE(in) << input;
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A broken property aborts the process; the last name printed is the input that did it.
        std::fprintf(stderr, "replaying %s\n", input.string().c_str());
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(BuiltTargets()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace zorvant::fuzz
