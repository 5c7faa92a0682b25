// Node kinds from element kinds, last writer wins.
#include "board/node_kinds.h"

namespace zorvant {

namespace {

// The corner numbers index Nodes directly, so the grid's elements must already hold valid ones.
void SetCornerKinds(GridModel& grid, const TElementRec& element, std::int32_t kind) {
    for (const std::int32_t n : {element.N1, element.N2, element.N3, element.N4}) {
        grid.Nodes[static_cast<std::size_t>(n)].Kind = kind;
    }
}

}  // namespace

void DeriveNodeKinds(GridModel& grid) {
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        SetCornerKinds(grid, grid.Elements[static_cast<std::size_t>(e)], Empty);
    }
    // Needs its own pass because neighbours share corners: resetting inside this loop would let
    // element 2 wipe the kind element 1 just wrote. Empty elements are skipped for the same
    // reason.
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        const TElementRec& element = grid.Elements[static_cast<std::size_t>(e)];
        if (element.Kind != Empty) SetCornerKinds(grid, element, element.Kind);
    }
}

}  // namespace zorvant
