// The structure being analysed: nodes, fixities, materials, sections, elements and load patterns.
#pragma once

#include <Eigen/Core>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fem/element.h"
#include "fem/material.h"
#include "fem/section.h"
#include "fem/shell_mitc4.h"
#include "fem/time_series.h"

namespace fem {

using NodeVector = Eigen::Matrix<double, kDofsPerNode, 1>;

struct Node {
    int tag = 0;
    Eigen::Vector3d coordinates = Eigen::Vector3d::Zero();
    std::array<bool, kDofsPerNode> fixed{};
    NodeVector displacement = NodeVector::Zero();  // last converged state
    NodeVector reaction = NodeVector::Zero();      // internal force minus applied load, last converged state
    NodeVector mass = NodeVector::Zero();          // lumped nodal mass per DOF ("mass", "node -mass")
};

struct NodalLoad {
    std::size_t node = 0;
    NodeVector forces = NodeVector::Zero();
    bool constant = false;  // "-const": applied in full whatever the pattern's factor
};

// A displacement imposed on one DOF, scaled by the pattern's time series.
struct ImposedDisplacement {
    std::size_t node = 0;
    int dof = 0;  // 0-based
    double value = 0.0;
    bool constant = false;  // "-const": imposed in full whatever the pattern's factor
};

struct LoadPattern {
    int tag = 0;
    TimeSeries series = TimeSeries::Linear;
    double scale = 1.0;                   // "-fact"
    std::optional<double> frozen_factor;  // set by loadConst: the factor no longer follows the time
    std::vector<NodalLoad> loads;
    std::vector<ImposedDisplacement> imposed;

    // The pattern's load factor at the pseudo-time.
    double Factor(double time) const { return frozen_factor ? *frozen_factor : scale * series.Factor(time); }
    // The factor one load or imposed displacement of the pattern gets.
    double FactorOf(bool constant, double time) const { return constant ? 1.0 : Factor(time); }
};

// "equalDOF retained constrained dofs...": the constrained node's DOFs follow the retained node's.
struct EqualDof {
    std::size_t retained = 0;     // node index
    std::size_t constrained = 0;  // node index
    std::vector<int> dofs;        // 0-based, distinct, in the order given
};

class Model {
public:
    // Throws when the tag is taken or a coordinate is missing.
    std::size_t AddNode(int tag, const Eigen::Vector3d& coordinates);
    // Throws "no node with tag N" when absent.
    std::size_t NodeIndex(int tag) const;
    bool HasNode(int tag) const { return node_index_.contains(tag); }
    void Fix(std::size_t node, const std::array<bool, kDofsPerNode>& fixity);
    // Frees one DOF that fix held ("remove sp"); returns whether it was fixed.
    bool Unfix(std::size_t node, int dof);
    // Throws when a node's coordinates would change under an element that was formed with the old ones.
    void MoveNode(std::size_t node, const Eigen::Vector3d& coordinates);

    void AddMaterial(int tag, std::unique_ptr<NDMaterial> material);
    const NDMaterial& Material(int tag) const;
    void AddSection(int tag, std::unique_ptr<ShellSection> section);
    const ShellSection& Section(int tag) const;
    bool HasElement(int tag) const { return element_index_.contains(tag); }
    void AddElement(std::unique_ptr<Element> element);
    // Throws "there is no element with tag N" when absent.
    const Element& ElementByTag(int tag) const;

    // Time series defined by "timeSeries", kept by tag; a pattern takes a copy.
    void AddTimeSeries(int tag, const TimeSeries& series);
    const TimeSeries& Series(int tag) const;

    // Returns the new pattern's index in Patterns().
    std::size_t AddPattern(int tag, const TimeSeries& series, double scale = 1.0);
    bool HasPattern(int tag) const;
    // Throws "there is no load pattern with tag N" when absent.
    std::size_t PatternIndex(int tag) const;
    // Returns whether a pattern with the tag was there.
    bool RemovePattern(int tag);

    // Throws when a node is missing, the two are one node, a DOF is outside 1 to 6 (given 0-based here)
    // or repeated, or a constrained DOF is already tied.
    void AddEqualDof(const EqualDof& tie);
    const std::vector<EqualDof>& EqualDofs() const { return equal_dofs_; }

    const std::vector<Node>& Nodes() const { return nodes_; }
    std::vector<Node>& Nodes() { return nodes_; }
    const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }
    const std::vector<LoadPattern>& Patterns() const { return patterns_; }
    std::vector<LoadPattern>& Patterns() { return patterns_; }

    // Shared by the model's shell elements while they are being defined.
    ShellStiffnessCache& ShellCache() { return shell_cache_; }

    // The sum of the patterns' loads on the node at the pseudo-time (OpenSees's "unbalance").
    NodeVector AppliedLoad(std::size_t node, double time) const;
    // The element's resisting forces for the nodes' current displacements, global axes, node by node.
    Eigen::VectorXd ElementForces(const Element& element) const;

    // The elements' internal forces last computed by InternalForces and for which displacements:
    // Newton's last unbalance and the commit's reactions ask for the same state.
    struct ForcesMemo {
        std::size_t elements = 0;
        Eigen::VectorXd displacements;
        Eigen::VectorXd forces;
    };
    ForcesMemo& InternalForcesMemo() const { return forces_memo_; }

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
    std::map<int, TimeSeries> time_series_;
    std::vector<LoadPattern> patterns_;
    std::vector<EqualDof> equal_dofs_;
    double time_ = 0.0;
    ShellStiffnessCache shell_cache_;
    mutable ForcesMemo forces_memo_;
};

}  // namespace fem
