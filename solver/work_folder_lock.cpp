// The work folder lock: flock on an O_DIRECTORY descriptor, polled within the bound.
#include "solver/work_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "common/game_error.h"
#include "common/os_error_text.h"
#include "solver/solver_script.h"
#include "solver/termination_cleanup.h"

namespace zorvant {

namespace {

// How often a waiting game tries the lock again.
constexpr std::chrono::milliseconds kRetryInterval{10};

}  // namespace

std::string AnotherGameMessage(const WorkDirectory& work) {
    return "Another game is analysing in the folder \"" + work.Plain() + "\"; try again when it has finished";
}

WorkFolderLock::WorkFolderLock(const WorkDirectory& work, std::chrono::milliseconds bound)
    : directory_(::open(work.Plain().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (directory_ < 0) {
        const int error = errno;
        throw GameError("Cannot create file \"" + work.Doubled() + kScriptFileName + "\". " + OsErrorText(error));
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (::flock(directory_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        // A file system without locks (some network and user-space ones) still analyses, as
        // before there were locks.
        if (error != EWOULDBLOCK) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(directory_);
            throw GameError(AnotherGameMessage(work));
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
    TerminationCleanup::NoteWorkFolder(directory_);
}

WorkFolderLock::~WorkFolderLock() {
    TerminationCleanup::ForgetWorkFolder(directory_);
    // Closing the only descriptor of the open folder releases the lock.
    ::close(directory_);
}

}  // namespace zorvant
