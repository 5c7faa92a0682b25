// One analysis per work folder at a time: an exclusive advisory lock on the open folder itself.
#pragma once

#include <chrono>
#include <string>

#include "solver/work_directory.h"

namespace zorvant {

// The message shown when another game holds the folder for longer than the bound.
std::string AnotherGameMessage(const WorkDirectory& work);

// Held from writing the script to the end of reading the results, so that two games started
// from one folder never read each other's files. While held, the folder is also noted for the
// signal handlers (TerminationCleanup), which then remove this analysis's work files.
class WorkFolderLock {
public:
    // Opens the folder and takes the lock (flock on the directory; no extra file), waiting at
    // most `bound` while another game holds it. Throws "Cannot create file "<script>". <cause>"
    // when the folder cannot be opened, and AnotherGameMessage past the bound.
    WorkFolderLock(const WorkDirectory& work, std::chrono::milliseconds bound);
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;
    // Releases the lock.
    ~WorkFolderLock();

private:
    int directory_ = -1;
};

}  // namespace zorvant
