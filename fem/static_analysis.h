// Static analysis: the steps of "analyze".
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "fem/analysis_options.h"
#include "fem/model.h"
#include "fem/static_integrator.h"

namespace fem {

// analyze's results, as the solver language has them: 0 on success, negative on failure.
inline constexpr int kAnalysisSucceeded = 0;
inline constexpr int kAnalysisUnstable = -2;
inline constexpr int kAnalysisNotConverged = -3;

// What one analyze leaves for the next.
struct AnalysisMemory {
    IntegratorMemory integrator;
};

// The convergence test's values over the iterations of the last step ("testIter", "testNorm").
struct TestHistory {
    std::vector<double> norms;
    int Iterations() const { return static_cast<int>(norms.size()); }
};

// Runs `steps` load steps. After each converged step the model holds the new state and
// on_converged_step runs (the recorders). A failed step leaves the last converged state in place,
// explains itself on messages and ends the run with a negative result.
int RunStaticAnalysis(Model& model, const AnalysisOptions& options, int steps, std::ostream& messages,
                      const std::function<void()>& on_converged_step, TestHistory* history = nullptr,
                      AnalysisMemory* memory = nullptr);

}  // namespace fem
