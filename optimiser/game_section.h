// What the game's solver script makes of one board cell, read back from the script writer itself:
// the material, the section, the DOFs a structure node keeps and the load on a loaded node.
#pragma once

#include <Eigen/Core>
#include <array>

namespace zorvant::par {

// The DOFs of a structure node that the script leaves free: ux, uz and the drilling rotation ry
// of the plate Y = 0. The in-process model keeps exactly these three per node.
inline constexpr int kNodeDofs = 3;
using CellMatrix = Eigen::Matrix<double, 4 * kNodeDofs, 4 * kNodeDofs>;

struct GameSection {
    double young_modulus = 0.0;
    double poisson_ratio = 0.0;
    double thickness = 0.0;
    double nodal_load = 0.0;            // along Z on every loaded node, the level's factor included
    std::array<int, kNodeDofs> free_dofs{};  // 0-based DOFs of a structure node, ascending
};

// Reads the values from the script that the game writes for the level (1..5). Throws
// std::logic_error when the script no longer has the lines this model is built on.
GameSection ReadGameSection(int level);

// The stiffness of one 16 x 16 cell of the board from the solver's own ShellMITC4 element, reduced
// to the free DOFs, corners N1..N4 in the element's order, DOFs of each corner as in free_dofs.
CellMatrix CellStiffness(const GameSection& section);

}  // namespace zorvant::par
