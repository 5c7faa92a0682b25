// zorvant-par searching: Ctrl-C ends the search with the best structure so far, printed and written
// as a board file that --check judges the same.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/optimiser/program_run.h"
#include "tests/support/temp_files.h"

namespace zorvant::par::test {
namespace {

// The lines after the 40 board rows.
std::vector<std::string> LinesAfterTheRows(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
        const std::size_t end = text.find('\n', start);
        if (line > 40) lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// "best 49 blocks" of the last progress line that has it, or -1.
int LastProgressBlocks(const std::string& err) {
    const std::size_t at = err.rfind("best ");
    return at == std::string::npos ? -1 : std::stoi(err.substr(at + 5));
}

TEST(Interrupt, PrintsAndWritesTheBestStructureSoFar) {
    const test_support::TempDir folder("zorvant-par-out");
    const std::string out_path = folder.File("par.txt");
    // Far longer than the test runs: only Ctrl-C can end it in time.
    RunningPar running({"3", "--seconds", "100000", "--out", out_path});
    // Without a terminal the progress comes one line per improvement.
    ASSERT_TRUE(running.WaitForErr(" blocks, MaxDisp ", std::chrono::seconds(120))) << running.Err();
    const int shown = LastProgressBlocks(running.Err());
    running.Signal(SIGINT);
    const ProgramRun run = running.Finish(std::chrono::seconds(120));

    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.err.find("zorvant-par: interrupted after "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" s; the best structure so far follows\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    const std::vector<std::string> figures = LinesAfterTheRows(run.out);
    ASSERT_EQ(figures.size(), 7U) << run.out;
    EXPECT_EQ(figures[0].rfind("blocks ", 0), 0U);
    const int blocks = std::stoi(figures[0].substr(7));
    // Another improvement may come between the last line shown and the end of the search.
    EXPECT_LE(blocks, shown);
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(figures[2], "score " + std::to_string(2000 - blocks));
    EXPECT_EQ(figures[3], "level 3");
    EXPECT_EQ(figures[5], "verdict WIN, YOUR SCORE IS " + std::to_string(2000 - blocks) + " !! ");
    EXPECT_EQ(figures[6].rfind("found after ", 0), 0U);

    // The file holds what was printed, and --check reads it back to the same figures.
    EXPECT_EQ(test_support::ReadFile(out_path), run.out);
    const ProgramRun check = RunPar({"--check", out_path, "3"});
    EXPECT_EQ(check.exit_status, 0) << check.err;
    EXPECT_EQ(check.out, run.out.substr(0, run.out.rfind("found after ")));
}

}  // namespace
}  // namespace zorvant::par::test
