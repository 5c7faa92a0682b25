// "recorder Node": one text line per converged step with chosen DOFs of chosen nodes.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fem/model.h"

namespace fem {

enum class NodeResponse { Displacement, Reaction };

struct NodeRecorderSettings {
    std::string file;
    bool with_time = false;
    int precision = 6;
    std::vector<std::size_t> nodes;  // model node indices
    std::vector<int> dofs;           // 0-based
    NodeResponse response = NodeResponse::Displacement;
};

class NodeRecorder {
public:
    // Creates (or empties) the file at once. Throws when it cannot be created.
    explicit NodeRecorder(NodeRecorderSettings settings);

    // The file name as the script gave it.
    const std::string& FileName() const { return settings_.file; }

    // True when a file named so now would be this recorder's file: the same absolute, lexically
    // normal path ("./a.out" is "a.out"), or an existing name for the same file (a link).
    bool WritesTo(const std::string& file_name) const;

    // Writes the line for the model's current converged state and flushes it.
    void Record(const Model& model);

    // The line Record would write, without its LF.
    std::string Line(const Model& model) const;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    NodeRecorderSettings settings_;
    std::filesystem::path location_;  // absolute and lexically normal, fixed when the file was created
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace fem
