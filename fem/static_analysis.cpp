// One analyze call, step by step: number, assemble, factorise and check, then Newton per load step.
#include "fem/static_analysis.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "fem/dof_numbering.h"
#include "fem/model_parts.h"
#include "fem/number_output.h"
#include "fem/stiffness_matrix.h"

namespace fem {

std::string TestName(TestKind kind) {
    switch (kind) {
        case TestKind::EnergyIncr: return "EnergyIncr";
        case TestKind::NormDispIncr: return "NormDispIncr";
        case TestKind::NormUnbalance: return "NormUnbalance";
    }
    return "?";
}

namespace {

std::string DofWords(int dof) {
    static const std::array<const char*, kDofsPerNode> words{
        "DOF 1 (ux, displacement along X)", "DOF 2 (uy, displacement along Y)", "DOF 3 (uz, displacement along Z)",
        "DOF 4 (rx, rotation about X)",     "DOF 5 (ry, rotation about Y)",     "DOF 6 (rz, rotation about Z)"};
    return words[static_cast<std::size_t>(dof)];
}

std::string NodeWords(const Node& node) {
    return "node " + std::to_string(node.tag) + " at (" + FormatNumber(node.coordinates.x()) + ", " +
           FormatNumber(node.coordinates.y()) + ", " + FormatNumber(node.coordinates.z()) + ")";
}

void ReportLoose(const Model& model, const DofNumbering& numbering, const std::vector<LooseEquation>& loose,
                 std::ostream& messages) {
    constexpr std::size_t kNamed = 6;
    messages << "analyze: the structure is unstable: part of it can move freely, because it is not connected to "
                "any fixed (supported) node, or a node can move in a direction in which nothing gives it "
                "stiffness. Loose:";
    for (std::size_t i = 0; i < loose.size() && i < kNamed; ++i) {
        const DofRef owner = numbering.Owner(loose[i].equation);
        messages << "\n  " << NodeWords(model.Nodes()[owner.node]) << ", " << DofWords(owner.dof)
                 << (loose[i].pivot_ratio == 0.0 ? ": no element gives it any stiffness" : "");
    }
    if (loose.size() > kNamed) messages << "\n  and " << loose.size() - kNamed << " more";
    messages << "\nAdd supports or connect that part to the supported structure. Nothing was computed.\n";
}

std::string ElementWords(const Model& model, std::size_t element) {
    const Element& e = *model.Elements()[element];
    std::string words = "element " + std::to_string(e.Tag()) + " (" + e.TypeName() + ", nodes";
    for (const std::size_t node : e.Nodes()) words += " " + std::to_string(model.Nodes()[node].tag);
    return words + ")";
}

void ReportFault(const Model& model, const DofNumbering& numbering, const FactorisationResult& result,
                 std::ostream& messages) {
    switch (result.fault) {
        case StiffnessFault::None: return;
        case StiffnessFault::Loose: ReportLoose(model, numbering, result.loose, messages); return;
        case StiffnessFault::NotFinite:
            messages << "analyze: the stiffness matrix is not a finite number";
            if (result.element < model.Elements().size()) {
                messages << " in " << ElementWords(model, result.element)
                         << ": its material or section values are too large (or not numbers) for the arithmetic";
            } else {
                const DofRef owner = numbering.Owner(result.loose.front().equation);
                messages << " at " << NodeWords(model.Nodes()[owner.node]) << ", " << DofWords(owner.dof)
                         << ": the stiffnesses of its elements add up beyond the largest number the arithmetic holds";
            }
            messages << ". Use values of a sensible size. Nothing was computed.\n";
            return;
        case StiffnessFault::IllConditioned: {
            const DofRef owner = numbering.Owner(result.loose.front().equation);
            const double kept = result.loose.front().pivot_ratio;
            messages << "analyze: the stiffness matrix is too ill-conditioned to solve accurately: at "
                     << NodeWords(model.Nodes()[owner.node]) << ", " << DofWords(owner.dof) << " the elimination kept "
                     << (kept > 0.0 ? "only " + FormatNumber(kept) + " of" : std::string("nothing of"))
                     << " the diagonal stiffness, so round-off would spoil the result, because "
                     << ElementWords(model, result.element) << " is " << FormatNumber(result.contrast) << " times as stiff as "
                     << ElementWords(model, result.soft_element)
                     << " in the same connected part. Bring their stiffnesses closer together. Nothing was computed.\n";
            return;
        }
    }
}

void ReportResting(const RestingParts& resting, std::ostream& messages) {
    if (resting.parts == 0) return;
    const auto plural = [](std::size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    messages << "analyze: " << plural(resting.parts, "part", "parts") << " of the model ("
             << plural(resting.elements, "element", "elements") << ", " << plural(resting.nodes, "node", "nodes")
             << (resting.parts == 1 ? ") carries" : ") carry")
             << " no load and no imposed displacement, so it stays at rest: its displacements are 0.\n";
}

// Sum over the patterns of their loads and imposed values at the given pseudo-time.
struct StepTargets {
    Eigen::VectorXd forces;            // every DOF of every node
    std::vector<std::pair<std::size_t, double>> imposed;  // DOF index, value
};

StepTargets TargetsAt(const Model& model, double time) {
    StepTargets targets{Eigen::VectorXd::Zero(static_cast<Eigen::Index>(model.Nodes().size() * kDofsPerNode)), {}};
    std::vector<double> imposed_sum(model.Nodes().size() * kDofsPerNode, 0.0);
    std::vector<bool> is_imposed(imposed_sum.size(), false);
    for (const LoadPattern& pattern : model.Patterns()) {
        for (const NodalLoad& load : pattern.loads) {
            targets.forces.segment<kDofsPerNode>(static_cast<Eigen::Index>(load.node * kDofsPerNode)) +=
                pattern.FactorOf(load.constant, time) * load.forces;
        }
        for (const ImposedDisplacement& imposed : pattern.imposed) {
            const std::size_t index = imposed.node * kDofsPerNode + static_cast<std::size_t>(imposed.dof);
            imposed_sum[index] += pattern.FactorOf(imposed.constant, time) * imposed.value;
            is_imposed[index] = true;
        }
    }
    for (std::size_t i = 0; i < is_imposed.size(); ++i) {
        if (is_imposed[i]) targets.imposed.emplace_back(i, imposed_sum[i]);
    }
    return targets;
}

Eigen::VectorXd InternalForces(const Model& model, const Eigen::VectorXd& displacements) {
    Eigen::VectorXd forces = Eigen::VectorXd::Zero(displacements.size());
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        Eigen::VectorXd local(static_cast<Eigen::Index>(nodes.size() * kDofsPerNode));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            local.segment<kDofsPerNode>(static_cast<Eigen::Index>(i * kDofsPerNode)) =
                displacements.segment<kDofsPerNode>(static_cast<Eigen::Index>(nodes[i] * kDofsPerNode));
        }
        const Eigen::VectorXd element_forces = element->ResistingForce(local);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            forces.segment<kDofsPerNode>(static_cast<Eigen::Index>(nodes[i] * kDofsPerNode)) +=
                element_forces.segment<kDofsPerNode>(static_cast<Eigen::Index>(i * kDofsPerNode));
        }
    }
    return forces;
}

