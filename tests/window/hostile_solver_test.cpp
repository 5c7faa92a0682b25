// ANALYSIS against fake solvers that leave hostile result files: huge tokens and lines, and
// other kinds of file under a result file's name. Each ends in a short box or the verdict,
// within a bounded amount of memory, and the game goes on.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>

#include "fake_solver.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

constexpr std::size_t kGibibyte = std::size_t{1} << 30;
constexpr long kMemoryBoundKib = 100L * 1024;
// The longest an analysis with no pauses may take whatever node1.out is: the reading itself is
// bounded to a mebibyte a file; this is the hang guard, some fifty times what a case takes.
constexpr auto kTimeBound = std::chrono::seconds(5);

// Writes `size` bytes: `head`, then `fill` repeated (cut to fit), then `tail`; streamed in
// mebibyte pieces so the test itself never holds the file.
void WriteLargeFile(const std::string& path, const std::string& head, const std::string& fill, std::size_t size,
                    const std::string& tail) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    std::string piece;
    while (piece.size() < (std::size_t{1} << 20)) piece += fill;
    const std::size_t body = size - head.size() - tail.size();
    for (std::size_t written = 0; written < body; written += piece.size()) {
        if (body - written < piece.size()) piece.resize(body - written);
        out << piece;
    }
    out << tail;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A named field of /proc/self/status, in KiB.
long StatusKib(const std::string& field) {
    std::istringstream status(ReadFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// The growth of this process's peak resident memory across a piece of work.
class PeakMemory {
public:
    // Resets the peak to the present size (Linux: writing 5 to clear_refs).
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = StatusKib("VmRSS");
    }
    long GrowthKib() const { return StatusKib("VmHWM") - start_; }

private:
    long start_ = 0;
};

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

std::string CompleteLine(int k, double uz) {
    std::string line = "1";
    for (std::int32_t node = 100 * (k - 1) + 1; node <= std::min(100 * k, 2091); ++node)
        line += " 0 0 " + NumberText(uz);
    return line;
}

struct HostileCase {
    const char* name;
    // Shell lines run by the fake solver after it copied complete result files into its folder.
    std::string plant;
    // The box's text; empty when the analysis is to end in its verdict instead.
    std::string box;
};

class HostileSolverTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        huge_ = std::make_unique<TempDir>("zorvant-huge");
        // One token of a gibibyte of digits, and a valid first line padded to a gibibyte.
        WriteLargeFile(huge_->File("token.out"), "1 ", "7", kGibibyte, "\n");
        WriteLargeFile(huge_->File("line.out"), CompleteLine(1, -12.0), " 0", kGibibyte, "\n");
        WriteFile(huge_->File("elsewhere.out"), CompleteLine(1, -12.0) + "\n");
        // A token of two mebibytes of bytes that begin no UTF-8 character.
        WriteFile(huge_->File("bytes.out"), "1 " + std::string(std::size_t{2} << 20, '\x80') + "\n");
    }
    static void TearDownTestSuite() { huge_.reset(); }

    std::vector<QString> Analyse() {
        ErrorBoxCatcher catcher;
        Click(Form().Button9);
        std::vector<QString> texts;
        for (const ShownBox& box : catcher.Boxes()) texts.push_back(box.text);
        return texts;
    }

    void InstallSolver(const std::string& plant) {
        WriteExecutable(work_.File("opensees.exe"), "#!/bin/sh\n"
                                                    "cp \"" + payload_.path() + "\"/node*.out .\n"
                                                    "rm -f node1.out\n" + plant + "\n");
    }

    static std::unique_ptr<TempDir> huge_;
    TempDir payload_{"zorvant-payload"};
};

std::unique_ptr<TempDir> HostileSolverTest::huge_;

// The measure of peak memory below is only worth something if it sees a peak at all: a buffer of
// 200 MB touched and freed within the measured stretch shows as 200 MB of growth.
TEST(PeakMemoryMeasure, SeesMemoryTouchedAndFreedMeanwhile) {
    constexpr std::size_t kTouched = std::size_t{200} << 20;
    const PeakMemory peak;
    {
        const auto buffer = std::make_unique<char[]>(kTouched);
        std::memset(buffer.get(), 1, kTouched);
        EXPECT_EQ(buffer[kTouched - 1], 1);
    }
    EXPECT_GT(peak.GrowthKib(), static_cast<long>(kTouched / 1024) - 1024);
    EXPECT_LT(PeakMemory().GrowthKib(), 1024L);  // and the measure starts afresh
}

TEST_F(HostileSolverTest, EachEndsInAShortClearBoxWithinBoundedMemoryAndTheGameGoesOn) {
    WriteResultFiles(payload_.path(), [](std::int32_t) { return -12.0; });
    // A painted structure, which every case must leave as it was.
    Click(Form().Button7);
    Stroke(Form(), {{100, 100}});
    ASSERT_EQ(Game().BlockCount, 4);
    const std::string huge = huge_->path() + "/";
    const std::string node1 = "Cannot open file \"" + work_.File("node1.out") + "\". ";
    const HostileCase cases[] = {
        {"a gibibyte token", "ln \"" + huge + "token.out\" node1.out",
         "'" + std::string(40, '7') + "\u2026' is not a valid floating point value."},
        {"a token of bytes that are not UTF-8", "ln \"" + huge + "bytes.out\" node1.out",
         std::string("'").append(Repeated("\ufffd", 40)).append("\u2026' is not a valid floating point value.")},
        {"a valid first line of a gibibyte", "ln \"" + huge + "line.out\" node1.out", ""},
        {"node1.out a FIFO", "mkfifo node1.out", node1 + "Not a regular file."},
        {"node1.out a link to /dev/zero", "ln -s /dev/zero node1.out", node1 + "Is a symbolic link."},
        {"node1.out a link to another result file", "ln -s \"" + huge + "elsewhere.out\" node1.out",
         node1 + "Is a symbolic link."},
        {"node1.out a directory", "mkdir node1.out", node1 + "Is a directory."},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Click(Form().Button1);  // MODIFY: back to editing
        InstallSolver(c.plant);
        const std::vector<std::int32_t> structure = ElementKinds(Form());
        const PeakMemory peak;
        const auto started = std::chrono::steady_clock::now();
        const std::vector<QString> boxes = Analyse();
        const auto took = std::chrono::steady_clock::now() - started;
        const long growth_kib = peak.GrowthKib();
        EXPECT_LT(growth_kib, kMemoryBoundKib);
        EXPECT_LT(took, kTimeBound);
        // The figures, for the record of what a hostile file costs.
        std::cout << "[ figures  ] " << c.name << ": "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms, peak growth "
                  << growth_kib << " KiB\n";
        EXPECT_EQ(ElementKinds(Form()), structure);  // the painted structure is kept
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty()) << BoxTexts(boxes);
            EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 1996 !! ");
            EXPECT_EQ(Game().MaxDisp, 12.0);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].toStdString(), c.box);
            EXPECT_LT(boxes[0].size(), 200);
            EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
        }
        // The game goes on: an ordinary analysis next.
        Click(Form().Button1);
        std::filesystem::remove_all(work_.File("node1.out"));
        InstallSolver("cp \"" + payload_.path() + "\"/node1.out .");
        const std::vector<QString> after = Analyse();
        EXPECT_TRUE(after.empty()) << BoxTexts(after);
        EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    }
}

}  // namespace
}  // namespace zorvant::window_test
