// Four-node flat shell: bilinear membrane with drilling rotation, MITC4 bending and transverse shear.
#pragma once

#include <Eigen/Core>
#include <array>
#include <map>
#include <memory>
#include <utility>

#include "fem/element.h"
#include "fem/section.h"

namespace fem {

using Stiffness24 = Eigen::Matrix<double, 24, 24>;

// Congruent elements (the same flat shape, the same orientation, the same section) share one
// stiffness matrix: a board of equal cells computes and stores it once. Bounded, so an irregular
// mesh costs little.
class ShellStiffnessCache {
public:
    // Local x, y of the four corners about their centre, then the nine entries of the local axes.
    using Shape = std::array<double, 17>;
    using Shared = std::shared_ptr<const Stiffness24>;

    Shared Find(const ShellSection* section, const Shape& shape) const;
    void Insert(const ShellSection* section, const Shape& shape, const Shared& stiffness);

private:
    static constexpr std::size_t kCapacity = 256;
    std::map<std::pair<const ShellSection*, Shape>, Shared> entries_;
};

class ShellMITC4 final : public Element {
public:

    // corners are the global coordinates of the four nodes in element order. Throws when the
    // corners do not bound a proper convex quadrilateral in that order.
    // The cache, when given, must outlive the section's use by this constructor only.
    ShellMITC4(int tag, const std::array<std::size_t, 4>& nodes, const std::array<Eigen::Vector3d, 4>& corners,
               const ShellSection& section, ShellStiffnessCache* cache = nullptr);

    int Tag() const override { return tag_; }
    std::string TypeName() const override { return "ShellMITC4"; }
    std::span<const std::size_t> Nodes() const override { return nodes_; }
    Eigen::Ref<const Eigen::MatrixXd> TangentStiffness() const override { return *stiffness_; }
    Eigen::VectorXd ResistingForce(const Eigen::VectorXd& displacements) const override;
    bool HasConstantTangent() const override { return true; }

    // Rows are the local axes e1, e2, e3 in global coordinates.
    const Eigen::Matrix3d& LocalAxes() const { return axes_; }
    const Stiffness24& GlobalStiffness() const { return *stiffness_; }
    // The section's density times thickness, for the mass of the eigen analysis.
    double MassPerArea() const { return mass_per_area_; }

private:
    int tag_;
    std::array<std::size_t, 4> nodes_;
    Eigen::Matrix3d axes_;
    // The corners of the flat element about its centre, in global axes.
    std::array<Eigen::Vector3d, 4> arms_;
    std::shared_ptr<const Stiffness24> stiffness_;
    double mass_per_area_ = 0.0;
};

}  // namespace fem
