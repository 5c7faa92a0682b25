// LDL^T of a symmetric matrix stored by its envelope: each row from its first entry to the diagonal.
// The exact analyses solve thin structures (legs and beams a few cells deep) whose nodes, in a
// profile-reducing order, have short rows; for them this kernel with no symbolic phase is several
// times faster than a supernodal factorisation, whose fronts would hold a few columns each.
#pragma once

#include <Eigen/Core>
#include <array>
#include <vector>

namespace zorvant::par {

// The matrix is stored by node: 3 x 3 blocks (a node's ux, uz, ry), block row I holding the blocks
// of columns first[I]..I. It is factorised as L D L^T with identity diagonal blocks in L and 3 x 3
// blocks in D, so that all the work runs in fixed-size 3 x 3 products.
class SkylineLdlt {
public:
    using Block = Eigen::Map<Eigen::Matrix3d>;

    // A new shape, every entry zero: block row I holds block columns first[I]..I (first[I] <= I).
    void Shape(std::vector<int> first);
    int Nodes() const { return static_cast<int>(first_.size()); }
    long Entries() const { return static_cast<long>(values_.size()); }

    // Block (I, J) of the lower triangle, J in first[I]..I; the diagonal blocks are full. Filled
    // before Factorise.
    Block BlockAt(int row, int column) {
        const auto i = static_cast<std::size_t>(row);
        return Block(values_.data() + 9 * (row_start_[i] + column - first_[i]));
    }

    // Factorises in place. Returns false when the matrix is not positive definite (a pivot that is
    // not positive: a part that nothing holds), as a Cholesky factorisation would stop. A keeper
    // keeps a copy of the matrix, so that later systems can reuse its factor.
    bool Factorise();
    // The same, with the leading block rows that this matrix shares with an earlier keeper's (same
    // shape, same values) taken from its factor: a block row of L and D depends on the matrix's rows
    // up to its own only, so they are the rows a factorisation from scratch would give.
    bool Factorise(const SkylineLdlt& earlier);
    void KeepMatrix() { keeps_matrix_ = true; }
    // Solves in place (3 entries per node); only after a successful Factorise.
    void Solve(Eigen::VectorXd& rhs_and_solution) const;

private:
    std::vector<int> first_;
    std::vector<long> row_start_;  // blocks before block row I, the total last
    std::vector<double> values_;   // block by block, column-major: the matrix, then L (and D on the diagonal)
    std::vector<Eigen::Matrix3d> inverse_pivots_;  // D_I^-1
    bool keeps_matrix_ = false;
    std::vector<double> matrix_;  // a keeper's matrix, as values_ held it before the factorisation
    int factorised_rows_ = 0;     // block rows of the factor that are final

    int SharedRows(const SkylineLdlt& earlier) const;
    bool FactoriseFrom(int row);
};

// A profile-reducing order (reverse Cuthill-McKee from a pseudo-peripheral node, each part of the
// graph in turn) of nodes 0..nodes-1 with the given neighbours (at most eight each, -1 for none).
// The node at each place.
std::vector<int> ReverseCuthillMcKee(const std::vector<std::array<int, 8>>& neighbours);

}  // namespace zorvant::par
