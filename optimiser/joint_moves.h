// Moves of a structure's geometry rather than of single cells. The structures that win with few
// blocks are chains of single cells (members) that meet at joints; a member's cells change
// together when one of its ends moves, which no short sequence of single-cell changes does without
// losing on the way. A joint is a block that does not lie inside a member: one with other than two
// block neighbours, or one that touches a support or load cell.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "optimiser/design.h"

namespace zorvant::par {

using IsLevelCell = std::function<bool(int)>;

// How a chain between two cells that are not on one row, column or diagonal takes its steps along
// a row or column: spread evenly over it (the straightest chain), all of them at its start, or all
// at its end. The stiffness of such a chain depends much on where its side-by-side links are.
enum class Steps { Even, First, Last };
inline constexpr std::array<Steps, 3> kAllSteps{Steps::Even, Steps::First, Steps::Last};

// One of the step styles, at random.
inline Steps RandomSteps(std::mt19937_64& random) {
    return kAllSteps[std::uniform_int_distribution<std::size_t>(0, kAllSteps.size() - 1)(random)];
}

// The eight directions (columns, rows) in which a joint can move by a cell.
inline constexpr std::array<std::array<int, 2>, 8> kJointDirections{
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

// How far apart two cells are: the cells of the shortest chain between them, then straight-line
// distance (squared), so that of two cells as many steps away the one straight ahead is nearer.
std::pair<int, int> ChainDistance(int a, int b);

// The connected groups of level cells (each support and each load), numbered from 1 by element
// number; 0 elsewhere.
std::vector<int> LevelGroups(const IsLevelCell& is_level_cell);

// Whether cell e is a block and a joint of the design.
bool IsJoint(const Design& design, int e, const IsLevelCell& is_level_cell);

// The joints of a design, by element number.
std::vector<int> Joints(const Design& design, const IsLevelCell& is_level_cell);

// The design with joint `joint` moved to the cell beside it at (dc, dr): the cells inside each of
// its members go, and a chain from the new place to the member's other end takes their place, its
// steps along a row or column placed as `steps` says (counted from the new place); each support and
// load it touched is reached again by a chain to its nearest cell. None when the new place is off
// the board or a level cell, or when a member leads back to the joint.
std::optional<Design> MovedJoint(const Design& design, int joint, int dc, int dr, const IsLevelCell& is_level_cell,
                                 Steps steps = Steps::Even);

// The design with its blocks within `radius` rows and columns of `centre` gone and a new joint at
// `hub`: each group of touching cells that touched those blocks from outside the square, and each
// support and load that touched them, is linked to the hub by a chain from its cell nearest the hub
// (steps placed as `steps` says). None when the hub is a level cell, the square holds no block or the
// design would not change.
std::optional<Design> RebuiltRegion(const Design& design, int centre, int radius, int hub, const IsLevelCell& is_level_cell,
                                    Steps steps = Steps::Even);

// The cells strictly between two cells on a chain from one to the other that has as few cells as a
// chain from one to the other can have.
std::vector<int> ChainBetween(int from, int to, Steps steps = Steps::Even);

}  // namespace zorvant::par
