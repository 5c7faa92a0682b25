// The stiffness of one board cell, as the in-process model takes it from the game's script and the
// solver's element: symmetric, positive on every deformation, and zero on exactly the three rigid
// motions in the plane of the board (two translations and the rotation about Y, the drilling DOF
// turning with it).
#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <array>
#include <cmath>

#include "optimiser/game_section.h"

namespace zorvant::par {
namespace {

// The cell's corners (x, z) in the element's order, as CellStiffness places them.
constexpr std::array<std::array<double, 2>, 4> kCorners{{{0.0, 640.0}, {16.0, 640.0}, {16.0, 624.0}, {0.0, 624.0}}};

// Corner DOFs ux, uz, ry of a rigid motion: a translation (tx, tz) and a rotation theta about Y,
// whose displacement is theta x r = (theta z, -theta x) about the first corner.
Eigen::Matrix<double, 12, 1> Rigid(double tx, double tz, double theta) {
    Eigen::Matrix<double, 12, 1> u;
    for (std::size_t k = 0; k < 4; ++k) {
        const double x = kCorners[k][0] - kCorners[0][0];
        const double z = kCorners[k][1] - kCorners[0][1];
        const auto at = static_cast<Eigen::Index>(3 * k);
        u(at) = tx + theta * z;
        u(at + 1) = tz - theta * x;
        u(at + 2) = theta;
    }
    return u;
}

TEST(CellStiffness, IsSymmetricAndPositiveOnAllButTheThreeRigidMotionsOfTheBoardsPlane) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const GameSection section = ReadGameSection(level);
        EXPECT_GT(section.young_modulus, 0.0);
        EXPECT_GT(section.thickness, 0.0);
        EXPECT_NE(section.nodal_load, 0.0);
        const CellMatrix k = CellStiffness(section);
        const double scale = k.cwiseAbs().maxCoeff();
        EXPECT_LT((k - k.transpose()).cwiseAbs().maxCoeff(), 1e-12 * scale);

        const Eigen::SelfAdjointEigenSolver<CellMatrix> eigen(k);
        const auto& values = eigen.eigenvalues();  // ascending
        for (Eigen::Index i = 0; i < 3; ++i) EXPECT_LT(std::abs(values(i)), 1e-9 * values(11)) << "eigenvalue " << i;
        EXPECT_GT(values(3), 1e-6 * values(11));

        for (const auto& [tx, tz, theta] : {std::array{1.0, 0.0, 0.0}, std::array{0.0, 1.0, 0.0}, std::array{0.0, 0.0, 0.01},
                                           std::array{0.3, -0.7, 0.02}}) {
            const Eigen::Matrix<double, 12, 1> u = Rigid(tx, tz, theta);
            EXPECT_LT((k * u).norm(), 1e-9 * scale * u.norm()) << tx << " " << tz << " " << theta;
        }
    }
}

}  // namespace
}  // namespace zorvant::par
