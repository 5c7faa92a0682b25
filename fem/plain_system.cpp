// Free DOFs only: imposed values are set directly, the unbalance is read off the free DOFs.
#include "fem/plain_system.h"

#include <array>

#include "fem/applied_loads.h"
#include "fem/number_output.h"

namespace fem {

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

namespace {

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

}  // namespace

PlainSystem::PlainSystem(const Model& model) : model_(model), numbering_(model), factor_(model, numbering_) {}

bool PlainSystem::Factorise(std::ostream& messages) {
    const std::vector<LooseEquation> loose = factor_.Factorise(model_);
    if (loose.empty()) return true;
    ReportLoose(model_, numbering_, loose, messages);
    return false;
}

void PlainSystem::SetTime(double time, TrialState& state) const {
    state.time = time;
    for (const auto& [index, value] : TargetsAt(model_, time).imposed) state.displacements(static_cast<Eigen::Index>(index)) = value;
}

Eigen::VectorXd PlainSystem::Unbalance(const TrialState& state) const {
    const Eigen::VectorXd all = TargetsAt(model_, state.time).forces - InternalForces(model_, state.displacements);
    Eigen::VectorXd free(static_cast<Eigen::Index>(numbering_.Count()));
    for (std::size_t e = 0; e < numbering_.Count(); ++e) {
        const DofRef owner = numbering_.Owner(static_cast<int>(e));
        free(static_cast<Eigen::Index>(e)) = all(static_cast<Eigen::Index>(owner.node * kDofsPerNode) + owner.dof);
    }
    return free;
}

void PlainSystem::Apply(const Eigen::VectorXd& increment, TrialState& state) const {
    for (std::size_t e = 0; e < numbering_.Count(); ++e) {
        const DofRef owner = numbering_.Owner(static_cast<int>(e));
        state.displacements(static_cast<Eigen::Index>(owner.node * kDofsPerNode) + owner.dof) += increment(static_cast<Eigen::Index>(e));
    }
}

}  // namespace fem
