// The solver script: its exact lines, its counts per level, its file handling and its errors.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/node_kinds.h"
#include "common/game_error.h"
#include "solver/solver_script.h"
#include "tests/support/temp_files.h"
#include "tests/support/unprivileged.h"

namespace zorvant {
namespace {

namespace fs = std::filesystem;

// These tests pin the text that SolverScriptText builds from a grid and a level, then the way
// WriteSolverScript puts that text on disk. FreshBoard supplies the input and SplitCrLf cuts the
// text into lines, many of which are looked up by fixed index, so one added or dropped line shifts
// the checks behind it. The file tests aim a WorkDirectory at a temporary folder and, where the
// write succeeds, compare CO.TCL with the text built in memory. FileSizeLimit and SmallDisk make
// the write itself fail, and WriteError turns the resulting GameError into a string to compare.
struct Board {
    GridModel grid;
    LevelState level;
};

// A fresh board of the level, with node kinds derived as the board reading does.
Board FreshBoard(int n) {
    Board b;
    LoadLevel(b.level, n);
    BuildNodes(b.grid);
    BuildElements(b.grid);
    ApplyLevelCells(b.level, b.grid);
    // Must come last: node kinds are worked out from the element kinds that the level cells have
    // just set. A test that changes an element's Kind afterwards has to call this again.
    DeriveNodeKinds(b.grid);
    return b;
}

// Cuts at CRLF only. A last piece without its CRLF gets a visible mark, so exact comparisons fail
// on it, while a final CRLF adds no empty line: "a\r\n\r\nb" gives "a", "" and "b<no CRLF>".
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CRLF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line, so each line
    // adds 0 or 1.
    for (const auto& l : lines) count += l.rfind(prefix, 0) == 0;
    return count;
}

using test_support::ReadFile;
using test_support::AsUnprivilegedOwner;
using test_support::TempDir;

TEST(SolverScript, LevelOneUnpaintedBoard) {
    const Board b = FreshBoard(1);
    const std::string text = SolverScriptText(b.grid, b.level);
    const auto lines = SplitCrLf(text);
    // The fixed 4218 lines are 2 header lines, 2091 node and 2091 fix lines, 3 material and
    // section lines, 21 recorders, the pattern line and its closing brace, and 8 analysis
    // commands.
    ASSERT_EQ(lines.size(), 4244u);  // 4218 + 14 elements + 12 loaded nodes
    EXPECT_EQ(lines[0], "wipe");
    EXPECT_EQ(lines[1], "model basic -ndm 3 -ndf 6");
    EXPECT_EQ(lines[2], "node 1 0.000E+000 0.000E+000 6.400E+002");
    EXPECT_EQ(lines[3], "node 2 1.600E+001 0.000E+000 6.400E+002");
    // Node n stands at index n + 1. A row holds 51 nodes set 16 apart, so node 52 opens the second
    // row, at Z 640 - 16 = 624.
    EXPECT_EQ(lines[2 + 51], "node 52 0.000E+000 0.000E+000 6.240E+002");
    EXPECT_EQ(lines[2 + 2090], "node 2091 8.000E+002 0.000E+000 0.000E+000");
    // The fix lines start right after the last node line, at index 2092; the one for node n is at
    // 2092 + n.
    EXPECT_EQ(lines[2093], "fix 1 1 1 1 1 1 1");
    EXPECT_EQ(CountPrefix(lines, "fix "), 2091);
    EXPECT_EQ(CountPrefix(lines, "element ShellMITC4 "), 14);
    EXPECT_EQ(CountPrefix(lines, "load "), 12);
    EXPECT_EQ(CountPrefix(lines, "recorder Node "), 21);
    EXPECT_EQ(lines[4184], "nDMaterial ElasticIsotropic 2 32500 0.2");
    EXPECT_EQ(lines[4185], "nDMaterial PlateFiber 603 2");
    EXPECT_EQ(lines[4186], "section PlateFiber 703 603 250.00");
    // The corners run round the cell: 1025 and 1026 in one row, then 1077 and 1076, each 51
    // higher, in the next. The 14 elements fill indexes 4187 to 4200.
    EXPECT_EQ(lines[4187], "element ShellMITC4 181 1025 1026 1077 1076 703");
    EXPECT_EQ(lines[4201], "recorder Node -file node1.out -time -nodeRange 1 100 -dof 1 2 3 disp");
    EXPECT_EQ(lines[4220], "recorder Node -file node20.out -time -nodeRange 1901 2000 -dof 1 2 3 disp");
    // Each recorder covers 100 nodes, so 2091 nodes need 21 files and the last range stops at 2091
    // instead of 2100.
    EXPECT_EQ(lines[4221], "recorder Node -file node21.out -time -nodeRange 2001 2091 -dof 1 2 3 disp");
    EXPECT_EQ(lines[4222], "pattern Plain 1 Linear {");
    EXPECT_EQ(lines[4223], "load 1117 0.000E+000 0.000E+000 -1.000E+005 0.000E+000 0.000E+000 0.000E+000");
    EXPECT_EQ(lines[4235], "}");
    const std::vector<std::string> tail = {"constraints Plain",  "numberer Plain",     "system BandGeneral",
                                           "test EnergyIncr 1.0e-6 200", "algorithm Newton", "integrator LoadControl 1",
                                           "analysis Static",    "analyze 1"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()), tail);
    EXPECT_EQ(text.substr(text.size() - 11), "analyze 1\r\n");
    // Plain char may be signed, in which case a byte above 127 would be negative and pass the
    // comparison without the cast.
    for (const char c : text) ASSERT_TRUE(static_cast<unsigned char>(c) < 128) << "non-ASCII byte";
    for (const auto& l : lines) {
        // Has to precede front() and back(), which are undefined on an empty string.
        ASSERT_FALSE(l.empty());
        ASSERT_NE(l.front(), ' ');
        ASSERT_NE(l.back(), ' ');
        // SplitCrLf leaves a lone line feed inside its line, so this catches a line ended without
        // a carriage return.
        ASSERT_EQ(l.find('\n'), std::string::npos);
    }
}