Eigen::VectorXd FreePart(const DofNumbering& numbering, const Eigen::VectorXd& all) {
    Eigen::VectorXd free(static_cast<Eigen::Index>(numbering.Count()));
    for (std::size_t e = 0; e < numbering.Count(); ++e) {
        const DofRef owner = numbering.Owner(static_cast<int>(e));
        free(static_cast<Eigen::Index>(e)) = all(static_cast<Eigen::Index>(owner.node * kDofsPerNode) + owner.dof);
    }
    return free;
}

bool AllElementsHaveConstantTangent(const Model& model) {
    for (const auto& element : model.Elements()) {
        if (!element->HasConstantTangent()) return false;
    }
    return true;
}

// Newton iterations for one load step, starting from `displacements`. Returns whether the test passed.
class StepSolver {
public:
    StepSolver(const Model& model, const DofNumbering& numbering, FactorisedStiffness& factor,
               const AnalysisOptions& options, std::ostream& messages)
        : model_(model), numbering_(numbering), factor_(factor), options_(options), messages_(messages) {}

    // The test values of every iteration of the steps that follow go here when given.
    void KeepHistory(TestHistory* history) { history_ = history; }

    bool Solve(Eigen::VectorXd& displacements, const Eigen::VectorXd& external) {
        const Algorithm algorithm = *options_.algorithm;
        const ConvergenceTest& test = *options_.test;
        const bool reform = algorithm == Algorithm::Newton && !AllElementsHaveConstantTangent(model_);
        const int iterations = algorithm == Algorithm::Linear ? 1 : test.max_iterations;
        last_value_ = 0.0;
        failure_.clear();
        if (history_ != nullptr) history_->norms.clear();
        for (std::int64_t iteration = 1; iteration <= iterations; ++iteration) {  // 64 bits: no overflow at INT_MAX
            if (reform && iteration > 1 && !Reform()) {
                failure_ = "the tangent stiffness lost its stability during the step";
                return false;
            }
            const Eigen::VectorXd unbalance = FreePart(numbering_, external - InternalForces(model_, displacements));
            const Eigen::VectorXd increment = factor_.Solve(unbalance);
            if (!increment.allFinite()) {
                failure_ = "the solution is not a finite number; the stiffness or load values are out of range";
                return false;
            }
            for (std::size_t e = 0; e < numbering_.Count(); ++e) {
                const DofRef owner = numbering_.Owner(static_cast<int>(e));
                displacements(static_cast<Eigen::Index>(owner.node * kDofsPerNode) + owner.dof) +=
                    increment(static_cast<Eigen::Index>(e));
            }
            if (algorithm == Algorithm::Linear) return true;
            last_value_ = TestValue(test.kind, increment, unbalance, displacements, external);
            if (history_ != nullptr) history_->norms.push_back(last_value_);
            if (test.print_flag > 0) {
                messages_ << "  " << TestName(test.kind) << " iteration " << iteration << ": " << FormatNumber(last_value_)
                          << " (tolerance " << FormatNumber(test.tolerance) << ")\n";
            }
            if (last_value_ <= test.tolerance) return true;
        }
        const ConvergenceTest& used = *options_.test;
        failure_ = "the " + TestName(used.kind) + " test stayed above its tolerance " + FormatNumber(used.tolerance) +
                   " for " + std::to_string(used.max_iterations) + " iterations (last value " +
                   FormatNumber(last_value_) + ")";
        return false;
    }

