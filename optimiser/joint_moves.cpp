// Members are traced from a joint through blocks with exactly two block neighbours.
#include "optimiser/joint_moves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "optimiser/index.h"

namespace zorvant::par {

namespace {

// Columns and rows count from 1, so a moved place must pass this test before it is turned into an
// element number.
bool OnBoard(int c, int r) { return c >= 1 && c <= kGridColumns && r >= 1 && r <= kGridRows; }

// Adds up the block flags themselves, which gives a count as long as a flag is 0 or 1.
int BlockNeighbours(const Design& design, int e) {
    int n = 0;
    ForNeighbours(e, [&](int other) { n += design.block[At(other)]; });
    return n;
}

bool TouchesLevel(int e, const IsLevelCell& is_level_cell) {
    bool touches = false;
    ForNeighbours(e, [&](int other) { touches = touches || is_level_cell(other); });
    return touches;
}

}  // namespace

// The pair compares step count first and squared length second. An offset of (3, 0) gives {3, 9}
// and (3, 2) gives {3, 13}, so the first is nearer although both need three steps.
std::pair<int, int> ChainDistance(int a, int b) {
    const int dc = CellColumn(a) - CellColumn(b);
    const int dr = CellRow(a) - CellRow(b);
    return {std::max(std::abs(dc), std::abs(dr)), dc * dc + dr * dr};
}

// Flood fill from the lowest unnumbered level cell, so group numbers follow the lowest element
// number in each group. Index 0 is unused because elements count from 1.
std::vector<int> LevelGroups(const IsLevelCell& is_level_cell) {
    std::vector<int> group(kCells + 1, 0);
    int groups = 0;
    for (int e = 1; e <= kCells; ++e) {
        if (!is_level_cell(e) || group[At(e)] != 0) continue;
        ++groups;
        std::vector<int> open{e};
        group[At(e)] = groups;
        while (!open.empty()) {
            const int cell = open.back();
            open.pop_back();
            ForNeighbours(cell, [&](int other) {
                if (group[At(other)] == 0 && is_level_cell(other)) {
                    // Numbered when pushed rather than when popped, so that a cell reached from
                    // two sides enters the list once.
                    group[At(other)] = groups;
                    open.push_back(other);
                }
            });
        }
    }
    return group;
}

// Free ends, single blocks and branchings all differ from two neighbours. A block with exactly two
// that also touches a support or load still counts, because moving it must keep that contact.
bool IsJoint(const Design& design, int e, const IsLevelCell& is_level_cell) {
    return design.block[At(e)] != 0 && (BlockNeighbours(design, e) != 2 || TouchesLevel(e, is_level_cell));
}

// Works in positive lengths along the longer and shorter direction and puts the signs back at the
// end. Equal or touching cells give an empty chain, and the loop then does not run, so the
// division by `length` is not reached with zero. With Even steps a tie can make the chain from b
// to a differ from the one from a to b.
std::vector<int> ChainBetween(int from, int to, Steps steps) {
    const int dc = CellColumn(to) - CellColumn(from);
    const int dr = CellRow(to) - CellRow(from);
    const int length = std::max(std::abs(dc), std::abs(dr));
    const int diagonal = std::min(std::abs(dc), std::abs(dr));
    // Where the chain is after i of its steps, along the longer and the shorter direction.
    const auto along = [&](int i) {
        // For an offset of 5 columns and 2 rows, i = 1..4 gives rows 0, 0, 0, 1 with First, 1, 2,
        // 2, 2 with Last, and 0, 1, 1, 2 with Even.
        switch (steps) {
            case Steps::First: return std::pair(i, std::max(0, i - (length - diagonal)));
            case Steps::Last: return std::pair(i, std::min(i, diagonal));
            case Steps::Even: break;
        }
        return std::pair(i, static_cast<int>(std::lround(static_cast<double>(diagonal * i) / length)));
    };
    const bool columns_longer = std::abs(dc) >= std::abs(dr);
    const int sc = dc < 0 ? -1 : 1;
    const int sr = dr < 0 ? -1 : 1;
    std::vector<int> cells;
    for (int i = 1; i < length; ++i) {
        const auto [longer, shorter] = along(i);
        const int c = CellColumn(from) + sc * (columns_longer ? longer : shorter);
        const int r = CellRow(from) + sr * (columns_longer ? shorter : longer);
        cells.push_back(ElementNumber(c, r));
    }
    return cells;
}

std::vector<int> Joints(const Design& design, const IsLevelCell& is_level_cell) {
    std::vector<int> joints;
    for (int e = 1; e <= kCells; ++e) {
        if (IsJoint(design, e, is_level_cell)) joints.push_back(e);
    }
    return joints;
}

// Traces the members while the old design is intact, clears them together with the joint, and then
// paints the new chains and the links to level cells. The input design is left as it was.
std::optional<Design> MovedJoint(const Design& design, int joint, int dc, int dr, const IsLevelCell& is_level_cell,
                                 Steps steps) {
    const int c = CellColumn(joint) + dc;
    const int r = CellRow(joint) + dr;
    if (!OnBoard(c, r) || design.block[At(joint)] == 0) return std::nullopt;
    const int moved = ElementNumber(c, r);
    if (is_level_cell(moved)) return std::nullopt;

    // Each member from the joint: the cells inside it and the joint at its other end.
    std::vector<int> inside;
    // Two members may end at the same joint, which only paints the same chain twice. The new place
    // may be an end itself, and its chain is then empty.
    std::vector<int> ends;
    bool looped = false;
    ForNeighbours(joint, [&](int first) {
        if (design.block[At(first)] == 0 || looped) return;
        int previous = joint;
        int cell = first;
        // A cell that is not a joint has exactly two block neighbours and one of them is
        // `previous`, so the other is the only way on. A neighbour that is already a joint ends
        // its member with nothing inside.
        while (!IsJoint(design, cell, is_level_cell)) {
            inside.push_back(cell);
            int next = 0;
            ForNeighbours(cell, [&](int other) {
                if (design.block[At(other)] != 0 && other != previous) next = other;
            });
            previous = cell;
            cell = next;
            // A member is a simple chain, so it ends within as many steps as there are cells.
            if (cell == joint || inside.size() > At(kCells)) {
                looped = true;
                return;
            }
        }
        ends.push_back(cell);
    });
    if (looped) return std::nullopt;

    Design next = design;
    // Clearing comes before painting because a new chain may run through cells that the old
    // members used.
    next.block[At(joint)] = 0;
    for (const int cell : inside) next.block[At(cell)] = 0;
    next.block[At(moved)] = 1;
    const auto paint = [&](const std::vector<int>& cells) {
        for (const int cell : cells) {
            // A chain may cross a support or load, whose cells must not become blocks.
            if (!is_level_cell(cell)) next.block[At(cell)] = 1;
        }
    };
    for (const int end : ends) {
        if (end != joint) paint(ChainBetween(moved, end, steps));
    }
    // Every support and load the joint touched is reached again, at the cell of it nearest the new place.
    std::vector<int> touched;
    ForNeighbours(joint, [&](int other) {
        if (is_level_cell(other)) touched.push_back(other);
    });
    if (touched.empty()) return next;  // most joints: no need to find the level's groups
    const std::vector<int> group = LevelGroups(is_level_cell);
    std::vector<int> linked;
    for (const int level_cell : touched) {
        // A level group needs no chain when an earlier pass has linked it or when the new place
        // already lies beside one of its cells.
        bool reached = std::find(linked.begin(), linked.end(), group[At(level_cell)]) != linked.end();
        ForNeighbours(moved, [&](int other) { reached = reached || group[At(other)] == group[At(level_cell)]; });
        if (reached) continue;
        linked.push_back(group[At(level_cell)]);
        int nearest = level_cell;
        // The choice is among the cells that the old place touched, not the whole group.
        for (const int other : touched) {
            if (group[At(other)] == group[At(level_cell)] && ChainDistance(other, moved) < ChainDistance(nearest, moved)) nearest = other;
        }
        paint(ChainBetween(moved, nearest));
    }
    return next;
}

// Clears first and links afterwards, reading the old blocks from `design` while `next` changes.
// The hub must lie on the board, as it is not checked here.
std::optional<Design> RebuiltRegion(const Design& design, int centre, int radius, int hub, const IsLevelCell& is_level_cell,
                                    Steps steps) {
    if (is_level_cell(hub)) return std::nullopt;
    // The square is 2 * radius + 1 cells wide, so radius 1 covers 3 x 3 cells, less what falls off
    // the board.
    const auto inside = [&](int e) {
        return std::abs(CellColumn(e) - CellColumn(centre)) <= radius && std::abs(CellRow(e) - CellRow(centre)) <= radius;
    };
    // The blocks in the square go; the cells they touched that stay are the ends to link again.
    enum : std::uint8_t { kNotEnd, kEnd, kLinked };
    Design next = design;
    std::vector<std::uint8_t> end(kCells + 1, kNotEnd);
    bool cleared = false;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] == 0 || !inside(e)) continue;
        next.block[At(e)] = 0;
        cleared = true;
        ForNeighbours(e, [&](int other) {
            // A level cell is an end even inside the square, since it stays when the blocks around
            // it go.
            if ((design.block[At(other)] != 0 && !inside(other)) || is_level_cell(other)) end[At(other)] = kEnd;
        });
    }
    if (!cleared) return std::nullopt;
    // Touching ends are one member cut by the square, or one support or load: one chain each.
    for (int e = 1; e <= kCells; ++e) {
        if (end[At(e)] != kEnd) continue;
        int nearest = e;
        std::vector<int> open{e};
        end[At(e)] = kLinked;
        while (!open.empty()) {
            const int cell = open.back();
            open.pop_back();
            // The whole group is flooded before its chain is drawn, so the nearest cell is known
            // and one group gets one chain.
            if (ChainDistance(cell, hub) < ChainDistance(nearest, hub)) nearest = cell;
            ForNeighbours(cell, [&](int other) {
                if (end[At(other)] == kEnd) {
                    end[At(other)] = kLinked;
                    open.push_back(other);
                }
            });
        }
        for (const int cell : ChainBetween(nearest, hub, steps)) {
            if (!is_level_cell(cell)) next.block[At(cell)] = 1;
        }
    }
    // Chains leave out both of their ends, so the hub has to be set by itself.
    next.block[At(hub)] = 1;
    if (next == design) return std::nullopt;
    return next;
}

}  // namespace zorvant::par