TEST(SolverScript, LoadValueFollowsTheLevelsLoadFactor) {
    // Indexed by level number; the empty entry 0 is never read because the loop starts at 1.
    const char* expected[] = {"", "-1.000E+005", "-1.000E+006", "-1.000E+007", "-1.000E+007", "-1.000E+007"};
    for (int n = 1; n <= 5; ++n) {
        const Board b = FreshBoard(n);
        const auto lines = SplitCrLf(SolverScriptText(b.grid, b.level));
        int loaded = 0, elements = 0;
        // The expected counts come from the grid itself, so the line total holds for each level
        // without a table of its own.
        for (int node = 1; node <= b.grid.NodeCount; ++node) loaded += b.grid.Nodes[node].Kind == Load;
        for (int e = 1; e <= b.grid.ElementCount; ++e) elements += b.grid.Elements[e].Kind != Empty;
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(4218 + elements + loaded)) << "level " << n;
        EXPECT_EQ(elements, b.level.NS + b.level.NL);
        for (const auto& l : lines) {
            if (l.rfind("load ", 0) == 0) {
                // The blanks on both sides make the whole number match, not a part of a longer
                // one.
                EXPECT_NE(l.find(std::string(" ") + expected[n] + " "), std::string::npos) << l;
            }
        }
    }
}

TEST(SolverScript, FixLinesFollowNodeKinds) {
    Board b = FreshBoard(1);
    // Element 1 has corners 1, 2, 53 and 52, so nodes 1 and 2 become Block while node 3 stays
    // Empty and fully held.
    b.grid.Elements[1].Kind = Block;
    DeriveNodeKinds(b.grid);
    const auto lines = SplitCrLf(SolverScriptText(b.grid, b.level));
    EXPECT_EQ(lines[2093], "fix 1 0 1 0 1 0 1");  // a Block node is free in its plane
    EXPECT_EQ(lines[2093 + 2], "fix 3 1 1 1 1 1 1");
    // supports are held fully, loaded nodes like blocks
    const int support_node = b.grid.Elements[181].N1, load_node = b.grid.Elements[1822].N1;
    EXPECT_EQ(lines[2092 + support_node], "fix " + std::to_string(support_node) + " 1 1 1 1 1 1");
    EXPECT_EQ(lines[2092 + load_node], "fix " + std::to_string(load_node) + " 0 1 0 1 0 1");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "element ShellMITC4 1 1 2 53 52 703"), lines.end());
}