    // Why the last Solve failed, in words.
    const std::string& Failure() const { return failure_; }

private:
    double TestValue(TestKind kind, const Eigen::VectorXd& increment, const Eigen::VectorXd& unbalance,
                     const Eigen::VectorXd& displacements, const Eigen::VectorXd& external) const {
        switch (kind) {
            case TestKind::EnergyIncr: return 0.5 * std::abs(increment.dot(unbalance));
            case TestKind::NormDispIncr: return increment.norm();
            case TestKind::NormUnbalance:
                return FreePart(numbering_, external - InternalForces(model_, displacements)).norm();
        }
        return 0.0;
    }

    bool Reform() { return factor_.Factorise(model_).Succeeded(); }

    const Model& model_;
    const DofNumbering& numbering_;
    FactorisedStiffness& factor_;
    const AnalysisOptions& options_;
    std::ostream& messages_;
    double last_value_ = 0.0;
    std::string failure_;
    TestHistory* history_ = nullptr;
};

Eigen::VectorXd CommittedDisplacements(const Model& model) {
    Eigen::VectorXd u(static_cast<Eigen::Index>(model.Nodes().size() * kDofsPerNode));
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
        u.segment<kDofsPerNode>(static_cast<Eigen::Index>(n * kDofsPerNode)) = model.Nodes()[n].displacement;
    }
    return u;
}

void Commit(Model& model, const Eigen::VectorXd& displacements, const Eigen::VectorXd& external, double time) {
    const Eigen::VectorXd reactions = InternalForces(model, displacements) - external;
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
        const auto at = static_cast<Eigen::Index>(n * kDofsPerNode);
        model.Nodes()[n].displacement = displacements.segment<kDofsPerNode>(at);
        model.Nodes()[n].reaction = reactions.segment<kDofsPerNode>(at);
    }
    model.SetTime(time);
}

}  // namespace

int RunStaticAnalysis(Model& model, const AnalysisOptions& options, int steps, std::ostream& messages,
                      const std::function<void()>& on_converged_step, TestHistory* history) {
    // 1. Connected parts that nothing loads stay at rest and are left out of the system.
    const RestingParts resting = FindRestingParts(model);
    ReportResting(resting, messages);

    // 2. Number the free DOFs; fixed, imposed and resting ones carry no equation.
    const DofNumbering numbering(model, resting.node_at_rest);

    // 3. Assemble the stiffness of the free DOFs and factorise it; a loose part or a stiffness that
    //    cannot be solved stops here.
    FactorisedStiffness factor(model, numbering);
    const FactorisationResult factorised = factor.Factorise(model);
    if (!factorised.Succeeded()) {
        ReportFault(model, numbering, factorised, messages);
        return kAnalysisUnstable;
    }

    // 4. Each load step: advance the pseudo-time, impose displacements, iterate to equilibrium, commit, record.
    StepSolver solver(model, numbering, factor, options, messages);
    solver.KeepHistory(history);
    const double increment = *options.load_increment;
    for (std::int64_t step = 1; step <= steps; ++step) {  // 64 bits: no overflow at INT_MAX
        const double time = model.Time() + increment;
        const StepTargets targets = TargetsAt(model, time);
        Eigen::VectorXd displacements = CommittedDisplacements(model);
        for (std::size_t n = 0; n < resting.node_at_rest.size(); ++n) {
            if (resting.node_at_rest[n]) displacements.segment<kDofsPerNode>(static_cast<Eigen::Index>(n * kDofsPerNode)).setZero();
        }
        for (const auto& [index, value] : targets.imposed) displacements(static_cast<Eigen::Index>(index)) = value;

        if (!solver.Solve(displacements, targets.forces)) {
            messages << "analyze: load step " << step << " of " << steps << " (time " << FormatNumber(time)
                     << ") did not converge: " << solver.Failure() << "\n";
            return kAnalysisNotConverged;
        }
        Commit(model, displacements, targets.forces, time);
        on_converged_step();
    }
    return kAnalysisSucceeded;
}

}  // namespace fem
