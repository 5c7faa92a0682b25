// Union-find over the elements' and ties' nodes, then one pass over the loads per part.
#include "fem/model_parts.h"

#include <algorithm>
#include <numeric>

namespace fem {

namespace {

// Groups the nodes into connected parts and finds those that have a free DOF but no nonzero load
// or imposed displacement. ConnectedParts labels each node with the root of its set, and
// FindRestingParts uses that root as the index of its per-part flags. The flags must be complete
// before nodes are judged, since any node of a part can set them.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }

    std::size_t Root(std::size_t item) {
        while (parent_[item] != item) {
            parent_[item] = parent_[parent_[item]];  // halve the path on the way up
            item = parent_[item];
        }
        return item;
    }

    void Join(std::size_t a, std::size_t b) {
        a = Root(a);
        b = Root(b);
        // The lower index becomes the root, so a part is labelled by its lowest node whatever the
        // joining order: joining 5 with 3, then 3 with 1, leaves all three at root 1.
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> parent_;
};

}  // namespace

std::vector<std::size_t> ConnectedParts(const Model& model) {
    DisjointSets sets(model.Nodes().size());
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i) sets.Join(nodes[0], nodes[i]);
    }
    for (const EqualDof& tie : model.EqualDofs()) sets.Join(tie.retained, tie.constrained);
    std::vector<std::size_t> part(model.Nodes().size());
    for (std::size_t n = 0; n < part.size(); ++n) part[n] = sets.Root(n);
    return part;
}

RestingParts FindRestingParts(const Model& model) {
    const std::vector<std::size_t> part = ConnectedParts(model);
    const std::size_t node_count = model.Nodes().size();
    std::vector<bool> loaded(node_count, false);    // by part root
    std::vector<bool> has_free(node_count, false);  // by part root
    for (const LoadPattern& pattern : model.Patterns()) {
        for (const NodalLoad& load : pattern.loads) {
            // Zero tolerance: even a tiny force counts, and the pattern's factor is not
            // considered.
            if (!load.forces.isZero(0.0)) loaded[part[load.node]] = true;
        }
        for (const ImposedDisplacement& imposed : pattern.imposed) {
            if (imposed.value != 0.0) loaded[part[imposed.node]] = true;
        }
    }
    std::vector<bool> imposed_dof(node_count * kDofsPerNode, false);
    for (const LoadPattern& pattern : model.Patterns()) {
        for (const ImposedDisplacement& imposed : pattern.imposed) imposed_dof[imposed.node * kDofsPerNode + static_cast<std::size_t>(imposed.dof)] = true;
    }
    for (std::size_t n = 0; n < node_count; ++n) {
        for (std::size_t d = 0; d < kDofsPerNode; ++d) {
            // A DOF with an imposed displacement is not free, even when the imposed value is zero.
            if (!model.Nodes()[n].fixed[d] && !imposed_dof[n * kDofsPerNode + d]) has_free[part[n]] = true;
        }
    }

    RestingParts resting;
    resting.node_at_rest.assign(node_count, false);
    for (std::size_t n = 0; n < node_count; ++n) {
        const std::size_t root = part[n];
        if (loaded[root] || !has_free[root]) continue;
        resting.node_at_rest[n] = true;
        ++resting.nodes;
        // Exactly one node of a part is its root, so each part is counted once.
        if (root == n) ++resting.parts;
    }
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        // An element's nodes all lie in one part, so the first answers for the whole element.
        if (!nodes.empty() && resting.node_at_rest[nodes.front()]) ++resting.elements;
    }
    return resting;
}

}  // namespace fem
