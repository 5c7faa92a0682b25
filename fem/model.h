// The structure being analysed: nodes, fixities, materials, sections, elements and load patterns.
#pragma once

#include <Eigen/Core>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fem/element.h"
#include "fem/material.h"
#include "fem/section.h"
#include "fem/shell_mitc4.h"

namespace fem {

using NodeVector = Eigen::Matrix<double, kDofsPerNode, 1>;

struct Node {
    int tag = 0;
    Eigen::Vector3d coordinates = Eigen::Vector3d::Zero();
    std::array<bool, kDofsPerNode> fixed{};
    NodeVector displacement = NodeVector::Zero();  // last converged state
    NodeVector reaction = NodeVector::Zero();      // internal force minus applied load, last converged state
    NodeVector mass = NodeVector::Zero();          // lumped nodal mass per DOF
};

struct NodalLoad {
    std::size_t node = 0;
    NodeVector forces = NodeVector::Zero();
};

// A displacement imposed on one DOF, scaled by the pattern's time series.
struct ImposedDisplacement {
    std::size_t node = 0;
    int dof = 0;  // 0-based
    double value = 0.0;
};

// equalDOF: each listed DOF (0-based) of the constrained node takes the retained node's value.
struct EqualDofTie {
    std::size_t retained = 0;
    std::size_t constrained = 0;
    std::vector<int> dofs;
};

enum class TimeSeries { Linear, Constant };

struct LoadPattern {
    int tag = 0;
    TimeSeries series = TimeSeries::Linear;
    std::vector<NodalLoad> loads;
    std::vector<ImposedDisplacement> imposed;

    double Factor(double time) const { return series == TimeSeries::Linear ? time : 1.0; }
};

class Model {
public:
    // Throws when the tag is taken or a coordinate is missing.
    std::size_t AddNode(int tag, const Eigen::Vector3d& coordinates);
    // Throws "no node with tag N" when absent.
    std::size_t NodeIndex(int tag) const;
    bool HasNode(int tag) const { return node_index_.contains(tag); }
    void Fix(std::size_t node, const std::array<bool, kDofsPerNode>& fixity);

    void AddMaterial(int tag, std::unique_ptr<NDMaterial> material);
    const NDMaterial& Material(int tag) const;
    void AddSection(int tag, std::unique_ptr<ShellSection> section);
    const ShellSection& Section(int tag) const;
    bool HasElement(int tag) const { return element_index_.contains(tag); }
    void AddElement(std::unique_ptr<Element> element);

    // Returns the new pattern's index in Patterns().
    std::size_t AddPattern(int tag, TimeSeries series);
    bool HasPattern(int tag) const;

    void AddTie(EqualDofTie tie) { ties_.push_back(std::move(tie)); }
    const std::vector<EqualDofTie>& Ties() const { return ties_; }

    const std::vector<Node>& Nodes() const { return nodes_; }
    std::vector<Node>& Nodes() { return nodes_; }
    const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }
    const std::vector<LoadPattern>& Patterns() const { return patterns_; }
    std::vector<LoadPattern>& Patterns() { return patterns_; }

    // Shared by the model's shell elements while they are being defined.
    ShellStiffnessCache& ShellCache() { return shell_cache_; }

    // Pseudo-time of the last converged step.
    double Time() const { return time_; }
    void SetTime(double time) { time_ = time; }

private:
    std::vector<Node> nodes_;
    std::unordered_map<int, std::size_t> node_index_;
    std::map<int, std::unique_ptr<NDMaterial>> materials_;
    std::map<int, std::unique_ptr<ShellSection>> sections_;
    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<int, std::size_t> element_index_;
    std::vector<LoadPattern> patterns_;
    std::vector<EqualDofTie> ties_;
    double time_ = 0.0;
    ShellStiffnessCache shell_cache_;
};

}  // namespace fem
