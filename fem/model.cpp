// Tables of the model, with the tag checks every command relies on.
#include "fem/model.h"

#include <algorithm>

#include "fem/fem_error.h"

namespace fem {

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

void Model::Fix(std::size_t node, const std::array<bool, kDofsPerNode>& fixity) {
    for (std::size_t i = 0; i < fixity.size(); ++i) nodes_[node].fixed[i] = nodes_[node].fixed[i] || fixity[i];
}

void Model::AddMaterial(int tag, std::unique_ptr<NDMaterial> material) {
    if (materials_.contains(tag)) throw FemError("material tag " + std::to_string(tag) + " is already used");
    materials_.emplace(tag, std::move(material));
}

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
    const int tag = element->Tag();
    if (element_index_.contains(tag)) {
        throw FemError("element tag " + std::to_string(tag) + " is already used by another element");
    }
    element_index_.emplace(tag, elements_.size());
    elements_.push_back(std::move(element));
}

std::size_t Model::AddPattern(int tag, TimeSeries series) {
    if (HasPattern(tag)) throw FemError("pattern tag " + std::to_string(tag) + " is already used");
    LoadPattern pattern;
    pattern.tag = tag;
    pattern.series = series;
    patterns_.push_back(std::move(pattern));
    return patterns_.size() - 1;
}

bool Model::HasPattern(int tag) const {
    return std::any_of(patterns_.begin(), patterns_.end(), [tag](const LoadPattern& p) { return p.tag == tag; });
}

}  // namespace fem
