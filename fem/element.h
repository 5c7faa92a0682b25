// What the analysis needs of an element: its nodes, stiffness and resisting force, in global 6-DOF terms.
#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <span>
#include <string>

namespace fem {

inline constexpr int kDofsPerNode = 6;

class Element {
public:
    virtual ~Element() = default;
    virtual int Tag() const = 0;
    virtual std::string TypeName() const = 0;
    // Indices into the model's node table, in the element's own order.
    virtual std::span<const std::size_t> Nodes() const = 0;
    // Square, kDofsPerNode per node, node by node, global axes.
    // The reference stays valid as long as the element does.
    virtual Eigen::Ref<const Eigen::MatrixXd> TangentStiffness() const = 0;
    // Internal nodal forces for the element's nodal displacements (same layout).
    virtual Eigen::VectorXd ResistingForce(const Eigen::VectorXd& displacements) const = 0;
    // True when the tangent never changes with the displacements: one factorisation serves every iteration.
    virtual bool HasConstantTangent() const = 0;
};

}  // namespace fem
