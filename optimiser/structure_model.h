// The exact in-process analysis of a design on a level: the game's node kinds, fixities and loads,
// the solver's cell stiffness, one LDL^T solve of the structure's envelope, and the game's MaxDisp.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "grid/grid_model.h"
#include "grid/levels.h"
#include "optimiser/design.h"
#include "optimiser/game_section.h"
#include "optimiser/skyline_ldlt.h"

namespace zorvant::par {

struct Evaluation {
    bool solved = false;      // false: a loaded part that no support holds (the game's solver fails)
    double max_disp = 0.0;    // the largest |UZ| of any node, as the game takes it
    int max_node = 0;         // a node where it occurs
    int blocks = 0;
    int resting_cells = 0;    // blocks in parts that carry no load and touch no support
    // Per node (1-based) ux, uz, ry; zero for held and resting nodes. Only when asked for.
    std::vector<std::array<double, kNodeDofs>> displacement;
    // Per element (1-based): lambda^T K_e u, with K lambda = d|u_max| / du: for a block the first-order
    // growth of MaxDisp when it is taken out, for an empty cell (corners outside the structure
    // counted still) the first-order gain when it is painted. Only when asked for.
    std::vector<double> removal_growth;
};

class StructureModel {
public:
    // Throws std::invalid_argument for a level outside 1..5.
    explicit StructureModel(int level);

    const LevelState& Level() const { return level_; }
    int LevelNumber() const { return level_number_; }
    const GameSection& Section() const { return section_; }
    const CellMatrix& Cell() const { return cell_; }
    // Whether the cell belongs to the level (support or load), so no block can stand there.
    bool IsLevelCell(int e) const { return level_cell_[static_cast<std::size_t>(e)] != 0; }

    enum class Detail { MaxDispOnly, Displacements, Sensitivities };
    Evaluation Evaluate(const Design& design, Detail detail = Detail::MaxDispOnly);

    // The size of the last system solved and the entries of its factor, for the benchmarks' figures.
    int LastEquations() const { return last_equations_; }
    long LastFactorEntries() const { return last_factor_entries_; }

    // The grid with the element and node kinds the game derives for the design (no displacements).
    GridModel Kinds(const Design& design) const;

private:
    int level_number_;
    LevelState level_;
    GameSection section_;
    CellMatrix cell_;
    std::vector<std::uint8_t> level_cell_;
    GridModel grid_;
    // The system of the last detailed analysis, which keeps its matrix, and its order by node; the
    // system of a design analysed after it.
    SkylineLdlt base_;
    std::vector<int> base_place_;
    SkylineLdlt trial_;
    int last_equations_ = 0;
    long last_factor_entries_ = 0;
};

}  // namespace zorvant::par
