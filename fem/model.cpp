// Tables of the model, with the tag checks every command relies on.
#include "fem/model.h"

#include <algorithm>

#include "fem/fem_error.h"

namespace fem {

// Keeps the model's tables and refuses duplicate or unknown tags with a FemError. Nodes and
// elements are stored in order of definition, with a map from tag to position beside each, and
// loads, ties and elements refer to nodes by that position. Patterns are instead searched by tag,
// since removing one shifts those after it. AppliedLoad and ElementForces store nothing: they work
// out their results from the tables at each call.
std::size_t Model::AddNode(int tag, const Eigen::Vector3d& coordinates) {
    if (node_index_.contains(tag)) throw FemError("node tag " + std::to_string(tag) + " is already used by another node");
    const std::size_t index = nodes_.size();
    Node node;
    node.tag = tag;
    node.coordinates = coordinates;
    nodes_.push_back(node);
    node_index_.emplace(tag, index);
    return index;
}

std::size_t Model::NodeIndex(int tag) const {
    const auto found = node_index_.find(tag);
    if (found == node_index_.end()) throw FemError("there is no node with tag " + std::to_string(tag));
    return found->second;
}

// Fixities accumulate: a false entry leaves a DOF that was fixed earlier as it is, so only Unfix
// releases one. The node index is not checked here.
void Model::Fix(std::size_t node, const std::array<bool, kDofsPerNode>& fixity) {
    for (std::size_t i = 0; i < fixity.size(); ++i) nodes_[node].fixed[i] = nodes_[node].fixed[i] || fixity[i];
}

// The DOF is 0-based, and both it and the node index must already be in range.
bool Model::Unfix(std::size_t node, int dof) {
    const auto d = static_cast<std::size_t>(dof);
    const bool was_fixed = nodes_[node].fixed[d];
    nodes_[node].fixed[d] = false;
    return was_fixed;
}

// Searches every element's nodes before touching the coordinates, so a refused move leaves the
// node where it was.
void Model::MoveNode(std::size_t node, const Eigen::Vector3d& coordinates) {
    for (const auto& element : elements_) {
        const auto element_nodes = element->Nodes();
        if (std::find(element_nodes.begin(), element_nodes.end(), node) == element_nodes.end()) continue;
        throw FemError("node " + std::to_string(nodes_[node].tag) + " already belongs to element " +
                       std::to_string(element->Tag()) +
                       ", which was formed with its old coordinates; move nodes before defining their elements");
    }
    nodes_[node].coordinates = coordinates;
}

void Model::AddMaterial(int tag, std::unique_ptr<NDMaterial> material) {
    if (materials_.contains(tag)) throw FemError("material tag " + std::to_string(tag) + " is already used");
    materials_.emplace(tag, std::move(material));
}

// The map owns the material through a pointer, so the reference stays valid as further materials
// are added.
const NDMaterial& Model::Material(int tag) const {
    const auto found = materials_.find(tag);
    if (found == materials_.end()) throw FemError("there is no nDMaterial with tag " + std::to_string(tag));
    return *found->second;
}

void Model::AddSection(int tag, std::unique_ptr<ShellSection> section) {
    if (sections_.contains(tag)) throw FemError("section tag " + std::to_string(tag) + " is already used");
    sections_.emplace(tag, std::move(section));
}

const ShellSection& Model::Section(int tag) const {
    const auto found = sections_.find(tag);
    if (found == sections_.end()) throw FemError("there is no section with tag " + std::to_string(tag));
    return *found->second;
}

void Model::AddElement(std::unique_ptr<Element> element) {
    // Read before the element is moved into the table, after which the pointer is empty.
    const int tag = element->Tag();
    if (element_index_.contains(tag)) {
        throw FemError("element tag " + std::to_string(tag) + " is already used by another element");
    }
    // The size before push_back is the position the element is about to take, so this entry has to
    // be made first.
    element_index_.emplace(tag, elements_.size());
    elements_.push_back(std::move(element));
}

const Element& Model::ElementByTag(int tag) const {
    const auto found = element_index_.find(tag);
    if (found == element_index_.end()) throw FemError("there is no element with tag " + std::to_string(tag));
    return *elements_[found->second];
}

void Model::AddTimeSeries(int tag, const TimeSeries& series) {
    if (time_series_.contains(tag)) throw FemError("time series tag " + std::to_string(tag) + " is already used");
    time_series_.emplace(tag, series);
}

const TimeSeries& Model::Series(int tag) const {
    const auto found = time_series_.find(tag);
    if (found == time_series_.end()) throw FemError("there is no time series with tag " + std::to_string(tag));
    return found->second;
}

// The returned index holds only until a pattern before it is removed; PatternIndex finds the
// position again from the tag.
std::size_t Model::AddPattern(int tag, const TimeSeries& series, double scale) {
    if (HasPattern(tag)) throw FemError("pattern tag " + std::to_string(tag) + " is already used");
    LoadPattern pattern;
    pattern.tag = tag;
    pattern.series = series;
    pattern.scale = scale;
    patterns_.push_back(std::move(pattern));
    return patterns_.size() - 1;
}

bool Model::HasPattern(int tag) const {
    return std::any_of(patterns_.begin(), patterns_.end(), [tag](const LoadPattern& p) { return p.tag == tag; });
}

std::size_t Model::PatternIndex(int tag) const {
    const auto found = std::find_if(patterns_.begin(), patterns_.end(), [tag](const LoadPattern& p) { return p.tag == tag; });
    if (found == patterns_.end()) throw FemError("there is no load pattern with tag " + std::to_string(tag));
    return static_cast<std::size_t>(found - patterns_.begin());
}

// The pattern's loads and imposed displacements go with it, and later patterns move down: with
// tags 1, 2 and 3, removing 2 takes 3 from index 2 to index 1. An unknown tag is not an error
// here, unlike in PatternIndex.
bool Model::RemovePattern(int tag) {
    const auto found = std::find_if(patterns_.begin(), patterns_.end(), [tag](const LoadPattern& p) { return p.tag == tag; });
    if (found == patterns_.end()) return false;
    patterns_.erase(found);
    return true;
}

// Several loads on one node add up, within a pattern and across patterns. If a pattern's factor is
// 0.5, an ordinary load of 10 gives 5 and a constant one gives 10, together 15. Imposed
// displacements contribute nothing to this sum.
NodeVector Model::AppliedLoad(std::size_t node, double time) const {
    NodeVector load = NodeVector::Zero();
    for (const LoadPattern& pattern : patterns_) {
        for (const NodalLoad& nodal : pattern.loads) {
            if (nodal.node == node) load += pattern.FactorOf(nodal.constant, time) * nodal.forces;
        }
    }
    return load;
}

Eigen::VectorXd Model::ElementForces(const Element& element) const {
    const auto element_nodes = element.Nodes();
    Eigen::VectorXd displacements(static_cast<Eigen::Index>(element_nodes.size() * kDofsPerNode));
    for (std::size_t i = 0; i < element_nodes.size(); ++i) {
        // Values follow the element's own node order, not the model's: its second node fills
        // entries 6 to 11, whatever that node's index.
        displacements.segment<kDofsPerNode>(static_cast<Eigen::Index>(i * kDofsPerNode)) = nodes_[element_nodes[i]].displacement;
    }
    return element.ResistingForce(displacements);
}

// The tie is stored only after every check has passed, so a refused one leaves the model
// unchanged.
void Model::AddEqualDof(const EqualDof& tie) {
    const auto tag = [this](std::size_t node) { return std::to_string(nodes_.at(node).tag); };
    // Must precede the other checks, whose messages look up node tags by these indices.
    if (tie.retained >= nodes_.size() || tie.constrained >= nodes_.size()) throw FemError("node index out of range");
    if (tie.retained == tie.constrained) throw FemError("node " + tag(tie.retained) + " cannot be tied to itself");
    if (tie.dofs.empty()) throw FemError("no DOF given to tie");
    for (std::size_t i = 0; i < tie.dofs.size(); ++i) {
        const int dof = tie.dofs[i];
        // DOFs are 0-based here but counted from 1 in scripts, hence the added 1 in the messages.
        if (dof < 0 || dof >= kDofsPerNode) throw FemError("DOF " + std::to_string(dof + 1) + ": a DOF is 1 to 6");
        // Looks only at the DOFs before this one, so the end of that shorter range means "not
        // found". For 0, 2, 0 the third entry matches the first and is reported as DOF 1.
        if (std::find(tie.dofs.begin(), tie.dofs.begin() + static_cast<std::ptrdiff_t>(i), dof) !=
            tie.dofs.begin() + static_cast<std::ptrdiff_t>(i)) {
            throw FemError("DOF " + std::to_string(dof + 1) + " is given twice");
        }
        for (const EqualDof& other : equal_dofs_) {
            // Only ties that constrain the same node can clash; one node may be retained by
            // several ties.
            if (other.constrained != tie.constrained) continue;
            if (std::find(other.dofs.begin(), other.dofs.end(), dof) != other.dofs.end()) {
                throw FemError("DOF " + std::to_string(dof + 1) + " of node " + tag(tie.constrained) +
                               " already follows node " + tag(other.retained));
            }
        }
    }
    equal_dofs_.push_back(tie);
}

}  // namespace fem
