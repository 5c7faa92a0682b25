/*
 * Makes new designs at random, either by adding a straight chain of blocks between two cells of a
 * layout or by joining two designs along a cut. For a chain, the layout's cells are collected
 * first, one end is drawn, and far ends are tried until a line adds a block. For a crossing, the
 * span of both designs' blocks sets where the cut may fall, and the child is then copied cell by
 * cell. Both draw from the caller's generator and leave their input designs alone. Nothing is
 * solved here, so whether a result wins is for the caller to find out.
 */
#include "optimiser/kick_moves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zorvant::par {

namespace {

// The span of a kick's member, in cells.
constexpr int kLeastMember = 3;
constexpr int kLongestMember = 14;
constexpr int kAttempts = 50;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// A fixed cell is listed once even when its block flag is set too, so the draws stay uniform over
// cells.
std::vector<int> LayoutCells(const Design& design, const FixedCell& fixed) {
    std::vector<int> cells;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0 || fixed(e)) cells.push_back(e);
    }
    return cells;
}

// Calls `visit` with the cells of the straight line from `from` to `to` (both ends excluded), or
// returns false when the two are closer than kLeastMember or farther than kLongestMember.
template <typename Visit>
bool ForLine(int from, int to, Visit visit) {
    const int dc = CellColumn(to) - CellColumn(from);
    const int dr = CellRow(to) - CellRow(from);
    const int steps = std::max(std::abs(dc), std::abs(dr));
    // This also turns away a line from a cell to itself, where `steps` would be zero in the
    // division below.
    if (steps < kLeastMember || steps > kLongestMember) return false;
    for (int i = 1; i < steps; ++i) {
        // The longer direction advances by exactly one cell per step, so no cell is visited twice.
        // For dc = 5 and dr = -2 the row offsets are 0, -1, -1, -2.
        const int c = CellColumn(from) + static_cast<int>(std::lround(static_cast<double>(dc * i) / steps));
        const int r = CellRow(from) + static_cast<int>(std::lround(static_cast<double>(dr * i) / steps));
        visit(ElementNumber(c, r));
    }
    return true;
}

}  // namespace

Design WithMember(const Design& design, const FixedCell& fixed, std::mt19937_64& random) {
    const std::vector<int> cells = LayoutCells(design, fixed);
    Design next = design;
    if (cells.size() < 2) return next;
    std::uniform_int_distribution<std::size_t> pick(0, cells.size() - 1);
    // The near end is drawn once for all attempts. If no other cell lies within range of it, the
    // design comes back unchanged.
    const int from = cells[pick(random)];
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int added = 0;
        const bool spans = ForLine(from, cells[pick(random)], [&](int e) {
            // An attempt that finds nothing to add has changed nothing, so the next one starts
            // from the same design.
            if (next.block[At(e)] != 0 || fixed(e)) return;
            next.block[At(e)] = 1;
            ++added;
        });
        if (spans && added > 0) return next;
    }
    return next;
}

Design Crossed(const Design& first, const Design& second, std::mt19937_64& random) {
    const bool by_column = std::bernoulli_distribution(0.5)(random);
    const auto coordinate = [by_column](int e) { return by_column ? CellColumn(e) : CellRow(e); };
    // The limits start crossed over, so that the first block found sets both. They stay crossed
    // when neither design has a block.
    int least = by_column ? kGridColumns : kGridRows;
    int most = 1;
    for (int e = 1; e <= kCells; ++e) {
        if (first.block[At(e)] == 0 && second.block[At(e)] == 0) continue;
        least = std::min(least, coordinate(e));
        most = std::max(most, coordinate(e));
    }
    if (most <= least) return first;
    // Cells before the cut come from `first`, the others from `second`.
    const int cut = std::uniform_int_distribution<int>(least + 1, most)(random);
    Design child;
    for (int e = 1; e <= kCells; ++e) child.block[At(e)] = coordinate(e) < cut ? first.block[At(e)] : second.block[At(e)];
    return child;
}

}  // namespace zorvant::par
