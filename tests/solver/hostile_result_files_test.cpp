// Result files that are not what the solver writes: other kinds of file under the name, and
// lines or tokens of any length. Every case ends in a reading or a short message, never a hang.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <string>

#include "common/game_error.h"
#include "solver/result_files.h"
#include "tests/support/temp_files.h"

namespace zorvant {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::WriteFile;

// A complete first line of file k: every node displaced by UX 1, UZ -2.
std::string CompleteLine(int k) {
    // The leading 1 fills the time token, and three tokens per node follow. File 1 covers nodes 1
    // to 100 and gets 301 tokens; file 21 starts at node 2001 and is cut at 2091, so it gets 274.
    std::string line = "1";
    for (int node = 100 * (k - 1) + 1; node <= std::min(100 * k, 2091); ++node) line += " 1 0 -2";
    return line;
}

// Each test starts from a full set of readable files and spoils one of them, so a message can be
// pinned to that file.
class HostileResultFiles : public ::testing::Test {
protected:
    HostileResultFiles() : work(dir.path()) {
        BuildNodes(grid);
        for (int k = 1; k <= kResultFileCount; ++k) WriteFile(Path(k), CompleteLine(k) + "\n");
    }

    std::string Path(int k) const { return work.Plain() + ResultFileName(k); }

    // Empty when the reading completes.
    std::string ReadMessage() {
        // Only GameError is turned into text; an exception of another type escapes and fails the
        // test.
        try {
            ReadSolverResults(work, grid, words);
        } catch (const GameError& e) {
            return e.what();
        }
        return "";
    }

    std::string CannotOpen(int k, const std::string& cause) const {
        return "Cannot open file \"" + Path(k) + "\". " + cause;
    }

    // `dir` has to stand before `work`, because members are built in declaration order and `work`
    // is made from its path.
    TempDir dir{"zorvant-hostile"};
    TempDir elsewhere{"zorvant-elsewhere"};
    WorkDirectory work;
    GridModel grid;
    TResultWords words{};
};

// `plant` creates the object under the given path, which must be free by then; `cause` is the tail
// of the message expected for it.
struct KindCase {
    const char* name;
    std::function<void(const std::string& path, const TempDir& elsewhere)> plant;
    std::string cause;
};

TEST_F(HostileResultFiles, OnlyRegularFilesAreReadAndNeverThroughALink) {
    const KindCase cases[] = {
        {"a FIFO is not opened for reading and never blocks",
         [](const std::string& path, const TempDir&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "Not a regular file"},
        {"a link to /dev/zero is not followed",
         [](const std::string& path, const TempDir&) { fs::create_symlink("/dev/zero", path); }, "Is a symbolic link"},
        {"a link to a complete result file elsewhere is not followed",
         [](const std::string& path, const TempDir& other) {
             // The target is a complete, readable file, so following the link would succeed and
             // set node 1's UX to 1. Only refusing the link itself gives the expected message.
             WriteFile(other.File("node1.out"), CompleteLine(1) + "\n");
             fs::create_symlink(other.File("node1.out"), path);
         },
         "Is a symbolic link"},
        {"a dangling link", [](const std::string& path, const TempDir&) { fs::create_symlink("/nonexistent", path); },
         "Is a symbolic link"},
        {"a directory", [](const std::string& path, const TempDir&) { fs::create_directory(path); }, "Is a directory"},
        {"a socket",
         [](const std::string& path, const TempDir&) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(s, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The comparison is strict because `copy` adds no terminator: the last byte of the
             // zeroed array has to remain as the closing NUL.
             ASSERT_LT(path.size(), sizeof address.sun_path);
             path.copy(address.sun_path, path.size());
             // Binding creates the socket's name in the file system. The name stays after the
             // descriptor is closed, so the reader still finds a socket there.
             ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         "Not a regular file"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case planted. `fs::remove` deletes a link rather than its
        // target, and also takes an empty directory, so it serves for each kind in the table.
        fs::remove(Path(1));
        c.plant(Path(1), elsewhere);
        EXPECT_EQ(ReadMessage(), CannotOpen(1, c.cause));
        EXPECT_EQ(grid.Nodes[1].UX, 0.0);  // nothing was read from it
    }
}

TEST_F(HostileResultFiles, ACharacterDeviceNodeIsNotOpened) {
    // Only root may make device nodes; everyone else meets them only through links, tested above.
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    // The device takes the place of file 4, so files 1 to 3 are still good and the message has to
    // name the fourth.
    fs::remove(Path(4));
    ASSERT_EQ(::mknod(Path(4).c_str(), S_IFCHR | 0644, makedev(1, 5)), 0);  // the same device as /dev/zero
    EXPECT_EQ(ReadMessage(), CannotOpen(4, "Not a regular file"));
}

struct LengthCase {
    const char* name;
    std::string content;
    std::string error;  // empty: every node is read
};

std::string Sevens(std::size_t count) { return std::string(count, '7'); }

TEST_F(HostileResultFiles, ReadingStopsAtTheFirstLineOrAfterOneMebibyte) {
    // The ellipsis follows the 40 quoted characters and stands inside the quotes; the last two
    // cases fix the boundary, with 40 characters quoted whole and 41 shortened.
    const std::string quoted_sevens = "'" + Sevens(40) + "\u2026' is not a valid floating point value";
    const LengthCase cases[] = {
        {"a complete line followed by two mebibytes of further lines is read",
         CompleteLine(1) + "\n" + std::string(2 << 20, 'x'), ""},
        {"a complete line padded to two mebibytes is cut and read as it stands",
         [] {
             // The real line takes 701 bytes, so a cut after one mebibyte falls in the padding.
             // The extra zeros come after the 301 tokens that file 1 needs and belong to no node.
             std::string line = CompleteLine(1);
             while (line.size() < (std::size_t{2} << 20)) line += " 0";
             return line + "\n";
         }(),
         ""},
        {"a converted token of two mebibytes is quoted by its first 40 characters",
         "1 " + Sevens(std::size_t{2} << 20) + " 0 -2\n", quoted_sevens},
        {"a first token of two mebibytes leaves nothing converted in the first mebibyte",
         Sevens(std::size_t{2} << 20) + " 1 0 -2\n", "'' is not a valid floating point value"},
        {"a token of exactly 40 characters is quoted whole", "1 " + std::string(40, 'x') + " 0 -2\n",
         "'" + std::string(40, 'x') + "' is not a valid floating point value"},
        {"a token of 41 characters is shortened", "1 " + std::string(41, 'x') + " 0 -2\n",
         "'" + std::string(40, 'x') + "\u2026' is not a valid floating point value"},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path(1), c.content);
        EXPECT_EQ(ReadMessage(), c.error);
        // Nodes 1 and 100 are the two ends of file 1. Node 2091 comes from the last file and shows
        // that reading went on past the oversized one.
        if (c.error.empty()) {
            EXPECT_EQ(grid.Nodes[1].UX, 1.0);
            EXPECT_EQ(grid.Nodes[100].UZ, -2.0);
            EXPECT_EQ(grid.Nodes[2091].UZ, -2.0);
        }
    }
}

}  // namespace
}  // namespace zorvant
