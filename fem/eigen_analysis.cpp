// With K = P^T L L^T P (sparse Cholesky), the modes come from the symmetric operator
// C = L^-1 P M P^T L^-T, whose largest eigenvalues mu are 1 / lambda: this works with a singular
// (lumped or massless-rotation) M, as the shift-invert mode of ARPACK does. Spectra's Lanczos finds
// them for large models; small ones are solved densely.
#include "fem/eigen_analysis.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/SparseCholesky>
#include <Spectra/SymEigsSolver.h>
#include <algorithm>
#include <cmath>

#include "fem/constrained_system.h"
#include "fem/fem_error.h"

namespace fem {

namespace {

using Sparse = ConstrainedSystem::Matrix;

// y = L^-1 P M P^T L^-T x
class InverseOperator {
public:
    using Scalar = double;
    // Keeps references only, so the factorisation and the mass matrix must outlive the operator.
    InverseOperator(const Eigen::SimplicialLLT<Sparse, Eigen::Lower>& llt, const Sparse& mass) : llt_(llt), mass_(mass) {}
    Eigen::Index rows() const { return mass_.rows(); }
    Eigen::Index cols() const { return mass_.cols(); }
    // Applies the factors of C from right to left: Unscale, then the mass, then the permutation
    // and a forward solve with L. M itself is never inverted, which is why rows of zero mass do no
    // harm here.
    void perform_op(const double* x_in, double* y_out) const {
        const Eigen::Map<const Eigen::VectorXd> x(x_in, rows());
        Eigen::Map<Eigen::VectorXd> y(y_out, rows());
        y = Unscale(x);
        y = llt_.permutationP() * (mass_ * y);
        y = llt_.matrixL().solve(y);
    }
    // phi = P^T L^-T z
    Eigen::VectorXd Unscale(const Eigen::Ref<const Eigen::VectorXd>& z) const {
        // L factors the permuted stiffness, so the back substitution gives a vector in permuted
        // order and the inverse permutation returns it to equation order.
        return llt_.permutationPinv() * Eigen::VectorXd(llt_.matrixU().solve(z));
    }

private:
    const Eigen::SimplicialLLT<Sparse, Eigen::Lower>& llt_;
    const Sparse& mass_;
};

// Builds M in the numbering of the stiffness equations. equation_of_dof is indexed by node *
// kDofsPerNode + DOF, and a negative entry means that the DOF has no equation, so its mass is
// dropped.
Sparse AssembleMass(const Model& model, const std::vector<int>& equation_of_dof, Eigen::Index size, EigenProblem problem) {
    std::vector<Eigen::Triplet<double, int>> entries;
    if (problem == EigenProblem::Standard) {
        for (Eigen::Index e = 0; e < size; ++e) entries.emplace_back(static_cast<int>(e), static_cast<int>(e), 1.0);
    } else {
        for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
            for (int d = 0; d < kDofsPerNode; ++d) {
                const int e = equation_of_dof[n * kDofsPerNode + static_cast<std::size_t>(d)];
                const double m = model.Nodes()[n].mass(d);
                // Zero masses are not stored, so a massless DOF keeps an empty column.
                if (e >= 0 && m != 0.0) entries.emplace_back(e, e, m);
            }
        }
        for (const auto& element : model.Elements()) {
            const auto* shell = dynamic_cast<const ShellMITC4*>(element.get());
            if (shell == nullptr || shell->MassPerArea() == 0.0) continue;
            const auto nodes = shell->Nodes();
            std::array<Eigen::Vector3d, 4> corners;
            for (std::size_t i = 0; i < 4; ++i) corners[i] = model.Nodes()[nodes[i]].coordinates;
            const Eigen::MatrixXd m = ShellMass(corners, shell->LocalAxes(), shell->MassPerArea());
            for (Eigen::Index a = 0; a < m.rows(); ++a) {
                // Splits the element's row into local node and DOF: a = 15 is local node 2, DOF 3.
                const int row = equation_of_dof[nodes[static_cast<std::size_t>(a / kDofsPerNode)] * kDofsPerNode + static_cast<std::size_t>(a % kDofsPerNode)];
                for (Eigen::Index b = 0; b < m.cols(); ++b) {
                    const int column = equation_of_dof[nodes[static_cast<std::size_t>(b / kDofsPerNode)] * kDofsPerNode + static_cast<std::size_t>(b % kDofsPerNode)];
                    if (row >= 0 && column >= 0 && m(a, b) != 0.0) entries.emplace_back(row, column, m(a, b));
                }
            }
        }
    }
    Sparse mass(size, size);
    // Triplets at the same position are summed, which is how nodal mass and the shares of all
    // shells meeting at a node add up.
    mass.setFromTriplets(entries.begin(), entries.end());
    return mass;
}

}  // namespace

