// Where the game analyses: two games on one folder, a folder the player cannot write, and folder
// names that are not UTF-8.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "fake_solver.h"
#include "solver/work_folder_lock.h"
#include "tests/support/read_only_folder.h"
#include "window_test_support.h"

extern char** environ;

namespace zorvant::window_test {
namespace {

using test_support::ReadOnlyFolder;

constexpr const char* kSharedFolderVariable = "ZORVANT_TEST_SHARED_FOLDER";

// Both games' solver: the displacement it reports grows by one with every element line of the
// script it is given, so each verdict shows whose structure its results belong to.
std::string ScriptCountingSolver() {
    return "#!/bin/sh\n"
           "n=$(grep -c '^element' \"$1\")\n"
           "sleep 1\n"
           "awk -v uz=-$((10 + n)) 'BEGIN { for (k = 1; k <= 21; k++) { f = \"node\" k \".out\"; line = \"1\";"
           " for (i = 100 * (k - 1) + 1; i <= 100 * k && i <= 2091; i++) line = line \" 0 0 \" uz;"
           " print line > f; close(f) } }'\n";
}

std::int32_t ElementsInStructure(const GameState& game) {
    std::int32_t count = 0;
    for (std::int32_t e = 1; e <= game.grid.ElementCount; ++e) count += game.grid.Elements[e].Kind != Empty;
    return count;
}

// Sets an environment variable for the object's life.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// True while some other open file description holds the folder's lock.
bool FolderLocked(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// The first of the two games: started by TwoGamesOnOneFolder in a process of its own, it analyses
// the unpainted board in the shared folder and checks its own verdict.
TEST(SharedFolder, DISABLED_FirstGameAnalysesTheUnpaintedBoard) {
    const char* folder = std::getenv(kSharedFolderVariable);
    ASSERT_NE(folder, nullptr);
    TForm1 form(FastParameters(folder));
    form.show();
    const std::vector<QString> boxes = Analyse(form);
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(form.Game().MaxDisp, 10.0 + ElementsInStructure(form.Game()));
    EXPECT_EQ(Caption(form.Label4), "WIN, YOUR SCORE IS 2000 !! ");
}

class WorkFolderWindowTest : public WindowTest {};

TEST_F(WorkFolderWindowTest, TwoGamesOnOneFolderEachShowTheirOwnVerdict) {
    WriteExecutable(work_.File("opensees.exe"), ScriptCountingSolver());
    // The second game, in this process: four blocks more than the first.
    Click(Form().Button7);
    Stroke(Form(), {{100, 100}});
    ASSERT_EQ(Game().BlockCount, 4);

    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=SharedFolder.DISABLED_FirstGameAnalysesTheUnpaintedBoard";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* const argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    const ScopedVariable shared(kSharedFolderVariable, work_.path());
    pid_t first = -1;
    ASSERT_EQ(::posix_spawn(&first, self.c_str(), nullptr, nullptr, argv, environ), 0);

    // Pressed while the first game analyses (it holds the folder), this one waits, then runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FolderLocked(work_.path()) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(FolderLocked(work_.path())) << "the first game never analysed";
    const std::vector<QString> boxes = Analyse(Form());

    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first game showed a wrong verdict";
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().MaxDisp, 10.0 + ElementsInStructure(Game()));
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 1996 !! ");
    EXPECT_FALSE(Exists(work_.File("CO.TCL")));
}

TEST_F(WorkFolderWindowTest, AFolderHeldPastTheBoundGivesAClearMessage) {
    Open(FastParameters(work_.path(), 200ms));
    TempDir payload("zorvant-payload");
    WriteResultFiles(payload.path(), [](std::int32_t) { return -20.0; });
    WriteExecutable(work_.File("opensees.exe"), CopyingSolver(payload.path()));
    std::vector<QString> boxes;
    {
        const WorkFolderLock other_game(WorkDirectory(work_.path()), std::chrono::seconds(1));
        boxes = Analyse(Form());
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].toStdString(),
              "Another game is analysing in the folder \"" + work_.path() + "/\"; try again when it has finished.");
    EXPECT_FALSE(Exists(work_.File("CO.TCL")));
    EXPECT_FALSE(Exists(work_.File("runs.log")));  // no solver was started
    // Once the other game is done, the next analysis runs.
    Click(Form().Button1);
    EXPECT_TRUE(Analyse(Form()).empty());
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
}

TEST_F(WorkFolderWindowTest, AFolderNameThatIsNotUtf8Works) {
    TempDir odd("zorvant-\xff\xfe-folder");
    Open(FastParameters(odd.path()));
    TempDir payload("zorvant-payload");
    WriteResultFiles(payload.path(), [](std::int32_t) { return -20.0; });
    WriteExecutable(odd.File("opensees.exe"), CopyingSolver(payload.path()));
    const std::vector<QString> boxes = Analyse(Form());
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().MaxDisp, 20.0);
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 2000 !! ");
    EXPECT_TRUE(Exists(odd.File("runs.log")));
    EXPECT_FALSE(Exists(odd.File("CO.TCL")));
}

const std::string kBuiltSolver = std::string(ZORVANT_BIN_DIR) + "/opensees.exe";

TEST_F(WorkFolderWindowTest, AReadOnlyGameFolderAnalysesAndWinsInThePrivateFolder) {
    const ReadOnlyFolder game("zorvant-installed",
                              [](const TempDir& dir) { std::filesystem::copy_file(kBuiltSolver, dir.File("opensees.exe")); });
    if (!game.Ready()) GTEST_SKIP() << "no read-only folder can be made here (root without the right to mount)";
    const std::vector<std::string> installed = game.Names();
    TempDir runtime("zorvant-runtime");
    const ScopedVariable runtime_dir("XDG_RUNTIME_DIR", runtime.path());
    Open(FastParameters(game.path()));

    // A deep beam from the supports to the loads, painted with the small brush.
    Click(Form().Button11);
    std::vector<QPoint> points;
    for (int j = 7; j <= 45; ++j)
        for (int k = 15; k <= 24; ++k) points.push_back(SamplePoint(j, k));
    Stroke(Form(), points);
    const std::vector<QString> boxes = Analyse(Form());
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS " + std::to_string(2000 - 390) + " !! ");
    EXPECT_EQ(game.Names(), installed);
    // The analysis ran in the private folder, made for it and left empty.
    const std::string private_folder = runtime.File("zorvant");
    struct stat made {};
    ASSERT_EQ(::stat(private_folder.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(private_folder));
}

}  // namespace
}  // namespace zorvant::window_test
