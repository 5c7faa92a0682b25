// "recorder Node": one text line per converged step with chosen DOFs of chosen nodes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fem/model.h"

namespace fem {

enum class NodeResponse { Displacement, Reaction };

struct NodeRecorderSpec {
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
    explicit NodeRecorder(NodeRecorderSpec spec);

    // Writes the line for the model's current converged state and flushes it.
    void Record(const Model& model);

    // The line Record would write, without its LF.
    std::string Line(const Model& model) const;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    NodeRecorderSpec spec_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace fem