// Integrates the products of the bilinear shape functions over 2 x 2 Gauss points. The points
// reuse the corner signs, scaled by g, and each has a Gauss weight of 1, so no further factor
// appears.
Eigen::MatrixXd ShellMass(const std::array<Eigen::Vector3d, 4>& corners, const Eigen::Matrix3d& axes, double mass_per_area) {
    static constexpr std::array<double, 4> kXi{-1.0, 1.0, 1.0, -1.0};
    static constexpr std::array<double, 4> kEta{-1.0, -1.0, 1.0, 1.0};
    const double g = 1.0 / std::sqrt(3.0);
    std::array<Eigen::Vector2d, 4> local;
    // Projects the corners onto the shell's first two axes. The origin does not matter, because
    // the shape derivatives sum to zero and a common shift drops out of the Jacobian.
    for (std::size_t i = 0; i < 4; ++i) local[i] = {axes.row(0).dot(corners[i]), axes.row(1).dot(corners[i])};
    Eigen::MatrixXd mass = Eigen::MatrixXd::Zero(24, 24);
    for (std::size_t p = 0; p < 4; ++p) {
        const double xi = g * kXi[p];
        const double eta = g * kEta[p];
        Eigen::Vector4d shape;
        Eigen::Matrix2d jacobian = Eigen::Matrix2d::Zero();
        for (std::size_t i = 0; i < 4; ++i) {
            shape(static_cast<Eigen::Index>(i)) = 0.25 * (1.0 + xi * kXi[i]) * (1.0 + eta * kEta[i]);
            const Eigen::Vector2d d_shape(0.25 * kXi[i] * (1.0 + eta * kEta[i]), 0.25 * kEta[i] * (1.0 + xi * kXi[i]));
            jacobian += d_shape * local[i].transpose();
        }
        // The determinant turns reference area into real area: for a 2 x 1 rectangle it is 0.5 at
        // each point, and the four points together give the area 2.
        const double weight = mass_per_area * jacobian.determinant();
        for (Eigen::Index j = 0; j < 4; ++j) {
            for (Eigen::Index k = 0; k < 4; ++k) {
                // The same value goes to all three translations, so the block is the same in any
                // rotated axes and can be used with global DOFs directly.
                for (Eigen::Index d = 0; d < 3; ++d) mass(6 * j + d, 6 * k + d) += weight * shape(j) * shape(k);
            }
        }
    }
    return mass;
}

