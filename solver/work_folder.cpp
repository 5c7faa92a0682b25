// Choosing the work folder: a trial file in the game's folder, else the player's private folder.
#include "solver/work_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace zorvant {

namespace {

// Decides where an analysis may write by really creating and deleting a file in the game's folder,
// and falls back to a private folder built from environment values. FromProcess collects those
// values, PrivateWorkFolder turns them into a path without touching the disk, and ChooseWorkFolder
// creates what is needed. Failures to create folders are ignored here.
constexpr mode_t kPrivateMode = 0700;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool Absolute(const std::string& path) { return !path.empty() && path.front() == kPathSeparator; }

std::string AccountHome() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The strings in the entry point into the local buffer, so the home path is copied into the
    // returned string before the buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return "";
    return found->pw_dir != nullptr ? found->pw_dir : "";
}

void MakePrivateFolder(const std::string& path) { static_cast<void>(::mkdir(path.c_str(), kPrivateMode)); }

}  // namespace

PrivateFolderEnvironment PrivateFolderEnvironment::FromProcess() {
    PrivateFolderEnvironment environment{Variable("XDG_RUNTIME_DIR"), Variable("XDG_CACHE_HOME"), Variable("HOME")};
    if (environment.home.empty()) environment.home = AccountHome();
    return environment;
}

bool CanCreateAndDeleteFiles(const WorkDirectory& folder) {
    std::string trial = folder.Plain() + ".zorvant-trial-XXXXXX";
    const int fd = ::mkostemp(trial.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    // Creating alone is not enough: the folder qualifies only if the trial file can also be
    // removed.
    return ::unlink(trial.c_str()) == 0;
}

WorkDirectory PrivateWorkFolder(const PrivateFolderEnvironment& environment) {
    // The inner WorkDirectory supplies a missing separator, so "/run/user/7" gives
    // "/run/user/7/zorvant/".
    if (Absolute(environment.runtime_dir)) return WorkDirectory(WorkDirectory(environment.runtime_dir).Plain() + kPrivateWorkFolderName);
    if (Absolute(environment.cache_home)) return WorkDirectory(WorkDirectory(environment.cache_home).Plain() + kPrivateWorkFolderName);
    return WorkDirectory(WorkDirectory(environment.home).Plain() + ".cache" + kPathSeparator + kPrivateWorkFolderName);
}

WorkDirectory ChooseWorkFolder(const WorkDirectory& game_folder, const PrivateFolderEnvironment& environment) {
    if (CanCreateAndDeleteFiles(game_folder)) return game_folder;
    WorkDirectory folder = PrivateWorkFolder(environment);
    // Only the home fallback may lack its parent, and mkdir creates one level at a time, so .cache
    // must come first.
    if (!Absolute(environment.runtime_dir) && !Absolute(environment.cache_home)) {
        MakePrivateFolder(WorkDirectory(environment.home).Plain() + ".cache");
    }
    std::string path = folder.Plain();
    path.pop_back();
    MakePrivateFolder(path);
    return folder;
}

}  // namespace zorvant