TEST(SolverScript, SameBytesUnderACommaDecimalLocale) {
    const Board b = FreshBoard(3);
    const std::string plain = SolverScriptText(b.grid, b.level);
    // Copied into a string because later setlocale calls may overwrite the buffer that the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locales-all provides de_DE.UTF-8";
    // Sets the C++ global locale too, which newly made streams pick up; the C setting alone would
    // only reach functions of the printf family.
    std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string localised = SolverScriptText(b.grid, b.level);
    // Installing the classic C++ locale also resets the C locale to "C", so the saved C setting
    // must be put back after it, not before.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(plain, localised);
}

TEST(SolverScript, WritesIntoTheDoubledDirectoryAndReplacesTheFile) {
    TempDir dir;
    const Board b = FreshBoard(1);
    const WorkDirectory work(dir.path());
    {
        std::ofstream old(dir.path() + "/CO.TCL", std::ios::binary);
        // Longer than the script, so writing over it without truncating would leave a tail of x
        // characters. The enclosing block closes the stream, and so flushes it, before the script
        // is written.
        old << std::string(500000, 'x');
    }
    WriteSolverScript(b.grid, b.level, work);
    const std::string first = ReadFile(dir.path() + "/CO.TCL");
    EXPECT_EQ(first, SolverScriptText(b.grid, b.level));
    WriteSolverScript(b.grid, b.level, work);
    EXPECT_EQ(ReadFile(dir.path() + "/CO.TCL"), first);
}

TEST(SolverScript, WorkDirectoryForms) {
    EXPECT_EQ(WorkDirectory("/opt/game").Plain(), "/opt/game/");
    EXPECT_EQ(WorkDirectory("/opt/game/").Plain(), "/opt/game/");
    // A trailing slash in the input is not repeated by Plain(), and Doubled() carries one more
    // than Plain(). The system treats the repeated slash as one, so both forms reach the same
    // folder.
    EXPECT_EQ(WorkDirectory("/opt/game/").Doubled(), "/opt/game//");
    EXPECT_EQ(WorkDirectory("/").Doubled(), "//");
}

TEST(SolverScript, ExecutableDirectoryEndsWithItsSeparator) {
    const std::string dir = ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Ties the result to the folder of the running test program, not the current directory;
    // renaming the test_solver binary breaks this check.
    EXPECT_TRUE(fs::exists(dir + "test_solver"));
}

TEST(SolverScript, MissingDirectoryGivesTheCreateMessage) {
    TempDir dir;
    const Board b = FreshBoard(1);
    const std::string missing = dir.path() + "/no such dir";
    try {
        WriteSolverScript(b.grid, b.level, WorkDirectory(missing));
        FAIL() << "no error";
    } catch (const GameError& e) {
        // The message shows the doubled form of the path, so both slashes before CO.TCL are
        // expected.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + missing + "//CO.TCL\". No such file or directory");
    }
}

TEST(SolverScript, UnwritableDirectoryGivesTheCreateMessage) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const Board b = FreshBoard(1);
    // Root ignores the missing write permission, so the write has to run as an ordinary user. The
    // lambda gives "no error" only if the write succeeds.
    const std::string message = AsUnprivilegedOwner(dir.path(), [&] {
        WriteSolverScript(b.grid, b.level, WorkDirectory(dir.path()));
        return std::string("no error");
    });
    EXPECT_EQ(message, "Cannot create file \"" + dir.path() + "//CO.TCL\". Permission denied");
}

