// Block coordinates in OpenSees's order of operations, so generated nodes agree to the last bit.
#include "fem/block2d.h"

#include <string>

#include "fem/fem_error.h"

namespace fem {

// Settles all nine control points up front, so Point can blend them without asking which were
// given. Point and ElementNodes share one numbering, rows of nx_ + 1 nodes.
Block2D::Block2D(int nx, int ny, const std::array<std::optional<Eigen::Vector3d>, 9>& points) : nx_(nx), ny_(ny) {
    if (nx < 1 || ny < 1) {
        throw FemError("the block needs at least one element each way, got " + std::to_string(nx) + " by " +
                       std::to_string(ny));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        if (!points[k]) throw FemError("block corner " + std::to_string(k + 1) + " is not given");
        points_[k] = *points[k];
    }
    const std::array<std::array<std::size_t, 2>, 4> sides{{{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
    for (std::size_t k = 4; k < 8; ++k) {
        // Defaults read points_, so the corners must already be stored; k = 7 averages corners 3
        // and 0.
        points_[k] = points[k] ? *points[k] : Eigen::Vector3d(0.5 * (points_[sides[k - 4][0]] + points_[sides[k - 4][1]]));
    }
    // The default centre ignores any mid-sides that were given.
    points_[8] = points[8] ? *points[8] : Eigen::Vector3d(0.25 * (points_[0] + points_[1] + points_[2] + points_[3]));
}

Eigen::Vector3d Block2D::Point(int i, int j) const {
    const double x = -1.0 + i * (2.0 / nx_);
    const double y = -1.0 + j * (2.0 / ny_);
    // Quadratic weights for stations -1, 0 and 1, summing to 1: i = 1 of nx_ = 4 gives x = -0.5
    // and 0.375, 0.75, -0.125.
    const std::array<double, 3> nx{0.5 * x * (x - 1.0), 1.0 - x * x, 0.5 * x * (x + 1.0)};
    const std::array<double, 3> ny{0.5 * y * (y - 1.0), 1.0 - y * y, 0.5 * y * (y + 1.0)};
    // The products must follow the order of points_: corners, mid-sides, centre.
    const std::array<double, 9> shape{nx[0] * ny[0], nx[2] * ny[0], nx[2] * ny[2], nx[0] * ny[2], nx[1] * ny[0],
                                      nx[2] * ny[1], nx[1] * ny[2], nx[0] * ny[1], nx[1] * ny[1]};
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    for (std::size_t k = 0; k < shape.size(); ++k) {
        for (int d = 0; d < 3; ++d) point(d) += shape[k] * points_[k](d);
    }
    return point;
}

std::array<int, 4> Block2D::ElementNodes(int i, int j) const {
    // With nx_ = 4, element (1, 1) starts at 6 and gives {6, 7, 12, 11}.
    const int first = i + j * (nx_ + 1);
    return {first, first + 1, first + 1 + nx_ + 1, first + nx_ + 1};
}

}  // namespace fem
