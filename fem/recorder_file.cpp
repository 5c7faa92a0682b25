// Recorder files: created when the recorder is defined, written line by line, never shared.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "fem/fem_error.h"
#include "fem/number_output.h"
#include "fem/recorder.h"

namespace fem {

namespace {

// Relative names are taken from the working directory of the moment, as fopen takes them.
std::filesystem::path Location(const std::string& file_name) {
    // The error_code overload does not throw; if no absolute path can be formed, the name itself
    // is normalised instead.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file_name, error);
    return (error ? std::filesystem::path(file_name) : absolute).lexically_normal();
}

}  // namespace

FileIdentity FileIdentity::Of(const std::string& file_name) {
    FileIdentity identity{Location(file_name)};
    struct stat status {};
    // A failed stat leaves device and inode at 0, so WritesTo can then match by location only.
    if (::stat(file_name.c_str(), &status) == 0) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    return identity;
}

RecorderFile::RecorderFile(RecorderFileSettings settings) : settings_(std::move(settings)) {
    identity_.location = Location(settings_.file);
    file_.reset(std::fopen(settings_.file.c_str(), "wb"));
    if (!file_) {
        // Saved first, because building the message allocates and could overwrite errno.
        const int error = errno;
        throw FemError("cannot create file \"" + settings_.file + "\": " + std::strerror(error));
    }
    struct stat status {};
    // Asks the open stream rather than the name, so the identity is that of the file just opened.
    // This must come before close_on_write closes the stream.
    if (::fstat(::fileno(file_.get()), &status) == 0) {
        identity_.device = status.st_dev;
        identity_.inode = status.st_ino;
    }
    if (settings_.close_on_write) file_.reset();
}

bool RecorderFile::WritesTo(const FileIdentity& file) const {
    if (file.location == identity_.location) return true;
    // Catches a second name for the same file, such as a hard link. Inode numbers are unique only
    // within one device, so both must agree.
    return identity_.inode != 0 && file.inode != 0 && file.device == identity_.device && file.inode == identity_.inode;
}

std::string RecorderFile::Line(const std::vector<double>& values) const {
    std::string line;
    line.reserve(16 * values.size());
    const char separator = settings_.csv ? ',' : ' ';
    for (const double value : values) {
        if (!line.empty()) line += separator;
        AppendNumber(line, value, settings_.precision);
    }
    return line;
}

// The mode matters only when Write has to reopen the file, which happens after close_on_write;
// "ab" then keeps the earlier lines.
void RecorderFile::Append(const std::vector<double>& values) { Write(Line(values) + '\n', "ab"); }

void RecorderFile::Replace(const std::vector<std::vector<double>>& lines) {
    std::string text;
    for (const auto& values : lines) text += Line(values) + '\n';
    // Write ignores its mode while a stream is open. Closing here forces the reopen with "wb" that
    // empties the file; otherwise the new lines would follow the old ones.
    file_.reset();
    Write(text, "wb");
}

void RecorderFile::Write(const std::string& text, const char* mode) {
    if (!file_) file_.reset(std::fopen(settings_.file.c_str(), mode));
    // The flush is checked too, since fwrite may only fill the buffer and a full disk would show
    // up later.
    if (!file_ || std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() || std::fflush(file_.get()) != 0) {
        const int error = errno;
        throw FemError("cannot write to file \"" + settings_.file + "\": " + std::strerror(error));
    }
    if (settings_.close_on_write) file_.reset();
}

}  // namespace fem
