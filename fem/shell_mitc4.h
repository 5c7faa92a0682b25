// Four-node flat shell: bilinear membrane with drilling rotation, MITC4 bending and transverse shear.
#pragma once

#include <Eigen/Core>
#include <array>

#include "fem/element.h"
#include "fem/section.h"

namespace fem {

class ShellMITC4 final : public Element {
public:
    using Stiffness24 = Eigen::Matrix<double, 24, 24>;

    // corners are the global coordinates of the four nodes in element order. Throws when the
    // corners do not bound a proper convex quadrilateral in that order.
    ShellMITC4(int tag, const std::array<std::size_t, 4>& nodes, const std::array<Eigen::Vector3d, 4>& corners,
               const ShellSection& section);

    int Tag() const override { return tag_; }
    std::string TypeName() const override { return "ShellMITC4"; }
    std::span<const std::size_t> Nodes() const override { return nodes_; }
    Eigen::MatrixXd TangentStiffness() const override { return stiffness_; }
    Eigen::VectorXd ResistingForce(const Eigen::VectorXd& displacements) const override;
    bool HasConstantTangent() const override { return true; }

    // Rows are the local axes e1, e2, e3 in global coordinates.
    const Eigen::Matrix3d& LocalAxes() const { return axes_; }
    const Stiffness24& GlobalStiffness() const { return stiffness_; }

private:
    int tag_;
    std::array<std::size_t, 4> nodes_;
    Eigen::Matrix3d axes_;
    Stiffness24 stiffness_;
};

}  // namespace fem
