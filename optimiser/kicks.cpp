// Kicks drawn at random; each returns a new design and leaves its input alone.
#include "optimiser/kicks.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "optimiser/index.h"
#include "optimiser/joint_moves.h"

namespace zorvant::par {

// Draws one near end and up to 50 far ends, and paints the first chain that adds a block. Chains
// that add none leave `next` as it was.
Design WithMember(const Design& design, const StructureModel& model, std::mt19937_64& random) {
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0 || model.IsLevelCell(e)) blocks.push_back(e);
    }
    Design next = design;
    if (blocks.size() < 2) return next;
    std::uniform_int_distribution<std::size_t> pick(0, blocks.size() - 1);
    const int from = blocks[pick(random)];
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int to = blocks[pick(random)];
        const int dc = CellColumn(to) - CellColumn(from);
        const int dr = CellRow(to) - CellRow(from);
        const int steps = std::max(std::abs(dc), std::abs(dr));
        // Three steps leave at least two cells between the ends. Drawing the same cell twice gives
        // zero steps and is turned away here as well.
        if (steps < kLeastMember || steps > kLongestMember) continue;
        int added = 0;
        for (const int e : ChainBetween(from, to)) {
            if (next.block[At(e)] == 0 && !model.IsLevelCell(e)) {
                next.block[At(e)] = 1;
                ++added;
            }
        }
        if (added > 0) return next;
    }
    return next;
}

// A longer move is made of single-cell moves, with the members traced anew before each of them. If
// a later step is refused, the steps before it are kept.
Design WithJointMoved(const Design& design, const StructureModel& model, std::mt19937_64& random) {
    const IsLevelCell is_level_cell = [&model](int e) { return model.IsLevelCell(e); };
    const std::vector<int> joints = Joints(design, is_level_cell);
    if (joints.empty()) return design;
    int joint = joints[std::uniform_int_distribution<std::size_t>(0, joints.size() - 1)(random)];
    const int direction = std::uniform_int_distribution<int>(0, 7)(random);
    const int dc = kJointDirections[At(direction)][0];
    const int dr = kJointDirections[At(direction)][1];
    const int cells = std::uniform_int_distribution<int>(1, kLongestJointMove)(random);
    // Drawn once, so that the chains keep one style over the whole move.
    const Steps steps = RandomSteps(random);
    Design next = design;
    for (int cell = 0; cell < cells; ++cell) {
        const std::optional<Design> moved = MovedJoint(next, joint, dc, dr, is_level_cell, steps);
        if (!moved) break;
        next = *moved;
        // The moved block has a new element number, and the next step must start from there.
        joint = ElementNumber(CellColumn(joint) + dc, CellRow(joint) + dr);
        // In its new place the block may lie inside a member, with two block neighbours, and there
        // is then no joint left to move.
        if (!IsJoint(next, joint, is_level_cell)) break;
    }
    return next;
}

Design WithRegionRebuilt(const Design& design, const StructureModel& model, std::mt19937_64& random) {
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0) blocks.push_back(e);
    }
    if (blocks.empty()) return design;
    // The centre is itself a block, so the square around it holds at least one to clear.
    const int centre = blocks[std::uniform_int_distribution<std::size_t>(0, blocks.size() - 1)(random)];
    const int radius = std::uniform_int_distribution<int>(1, kWidestRegion)(random);
    std::uniform_int_distribution<int> offset(-radius, radius);
    // The centre is on the board, so clamping brings the hub closer to it and cannot push the hub
    // out of the square.
    const int c = std::clamp(CellColumn(centre) + offset(random), 1, kGridColumns);
    const int r = std::clamp(CellRow(centre) + offset(random), 1, kGridRows);
    const Steps steps = RandomSteps(random);
    const IsLevelCell is_level_cell = [&model](int e) { return model.IsLevelCell(e); };
    const std::optional<Design> rebuilt = RebuiltRegion(design, centre, radius, ElementNumber(c, r), is_level_cell, steps);
    // A hub that falls on a level cell or a rebuild that changes nothing gives the input design
    // back.
    return rebuilt ? *rebuilt : design;
}

Design WithUnion(const Design& design, const Design& other, std::mt19937_64& random) {
    const bool by_column = std::bernoulli_distribution(0.5)(random);
    // The cut line belongs to whichever side is drawn. A cut at column 12 takes columns 1 to 12 or
    // from 12 onwards, and a cut at the edge can take the other design whole.
    const int cut = std::uniform_int_distribution<int>(1, by_column ? kGridColumns : kGridRows)(random);
    const bool up_to_cut = std::bernoulli_distribution(0.5)(random);
    Design next = design;
    for (int e = 1; e <= kCells; ++e) {
        const int at = by_column ? CellColumn(e) : CellRow(e);
        // Blocks are only set here, so all those of `design` remain.
        if ((up_to_cut ? at <= cut : at >= cut) && other.block[At(e)] != 0) next.block[At(e)] = 1;
    }
    return next;
}

}  // namespace zorvant::par
