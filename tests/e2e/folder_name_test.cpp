// The real game started from a folder whose name is not valid UTF-8: every path it builds, writes,
// hands to the solver and reads back is taken as bytes, so the level is won as from any folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness/fixture_player.h"

namespace zorvant::e2e {
namespace {

TEST(FolderName, AGameInAFolderNamedInBytesThatAreNotUtf8WinsLevelOne) {
    GameWindow game(ProgramFolder(), "zorvant-e2e-\xff\xfe-\xc3");
    ASSERT_NE(game.Folder().string().find("\xff\xfe"), std::string::npos);
    FixturePlayer player(game, 1);
    ASSERT_TRUE(player.CheckBoard("at start-up"));
    const AnalysisRecord last = player.Play(LoadFixture("level1"));
    ASSERT_TRUE(last.outcome.solved) << last.outcome.diagnostics;
    EXPECT_EQ(last.shown, Verdict::Win);
    EXPECT_FALSE(game.ErrorBox().has_value());
    // The analysis worked there and cleaned up after itself.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(game.Folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"opensees.exe", "zorvant"}));
}

}  // namespace
}  // namespace zorvant::e2e
