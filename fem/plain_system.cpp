// Free DOFs only: imposed values are set directly, the unbalance is read off the free DOFs.
#include "fem/plain_system.h"

#include <array>

#include "fem/applied_loads.h"
#include "fem/number_output.h"

namespace fem {

// Reduces the model to the equations of its free DOFs and carries values between these and the
// full displacement vector, which has kDofsPerNode entries per node. Construction finds the
// resting parts first, since the numbering leaves their nodes out and the factorisation is built
// on that numbering. SetTime then writes the prescribed entries and the time, Unbalance gathers
// the residual at that time into equation order, and Apply adds an increment back to the same
// entries. The functions before the class put failures into words, turning equation numbers back
// into nodes and DOFs.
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

// Names at most six equations and counts the others: nine loose ones give six lines and "and 3
// more".
void ReportLoose(const Model& model, const DofNumbering& numbering, const std::vector<LooseEquation>& loose,
                 std::ostream& messages) {
    constexpr std::size_t kNamed = 6;
    messages << "analyze: the structure is unstable: part of it can move freely, because it is not connected to "
                "any fixed (supported) node, or a node can move in a direction in which nothing gives it "
                "stiffness. Loose:";
    for (std::size_t i = 0; i < loose.size() && i < kNamed; ++i) {
        const DofRef owner = numbering.Owner(loose[i].equation);
        // Only a ratio of exactly zero gets the remark about missing stiffness; other loose DOFs
        // are listed without a cause.
        messages << "\n  " << NodeWords(model.Nodes()[owner.node]) << ", " << DofWords(owner.dof)
                 << (loose[i].pivot_ratio == 0.0 ? ": no element gives it any stiffness" : "");
    }
    if (loose.size() > kNamed) messages << "\n  and " << loose.size() - kNamed << " more";
    messages << "\nAdd supports or connect that part to the supported structure. Nothing was computed.\n";
}

std::string ElementWords(const Model& model, std::size_t element) {
    const Element& e = *model.Elements()[element];
    std::string words = "element " + std::to_string(e.Tag()) + " (" + e.TypeName() + ", nodes";
    // An element holds node indices; the message needs the tags the user gave.
    for (const std::size_t node : e.Nodes()) {
        words += ' ';
        words += std::to_string(model.Nodes()[node].tag);
    }
    return words + ")";
}

// Which fields of the result are read depends on the fault: Loose uses the whole list, the other
// two its first entry or the element indices.
void ReportFault(const Model& model, const DofNumbering& numbering, const FactorisationResult& result,
                 std::ostream& messages) {
    switch (result.fault) {
        case StiffnessFault::None: return;
        case StiffnessFault::Loose: ReportLoose(model, numbering, result.loose, messages); return;
        case StiffnessFault::NotFinite:
            messages << "analyze: the stiffness matrix is not a finite number";
            // An element index past the end means that no single element is to blame. The first
            // entry of loose then names the place, so that list must not be empty.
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
        // Needs the first loose entry for the place and both element indices for the stiff and the
        // soft partner.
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

}  // namespace

void ReportResting(const RestingParts& resting, std::ostream& messages) {
    if (resting.parts == 0) return;
    // Picks the noun by count, so 1 and 3 give "1 element" and "3 elements", and 0 takes the
    // plural.
    const auto plural = [](std::size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    messages << "analyze: " << plural(resting.parts, "part", "parts") << " of the model ("
             << plural(resting.elements, "element", "elements") << ", " << plural(resting.nodes, "node", "nodes")
             << (resting.parts == 1 ? ") carries no load and no imposed displacement, so it stays at rest: its displacements are 0.\n"
                                    : ") carry no load and no imposed displacement, so they stay at rest: their displacements are 0.\n");
}

PlainSystem::PlainSystem(const Model& model, std::ostream& messages)
    : model_(model), resting_(FindRestingParts(model)), numbering_(model, resting_.node_at_rest), factor_(model, numbering_) {
    ReportResting(resting_, messages);
}

// On success nothing is written to messages; on failure the fault is reported before false is
// returned.
bool PlainSystem::Factorise(std::ostream& messages) {
    const FactorisationResult result = factor_.Factorise(model_);
    if (result.Succeeded()) return true;
    ReportFault(model_, numbering_, result, messages);
    return false;
}

// Free DOFs of the other parts keep their values, so a solution can go on from the state it had.
void PlainSystem::SetTime(double time, TrialState& state) const {
    state.time = time;
    // Resting nodes have no equations, so Apply never reaches them and their zeros have to be set
    // here. With six DOFs per node, node 2 fills entries 12 to 17.
    for (std::size_t n = 0; n < resting_.node_at_rest.size(); ++n) {
        if (resting_.node_at_rest[n]) state.displacements.segment<kDofsPerNode>(static_cast<Eigen::Index>(n * kDofsPerNode)).setZero();
    }
    // Comes after the zeros, so an imposed value is what remains wherever both write.
    for (const auto& [index, value] : TargetsAt(model_, time).imposed) state.displacements(static_cast<Eigen::Index>(index)) = value;
}

Eigen::VectorXd PlainSystem::Unbalance(const TrialState& state) const {
    // Applied minus internal forces over all DOFs, at the state's own time, so SetTime has to come
    // first for a new step.
    const Eigen::VectorXd all = TargetsAt(model_, state.time).forces - InternalForces(model_, state.displacements);
    Eigen::VectorXd free(static_cast<Eigen::Index>(numbering_.Count()));
    for (std::size_t e = 0; e < numbering_.Count(); ++e) {
        const DofRef owner = numbering_.Owner(static_cast<int>(e));
        // Picks the entry of the equation's owner: node 3, DOF 1 is entry 3 * 6 + 1 = 19. Entries
        // of DOFs without an equation are dropped, so what supports carry does not count as
        // unbalance.
        free(static_cast<Eigen::Index>(e)) = all(static_cast<Eigen::Index>(owner.node * kDofsPerNode) + owner.dof);
    }
    return free;
}

// The reverse of the gathering in Unbalance, with the same owner for each equation. The increment
// is added, not assigned, so repeated calls accumulate, and it needs one entry per equation.
void PlainSystem::Apply(const Eigen::VectorXd& increment, TrialState& state) const {
    for (std::size_t e = 0; e < numbering_.Count(); ++e) {
        const DofRef owner = numbering_.Owner(static_cast<int>(e));
        state.displacements(static_cast<Eigen::Index>(owner.node * kDofsPerNode) + owner.dof) += increment(static_cast<Eigen::Index>(e));
    }
}

}  // namespace fem