TEST(SolverScript, AReadOnlyOldScriptIsReplacedWhole) {
    TempDir dir;
    { std::ofstream(dir.path() + "/CO.TCL") << "old"; }
    // Opening this file for writing would fail for an ordinary user; replacing its directory entry
    // needs write permission on the folder only.
    fs::permissions(dir.path() + "/CO.TCL", fs::perms::owner_read);
    const Board b = FreshBoard(1);
    WriteSolverScript(b.grid, b.level, WorkDirectory(dir.path()));
    EXPECT_EQ(ReadFile(dir.path() + "/CO.TCL"), SolverScriptText(b.grid, b.level));
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SolverScript, APlantedLinkIsReplacedAndItsTargetLeftUnchanged) {
    TempDir dir;
    TempDir elsewhere("zorvant-target");
    const Board b = FreshBoard(2);
    const std::string target = elsewhere.File("precious.txt");
    test_support::WriteFile(target, "precious\n");
    // Writing through the link would show differently in each case: the existing target loses its
    // content, the absent one gets created, and /dev/full refuses the data with a full-disk error.
    const struct {
        const char* name;
        std::string target;
    } links[] = {{"a link to another file", target},
                 {"a link to a file that does not exist yet", elsewhere.File("created.txt")},
                 {"a link to /dev/full", "/dev/full"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        // Clears the script left by the previous round, since create_symlink fails on an existing
        // name. In the first round there is nothing to remove, which is not an error.
        fs::remove(dir.File("CO.TCL"));
        fs::create_symlink(link.target, dir.File("CO.TCL"));
        WriteSolverScript(b.grid, b.level, WorkDirectory(dir.path()));
        EXPECT_FALSE(fs::is_symlink(dir.File("CO.TCL")));
        EXPECT_EQ(ReadFile(dir.File("CO.TCL")), SolverScriptText(b.grid, b.level));
        // CO.TCL must be the only name left, so a temporary file left behind would fail here.
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"CO.TCL"});
    }
    EXPECT_EQ(ReadFile(target), "precious\n");
    EXPECT_FALSE(fs::exists(elsewhere.File("created.txt")));
}

// Writing past RLIMIT_FSIZE fails as a full disk does (the signal it raises is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // The default action of SIGXFSZ ends the process; with the signal ignored, the write
        // returns an error that the code under test can report.
        installed_ = ::sigaction(SIGXFSZ, &ignore, &old_action_) == 0 && ::getrlimit(RLIMIT_FSIZE, &old_limit_) == 0;
        struct rlimit limit = old_limit_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
        // restored without privileges. The limit holds for the whole process, so keep the object's
        // scope short.
        limit.rlim_cur = bytes;
        installed_ = installed_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        ::sigaction(SIGXFSZ, &old_action_, nullptr);
    }
    bool Installed() const { return installed_; }

private:
    bool installed_ = false;
    struct rlimit old_limit_ {};
    struct sigaction old_action_ {};
};

// A tmpfs too small for the script, mounted for the test's life; only root may mount.
class SmallDisk {
public:
    SmallDisk() : mounted_(::mount("zorvant-full", dir_.path().c_str(), "tmpfs", 0, "size=64k") == 0) {}
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        // Runs before dir_ is destroyed, so the temporary folder is no longer a mount point when
        // it is removed. The lazy detach works even if something in it is still open.
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string& path() const { return dir_.path(); }

private:
    // Declared before mounted_, because the mount call that initialises mounted_ needs the folder
    // to exist already.
    TempDir dir_{"zorvant-small-disk"};
    bool mounted_ = false;
};

// Gives the GameError's message, or a marker that differs from the expected messages when the
// write succeeds. Other exceptions pass through and fail the test.
std::string WriteError(const Board& b, const std::string& folder) {
    try {
        WriteSolverScript(b.grid, b.level, WorkDirectory(folder));
    } catch (const GameError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(SolverScript, AWriteThatFailsLeavesNoScriptAndNoTemporaryFile) {
    const Board b = FreshBoard(1);
    // Makes sure the failures can happen at all: the script must exceed both the 4096-byte limit
    // below and the 64k (65536-byte) disk of the next test.
    ASSERT_GT(SolverScriptText(b.grid, b.level).size(), std::size_t{100000});
    TempDir dir;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Installed());
        EXPECT_EQ(WriteError(b, dir.path()), "Stream write error");
    }
    EXPECT_TRUE(NamesIn(dir.path()).empty());
}

TEST(SolverScript, AFullDiskLeavesNoScriptAndNoTemporaryFile) {
    const SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root; the file size limit test covers the write";
    const Board b = FreshBoard(1);
    EXPECT_EQ(WriteError(b, disk.path()), "Stream write error");
    EXPECT_TRUE(NamesIn(disk.path()).empty());
}

}  // namespace
}  // namespace zorvant
