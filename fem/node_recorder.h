// "recorder Node" and "recorder EnvelopeNode": chosen DOFs of chosen nodes, per step or as an envelope.
#pragma once

#include <string>
#include <vector>

#include "fem/model.h"
#include "fem/recorder.h"

namespace fem {

// incrDisp is the change over the step just recorded (OpenSees writes the change since the commit,
// which is always zero by then); unbalance is the nodal load the patterns apply at the step's time.
enum class NodeResponse { Displacement, Reaction, IncrementalDisplacement, Unbalance };

struct NodeRecorderSettings {
    std::string file;
    bool with_time = false;
    int precision = 6;
    bool csv = false;
    bool close_on_write = false;
    std::vector<std::size_t> nodes;  // model node indices
    std::vector<int> dofs;           // 0-based
    NodeResponse response = NodeResponse::Displacement;
};

// The response values of the settings' nodes and DOFs, node by node.
class NodeResponseReader {
public:
    explicit NodeResponseReader(const NodeRecorderSettings& settings)
        : nodes_(settings.nodes), dofs_(settings.dofs), response_(settings.response) {}
    std::vector<double> Values(const Model& model);

private:
    std::vector<std::size_t> nodes_;
    std::vector<int> dofs_;
    NodeResponse response_;
    std::vector<NodeVector> previous_;  // displacements at the last reading, for incrDisp
};

class NodeRecorder final : public Recorder {
public:
    // Creates (or empties) the file at once. Throws when it cannot be created.
    explicit NodeRecorder(NodeRecorderSettings settings);

    const std::string& FileName() const { return file_.FileName(); }
    const RecorderFile& File() const override { return file_; }
    bool ComputesReactions() const override { return settings_.response == NodeResponse::Reaction; }

    // Writes the line for the model's current converged state and flushes it.
    void Record(const Model& model) override;

private:
    NodeRecorderSettings settings_;
    RecorderFile file_;
    NodeResponseReader reader_;
};

// Three lines written when the recorder closes: the smallest, the largest and the largest absolute
// value of each column over all recorded steps; with -time each value is preceded by its step's time.
// With -closeOnWrite the file is rewritten whenever the envelope grows. No step, no lines.
class EnvelopeNodeRecorder final : public Recorder {
public:
    explicit EnvelopeNodeRecorder(NodeRecorderSettings settings);
    EnvelopeNodeRecorder(const EnvelopeNodeRecorder&) = delete;
    EnvelopeNodeRecorder& operator=(const EnvelopeNodeRecorder&) = delete;
    ~EnvelopeNodeRecorder() override;

    const RecorderFile& File() const override { return file_; }
    bool ComputesReactions() const override { return settings_.response == NodeResponse::Reaction; }
    void Record(const Model& model) override;
    void Close() override;

private:
    std::vector<std::vector<double>> Lines() const;

    NodeRecorderSettings settings_;
    RecorderFile file_;
    NodeResponseReader reader_;
    struct Extreme {
        double value = 0.0;
        double time = 0.0;
    };
    std::vector<Extreme> minimum_, maximum_, absolute_;
    bool closed_ = false;
};

}  // namespace fem
