// Result files: bounded reading of the first line, the blank-separated first line, node displacements, clean-up.
#include "solver/result_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/game_error.h"
#include "common/os_error_text.h"
#include "common/result_number.h"
#include "solver/solver_script.h"

namespace zorvant {

namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trimmed(const std::string& s, std::size_t begin, std::size_t end) {
    while (begin < end && IsTrimmed(s[begin])) ++begin;
    while (end > begin && IsTrimmed(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, const std::string& cause) {
    throw GameError("Cannot open file \"" + path + "\". " + cause);
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error_number) {
    ThrowCannotOpen(path, OsErrorText(error_number));
}

// Causes of our own for files that exist but are not read.
constexpr const char* kSymbolicLinkCause = "Is a symbolic link";
constexpr const char* kNotRegularCause = "Not a regular file";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Throws unless the file's type is one the game reads: a regular file, not through a link.
void CheckReadableType(const std::string& path, mode_t mode) {
    if (S_ISREG(mode)) return;
    if (S_ISLNK(mode)) ThrowCannotOpen(path, kSymbolicLinkCause);
    if (S_ISDIR(mode)) ThrowCannotOpen(path, EISDIR);
    ThrowCannotOpen(path, kNotRegularCause);
}

// The file's text up to the end of its first line (CR, LF or NUL) or up to kResultReadLimit
// bytes, whichever comes first. A FIFO, a device, a directory or a symbolic link is never read,
// and nothing here can block: whatever the solver or anyone else left under the name, the game
// spends bounded time and memory on it. A read failure counts as not being able to open the file.
std::string ReadFirstLineText(const std::string& path) {
    // Looked at before opening, so that opening has no effect on a device or a FIFO's writer...
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0) ThrowCannotOpen(path, errno);
    CheckReadableType(path, before.st_mode);
    // ... and again on what was opened, in case the name was replaced in between.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ELOOP) ThrowCannotOpen(path, kSymbolicLinkCause);
        ThrowCannotOpen(path, errno);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) ThrowCannotOpen(path, errno);
    CheckReadableType(path, opened.st_mode);

    std::string content;
    constexpr std::size_t kChunk = 65536;
    while (content.size() < kResultReadLimit) {
        const std::size_t old_size = content.size();
        const std::size_t wanted = std::min(kChunk, kResultReadLimit - old_size);
        content.resize(old_size + wanted);
        const ssize_t got = ::read(file.get(), content.data() + old_size, wanted);
        if (got < 0) {
            content.resize(old_size);
            if (errno == EINTR) continue;
            ThrowCannotOpen(path, errno);
        }
        content.resize(old_size + static_cast<std::size_t>(got));
        if (got == 0) break;
        const std::string_view fresh(content.data() + old_size, static_cast<std::size_t>(got));
        if (fresh.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) break;
    }
    return content;
}

// The first line of the text (a NUL ends the text, a line ends at CR or LF); throws when the
// text holds no line at all. A text cut at the reading limit ends its line there.
std::string FirstLine(const std::string& content) {
    const std::size_t text_end = std::min(content.find('\0'), content.size());
    if (text_end == 0) throw GameError("List index out of bounds (0)");
    const std::size_t line_end = std::min(content.find_first_of("\r\n"), text_end);
    return content.substr(0, line_end);
}

void DeleteIgnoringFailure(const std::string& path) { static_cast<void>(::unlink(path.c_str())); }

}  // namespace

std::int32_t SplitResultLine(const std::string& line, TResultWords& ResultWords) {
    const std::string s = line + ' ';
    std::size_t token_begin = 0;
    std::size_t count = 0;
    for (std::size_t p = 0; p < s.size(); ++p) {
        if (s[p] != ' ') continue;
        ++count;
        if (count <= kResultWordRoom) ResultWords[count] = Trimmed(s, token_begin, p);
        token_begin = p + 1;
    }
    return static_cast<std::int32_t>(std::min(count, kResultWordRoom));
}

std::string ResultFileName(int k) { return "node" + std::to_string(k) + ".out"; }

void ReadSolverResults(const WorkDirectory& work, GridModel& grid, TResultWords& ResultWords) {
    for (std::int32_t k = 1; k <= ResultFileCount(grid.NodeCount); ++k) {
        const std::string path = work.Plain() + ResultFileName(k);
        const std::int32_t token_count = SplitResultLine(FirstLine(ReadFirstLineText(path)), ResultWords);
        // Only this line's own tokens count: a short line must never borrow another file's numbers.
        const auto number_at = [&](std::int32_t position) {
            return ParseResultNumber(position <= token_count ? std::string_view(ResultWords[static_cast<std::size_t>(position)])
                                                             : std::string_view());
        };
        for (std::int32_t node = FirstNodeOfFile(k); node <= LastNodeOfFile(k, grid.NodeCount); ++node) {
            const std::int32_t i = node - FirstNodeOfFile(k) + 1;  // the node's place in the file
            TNodeRec& record = grid.Nodes[static_cast<std::size_t>(node)];
            record.UX = number_at(3 * i - 1);
            record.UZ = number_at(3 * i + 1);
        }
    }
}

void DeleteSolverFiles(const WorkDirectory& work) {
    DeleteIgnoringFailure(work.Doubled() + kScriptFileName);
    DeleteResultFiles(work);
}

void DeleteResultFiles(const WorkDirectory& work) {
    for (int i = 1; i <= kResultFileCount; ++i) DeleteIgnoringFailure(work.Doubled() + ResultFileName(i));
}

}  // namespace zorvant
