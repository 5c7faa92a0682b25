// Through-thickness Gauss integration: exact for elastic fibres, ready for fibres that vary with depth.
#include "fem/section.h"

#include <array>
#include <cmath>

#include "fem/fem_error.h"
#include "fem/number_output.h"

namespace fem {

namespace {

struct FibrePoint {
    double position;  // on [-1, 1]
    // The five weights sum to 2, the length of [-1, 1].
    double weight;
};

// Five-point Gauss rule.
const std::array<FibrePoint, 5>& FibreRule() {
    static const std::array<FibrePoint, 5> rule = [] {
        const double a = std::sqrt(5.0 - 2.0 * std::sqrt(10.0 / 7.0)) / 3.0;
        const double b = std::sqrt(5.0 + 2.0 * std::sqrt(10.0 / 7.0)) / 3.0;
        const double wa = (322.0 + 13.0 * std::sqrt(70.0)) / 900.0;
        const double wb = (322.0 - 13.0 * std::sqrt(70.0)) / 900.0;
        return std::array<FibrePoint, 5>{{{-b, wb}, {-a, wa}, {0.0, 128.0 / 225.0}, {a, wa}, {b, wb}}};
    }();
    return rule;
}

}  // namespace

PlateFiberSection::PlateFiberSection(const PlateFiberTangent& fibre, double thickness, double density)
    : thickness_(thickness), density_(density) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(thickness > 0.0)) throw FemError("thickness h must be positive, got " + FormatNumber(thickness));
    if (!(density >= 0.0)) throw FemError("density rho must not be negative, got " + FormatNumber(density));
    const Eigen::Matrix3d in_plane = fibre.topLeftCorner<3, 3>();
    const Eigen::Matrix2d transverse = fibre.bottomRightCorner<2, 2>();
    stiffness_.setZero();
    const double half = 0.5 * thickness;
    for (const FibrePoint& point : FibreRule()) {
        const double z = point.position * half;
        // Scales the rule to the real depth: with thickness 0.2, half is 0.1 and the dz sum to
        // 0.2.
        const double dz = point.weight * half;
        stiffness_.block<3, 3>(0, 0) += in_plane * dz;
        // The points lie symmetrically about z = 0, so for this uniform fibre the coupling terms
        // cancel, up to round-off.
        stiffness_.block<3, 3>(0, 3) += in_plane * (z * dz);
        stiffness_.block<3, 3>(3, 0) += in_plane * (z * dz);
        // The z * z * dz sum to thickness cubed over 12, the plate's bending factor: about
        // 0.000667 for thickness 0.2.
        stiffness_.block<3, 3>(3, 3) += in_plane * (z * z * dz);
        // Rows 6 and 7 are the transverse shears g13 and g23; for thickness 0.2 their factor
        // totals 5/6 * 0.2, about 0.167.
        stiffness_.block<2, 2>(6, 6) += transverse * (kShearCorrection * dz);
    }
}

}  // namespace fem
