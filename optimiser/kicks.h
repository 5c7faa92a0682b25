// The kicks of the iterated local search: changes to a kept structure, larger than the local
// search's own moves, after which the local search prunes and repairs it into a new local optimum.
#pragma once

#include <random>

#include "optimiser/design.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

// The span of the members a kick adds, in cells.
inline constexpr int kLeastMember = 3;
inline constexpr int kLongestMember = 14;
// How far a joint moves at most, and the most rows and columns from its centre that a rebuilt
// region spans.
inline constexpr int kLongestJointMove = 3;
inline constexpr int kWidestRegion = 3;

// Adds a new member to the design: a chain of cells, corner to corner or side by side, on the
// straight line from one of its blocks (or support or load cells) to another kLeastMember to
// kLongestMember cells away. Blocks are only added, yet the design often loses (MaxDisp can grow:
// the chain draws load into itself, and its own nodes count); the repair and the pruning after it
// keep the new load path or drop it. Returns the design unchanged when no such chain adds a block
// in 50 draws.
Design WithMember(const Design& design, const StructureModel& model, std::mt19937_64& random);

// Moves one joint of the design one to kLongestJointMove cells in one direction, its members
// following it (see MovedJoint); the local search after it repairs and prunes the new geometry.
Design WithJointMoved(const Design& design, const StructureModel& model, std::mt19937_64& random);

// Clears a square of the design around one of its blocks and links what it cut to a new joint
// somewhere in it (see RebuiltRegion).
Design WithRegionRebuilt(const Design& design, const StructureModel& model, std::mt19937_64& random);

// Adds to the design the blocks of another one on one side of a random row or column, so that the
// local search after it can keep the other's members where they do better and prune its own.
Design WithUnion(const Design& design, const Design& other, std::mt19937_64& random);

}  // namespace zorvant::par
