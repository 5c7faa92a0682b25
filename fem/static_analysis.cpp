// One analyze call, step by step: the constraint handler's equations, the first factorisation with
// its stability check, then per step the integrator's prediction, the algorithm's iterations, commit.
#include "fem/static_analysis.h"

#include <cstdint>
#include <memory>
#include <string>

#include "fem/applied_loads.h"
#include "fem/constrained_system.h"
#include "fem/convergence_test.h"
#include "fem/number_output.h"
#include "fem/plain_system.h"
#include "fem/solution_algorithm.h"

namespace fem {

namespace {

std::unique_ptr<EquationSystem> MakeSystem(const Model& model, const ConstraintSettings& settings, std::ostream& messages) {
    const bool eliminates = settings.handler == ConstraintHandler::Plain || settings.handler == ConstraintHandler::Transformation;
    if (eliminates && model.EqualDofs().empty()) return std::make_unique<PlainSystem>(model, messages);
    return std::make_unique<ConstrainedSystem>(model, settings, &messages);
}

TrialState CommittedState(const Model& model) {
    TrialState state;
    state.displacements.resize(static_cast<Eigen::Index>(model.Nodes().size() * kDofsPerNode));
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
        state.displacements.segment<kDofsPerNode>(static_cast<Eigen::Index>(n * kDofsPerNode)) = model.Nodes()[n].displacement;
    }
    state.time = model.Time();
    return state;
}

void Commit(Model& model, const TrialState& state) {
    const Eigen::VectorXd reactions = InternalForces(model, state.displacements) - TargetsAt(model, state.time).forces;
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
        const auto at = static_cast<Eigen::Index>(n * kDofsPerNode);
        model.Nodes()[n].displacement = state.displacements.segment<kDofsPerNode>(at);
        model.Nodes()[n].reaction = reactions.segment<kDofsPerNode>(at);
    }
    model.SetTime(state.time);
}

}  // namespace

int RunStaticAnalysis(Model& model, const AnalysisOptions& options, int steps, std::ostream& messages,
                      const std::function<void()>& on_converged_step, TestHistory* history, AnalysisMemory* memory) {
    AnalysisMemory local_memory;
    AnalysisMemory& kept = memory != nullptr ? *memory : local_memory;

    // 1. The constraint handler's equations: free DOFs, or every DOF with penalty or multiplier terms.
    const std::unique_ptr<EquationSystem> system = MakeSystem(model, options.constraint_settings, messages);

    // 2. Assemble the tangent and factorise it; a loose DOF stops here.
    TrialState start = CommittedState(model);
    system->SetTime(start.time, start);
    StaticIntegrator integrator(model, *system, options, kept.integrator, start, messages);
    if (!integrator.FormTangent(TangentChoice::Current)) return kAnalysisUnstable;

    // 3. Each step: predict, iterate to equilibrium, commit, record.
    ConvergenceMonitor monitor(*options.test, messages);
    for (std::int64_t step = 1; step <= steps; ++step) {  // 64 bits: no overflow at INT_MAX
        const TrialState converged = integrator.State();
        std::string failure;
        StepResult result;
        if (integrator.NewStep(failure)) {
            result = SolveStep(*options.algorithm, options.algorithm_settings, integrator, monitor);
        } else {
            result.failure = failure;
        }
        if (history != nullptr) history->norms = monitor.Norms();
        if (!result.converged) {
            messages << "analyze: load step " << step << " of " << steps << " (time "
                     << FormatNumber(integrator.State().time) << ") did not converge: " << result.failure << "\n";
            integrator.Revert(converged);
            return kAnalysisNotConverged;
        }
        Commit(model, integrator.State());
        on_converged_step();
    }
    return kAnalysisSucceeded;
}

}  // namespace fem
