// zorvant-par LEVEL --from FILE: a search that starts from a given structure, winning or not, and
// the board files it refuses before it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/optimiser/program_run.h"
#include "tests/support/temp_files.h"

namespace zorvant::par::test {
namespace {

std::string Board(const std::string& name) { return std::string(ZORVANT_OPTIMISER_BOARDS) + "/" + name; }

// The count of the output's "blocks N" line, or -1.
int Blocks(const std::string& out) {
    const std::size_t at = out.find("\nblocks ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 8));
}

TEST(SearchFrom, StartsFromTheGivenStructure) {
    // Level 3's par, given for one second: far too short for SIMP layouts to come near its 35 blocks,
    // so a result this small comes from the given structure.
    const ProgramRun run =
        RunPar({"3", "--from", std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level3.txt", "--seconds", "1"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_GT(Blocks(run.out), 0) << run.out;
    EXPECT_LE(Blocks(run.out), 35) << run.out;
}

TEST(SearchFrom, AWinningStructureComesBackWithFewerBlocks) {
    // The README's A-frame of level 3: 128 blocks, far more than it needs.
    const ProgramRun run = RunPar({"3", "--from", Board("level3-a-frame.txt"), "--seconds", "3"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_GT(Blocks(run.out), 0) << run.out;
    EXPECT_LT(Blocks(run.out), 128) << run.out;
}

TEST(SearchFrom, AStructureThatDoesNotWinIsRepaired) {
    // Level 3's par with its first block gone: it no longer wins, and one block puts it right.
    const test_support::TempDir folder("zorvant-par-from");
    std::string text = test_support::ReadFile(std::string(ZORVANT_SOURCE_DIR) + "/docs/par/level3.txt");
    text[text.find('#')] = '.';
    const std::string board = folder.File("broken-par.txt");
    test_support::WriteFile(board, text);
    ASSERT_NE(RunPar({"--check", board, "3"}).exit_status, 0);

    const ProgramRun run = RunPar({"3", "--from", board, "--seconds", "3"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("verdict WIN, YOUR SCORE IS "), std::string::npos) << run.out;
}

TEST(SearchFrom, RefusesABoardFileBeforeTheSearch) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"another level's board", {"1", "--from", Board("level3-a-frame.txt")},
         "zorvant-par: " + Board("level3-a-frame.txt") + ": line 16, column 24: 'L' where the level has no fixed cell\n"},
        {"no such file", {"3", "--from", Board("missing.txt")},
         "zorvant-par: " + Board("missing.txt") + ": cannot open the board file\n"},
    };
    for (const auto& [name, args, err] : cases) {
        SCOPED_TRACE(name);
        const ProgramRun run = RunPar(args);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, err);
        EXPECT_TRUE(run.out.empty());
    }
}

}  // namespace
}  // namespace zorvant::par::test
