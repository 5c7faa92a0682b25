// Work directory forms and the running executable's directory.
#include "solver/work_directory.h"

#include <filesystem>
#include <system_error>

#include "common/game_error.h"
#include "common/os_error_text.h"

namespace zorvant {

// Gives a stored directory its closing separator, so that file names can be appended directly
// ("/game" becomes "/game/", "/game/" stays), and finds the executable's folder through the
// /proc/self/exe link.
WorkDirectory::WorkDirectory(std::string directory) : plain_(std::move(directory)) {
    if (plain_.empty() || plain_.back() != kPathSeparator) plain_.push_back(kPathSeparator);
}

std::string ExecutableDirectory() {
    std::error_code error;
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) throw GameError("Cannot find the program's own directory. " + OsErrorText(error.value()));
    // Keeps the separator: "/opt/game/run" gives "/opt/game/".
    return path.substr(0, path.rfind(kPathSeparator) + 1);
}

}  // namespace zorvant
