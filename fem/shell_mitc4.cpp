// ShellMITC4 after Dvorkin-Bathe (assumed transverse shear tied at the edge midpoints) with the
// Hughes-Brezzi drilling rotation; flat geometry in the element's own basis, 2 x 2 Gauss points.
// A warped quadrilateral is projected onto the plane of its local basis, as OpenSees does.
#include "fem/shell_mitc4.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "fem/fem_error.h"

namespace fem {

namespace {

using LocalRow = Eigen::Matrix<double, 1, 24>;
using StrainMatrix = Eigen::Matrix<double, 8, 24>;

// Local DOF order per node.
constexpr int U = 0, V = 1, W = 2, RX = 3, RY = 4, RZ = 5;

constexpr std::array<double, 4> kXiNode{-1.0, 1.0, 1.0, -1.0};
constexpr std::array<double, 4> kEtaNode{-1.0, -1.0, 1.0, 1.0};

int Dof(int node, int component) { return kDofsPerNode * node + component; }

struct PlaneCorners {
    std::array<double, 4> x;
    std::array<double, 4> y;
};

// e1 along the mean of sides 1-2 and 4-3, e3 normal to it and the mean of sides 1-4 and 2-3.
Eigen::Matrix3d LocalBasis(const std::array<Eigen::Vector3d, 4>& c) {
    const Eigen::Vector3d along = (c[1] - c[0]) + (c[2] - c[3]);
    const Eigen::Vector3d across = (c[3] - c[0]) + (c[2] - c[1]);
    const Eigen::Vector3d normal = along.cross(across);
    const double size = std::max(along.squaredNorm(), across.squaredNorm());
    if (!(size > 0.0) || !(normal.squaredNorm() > 1e-20 * size * size)) {
        throw FemError("the four nodes do not span a surface (they coincide or lie on one line)");
    }
    Eigen::Matrix3d axes;
    axes.row(0) = along.normalized();
    axes.row(2) = normal.normalized();
    axes.row(1) = axes.row(2).cross(axes.row(0));
    return axes;
}

PlaneCorners ProjectCorners(const std::array<Eigen::Vector3d, 4>& c, const Eigen::Matrix3d& axes) {
    const Eigen::Vector3d centre = 0.25 * (c[0] + c[1] + c[2] + c[3]);
    PlaneCorners plane{};
    for (std::size_t i = 0; i < 4; ++i) {
        const Eigen::Vector3d local = axes * (c[i] - centre);
        plane.x[i] = local.x();
        plane.y[i] = local.y();
    }
    return plane;
}

// Every corner must turn the same way, else the quadrilateral is degenerate, concave or crossed.
void CheckConvex(const PlaneCorners& p) {
    double longest = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        longest = std::max(longest, std::hypot(p.x[j] - p.x[i], p.y[j] - p.y[i]));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t next = (i + 1) % 4;
        const std::size_t prev = (i + 3) % 4;
        const double turn = (p.x[next] - p.x[i]) * (p.y[prev] - p.y[i]) - (p.y[next] - p.y[i]) * (p.x[prev] - p.x[i]);
        if (!(turn > 1e-10 * longest * longest)) {
            throw FemError("the four nodes do not form a proper quadrilateral in the given order: the corner at node " +
                           std::to_string(i + 1) +
                           " of the element is flat or turned inwards (three nodes on a line, a concave shape or "
                           "the nodes not in order around the element)");
        }
    }
}

// Covariant transverse shear along one edge from node a to node b, as a row over the local DOFs.
LocalRow EdgeShear(const PlaneCorners& p, int a, int b) {
    const auto ia = static_cast<std::size_t>(a);
    const auto ib = static_cast<std::size_t>(b);
    const double dx = 0.5 * (p.x[ib] - p.x[ia]);
    const double dy = 0.5 * (p.y[ib] - p.y[ia]);
    LocalRow row = LocalRow::Zero();
    row(Dof(a, W)) = -0.5;
    row(Dof(b, W)) = 0.5;
    for (const int n : {a, b}) {
        row(Dof(n, RY)) = 0.5 * dx;
        row(Dof(n, RX)) = -0.5 * dy;
    }
    return row;
}

struct TyingStrains {
    LocalRow xi_bottom;  // edge 1-2, eta = -1
    LocalRow xi_top;     // edge 4-3, eta = +1
    LocalRow eta_left;   // edge 1-4, xi = -1
    LocalRow eta_right;  // edge 2-3, xi = +1
};

TyingStrains Tying(const PlaneCorners& p) {
    return {EdgeShear(p, 0, 1), EdgeShear(p, 3, 2), EdgeShear(p, 0, 3), EdgeShear(p, 1, 2)};
}

// Unit vectors along the natural directions xi and eta at the element's centre.
struct CentreDirections {
    Eigen::Vector2d xi;
    Eigen::Vector2d eta;
};

CentreDirections NaturalDirectionsAtCentre(const PlaneCorners& p) {
    Eigen::Vector2d xi = Eigen::Vector2d::Zero();
    Eigen::Vector2d eta = Eigen::Vector2d::Zero();
    for (std::size_t i = 0; i < 4; ++i) {
        xi += kXiNode[i] * Eigen::Vector2d(p.x[i], p.y[i]);
        eta += kEtaNode[i] * Eigen::Vector2d(p.x[i], p.y[i]);
    }
    return {xi.normalized(), eta.normalized()};
}

// Takes the covariant shears (along xi, eta) to the element's x, y components. This is OpenSees's
// ShellMITC4 transformation: the inverse Jacobian built from the lengths of the natural base vectors
// at the Gauss point but their directions at the centre. On a parallelogram the directions do not vary
// and it is the exact inverse Jacobian; on any other shape it differs from it, and the element keeps
// OpenSees's figures rather than the exact inverse.
Eigen::Matrix2d ShearTransform(const Eigen::Matrix2d& jacobian, const CentreDirections& centre) {
    const double xi_length = jacobian.row(0).norm();
    const double eta_length = jacobian.row(1).norm();
    Eigen::Matrix2d transform;
    transform << eta_length * centre.eta.y(), -xi_length * centre.xi.y(),  //
        -eta_length * centre.eta.x(), xi_length * centre.xi.x();
    return transform / jacobian.determinant();
}

Stiffness24 LocalStiffness(const PlaneCorners& p, const SectionStiffness& section) {
    const Eigen::Matrix3d membrane = section.topLeftCorner<3, 3>();
    const double drilling_penalty = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(membrane).eigenvalues().minCoeff();
    const TyingStrains tying = Tying(p);
    const CentreDirections centre = NaturalDirectionsAtCentre(p);
    const double g = 1.0 / std::sqrt(3.0);

    Stiffness24 k = Stiffness24::Zero();
    for (const double xi : {-g, g}) {
        for (const double eta : {-g, g}) {
            std::array<double, 4> shape{}, d_xi{}, d_eta{};
            for (std::size_t i = 0; i < 4; ++i) {
                shape[i] = 0.25 * (1.0 + xi * kXiNode[i]) * (1.0 + eta * kEtaNode[i]);
                d_xi[i] = 0.25 * kXiNode[i] * (1.0 + eta * kEtaNode[i]);
                d_eta[i] = 0.25 * kEtaNode[i] * (1.0 + xi * kXiNode[i]);
            }
            Eigen::Matrix2d jacobian = Eigen::Matrix2d::Zero();  // rows d/dxi, d/deta; columns x, y
            for (std::size_t i = 0; i < 4; ++i) {
                jacobian(0, 0) += d_xi[i] * p.x[i];
                jacobian(0, 1) += d_xi[i] * p.y[i];
                jacobian(1, 0) += d_eta[i] * p.x[i];
                jacobian(1, 1) += d_eta[i] * p.y[i];
            }
            const double det = jacobian.determinant();
            const Eigen::Matrix2d inverse = jacobian.inverse();

            StrainMatrix b = StrainMatrix::Zero();
            LocalRow drill = LocalRow::Zero();
            for (int i = 0; i < 4; ++i) {
                const auto s = static_cast<std::size_t>(i);
                const double nx = inverse(0, 0) * d_xi[s] + inverse(0, 1) * d_eta[s];
                const double ny = inverse(1, 0) * d_xi[s] + inverse(1, 1) * d_eta[s];
                b(0, Dof(i, U)) = nx;
                b(1, Dof(i, V)) = ny;
                b(2, Dof(i, U)) = ny;
                b(2, Dof(i, V)) = nx;
                b(3, Dof(i, RY)) = nx;
                b(4, Dof(i, RX)) = -ny;
                b(5, Dof(i, RY)) = ny;
                b(5, Dof(i, RX)) = -nx;
                drill(Dof(i, U)) = -0.5 * ny;
                drill(Dof(i, V)) = 0.5 * nx;
                drill(Dof(i, RZ)) = -shape[s];
            }
            // Assumed covariant shear, then to Cartesian components.
            const LocalRow shear_xi = 0.5 * (1.0 - eta) * tying.xi_bottom + 0.5 * (1.0 + eta) * tying.xi_top;
            const LocalRow shear_eta = 0.5 * (1.0 - xi) * tying.eta_left + 0.5 * (1.0 + xi) * tying.eta_right;
            const Eigen::Matrix2d shear_transform = ShearTransform(jacobian, centre);
            b.row(6) = shear_transform(0, 0) * shear_xi + shear_transform(0, 1) * shear_eta;
            b.row(7) = shear_transform(1, 0) * shear_xi + shear_transform(1, 1) * shear_eta;

            // Coefficient-based products: these fixed sizes are too small for the blocked kernels to pay off.
            const Eigen::Matrix<double, 8, 24> sb = (section * det).lazyProduct(b);
            k.noalias() += b.transpose().lazyProduct(sb);
            k.noalias() += (drilling_penalty * det) * drill.transpose().lazyProduct(drill);
        }
    }
    return k;
}

}  // namespace

