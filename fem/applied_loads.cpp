// Pattern sums and element force assembly over the whole node table.
#include "fem/applied_loads.h"

namespace fem {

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

namespace {

// Every element linear and every displacement zero: each element's force is K times a vector of
// zeros, summed from +0, hence +0 in every entry whatever the order of the sum, as long as K is
// finite (a non-finite K would give NaN). Congruent elements share their stiffness, so each shared
// matrix is checked once.
bool ForcesAreZero(const Model& model, const Eigen::VectorXd& displacements) {
    if (!(displacements.array() == 0.0).all()) return false;
    const double* checked = nullptr;
    for (const auto& element : model.Elements()) {
        if (!element->HasConstantTangent()) return false;
        const Eigen::Ref<const Eigen::MatrixXd> stiffness = element->TangentStiffness();
        if (stiffness.data() == checked) continue;
        if (!stiffness.allFinite()) return false;
        checked = stiffness.data();
    }
    return true;
}

}  // namespace

Eigen::VectorXd InternalForces(const Model& model, const Eigen::VectorXd& displacements) {
    // The first unbalance of an analysis from rest needs no pass over the elements.
    if (ForcesAreZero(model, displacements)) return Eigen::VectorXd::Zero(displacements.size());
    // Linear elements' forces are a function of the displacements alone: the same displacements (by
    // value; a zero's sign changes no force) give the forces computed last, to the bit.
    Model::ForcesMemo& memo = model.InternalForcesMemo();
    const bool linear = AllElementsHaveConstantTangent(model);
    if (linear && memo.elements == model.Elements().size() && memo.displacements.size() == displacements.size() &&
        memo.displacements == displacements) {
        return memo.forces;
    }
    Eigen::VectorXd forces = Eigen::VectorXd::Zero(displacements.size());
    Eigen::VectorXd local;  // one buffer for every element's displacements
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        local.resize(static_cast<Eigen::Index>(nodes.size() * kDofsPerNode));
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
    if (linear) memo = {model.Elements().size(), displacements, forces};
    return forces;
}

bool AllElementsHaveConstantTangent(const Model& model) {
    for (const auto& element : model.Elements()) {
        if (!element->HasConstantTangent()) return false;
    }
    return true;
}

}  // namespace fem
