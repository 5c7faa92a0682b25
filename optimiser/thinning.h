// Thinning of a layout to its centre lines (Zhang and Suen's two sub-passes on the 8-neighbourhood):
// a member several cells thick becomes a chain one cell wide, its cells joined side by side or
// corner to corner, with the layout's connections and ends kept.
#pragma once

#include <functional>

#include "optimiser/design.h"

namespace zorvant::par {

// `fixed` cells (the level's supports and loads) count as part of the layout and are never taken away.
Design Thinned(const Design& design, const std::function<bool(int)>& fixed);

}  // namespace zorvant::par
