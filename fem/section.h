// Shell sections: stress resultants of a shell's reference surface from its generalised strains.
#pragma once

#include <Eigen/Core>

#include "fem/material.h"

namespace fem {

// Strains [e11, e22, g12, k11, k22, k12, g13, g23] to resultants [n11, n22, n12, m11, m22, m12, q13, q23].
using SectionStiffness = Eigen::Matrix<double, 8, 8>;

class ShellSection {
public:
    virtual ~ShellSection() = default;
    virtual SectionStiffness Stiffness() const = 0;
    // Mass per unit area of the reference surface (density times thickness).
    virtual double MassPerArea() const = 0;
};

// A homogeneous plate of thickness h made of plate fibres, integrated through the thickness.
class PlateFiberSection final : public ShellSection {
public:
    // Throws when the thickness is not positive or the density is negative.
    PlateFiberSection(const PlateFiberTangent& fibre, double thickness, double density = 0.0);
    SectionStiffness Stiffness() const override { return stiffness_; }
    double MassPerArea() const override { return density_ * thickness_; }
    double Thickness() const { return thickness_; }
    double Density() const { return density_; }

private:
    SectionStiffness stiffness_;
    double thickness_;
    double density_;
};

// Transverse shear correction of a homogeneous plate.
inline constexpr double kShearCorrection = 5.0 / 6.0;

}  // namespace fem
