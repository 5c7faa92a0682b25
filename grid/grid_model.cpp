// Builds the 51 x 41 node grid and the 50 x 40 shell cells over it.
#include "grid/grid_model.h"

namespace zorvant {

void BuildNodes(GridModel& grid) {
    grid.NodeCount = kGridNodeCount;
    // resize keeps existing records, so the displacements of the last analysis survive
    grid.Nodes.resize(static_cast<std::size_t>(grid.NodeCount) + 1);
    for (std::int32_t row = 1; row <= kGridRows + 1; ++row) {
        for (std::int32_t col = 1; col <= kNodesPerRow; ++col) {
            TNodeRec& node = grid.Nodes[static_cast<std::size_t>(NodeNumber(col, row))];
            node.X = kPitch * (col - 1);
            node.Z = 656.0 - kPitch * row;
            node.Kind = Empty;
        }
    }
}

void BuildElements(GridModel& grid) {
    grid.ElementCount = kGridColumns * kGridRows;
    grid.Elements.resize(static_cast<std::size_t>(grid.ElementCount) + 1);
    for (std::int32_t col = 1; col <= kGridColumns; ++col) {
        for (std::int32_t row = 1; row <= kGridRows; ++row) {
            TElementRec& element = grid.Elements[static_cast<std::size_t>(ElementNumber(col, row))];
            element.N1 = NodeNumber(col, row);
            element.N2 = element.N1 + 1;
            element.N3 = NodeNumber(col + 1, row + 1);
            element.N4 = NodeNumber(col, row + 1);
            element.Kind = Empty;
        }
    }
}

}  // namespace zorvant
