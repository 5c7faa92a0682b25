// SIMP (solid isotropic material with penalisation) for the least material under a displacement
// limit: density filter, Heaviside projection, adjoint sensitivities of the largest displacement,
// optimality-criteria update.
#pragma once

#include <functional>
#include <vector>

#include "optimiser/density_model.h"

namespace zorvant::par {

struct SimpSettings {
    double penalty = 3.0;
    double filter_radius = 1.5;   // in cells
    int iterations = 60;
    double move = 0.2;
    double min_stiffness = 1e-4;  // the weight of an empty cell, so the board stays positive definite
    double target = 0.0;          // the displacement to reach, a little below the level's limit
    // Heaviside projection of the filtered densities about 1/2 (0: none): its sharpness starts at 1
    // and doubles in equal stages of the iterations until it reaches this, so that the layout ends
    // nearly black and white rather than in the filter's blur. Sharper than 4, many layouts of
    // level 2 break apart (MaxDisp a hundred times the target).
    double sharpest_projection = 4.0;
    // MaxDisp counts the nodes of cells at least this dense (0: every node of the board): a corner
    // of the empty board hanging on a rotating member is otherwise often the node that SIMP stiffens.
    // Measured: no better layouts on any level, so off by default.
    double counted_density = 0.0;
    // The displacement predicted in reciprocal densities (CONLIN) rather than linearly, with a least
    // density above zero so that an emptied cell can fill again: linearly, the update overshoots
    // the target in the first iterations. Measured: better layouts on level 4, far worse on level 1
    // (the layouts keep more material), so off by default.
    bool reciprocal = false;
};

// Physical (filtered, projected) densities per element, 1-based; the level's cells are 1. `keep_going`
// is asked between iterations.
std::vector<double> RunSimp(DensityModel& board, const SimpSettings& settings, const std::function<bool()>& keep_going);

// The density filter's neighbours of every design cell and their weights (radius in cells).
struct DensityFilter {
    DensityFilter(const std::vector<int>& cells, double radius);
    std::vector<double> Apply(const std::vector<double>& x) const;         // x per element -> filtered
    std::vector<double> Transpose(const std::vector<double>& d) const;     // chain rule back to x
    std::vector<std::vector<std::pair<int, double>>> neighbours;  // per element: (element, weight / sum)
};

}  // namespace zorvant::par
