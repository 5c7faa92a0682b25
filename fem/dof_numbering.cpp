// Plain numbering in node order; the factorisation chooses its own fill-reducing order anyway.
#include "fem/dof_numbering.h"

namespace fem {

DofNumbering::DofNumbering(const Model& model, const std::vector<bool>& node_at_rest)
    : equations_(model.Nodes().size() * kDofsPerNode, 0) {
    // node_at_rest may be empty or shorter than the node table; a node beyond its end counts as
    // moving.
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
        const bool at_rest = n < node_at_rest.size() && node_at_rest[n];
        for (int d = 0; d < kDofsPerNode; ++d) {
            if (at_rest || model.Nodes()[n].fixed[static_cast<std::size_t>(d)]) equations_[n * kDofsPerNode + static_cast<std::size_t>(d)] = kConstrained;
        }
    }
    for (const LoadPattern& pattern : model.Patterns()) {
        for (const ImposedDisplacement& imposed : pattern.imposed) {
            equations_[imposed.node * kDofsPerNode + static_cast<std::size_t>(imposed.dof)] = kConstrained;
        }
    }
    // Runs only after every constrained DOF is marked, so the numbers have no gaps. The size of
    // owners_ before the append is the new number, which keeps equations_ and owners_ inverse to
    // each other. With 6 DOFs per node, i = 14 is node 2, DOF 2.
    for (std::size_t i = 0; i < equations_.size(); ++i) {
        if (equations_[i] == kConstrained) continue;
        equations_[i] = static_cast<int>(owners_.size());
        owners_.push_back({i / kDofsPerNode, static_cast<int>(i % kDofsPerNode)});
    }
}

}  // namespace fem
