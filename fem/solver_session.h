// Everything one interpreter's solver commands share: the model, recorders and analysis choices.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "fem/analysis_options.h"
#include "fem/model.h"
#include "fem/node_recorder.h"

namespace fem {

struct SolverSession {
    explicit SolverSession(std::ostream& message_stream) : messages(message_stream) {}

    // "wipe": a fresh model, no recorders, no analysis. Failures seen so far still count.
    void Wipe() {
        model_defined = false;
        model = Model();
        recorders.clear();
        analysis = AnalysisOptions();
        latest_pattern.reset();
        in_pattern_body = false;
        reported_reactions.clear();
    }

    std::ostream& messages;
    bool model_defined = false;
    Model model;
    std::vector<std::unique_ptr<NodeRecorder>> recorders;
    AnalysisOptions analysis;
    std::optional<int> latest_pattern;           // tag of the pattern defined last: where a plain load goes
    bool in_pattern_body = false;                // while a pattern's body runs
    // Reactions as "reactions" (or a reaction recorder) last computed them; nodeReaction reports these,
    // all zero before the first computation, as OpenSees does.
    std::vector<NodeVector> reported_reactions;
    bool analysis_failed = false;                // any analyze that returned a negative number
    std::optional<int> exit_code;                // set by the script's "exit"
};

}  // namespace fem
