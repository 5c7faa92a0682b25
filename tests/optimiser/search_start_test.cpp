// Where a search's layouts come from: SIMP's in the first round, walks over trusses at the start of
// the second; a run of one round, and a run from a given structure, never walk over trusses.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "optimiser/board_file.h"
#include "optimiser/par_search.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {
namespace {

struct Shown {
    double seconds;
    std::string text;
};

// Every progress line a search showed, as on a terminal (one each tenth of a second).
std::vector<Shown> SearchShowing(const SearchOptions& options) {
    std::ostringstream out;
    ProgressLine progress(out, true);
    const std::atomic<bool> interrupted{false};
    const SearchResult result = FindPar(options, interrupted, progress);
    EXPECT_TRUE(result.found);
    std::vector<Shown> shown;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line, '\r');) {
        if (line.empty()) continue;
        shown.push_back({std::stod(line), line});
    }
    return shown;
}

TEST(SearchStart, TheSecondRoundBeginsWithWalksOverTrusses) {
    // Rounds of 8 s instead of 60 s, so that the second begins after 8 s: long enough that even a
    // sanitised build, ten times slower, ends its first round's SIMP layouts well before the run ends.
    SearchOptions options;
    options.level = 3;
    options.seconds = 16.0;
    options.round_seconds = 8.0;
    const std::vector<Shown> shown = SearchShowing(options);
    ASSERT_FALSE(shown.empty());
    int walking = 0;
    for (const Shown& line : shown) {
        if (line.text.find("truss walk") == std::string::npos) continue;
        ++walking;
        EXPECT_GE(line.seconds, 8.0) << line.text;
    }
    EXPECT_GT(walking, 0);
}

TEST(SearchStart, ARunOfOneRoundDoesNotWalkOverTrusses) {
    SearchOptions options;
    options.level = 3;
    options.seconds = 3.0;
    for (const Shown& line : SearchShowing(options)) EXPECT_EQ(line.text.find("truss walk"), std::string::npos) << line.text;
}

TEST(SearchStart, ARunFromAGivenStructureDoesNotWalkOverTrusses) {
    SearchOptions options;
    options.level = 3;
    options.seconds = 4.0;
    options.round_seconds = 2.0;
    const StructureModel model(3);
    options.start = ReadBoardFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level3.txt", model.Level());
    for (const Shown& line : SearchShowing(options)) EXPECT_EQ(line.text.find("truss walk"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace zorvant::par
