// The one temporary-directory helper of the tests, fuzz targets and benchmarks.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorvant::test_support {

// A fresh directory under the system's temporary directory (TMPDIR), removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& name_part = "zorvant-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (name_part + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace zorvant::test_support
