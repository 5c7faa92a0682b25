// The structured quadrilateral mesh of "block2D": nine-node Lagrange mapping of a block's corners.
#pragma once

#include <Eigen/Core>
#include <array>
#include <optional>

namespace fem {

// The block's nine control points: corners 1-4 counter-clockwise, mid-sides 5 (1-2), 6 (2-3), 7 (3-4),
// 8 (4-1) and centre 9. Missing mid-sides default to the middle of their side and a missing centre to
// the mean of the corners, so four corners alone make a bilinear block.
class Block2D {
public:
    // Throws unless all four corners are given and nx, ny are at least 1.
    Block2D(int nx, int ny, const std::array<std::optional<Eigen::Vector3d>, 9>& points);

    int Nx() const { return nx_; }
    int Ny() const { return ny_; }
    // Point (i, j), 0 <= i <= nx, 0 <= j <= ny; nodes are numbered along i first.
    Eigen::Vector3d Point(int i, int j) const;
    // Offsets from the first node of element (i, j)'s four nodes, counter-clockwise from its lower left.
    std::array<int, 4> ElementNodes(int i, int j) const;

private:
    int nx_;
    int ny_;
    std::array<Eigen::Vector3d, 9> points_;
};

}  // namespace fem
