// The whole board as one structure with a stiffness weight per cell: the model of the continuous
// methods (SIMP, BESO). Every cell is present, so the pattern and the symbolic factorisation are
// found once and every iteration refactorises numerically only.
#pragma once

#include <array>
#include <vector>

#include "optimiser/cell_assembly.h"
#include "optimiser/sparse_cholesky.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

class DensityModel {
public:
    explicit DensityModel(const StructureModel& model);

    // Cells that the search may paint (not the level's), by element number.
    const std::vector<int>& DesignCells() const { return design_cells_; }

    struct Response {
        double max_disp = 0.0;
        int max_node = 0;
        // d MaxDisp / d weight for every element (1-based): -lambda^T K_e u.
        std::vector<double> gradient;
    };
    // weight per element (1-based); the level's cells should carry 1. MaxDisp is taken over the
    // nodes of cells that weigh at least `counted_weight` (the level's cells always count): in the
    // game a node exists only where a cell is painted, and a corner of the near-empty board far from
    // the material can swing further than any node of the structure. Throws when the factorisation fails.
    Response Solve(const std::vector<double>& weight, double counted_weight = 0.0);

    // Time of the last Solve's factorisation and two solves, in seconds.
    double LastSolveSeconds() const { return last_seconds_; }
    int Equations() const { return equations_; }

private:
    const StructureModel& model_;
    std::vector<int> design_cells_;
    std::vector<int> equation_;     // per node, -1 when held
    std::vector<int> cell_element_;  // assembly cell -> element
    std::vector<std::array<int, 4>> cell_nodes_;  // assembly cell -> its corner nodes
    std::vector<int> load_equations_;
    int equations_ = 0;
    std::unique_ptr<CellAssembly> assembly_;
    SparseCholesky cholesky_;
    double last_seconds_ = 0.0;
};

}  // namespace zorvant::par
