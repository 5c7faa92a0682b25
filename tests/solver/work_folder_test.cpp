// The work folder: which one is chosen, and the lock that lets one analysis at a time use it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/game_error.h"
#include "solver/work_folder.h"
#include "solver/work_folder_lock.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_files.h"

namespace zorvant {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::ReadOnlyFolder;
using test_support::TempDir;

TEST(PrivateWorkFolder, FollowsTheVariablesInOrderAndIgnoresRelativeOnes) {
    const struct {
        const char* name;
        PrivateFolderEnvironment environment;
        std::string folder;
    } cases[] = {
        {"the runtime folder first", {"/run/user/1000", "/home/p/.cache-x", "/home/p"}, "/run/user/1000/zorvant/"},
        {"then the cache home", {"", "/home/p/.cache-x/", "/home/p"}, "/home/p/.cache-x/zorvant/"},
        {"then ~/.cache", {"", "", "/home/p"}, "/home/p/.cache/zorvant/"},
        {"a relative runtime folder counts as unset", {"run/user", "/c", "/home/p"}, "/c/zorvant/"},
        {"a relative cache home counts as unset", {"", "cache", "/home/p"}, "/home/p/.cache/zorvant/"},
        {"bytes that are not UTF-8 pass unchanged", {"/run/\xff\xfe", "", "/home/p"}, "/run/\xff\xfe/zorvant/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrivateWorkFolder(c.environment).Plain(), c.folder);
    }
}

TEST(ChooseWorkFolder, AWritableGameFolderIsTheWorkFolderAndStaysAsItWas) {
    TempDir game("zorvant-game");
    TempDir runtime("zorvant-runtime");
    const WorkDirectory chosen = ChooseWorkFolder(WorkDirectory(game.path()), {runtime.path(), "", ""});
    EXPECT_EQ(chosen.Plain(), game.path() + "/");
    EXPECT_TRUE(fs::is_empty(game.path()));  // the trial file is gone again
    EXPECT_FALSE(fs::exists(runtime.File("zorvant")));
}

TEST(ChooseWorkFolder, AReadOnlyGameFolderWorksInAPrivateFolderMadeForIt) {
    const ReadOnlyFolder game("zorvant-game", [](const TempDir& dir) { test_support::WriteFile(dir.File("opensees.exe"), "x"); });
    if (!game.Ready()) GTEST_SKIP() << "no read-only folder can be made here (root without the right to mount)";
    ASSERT_FALSE(CanCreateAndDeleteFiles(WorkDirectory(game.path())));
    TempDir home("zorvant-home");
    const struct {
        const char* name;
        PrivateFolderEnvironment environment;
        std::string folder;
    } cases[] = {
        {"in the runtime folder", {home.File("runtime"), "", home.path()}, home.File("runtime") + "/zorvant"},
        {"in the cache home", {"", home.File("cache"), home.path()}, home.File("cache") + "/zorvant"},
        {"in ~/.cache, made too", {"", "", home.path()}, home.File(".cache") + "/zorvant"},
    };
    fs::create_directory(home.File("runtime"));
    fs::create_directory(home.File("cache"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkDirectory chosen = ChooseWorkFolder(WorkDirectory(game.path()), c.environment);
        EXPECT_EQ(chosen.Plain(), c.folder + "/");
        struct stat made {};
        ASSERT_EQ(::stat(c.folder.c_str(), &made), 0);
        EXPECT_TRUE(S_ISDIR(made.st_mode));
        EXPECT_EQ(made.st_mode & 0777, 0700u);
        // Chosen again, the folder that exists is used as it is.
        EXPECT_EQ(ChooseWorkFolder(WorkDirectory(game.path()), c.environment).Plain(), c.folder + "/");
    }
    EXPECT_EQ(game.Names(), std::vector<std::string>{"opensees.exe"});
}

std::string LockMessage(const WorkDirectory& work, std::chrono::milliseconds bound) {
    try {
        const WorkFolderLock lock(work, bound);
    } catch (const GameError& e) {
        return e.what();
    }
    return "";
}

TEST(WorkFolderLock, ASecondHolderWaitsWithinTheBoundThenGetsTheFolder) {
    TempDir dir;
    const WorkDirectory work(dir.path());
    auto first = std::make_unique<WorkFolderLock>(work, std::chrono::seconds(1));
    // Past the bound: the message names the folder.
    EXPECT_EQ(LockMessage(work, 100ms),
              "Another game is analysing in the folder \"" + dir.path() + "/\"; try again when it has finished");
    // Within the bound: the wait ends when the first lets go.
    std::thread release([&first] {
        std::this_thread::sleep_for(300ms);
        first.reset();
    });
    EXPECT_EQ(LockMessage(work, std::chrono::seconds(20)), "");
    release.join();
    // A folder that is not there gives the script's creation message, as before there were locks.
    EXPECT_EQ(LockMessage(WorkDirectory(dir.File("missing")), std::chrono::seconds(1)),
              "Cannot create file \"" + dir.File("missing") + "//CO.TCL\". No such file or directory");
    // The lock is on the folder itself: no file is left in it.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace zorvant
