// The kicks of the iterated local search: changes to a winning design that take it out of its local
// optimum, for the local search after them to settle somewhere else.
#pragma once

#include <functional>
#include <random>

#include "optimiser/design.h"

namespace zorvant::par {

// `fixed` cells are the level's supports and loads: they count as blocks of the layout, and a kick
// neither paints nor clears them.
using FixedCell = std::function<bool(int)>;

// A new member: a chain of cells, corner to corner or side by side, on the straight line from one of
// the design's blocks to another 3 to 14 cells away. The design still wins (blocks were only added).
Design WithMember(const Design& design, const FixedCell& fixed, std::mt19937_64& random);

// Two designs crossed: the cells of `first` on one side of a straight cut, across the columns or the
// rows the two designs' blocks span, and those of `second` on the other. Members of different local
// optima (one arm of a bridge from each, say) come together; the local search repairs the joins.
Design Crossed(const Design& first, const Design& second, std::mt19937_64& random);

}  // namespace zorvant::par
