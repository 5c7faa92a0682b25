// Everything one interpreter's solver commands share: the model, recorders and analysis choices.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "fem/analysis_options.h"
#include "fem/eigen_analysis.h"
#include "fem/model.h"
#include "fem/node_recorder.h"
#include "fem/static_analysis.h"

namespace fem {

struct SolverSession {
    explicit SolverSession(std::ostream& message_stream) : messages(message_stream) {}

    // "wipe": a fresh model, no recorders, no analysis. Failures seen so far still count.
    void Wipe() {
        model_defined = false;
        model = Model();
        recorders.clear();
        analysis = AnalysisOptions();
        analysis_memory = AnalysisMemory();
        modes = EigenModes();
        current_pattern.reset();
    }

    std::ostream& messages;
    bool model_defined = false;
    Model model;
    std::vector<std::unique_ptr<NodeRecorder>> recorders;
    AnalysisOptions analysis;
    AnalysisMemory analysis_memory;  // integrator state and the last step's test values
    EigenModes modes;                // of the last eigen
    std::optional<std::size_t> current_pattern;  // set while a pattern's body runs
    bool analysis_failed = false;                // any analyze that returned a negative number
    std::optional<int> exit_code;                // set by the script's "exit"
};

}  // namespace fem
