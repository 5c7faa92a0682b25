// Node kinds derived from the element kinds around each node.
#pragma once

#include "grid/grid_model.h"

namespace zorvant {

// Resets every node to Empty, then lets each non-empty element, in increasing number,
// write its kind to its four corners: the last writer wins.
void DeriveNodeKinds(GridModel& grid);

}  // namespace zorvant
