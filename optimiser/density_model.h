// The whole board as one structure with a stiffness weight per cell: the model of the continuous
// methods (SIMP, BESO). Every cell is present, so the pattern and the symbolic factorisation are
// found once and every iteration refactorises numerically only.
#pragma once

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
    // weight per element (1-based); the level's cells should carry 1. Throws when the factorisation fails.
    Response Solve(const std::vector<double>& weight);

    // Time of the last Solve's factorisation and two solves, in seconds.
    double LastSolveSeconds() const { return last_seconds_; }
    int Equations() const { return equations_; }

private:
    const StructureModel& model_;
    std::vector<int> design_cells_;
    std::vector<int> equation_;     // per node, -1 when held
    std::vector<int> cell_element_;  // assembly cell -> element
    std::vector<int> load_equations_;
    int equations_ = 0;
    std::unique_ptr<CellAssembly> assembly_;
    SparseCholesky cholesky_;
    double last_seconds_ = 0.0;
};

}  // namespace zorvant::par
