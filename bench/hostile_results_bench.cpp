// Reading result sets in which node1.out is hostile: the time must not follow the file's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/game_error.h"
#include "solver/result_files.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zorvant;
namespace fs = std::filesystem;

// node1.out of `size` bytes: "1 " and then digits for the first four mebibytes, the rest left as
// a hole (it reads as NUL bytes, far past where any bounded reading stops).
void WriteTokenFile(const std::string& path, std::int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const std::string digits = "1 " + std::string(std::size_t{4} << 20, '7');
    const std::size_t shown = std::min<std::size_t>(digits.size(), static_cast<std::size_t>(size));
    if (::write(fd, digits.data(), shown) == static_cast<ssize_t>(shown)) static_cast<void>(::ftruncate(fd, size));
    ::close(fd);
}

// Reads the results again and again; each reading ends in the error that node1.out causes.
void TimeReadings(benchmark::State& state, const WorkDirectory& work) {
    GridModel grid;
    BuildNodes(grid);
    TResultWords words{};
    for (auto _ : state) {
        try {
            ReadSolverResults(work, grid, words);
        } catch (const GameError& error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
}

// One reading that ends at node1.out's token; the size argument is node1.out's size in bytes.
void BM_ReadResultsWithAHugeToken(benchmark::State& state) {
    const test_support::TempDir dir("zorvant-hostile-bench");
    const WorkDirectory work(dir.path());
    WriteTokenFile(work.Plain() + ResultFileName(1), state.range(0));
    TimeReadings(state, work);
}
BENCHMARK(BM_ReadResultsWithAHugeToken)->Arg(std::int64_t{4} << 20)->Arg(std::int64_t{1} << 30)->Unit(benchmark::kMillisecond);

// node1.out a link to /dev/zero and a FIFO: refused at once, never read and never waited on.
void BM_ReadResultsWithAnUnreadableKind(benchmark::State& state) {
    const test_support::TempDir dir("zorvant-hostile-bench");
    const WorkDirectory work(dir.path());
    const std::string node1 = work.Plain() + ResultFileName(1);
    if (state.range(0) == 0) {
        fs::create_symlink("/dev/zero", node1);
    } else {
        static_cast<void>(::mkfifo(node1.c_str(), 0644));
    }
    TimeReadings(state, work);
}
BENCHMARK(BM_ReadResultsWithAnUnreadableKind)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
