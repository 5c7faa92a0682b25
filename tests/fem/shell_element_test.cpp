// The element on its own: rigid-body modes, no spurious mechanisms, symmetry, section values, bad shapes.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "fem/fem_error.h"
#include "fem/section.h"
#include "fem/shell_mitc4.h"
#include "fem_test_support.h"

namespace fem {
namespace {

// A distorted quadrilateral in a plane that is skew to every global axis.
std::array<Eigen::Vector3d, 4> SkewCorners() {
    const Eigen::Vector3d a1 = Eigen::Vector3d(1.0, 2.0, 0.5).normalized();
    const Eigen::Vector3d a2 = a1.cross(Eigen::Vector3d(0.3, -1.0, 2.0)).normalized();
    const Eigen::Vector3d origin(10.0, -4.0, 7.0);
    const std::array<Eigen::Vector2d, 4> plane{Eigen::Vector2d(0, 0), Eigen::Vector2d(20, 3), Eigen::Vector2d(17, 14),
                                               Eigen::Vector2d(-2, 11)};
    std::array<Eigen::Vector3d, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) corners[i] = origin + plane[i].x() * a1 + plane[i].y() * a2;
    return corners;
}

ShellMITC4 MakeElement(const std::array<Eigen::Vector3d, 4>& corners) {
    const ElasticIsotropicMaterial material(test::kYoung, test::kPoisson, 0.0);
    const PlateFiberSection section(material.PlateFiber(), 5.0);
    return ShellMITC4(1, {0, 1, 2, 3}, corners, section);
}

// Nodal DOFs of a rigid motion with translation t and small rotation r about the origin.
Eigen::VectorXd RigidMotion(const std::array<Eigen::Vector3d, 4>& corners, const Eigen::Vector3d& t,
                            const Eigen::Vector3d& r) {
    Eigen::VectorXd u(24);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto at = static_cast<Eigen::Index>(6 * i);
        u.segment<3>(at) = t + r.cross(corners[i]);
        u.segment<3>(at + 3) = r;
    }
    return u;
}

TEST(ShellElement, RigidMotionsCostNoForceInAnyOrientation) {
    const auto corners = SkewCorners();
    const ShellMITC4 element = MakeElement(corners);
    const double scale = element.GlobalStiffness().norm();
    for (int axis = 0; axis < 3; ++axis) {
        const Eigen::Vector3d e = Eigen::Vector3d::Unit(axis);
        EXPECT_LT(element.ResistingForce(RigidMotion(corners, e, Eigen::Vector3d::Zero())).norm(), 1e-12 * scale)
            << "translation " << axis;
        EXPECT_LT(element.ResistingForce(RigidMotion(corners, Eigen::Vector3d::Zero(), e)).norm(), 1e-10 * scale)
            << "rotation " << axis;
    }
}

TEST(ShellElement, HasExactlySixZeroEnergyModesAndIsSymmetric) {
    const ShellMITC4 element = MakeElement(SkewCorners());
    const Eigen::MatrixXd k = element.GlobalStiffness();
    EXPECT_EQ((k - k.transpose()).norm(), 0.0);
    const Eigen::VectorXd eigenvalues = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(k).eigenvalues();
    const double largest = eigenvalues.maxCoeff();
    int zero_modes = 0;
    for (Eigen::Index i = 0; i < eigenvalues.size(); ++i) {
        EXPECT_GT(eigenvalues(i), -1e-12 * largest);
        if (eigenvalues(i) < 1e-9 * largest) ++zero_modes;
    }
    EXPECT_EQ(zero_modes, 6) << "only the rigid-body modes may be free of strain energy";
}

// A warped quadrilateral: the skew one with two corners lifted off its plane in opposite directions.
std::array<Eigen::Vector3d, 4> WarpedCorners() {
    std::array<Eigen::Vector3d, 4> corners = SkewCorners();
    const Eigen::Vector3d normal = (corners[2] - corners[0]).cross(corners[3] - corners[1]).normalized();
    corners[1] += 1.5 * normal;
    corners[3] -= 0.8 * normal;
    return corners;
}

Eigen::VectorXd SomeDeformation() {
    Eigen::VectorXd d(24);
    for (Eigen::Index i = 0; i < 24; ++i) d(i) = std::sin(1.7 * static_cast<double>(i) + 0.3) * 1e-2;
    return d;
}

TEST(ShellElement, ResistingForceIsTheStiffnessTimesTheDisplacements) {
    // Newton's tangent and unbalance must describe the same linear element.
    for (const auto& corners : {SkewCorners(), WarpedCorners()}) {
        const ShellMITC4 element = MakeElement(corners);
        const Eigen::VectorXd u = SomeDeformation() + RigidMotion(corners, Eigen::Vector3d(0.3, -0.2, 0.1),
                                                                  Eigen::Vector3d(0.01, 0.02, -0.03));
        const Eigen::VectorXd expected = element.GlobalStiffness() * u;
        EXPECT_LT((element.ResistingForce(u) - expected).norm(), 1e-13 * element.GlobalStiffness().norm() * u.norm());
    }
}

TEST(ShellElement, ResistingForceOfAMotionWithoutMeanIsEigensProductToTheBit) {
    // Whole numbers whose means are exactly zero: nothing is taken off, and the element's own product
    // must sum in the order Eigen's matrix-vector product does (results and their last digits unchanged).
    for (const auto& corners : {SkewCorners(), WarpedCorners()}) {
        const ShellMITC4 element = MakeElement(corners);
        Eigen::VectorXd u(24);
        for (Eigen::Index i = 0; i < 12; ++i) {
            u(i) = static_cast<double>((i * 37) % 23 - 11);
            u(i + 12) = -u(i);
        }
        const Eigen::VectorXd expected = element.GlobalStiffness() * u;
        const Eigen::VectorXd got = element.ResistingForce(u);
        for (Eigen::Index i = 0; i < 24; ++i) EXPECT_EQ(got(i), expected(i)) << i;
    }
}

