// Node responses read from the model's converged state, written per step or kept as an envelope.
#include "fem/node_recorder.h"

#include <cmath>

namespace fem {

namespace {

// Turns the model's state at each recorded step into rows of numbers. One reader picks the chosen
// response, node by node; NodeRecorder appends its values as a line straight away, while
// EnvelopeNodeRecorder folds them into running extremes and replaces the whole file from these on
// closing, or earlier with close_on_write. Both constructors move the settings into the member
// first and build the file and the reader from that member, so the order in which the members are
// declared matters.
RecorderFileSettings FileSettings(const NodeRecorderSettings& settings) {
    return {settings.file, settings.csv, settings.close_on_write, settings.precision};
}

}  // namespace

// Nodes form the outer loop and DOFs the inner: nodes a, b with DOFs 0, 2 give a0, a2, b0, b2.
// Each call counts as a step, because it moves the displacements that the next increment is
// measured from.
std::vector<double> NodeResponseReader::Values(const Model& model) {
    std::vector<double> values;
    values.reserve(nodes_.size() * dofs_.size());
    // True on the first call, so the first increment is the whole displacement from zero.
    if (previous_.size() != nodes_.size()) previous_.assign(nodes_.size(), NodeVector::Zero());
    for (std::size_t k = 0; k < nodes_.size(); ++k) {
        const std::size_t index = nodes_[k];
        const Node& node = model.Nodes()[index];
        NodeVector response;
        switch (response_) {
            case NodeResponse::Displacement: response = node.displacement; break;
            case NodeResponse::Reaction: response = node.reaction; break;
            case NodeResponse::IncrementalDisplacement: response = node.displacement - previous_[k]; break;
            case NodeResponse::Unbalance: response = model.AppliedLoad(index, model.Time()); break;
        }
        // Must follow the switch, which still needs the displacement of the last reading.
        previous_[k] = node.displacement;
        for (const int dof : dofs_) values.push_back(response(dof));
    }
    return values;
}

NodeRecorder::NodeRecorder(NodeRecorderSettings settings)
    : settings_(std::move(settings)), file_(FileSettings(settings_)), reader_(settings_) {}

void NodeRecorder::Record(const Model& model) {
    std::vector<double> line;
    if (settings_.with_time) line.push_back(model.Time());
    const std::vector<double> values = reader_.Values(model);
    line.insert(line.end(), values.begin(), values.end());
    file_.Append(line);
}

EnvelopeNodeRecorder::EnvelopeNodeRecorder(NodeRecorderSettings settings)
    : settings_(std::move(settings)), file_(FileSettings(settings_)), reader_(settings_) {}

EnvelopeNodeRecorder::~EnvelopeNodeRecorder() {
    try {
        Close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor cannot report; Close() reports when called
    }
}

void EnvelopeNodeRecorder::Record(const Model& model) {
    const std::vector<double> values = reader_.Values(model);
    const double time = model.Time();
    // An empty minimum marks the first step, whose values start all three rows.
    bool grew = minimum_.empty();
    if (minimum_.empty()) {
        for (const double value : values) {
            minimum_.push_back({value, time});
            maximum_.push_back({value, time});
            absolute_.push_back({std::abs(value), time});
        }
    } else {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double value = values[i];
            if (value < minimum_[i].value) {
                minimum_[i] = {value, time};
                grew = true;
            } else if (value > maximum_[i].value) {
                maximum_[i] = {value, time};
                grew = true;
            }
            // Needs no grew of its own: a larger absolute value also passes the minimum or the
            // maximum. With extremes -2 and 3, a value of -4 raises the absolute from 3 to 4 and
            // is below -2 too.
            if (std::abs(value) > absolute_[i].value) absolute_[i] = {std::abs(value), time};
        }
    }
    if (grew && settings_.close_on_write) file_.Replace(Lines());
}

std::vector<std::vector<double>> EnvelopeNodeRecorder::Lines() const {
    std::vector<std::vector<double>> lines;
    for (const auto* row : {&minimum_, &maximum_, &absolute_}) {
        std::vector<double> line;
        for (const Extreme& extreme : *row) {
            if (settings_.with_time) line.push_back(extreme.time);
            line.push_back(extreme.value);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void EnvelopeNodeRecorder::Close() {
    if (closed_) return;
    // Set before writing, so if Replace throws, the destructor's call does not write again.
    closed_ = true;
    if (!minimum_.empty()) file_.Replace(Lines());
}

}  // namespace fem