ShellStiffnessCache::Shared ShellStiffnessCache::Find(const ShellSection* section, const Shape& shape) const {
    const auto found = entries_.find({section, shape});
    return found == entries_.end() ? nullptr : found->second;
}

void ShellStiffnessCache::Insert(const ShellSection* section, const Shape& shape, const Shared& stiffness) {
    if (entries_.size() < kCapacity) entries_.emplace(std::make_pair(section, shape), stiffness);
}

namespace {

// Each node's translation and rotation triple turns with the same rotation, so the transformation
// works on 3 x 3 blocks: K_global(i, j) = R^T K_local(i, j) R.
Stiffness24 ToGlobal(const Stiffness24& local, const Eigen::Matrix3d& axes) {
    Stiffness24 global;
    for (Eigen::Index i = 0; i < 8; ++i) {
        for (Eigen::Index j = 0; j < 8; ++j) {
            const Eigen::Matrix3d block = local.block<3, 3>(3 * i, 3 * j);
            global.block<3, 3>(3 * i, 3 * j).noalias() = axes.transpose().lazyProduct(block.lazyProduct(axes));
        }
    }
    // Round-off must not make the assembled matrix unsymmetric.
    return 0.5 * (global + global.transpose());
}

}  // namespace

ShellMITC4::ShellMITC4(int tag, const std::array<std::size_t, 4>& nodes, const std::array<Eigen::Vector3d, 4>& corners,
                       const ShellSection& section, ShellStiffnessCache* cache)
    : tag_(tag), nodes_(nodes), axes_(LocalBasis(corners)), mass_per_area_(section.MassPerArea()) {
    const PlaneCorners plane = ProjectCorners(corners, axes_);
    CheckConvex(plane);
    for (std::size_t i = 0; i < 4; ++i) arms_[i] = axes_.transpose() * Eigen::Vector3d(plane.x[i], plane.y[i], 0.0);
    ShellStiffnessCache::Shape shape{};
    for (std::size_t i = 0; i < 4; ++i) {
        shape[2 * i] = plane.x[i];
        shape[2 * i + 1] = plane.y[i];
    }
    for (int k = 0; k < 9; ++k) shape[8 + static_cast<std::size_t>(k)] = axes_(k / 3, k % 3);
    if (cache != nullptr) stiffness_ = cache->Find(&section, shape);
    if (stiffness_ == nullptr) {
        stiffness_ = std::make_shared<const Stiffness24>(ToGlobal(LocalStiffness(plane, section.Stiffness()), axes_));
        if (cache != nullptr) cache->Insert(&section, shape, stiffness_);
    }
}