EigenModes LowestModes(const Model& model, int count, EigenProblem problem) {
    ConstraintSettings eliminate;
    eliminate.handler = ConstraintHandler::Transformation;
    ConstrainedSystem system(model, eliminate);
    const Sparse& stiffness = system.Assemble();
    const Eigen::Index size = system.Size();
    const Sparse mass = AssembleMass(model, system.DofEquations(), size, problem);

    // Counts the equations with a non-empty mass column. The rank of M cannot exceed this, and C
    // has no more positive eigenvalues than that rank.
    Eigen::Index dynamic = 0;
    for (Eigen::Index e = 0; e < size; ++e) dynamic += mass.col(e).norm() > 0.0 ? 1 : 0;
    if (count > dynamic) {
        throw FemError(std::to_string(count) + " modes asked for, but only " + std::to_string(dynamic) +
                       " free DOFs carry mass (give nodes mass, or the section a density rho)");
    }
    Eigen::SimplicialLLT<Sparse, Eigen::Lower> llt(stiffness);
    if (llt.info() != Eigen::Success) {
        throw FemError("the stiffness matrix is singular or not positive definite: part of the structure can move freely");
    }
    InverseOperator op(llt, mass);

    constexpr Eigen::Index kDenseLimit = 400;  // up to this size the whole operator is formed and solved densely
    // The Lanczos subspace of at least 2 * count + 1 vectors must fit into the system's size. With
    // 401 equations, 200 modes pass (400 < 401) and 201 do not.
    if (size > kDenseLimit && 2 * static_cast<Eigen::Index>(count) >= size) {
        throw FemError(std::to_string(count) + " modes asked for, but the Lanczos solver finds at most " +
                       std::to_string((size - 1) / 2) + " of a model with " + std::to_string(size) + " equations");
    }
    Eigen::VectorXd mu;
    Eigen::MatrixXd z;
    if (size <= kDenseLimit) {
        Eigen::MatrixXd c(size, size);
        Eigen::VectorXd unit = Eigen::VectorXd::Zero(size);
        // Column i of C is the operator applied to the i-th unit vector; the entry is cleared
        // again for the next column.
        for (Eigen::Index i = 0; i < size; ++i) {
            unit(i) = 1.0;
            op.perform_op(unit.data(), c.col(i).data());
            unit(i) = 0.0;
        }
        // Averaging with the transpose removes the rounding differences between the two triangles.
        // Eigen sorts eigenvalues in ascending order, so values and vectors are both reversed to
        // put the largest mu, the lowest mode, first.
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> dense(0.5 * (c + c.transpose()));
        mu = dense.eigenvalues().reverse().head(count);
        z = dense.eigenvectors().rowwise().reverse().leftCols(count);
    } else {
        // At least 20 vectors: 5 modes use 20 and 12 modes use 25.
        const Eigen::Index subspace = std::min(size, std::max<Eigen::Index>(2 * count + 1, 20));
        // The Lanczos basis holds `subspace` vectors of the system's size.
        constexpr double kMaxBasisEntries = 5.0e7;
        // Checked before the solver allocates its basis: 5.0e7 doubles are 400 MB. At 1,000,000
        // equations, 20 modes need 4.1e7 entries and pass, while 30 need 6.1e7 and are refused.
        if (static_cast<double>(subspace) * static_cast<double>(size) > kMaxBasisEntries) {
            throw FemError(std::to_string(count) + " modes of a model with " + std::to_string(size) +
                           " equations need more memory than the eigen solver allows; ask for fewer modes");
        }
        Spectra::SymEigsSolver<InverseOperator> lanczos(op, count, subspace);
        lanczos.init();
        lanczos.compute(Spectra::SortRule::LargestAlge, 10000, 1e-12);
        if (lanczos.info() != Spectra::CompInfo::Successful) throw FemError("the eigenvalue iteration did not converge");
        mu = lanczos.eigenvalues();
        z = lanczos.eigenvectors();
    }

    EigenModes modes;
    for (Eigen::Index k = 0; k < mu.size(); ++k) {
        // Reached when M has a lower rank than its count of non-empty columns suggests. Written as
        // a negation so that NaN is refused too, before the division and the square root.
        if (!(mu(k) > 0.0)) throw FemError("mode " + std::to_string(k + 1) + " has no mass to move");
        modes.eigenvalues.push_back(1.0 / mu(k));
        // z has unit length, so phi^T M phi = z^T C z / mu = 1. For mu = 0.04, lambda is 25 and
        // the vector is divided by 0.2.
        const Eigen::VectorXd phi = op.Unscale(z.col(k)) / std::sqrt(mu(k));
        Eigen::VectorXd all = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(model.Nodes().size() * kDofsPerNode));
        // Spreads the equations' values back over the full DOF list; DOFs without an equation keep
        // their zero.
        for (std::size_t i = 0; i < system.DofEquations().size(); ++i) {
            if (const int e = system.DofEquations()[i]; e >= 0) all(static_cast<Eigen::Index>(i)) = phi(e);
        }
        modes.eigenvectors.push_back(std::move(all));
    }
    return modes;
}

}  // namespace fem
