// "recorder Element ... forces": each chosen element's resisting forces per converged step.
#pragma once

#include <string>
#include <vector>

#include "fem/model.h"
#include "fem/recorder.h"

namespace fem {

struct ElementRecorderSettings {
    RecorderFileSettings file;
    bool with_time = false;
    std::vector<int> elements;  // element tags
};

// A line: the time when asked, then for each element its nodal forces in global axes, node by node,
// six per node (a ShellMITC4 gives 24), as OpenSees's "forces" response.
class ElementRecorder final : public Recorder {
public:
    // Throws when the file cannot be created.
    explicit ElementRecorder(ElementRecorderSettings settings);

    const RecorderFile& File() const override { return file_; }
    void Record(const Model& model) override;

private:
    ElementRecorderSettings settings_;
    RecorderFile file_;
};

}  // namespace fem