// K u, formed as K (u - r) with r the element's mean rigid motion (mean translation, mean rotation about
// the centre of the flat element). The exact K has every rigid motion of the flat element in its null
// space, so this is K u; but it multiplies only the element's deformation, which is small, instead of
// displacements that may be many orders larger than the deformation (a cantilever's tip). The plain
// product's round-off, of the order of the machine precision times |K| |u|, would otherwise make the
// unbalance noise that Newton's increments can never get below.
Eigen::VectorXd ShellMITC4::ResistingForce(const Eigen::VectorXd& displacements) const {
    Eigen::Vector3d translation = Eigen::Vector3d::Zero();
    Eigen::Vector3d rotation = Eigen::Vector3d::Zero();
    for (Eigen::Index i = 0; i < 4; ++i) {
        translation += 0.25 * displacements.segment<3>(kDofsPerNode * i);
        rotation += 0.25 * displacements.segment<3>(kDofsPerNode * i + 3);
    }
    Eigen::Matrix<double, 24, 1> deformation = displacements;
    for (Eigen::Index i = 0; i < 4; ++i) {
        // Translation first: added to the rotation's share first, it would round that share away.
        deformation.segment<3>(kDofsPerNode * i) -= translation;
        deformation.segment<3>(kDofsPerNode * i) -= rotation.cross(arms_[static_cast<std::size_t>(i)]);
        deformation.segment<3>(kDofsPerNode * i + 3) -= rotation;
    }
    // K times the deformation column by column, from zero: each row's sum runs over the columns in
    // order, as in Eigen's matrix-vector kernel, so the result is the same to the bit, without that
    // kernel's general set-up.
    Eigen::Matrix<double, 24, 1> forces = Eigen::Matrix<double, 24, 1>::Zero();
    for (Eigen::Index j = 0; j < 24; ++j) forces += stiffness_->col(j) * deformation(j);
    return forces;
}

}  // namespace fem
