// LDL^T of a symmetric matrix stored by its envelope: each row from its first entry to the diagonal.
// The exact analyses solve thin structures (legs and beams a few cells deep) whose equations, in a
// profile-reducing order, have short rows; for them this dense row kernel with no symbolic phase is
// several times faster than a supernodal factorisation, whose fronts would hold a few columns each.
#pragma once

#include <Eigen/Core>
#include <array>
#include <vector>

namespace zorvant::par {

class SkylineLdlt {
public:
    // A new shape, every entry zero: row i holds columns first[i]..i (first[i] <= i).
    void Shape(std::vector<int> first);
    int Size() const { return static_cast<int>(first_.size()); }
    long Entries() const { return static_cast<long>(values_.size()); }

    // A row of the lower triangle, indexed by column: Row(i)[j] is entry (i, j) for j in
    // first[i]..i. Filled before Factorise.
    double* Row(int row) {
        const auto i = static_cast<std::size_t>(row);
        return values_.data() + row_start_[i] - first_[i];
    }

    // Factorises in place. Returns false when the matrix is not positive definite (a pivot that is
    // not positive: a part that nothing holds), as a Cholesky factorisation would stop.
    bool Factorise();
    // Solves in place; only after a successful Factorise.
    void Solve(Eigen::VectorXd& rhs_and_solution) const;

private:
    std::vector<int> first_;
    std::vector<long> row_start_;  // where row i's entries begin, one past the end last
    std::vector<double> values_;   // row by row: the matrix, then L (unit diagonal not stored: D there)
};

// A profile-reducing order (reverse Cuthill-McKee from a pseudo-peripheral node, each part of the
// graph in turn) of nodes 0..nodes-1 with the given neighbours (at most eight each, -1 for none).
// The node at each place.
std::vector<int> ReverseCuthillMcKee(const std::vector<std::array<int, 8>>& neighbours);

}  // namespace zorvant::par
