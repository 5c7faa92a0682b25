// A folder the test process cannot create files in, for root too: a read-only bind mount of a
// fresh folder onto itself (root), or a folder without write permission (everyone else).
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_files.h"

namespace zorvant::test_support {

class ReadOnlyFolder {
public:
    // fill puts the folder's files in place while it is still writable.
    template <typename Fill>
    explicit ReadOnlyFolder(const std::string& name_part, Fill fill) : dir_(name_part) {
        fill(dir_);
        if (::geteuid() == 0) {
            mounted_ = ::mount(dir_.path().c_str(), dir_.path().c_str(), nullptr, MS_BIND, nullptr) == 0;
            ready_ = mounted_ && ::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                                         nullptr) == 0;
        } else {
            ready_ = ::chmod(dir_.path().c_str(), 0555) == 0;
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
        ::chmod(dir_.path().c_str(), 0755);
    }

    // False when the folder could not be made read-only (root without the right to mount).
    bool Ready() const { return ready_; }
    const std::string& path() const { return dir_.path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // The folder's names, sorted: to show that nothing was added or removed.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    bool ready_ = false;
};

}  // namespace zorvant::test_support
