// Everything one interpreter's solver commands share: the model, recorders and analysis choices.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "fem/analysis_options.h"
#include "fem/direct_command.h"
#include "fem/eigen_analysis.h"
#include "fem/message_log.h"
#include "fem/model.h"
#include "fem/recorder.h"
#include "fem/static_analysis.h"

namespace fem {

struct SolverSession {
    explicit SolverSession(std::ostream& message_stream) : log_buffer(message_stream), messages(&log_buffer) {}
    SolverSession(const SolverSession&) = delete;
    SolverSession& operator=(const SolverSession&) = delete;
    SolverSession(SolverSession&&) = delete;
    SolverSession& operator=(SolverSession&&) = delete;
    ~SolverSession() = default;

    // "wipe": a fresh model, no recorders, no analysis. Failures seen so far still count.
    void Wipe() {
        CloseRecorders();
        model_defined = false;
        model = Model();
        analysis = AnalysisOptions();
        analysis_memory = AnalysisMemory();
        modes = EigenModes();
        latest_pattern.reset();
        in_pattern_body = false;
        reported_reactions.clear();
    }

    // Every recorder writes the model's converged state; reaction recorders make the reactions current.
    void RecordAll() {
        for (const auto& [tag, recorder] : recorders) {
            recorder->Record(model);
            if (recorder->ComputesReactions()) TakeReactions();
        }
    }

    // What "reactions" does: nodeReaction reports the reactions of this moment from now on.
    void TakeReactions() {
        reported_reactions.clear();
        for (const Node& node : model.Nodes()) reported_reactions.push_back(node.reaction);
    }

    // Completes every file and ends the recorders, also when one of them fails.
    void CloseRecorders() {
        auto closing = std::move(recorders);
        recorders.clear();
        for (const auto& [tag, recorder] : closing) recorder->Close();
    }

    // Takes the recorder in under the next tag, which "recorder" returns, as OpenSees numbers its
    // recorders: from 0, on through wipe.
    int AddRecorder(std::unique_ptr<Recorder> recorder) {
        const int tag = next_recorder_tag++;
        recorders.emplace(tag, std::move(recorder));
        return tag;
    }

    MessageLogBuffer log_buffer;
    std::ostream messages;  // every message of the run: to the caller's stream, and to the log file
    bool model_defined = false;
    Model model;
    std::map<int, std::unique_ptr<Recorder>> recorders;  // by tag, in the order they were defined
    int next_recorder_tag = 0;
    AnalysisOptions analysis;
    AnalysisMemory analysis_memory;  // integrator state and the last step's test values
    EigenModes modes;                // of the last eigen
    std::optional<int> latest_pattern;           // tag of the pattern defined last: where a plain load goes
    bool in_pattern_body = false;                // while a pattern's body runs
    // Reactions as "reactions" (or a reaction recorder) last computed them; nodeReaction reports these,
    // all zero before the first computation, as OpenSees does.
    std::vector<NodeVector> reported_reactions;
    TestHistory last_test;                       // the convergence test's values in the last step
    bool analysis_failed = false;                // the last analyze returned a negative number
    std::optional<int> exit_code;                // set by the script's "exit"
    std::vector<DirectCommand> direct_commands;  // as registered; wipe keeps them
    bool tcl_library_read = false;               // see ReadTclLibrary
};

}  // namespace fem
