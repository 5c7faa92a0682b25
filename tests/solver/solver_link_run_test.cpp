// The whole solver link at library level: script, start, bounded wait, reading, clean-up;
// once with a fake solver that copies prepared results, once with the real opensees.exe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "board/node_kinds.h"
#include "common/game_error.h"
#include "solver/result_files.h"
#include "solver/solver_process.h"
#include "solver/solver_script.h"
#include "tests/support/temp_files.h"

extern char** environ;

namespace zorvant {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::WriteExecutable;
using test_support::WriteFile;

struct Board {
    GridModel grid;
    LevelState level;
};

// Level 1 with a beam of blocks, rows first_row..last_row, from the support cells (columns 5-6)
// to the loaded cells (columns 46-47), read back as the game reads a board.
Board PaintedLevel1(int first_row, int last_row) {
    Board b;
    LoadLevel(b.level, 1);
    BuildNodes(b.grid);
    BuildElements(b.grid);
    for (int col = 5; col <= 47; ++col) {
        for (int row = first_row; row <= last_row; ++row) b.grid.Elements[ElementNumber(col, row)].Kind = Block;
    }
    ApplyLevelCells(b.level, b.grid);
    DeriveNodeKinds(b.grid);
    return b;
}

std::vector<std::string> DirectoryNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The game's analysis steps that touch the solver, in the order the window runs them.
void AnalyseThroughTheSolver(const Board& b, GridModel& grid, const WorkDirectory& work, TResultWords& words) {
    WriteSolverScript(b.grid, b.level, work);
    DeleteResultFiles(work);
    SolverProcess solver = RunSolver(work);
    solver.FinishWithin(30s);
    ReadSolverResults(work, grid, words);
    DeleteSolverFiles(work);
}

TEST(SolverLinkRun, FakeSolverResultsAreReadAndAllWorkFilesRemoved) {
    TempDir dir("zorvant-run");
    const WorkDirectory work(dir.path());
    fs::create_directory(work.Plain() + "prepared");
    for (int k = 1; k <= kResultFileCount; ++k) {
        std::string line = "1";
        for (int node = 100 * (k - 1) + 1; node <= std::min(100 * k, 2091); ++node) {
            line.append(" ").append(std::to_string(node)).append(" 0 -").append(std::to_string(node)).append(".5");
        }
        WriteFile(work.Plain() + "prepared/" + ResultFileName(k), line + "\n");
    }
    // The fake checks that it was given the script that was written, then answers.
    WriteExecutable(work.Plain() + kSolverProgramName,
                    "#!/bin/sh\ngrep -q '^analyze 1' \"$1\" || exit 1\nsleep 0.2\ncp prepared/*.out .\n");
    Board b = PaintedLevel1(21, 24);
    TResultWords words{};
    AnalyseThroughTheSolver(b, b.grid, work, words);
    EXPECT_EQ(b.grid.Nodes[1].UX, 1.0);
    EXPECT_EQ(b.grid.Nodes[1].UZ, -1.5);
    EXPECT_EQ(b.grid.Nodes[2091].UX, 2091.0);
    EXPECT_EQ(b.grid.Nodes[2091].UZ, -2091.5);
    EXPECT_EQ(DirectoryNames(dir.path()), (std::vector<std::string>{kSolverProgramName, "prepared"}));
}

TEST(SolverLinkRun, StaleResultsOfAnEarlierRunAreNeverRead) {
    TempDir dir("zorvant-stale");
    const WorkDirectory work(dir.path());
    for (int k = 1; k <= kResultFileCount; ++k) WriteFile(work.Plain() + ResultFileName(k), std::string(400, '0') + "\n");
    WriteExecutable(work.Plain() + kSolverProgramName, "#!/bin/sh\nexit 1\n");  // a solver that fails
    Board b = PaintedLevel1(21, 24);
    TResultWords words{};
    try {
        AnalyseThroughTheSolver(b, b.grid, work, words);
        ADD_FAILURE() << "old results were read";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + work.Plain() + "node1.out\". No such file or directory");
    }
    // A failed analysis deletes nothing: the script is still there.
    EXPECT_TRUE(fs::exists(work.Plain() + kScriptFileName));
}

// Exit status of the program run on a script in dir, or -1 when it cannot be started.
int RunToEnd(const std::string& program, const std::string& dir, const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program_arg = program;
    std::string script_arg = script;
    char* const argv[] = {program_arg.data(), script_arg.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RealSolver : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string built = std::string(ZORVANT_BIN_DIR) + "/" + kSolverProgramName;
        // The suite depends on the solver program, so it is always built: a missing or broken one fails.
        ASSERT_TRUE(fs::exists(built)) << "the solver program is not built: " << built;
        fs::copy_file(built, work.Plain() + kSolverProgramName);
        WriteFile(work.Plain() + "probe.tcl", "wipe\r\n");
        ASSERT_EQ(RunToEnd(work.Plain() + kSolverProgramName, dir.path(), "probe.tcl"), 0)
            << "the solver program does not run a one-line script";
        fs::remove(work.Plain() + "probe.tcl");
    }

    TempDir dir{"zorvant-real"};
    WorkDirectory work{dir.path()};
};

TEST_F(RealSolver, PaintedLevel1BeamIsSolvedAndEveryNodeRead) {
    Board b = PaintedLevel1(17, 28);
    TResultWords words{};
    for (auto& node : b.grid.Nodes) node.UX = node.UZ = 777.0;
    ASSERT_NO_THROW(AnalyseThroughTheSolver(b, b.grid, work, words));

    int loaded = 0;
    for (int n = 1; n <= b.grid.NodeCount; ++n) {
        const TNodeRec& node = b.grid.Nodes[static_cast<std::size_t>(n)];
        ASSERT_NE(node.UZ, 777.0) << "node " << n << " was not read";
        if (node.Kind == Empty || node.Kind == Support) {
            EXPECT_EQ(node.UX, 0.0) << n;
            EXPECT_EQ(node.UZ, 0.0) << n;
        }
        if (node.Kind == Load) {
            ++loaded;
            // The load pushes towards smaller Z; a cantilever carries it that way.
            EXPECT_LT(node.UZ, 0.0) << n;
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(DirectoryNames(dir.path()), std::vector<std::string>{kSolverProgramName});
}

TEST_F(RealSolver, DeeperBeamMovesLess) {
    const auto largest_uz = [this](int first_row, int last_row) {
        Board b = PaintedLevel1(first_row, last_row);
        TResultWords words{};
        AnalyseThroughTheSolver(b, b.grid, work, words);
        double largest = 0.0;
        for (int n = 1; n <= b.grid.NodeCount; ++n) largest = std::max(largest, std::abs(b.grid.Nodes[n].UZ));
        return largest;
    };
    const double shallow = largest_uz(21, 24);
    const double deep = largest_uz(11, 34);
    EXPECT_GT(shallow, 0.0);
    EXPECT_GT(deep, 0.0);
    EXPECT_LT(deep, shallow);
}

}  // namespace
}  // namespace zorvant
