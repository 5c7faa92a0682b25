// Result lines: time first when asked, then each node's DOFs in the given order, single blanks, LF.
#include "fem/node_recorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "fem/fem_error.h"
#include "fem/number_output.h"

namespace fem {

namespace {

// Relative names are taken from the working directory of the moment, as fopen takes them.
std::filesystem::path Location(const std::string& file_name) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file_name, error);
    return (error ? std::filesystem::path(file_name) : absolute).lexically_normal();
}

}  // namespace

NodeRecorder::NodeRecorder(NodeRecorderSettings settings)
    : settings_(std::move(settings)), location_(Location(settings_.file)) {
    file_.reset(std::fopen(settings_.file.c_str(), "wb"));
    if (!file_) {
        const int error = errno;
        throw FemError("cannot create file \"" + settings_.file + "\": " + std::strerror(error));
    }
    struct stat status {};
    if (::fstat(::fileno(file_.get()), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
}

bool NodeRecorder::WritesTo(const std::string& file_name) const {
    if (Location(file_name) == location_) return true;
    struct stat status {};
    return inode_ != 0 && ::stat(file_name.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_;
}

std::string NodeRecorder::Line(const Model& model) const {
    std::string line;
    line.reserve(16 * (1 + settings_.nodes.size() * settings_.dofs.size()));
    const auto append = [&](double value) {
        if (!line.empty()) line += ' ';
        AppendNumber(line, value, settings_.precision);
    };
    if (settings_.with_time) append(model.Time());
    for (const std::size_t index : settings_.nodes) {
        const Node& node = model.Nodes()[index];
        const NodeVector& values = settings_.response == NodeResponse::Displacement ? node.displacement : node.reaction;
        for (const int dof : settings_.dofs) append(values(dof));
    }
    return line;
}

void NodeRecorder::Record(const Model& model) {
    std::string line = Line(model);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() || std::fflush(file_.get()) != 0) {
        const int error = errno;
        throw FemError("cannot write to file \"" + settings_.file + "\": " + std::strerror(error));
    }
}

}  // namespace fem
