// Patch tests on the classic distorted five-element patch, placed in a plane skew to the global axes:
// boundary nodes get the exact DOFs of a constant-strain field, the inner nodes must reproduce it.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <functional>

#include "fem/section.h"
#include "fem/shell_mitc4.h"
#include "fem/static_analysis.h"
#include "fem_test_support.h"

namespace fem {
namespace {

struct Frame {
    Eigen::Vector3d origin{3.0, -2.0, 5.0};
    Eigen::Vector3d a1 = Eigen::Vector3d(2.0, 1.0, -1.0).normalized();
    Eigen::Vector3d a2 = a1.cross(Eigen::Vector3d(1.0, 3.0, 1.0)).normalized();
    Eigen::Vector3d normal = a1.cross(a2);
    Eigen::Vector3d Place(const Eigen::Vector2d& p) const { return origin + p.x() * a1 + p.y() * a2; }
};

// Local DOFs (u, v, w, rx, ry, rz) of the exact field at a point of the patch plane.
using LocalField = std::function<NodeVector(const Eigen::Vector2d&)>;

// MacNeal-Harder patch, 240 x 120, four outer corners and four inner nodes.
const std::array<Eigen::Vector2d, 8> kPatchNodes{Eigen::Vector2d(0, 0),   Eigen::Vector2d(240, 0),
                                                 Eigen::Vector2d(240, 120), Eigen::Vector2d(0, 120),
                                                 Eigen::Vector2d(40, 20), Eigen::Vector2d(180, 30),
                                                 Eigen::Vector2d(160, 80), Eigen::Vector2d(80, 80)};
const std::array<std::array<std::size_t, 4>, 5> kPatchElements{
    {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}}};

NodeVector ToGlobal(const Frame& frame, const NodeVector& local) {
    NodeVector global;
    global.head<3>() = local(0) * frame.a1 + local(1) * frame.a2 + local(2) * frame.normal;
    global.tail<3>() = local(3) * frame.a1 + local(4) * frame.a2 + local(5) * frame.normal;
    return global;
}

// Builds the patch, imposes the field on the outer nodes and returns the worst relative error at the inner ones.
double PatchError(const LocalField& field) {
    const Frame frame;
    Model model;
    for (std::size_t i = 0; i < kPatchNodes.size(); ++i) model.AddNode(static_cast<int>(i + 1), frame.Place(kPatchNodes[i]));
    const ElasticIsotropicMaterial material(test::kYoung, test::kPoisson, 0.0);
    const PlateFiberSection section(material.PlateFiber(), 10.0);
    int tag = 1;
    for (const auto& nodes : kPatchElements) {
        std::array<Eigen::Vector3d, 4> corners;
        for (std::size_t k = 0; k < 4; ++k) corners[k] = model.Nodes()[nodes[k]].coordinates;
        model.AddElement(std::make_unique<ShellMITC4>(tag++, nodes, corners, section));
    }
    const std::size_t pattern = model.AddPattern(1, TimeSeries::Linear);
    for (std::size_t n = 0; n < 4; ++n) {
        const NodeVector exact = ToGlobal(frame, field(kPatchNodes[n]));
        for (int d = 0; d < kDofsPerNode; ++d) model.Patterns()[pattern].imposed.push_back({n, d, exact(d)});
    }
    EXPECT_EQ(test::Analyze(model), kAnalysisSucceeded);
    double worst = 0.0;
    double size = 0.0;
    for (std::size_t n = 4; n < kPatchNodes.size(); ++n) {
        const NodeVector exact = ToGlobal(frame, field(kPatchNodes[n]));
        worst = std::max(worst, (model.Nodes()[n].displacement - exact).cwiseAbs().maxCoeff());
        size = std::max(size, exact.cwiseAbs().maxCoeff());
    }
    return worst / size;
}

TEST(PatchTest, MembraneStrainWithRigidRotationIsExactWithTheDrillingRotation) {
    // u = a x + b y, v = c x + d y; the drilling rotation follows the rigid part: rz = (c - b) / 2.
    const double a = 1e-3, b = 4e-4, c = -2e-4, d = 7e-4;
    const double error = PatchError([=](const Eigen::Vector2d& p) {
        NodeVector dofs = NodeVector::Zero();
        dofs(0) = a * p.x() + b * p.y();
        dofs(1) = c * p.x() + d * p.y();
        dofs(5) = 0.5 * (c - b);
        return dofs;
    });
    // The membrane and drilling terms are bilinear isoparametric with the exact inverse Jacobian, which
    // reproduces any linear field on any convex quadrilateral: what remains is the direct solve's round-off.
    EXPECT_LT(error, 1e-10);
}

TEST(PatchTest, ConstantCurvatureWithoutTransverseShearIsExact) {
    // w = (kx x^2 + ky y^2) / 2 + kxy x y; rotations are the slopes: rx = w,y, ry = -w,x.
    const double kx = 2e-6, ky = -1e-6, kxy = 5e-7;
    const double error = PatchError([=](const Eigen::Vector2d& p) {
        NodeVector dofs = NodeVector::Zero();
        const double x = p.x(), y = p.y();
        dofs(2) = 0.5 * (kx * x * x + ky * y * y) + kxy * x * y;
        dofs(3) = ky * y + kxy * x;
        dofs(4) = -(kx * x + kxy * y);
        return dofs;
    });
    // Exact on the distorted patch even though the element turns its assumed shears into its axes as
    // OpenSees does (directions of the natural axes at the centre, not the exact inverse Jacobian): with w
    // quadratic and the rotations its slopes, every edge-midpoint shear is exactly zero (the mean of two
    // end rotations is the slope at the midpoint), so whatever multiplies them, no shear strain arises and
    // the bending terms, bilinear with the exact inverse Jacobian, carry the constant curvature exactly.
    // (A constant transverse shear strain is represented exactly only on parallelograms, where the two
    // transformations are one and the same; OpenSees's element behaves so too.)
    EXPECT_LT(error, 1e-10);
}

TEST(PatchTest, MembraneAndBendingTogetherAreExact) {
    const double error = PatchError([](const Eigen::Vector2d& p) {
        NodeVector dofs = NodeVector::Zero();
        const double x = p.x(), y = p.y();
        dofs(0) = 2e-4 * x - 1e-4 * y;
        dofs(1) = 3e-4 * y;
        dofs(5) = 0.5 * (0.0 + 1e-4);
        dofs(2) = 0.5 * 1e-6 * x * y;
        dofs(3) = 0.5 * 1e-6 * x;
        dofs(4) = -0.5 * 1e-6 * y;
        return dofs;
    });
    // The two exact cases above superposed: the element is linear and couples membrane and bending only
    // through the section, which has no coupling here.
    EXPECT_LT(error, 1e-10);
}

}  // namespace
}  // namespace fem