TEST(ShellElement, ResistingForceOfADeformationIsFreeOfTheRoundOffOfALargeTranslation) {
    // A deformed element far from where it started (the free end of a long cantilever): the force must be
    // that of the deformation to round-off of the deformation, not of the translation, else Newton's
    // unbalance carries noise of the order of the machine precision times |K| times the translation.
    // Deformation values are multiples of 2^-30 and the translation 2^20, so every sum below is exact.
    for (const auto& corners : {SkewCorners(), WarpedCorners()}) {
        const ShellMITC4 element = MakeElement(corners);
        Eigen::VectorXd d = SomeDeformation();
        for (Eigen::Index i = 0; i < 24; ++i) d(i) = std::round(d(i) * 0x1p30) * 0x1p-30;
        const Eigen::VectorXd far = d + RigidMotion(corners, Eigen::Vector3d(0x1p20, -0x1p20, 0x1p20), Eigen::Vector3d::Zero());
        const double scale = element.GlobalStiffness().norm() * d.norm();
        EXPECT_LT((element.ResistingForce(far) - element.ResistingForce(d)).norm(), 1e-14 * scale);
    }
}

TEST(ShellElement, LocalBasisFollowsTheElementSides) {
    // The game's cell 1: nodes 1 2 53 52 in the plane Y = 0; e3 must be +Y so ry is the drilling rotation.
    const ShellMITC4 element = MakeElement({Eigen::Vector3d(0, 0, 640), Eigen::Vector3d(16, 0, 640),
                                            Eigen::Vector3d(16, 0, 624), Eigen::Vector3d(0, 0, 624)});
    EXPECT_TRUE(element.LocalAxes().row(0).isApprox(Eigen::RowVector3d(1, 0, 0)));
    EXPECT_TRUE(element.LocalAxes().row(1).isApprox(Eigen::RowVector3d(0, 0, -1)));
    EXPECT_TRUE(element.LocalAxes().row(2).isApprox(Eigen::RowVector3d(0, 1, 0)));
}

TEST(ShellSection, PlateFiberIntegratesToTheHomogeneousPlateValues) {
    const double e = test::kYoung, nu = test::kPoisson, h = test::kThickness;
    const ElasticIsotropicMaterial material(e, nu, 0.0);
    const PlateFiberMaterial fibre(material);
    const SectionStiffness s = PlateFiberSection(fibre.PlateFiber(), h).Stiffness();
    const double membrane = e * h / (1.0 - nu * nu);
    EXPECT_NEAR(s(0, 0), membrane, 1e-9 * membrane);
    EXPECT_NEAR(s(0, 1), nu * membrane, 1e-9 * membrane);
    EXPECT_NEAR(s(2, 2), (1.0 - nu) / 2.0 * membrane, 1e-9 * membrane);
    EXPECT_NEAR(s(3, 3), h * h / 12.0 * membrane, 1e-9 * membrane * h * h);
    EXPECT_NEAR(s(4, 3), h * h / 12.0 * nu * membrane, 1e-9 * membrane * h * h);
    const double shear = 5.0 / 6.0 * e / (2.0 * (1.0 + nu)) * h;
    EXPECT_NEAR(s(6, 6), shear, 1e-9 * shear);
    EXPECT_NEAR(s(7, 7), shear, 1e-9 * shear);
    EXPECT_NEAR((s.block<3, 3>(0, 3).norm()), 0.0, 1e-9 * membrane) << "no membrane-bending coupling";
    EXPECT_NEAR(s(6, 7), 0.0, 1e-9 * shear);
}

struct BadShape {
    const char* name;
    std::array<Eigen::Vector3d, 4> corners;
};

TEST(ShellElement, RefusesCornersThatDoNotBoundAProperQuadrilateral) {
    using V = Eigen::Vector3d;
    const std::vector<BadShape> cases{
        {"three on a line", {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(0, 0, 1)}},
        {"all on a line", {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)}},
        {"two coincide", {V(0, 0, 0), V(1, 0, 0), V(1, 0, 0), V(0, 0, 1)}},
        {"crossed (bow tie)", {V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), V(1, 0, 1)}},
        {"concave", {V(0, 0, 0), V(4, 0, 0), V(1, 0, 1), V(0, 0, 4)}},
        {"all in one point", {V(1, 1, 1), V(1, 1, 1), V(1, 1, 1), V(1, 1, 1)}},
    };
    for (const BadShape& shape : cases) EXPECT_THROW(MakeElement(shape.corners), FemError) << shape.name;
}

TEST(ShellMaterial, RefusesValuesOutsideElasticity) {
    EXPECT_THROW(ElasticIsotropicMaterial(0.0, 0.2, 0.0), FemError);
    EXPECT_THROW(ElasticIsotropicMaterial(-1.0, 0.2, 0.0), FemError);
    EXPECT_THROW(ElasticIsotropicMaterial(1.0, 0.5, 0.0), FemError);
    EXPECT_THROW(ElasticIsotropicMaterial(1.0, -1.0, 0.0), FemError);
    const ElasticIsotropicMaterial material(1.0, 0.2, 0.0);
    EXPECT_THROW(PlateFiberSection(material.PlateFiber(), 0.0), FemError);
    EXPECT_THROW(PlateFiberSection(material.PlateFiber(), -2.0), FemError);
}

}  // namespace
}  // namespace fem
