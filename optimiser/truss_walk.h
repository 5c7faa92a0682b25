// Simulated annealing of a truss rather than of cells. The structures that win with few blocks are
// straight chains of single cells (members) between a few joints; a walk over single cells keeps
// the layout it starts from, because a member goes or comes only through many designs that lose.
// Here a move takes out or adds a whole member, splits one at a new joint, joins the two members of
// a joint into one, moves a joint by a cell with its members following, or changes how a member
// steps; the truss is painted as chains of cells and each move is judged by at most one exact solve
// (see AcceptanceBound).
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "optimiser/annealing.h"
#include "optimiser/joint_moves.h"
#include "optimiser/local_search.h"
#include "optimiser/structure_model.h"

namespace zorvant::par {

// Nodes 0 .. groups-1 are the level's supports and loads, one for each group of touching level
// cells; node groups + i is the free joint at cell joints[i].
struct Truss {
    struct Member {
        int from = 0;
        int to = 0;
        Steps steps = Steps::Even;
    };
    std::vector<int> joints;
    std::vector<Member> members;
};

struct TrussWalkSettings {
    // The temperature, in blocks, at the start of the walk and at its end; it falls geometrically
    // between them. A move here changes many blocks at once, so the walk starts far hotter than the
    // walk over cells.
    double first_temperature = 4.0;
    double last_temperature = 0.3;
    // What MaxDisp above the limit costs, in blocks per limit's worth: as in the walk over cells.
    double overrun_cost = AnnealSettings{}.overrun_cost;
};

class TrussWalk {
public:
    TrussWalk(StructureModel& model, const TrussWalkSettings& settings, std::uint64_t seed);

    // Every load linked straight to every support: the walk's start.
    Truss Star() const;
    // The truss's members painted as chains of cells; a member to a support or load starts at the
    // cell of it nearest the member's other end.
    Design Painted(const Truss& truss) const;

    // Walks from the star until `keep_going` says no; `share` tells how much of the walk's time has
    // passed (0 to 1), which sets the temperature. Returns the best winning design met, or, when
    // none won, the one of lowest cost, for a local search to repair; `report` hears of each better
    // winning one as it is found.
    Candidate Run(const std::function<double()>& share, const std::function<bool()>& keep_going,
                  const LocalSearch::Report& report);

    // The moves judged so far, and all exact solves (those and the analyses that renumber the model).
    long Moves() const { return moves_; }
    long Evaluations() const { return evaluations_; }
    // The level's groups of touching support or load cells, so the number of the first free joint.
    int Groups() const { return static_cast<int>(group_cells_.size()); }

private:
    // The cell a member from `node` towards `other` starts at.
    int EndCell(const Truss& truss, int node, int other) const;
    // A cell that stands for the node: its joint's cell, or the middle cell of its group.
    int Place(const Truss& truss, int node) const;
    double Energy(const Evaluation& evaluation) const;
    // Applies a random move to the truss; false when the one drawn cannot be made.
    bool Move(Truss& truss);
    // Joints with fewer than two members carry nothing: they go with their member, and a member
    // drawn twice or from a node to itself goes too.
    void Tidy(Truss& truss) const;

    StructureModel& model_;
    TrussWalkSettings settings_;
    std::mt19937_64 random_;
    std::vector<std::vector<int>> group_cells_;  // per group, its cells
    std::vector<bool> group_is_load_;
    long moves_ = 0;
    long evaluations_ = 0;
};

}  // namespace zorvant::par
