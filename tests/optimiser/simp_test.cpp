// SIMP on the game's board: the displacement it constrains and the layouts it ends with.
#include <gtest/gtest.h>

#include <string>

#include "optimiser/board_file.h"
#include "optimiser/density_model.h"
#include "optimiser/index.h"
#include "optimiser/simp.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {
namespace {

TEST(DensityModel, MaxDispCountsTheNodesOfTheCellsThatWeighEnough) {
    // A cantilever at full weight in a nearly empty board: counted over the structure's cells, MaxDisp
    // is at one of their corners; counted over every node, it is in the empty board beyond the
    // cantilever's tip, which swings further than any node of it.
    StructureModel model(1);
    const Design design = ReadBoardFile(std::string(ZORVANT_OPTIMISER_BOARDS) + "/level1-one-row.txt", model.Level());
    std::vector<double> weight(kCells + 1, 1e-9);
    std::vector<std::uint8_t> structure_node(kGridNodeCount + 1, 0);
    const GridModel grid = model.Kinds(design);
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] == 0 && !model.IsLevelCell(e)) continue;
        weight[At(e)] = 1.0;
        const TElementRec& cell = grid.Elements[At(e)];
        for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) structure_node[At(n)] = 1;
    }
    DensityModel board(model);
    const DensityModel::Response counted = board.Solve(weight, 0.5);
    EXPECT_EQ(structure_node[At(counted.max_node)], 1) << "node " << counted.max_node;
    const DensityModel::Response everywhere = board.Solve(weight);
    EXPECT_EQ(structure_node[At(everywhere.max_node)], 0) << "node " << everywhere.max_node;
    EXPECT_GT(everywhere.max_disp, counted.max_disp);
    // On the full board every node counts either way.
    const std::vector<double> full(kCells + 1, 1.0);
    EXPECT_EQ(board.Solve(full, 0.5).max_disp, board.Solve(full).max_disp);
}

TEST(Simp, ProjectionLeavesFewCellsHalfFull) {
    StructureModel model(3);
    DensityModel board(model);
    const auto half_full = [&](double sharpest) {
        SimpSettings settings;
        settings.iterations = 30;
        settings.filter_radius = 2.2;
        settings.target = 0.9 * model.Level().DispLimit;
        settings.sharpest_projection = sharpest;
        const std::vector<double> density = RunSimp(board, settings, [] { return true; });
        int count = 0;
        for (const int e : board.DesignCells()) count += density[At(e)] > 0.1 && density[At(e)] < 0.9 ? 1 : 0;
        return count;
    };
    const int blurred = half_full(0.0);
    const int projected = half_full(4.0);
    EXPECT_LT(projected, blurred / 2) << blurred;
}

}  // namespace
}  // namespace zorvant::par
