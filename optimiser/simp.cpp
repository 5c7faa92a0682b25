// The 88-line code's scheme on the game's board: filter, solve, adjoint, bisection on the multiplier.
#include "optimiser/simp.h"

#include <algorithm>
#include <cmath>

#include "optimiser/index.h"

namespace zorvant::par {

namespace {
// Finds a density between 0 and 1 for each design cell, using little material while steering the
// displacement towards a target. Design variables pass through the filter, then the projection,
// then a power law that turns them into stiffness weights for the solve. The gradient returns
// through the same steps in reverse, so a change to one of them needs the matching change to its
// derivative. Vectors are indexed by element number, and entries outside the design cells keep the
// value 1.
constexpr double kLeastDensity = 1e-3;

// The smooth Heaviside step of sharpness beta about 1/2 (0 -> 0, 1 -> 1), and its slope.
double Projected(double v, double beta) {
    // A sharpness of zero means no projection; the formula below would divide zero by zero.
    if (beta <= 0.0) return v;
    const double h = std::tanh(0.5 * beta);
    return (h + std::tanh(beta * (v - 0.5))) / (2.0 * h);
}
double ProjectedSlope(double v, double beta) {
    if (beta <= 0.0) return 1.0;
    const double t = std::tanh(beta * (v - 0.5));
    return beta * (1.0 - t * t) / (2.0 * std::tanh(0.5 * beta));
}

// The sharpness of the projection at an iteration: 1, doubling in equal stages up to the sharpest.
double Sharpness(const SimpSettings& settings, int iteration) {
    if (settings.sharpest_projection <= 0.0) return 0.0;
    // With a sharpest value of 8 and 60 iterations there are 3 doublings and stages of 15, so the
    // sharpness is 1, 2, 4, then 8 from iteration 45. With fewer iterations than stages, the
    // sharpest value applies from the start.
    const int doublings = static_cast<int>(std::ceil(std::log2(std::max(1.0, settings.sharpest_projection))));
    const int stage = settings.iterations / (doublings + 1);
    return std::min(settings.sharpest_projection, std::pow(2.0, stage > 0 ? iteration / stage : doublings));
}
}  // namespace

DensityFilter::DensityFilter(const std::vector<int>& cells, double radius) : neighbours(kCells + 1) {
    std::vector<std::uint8_t> is_cell(kCells + 1, 0);
    for (const int e : cells) is_cell[At(e)] = 1;
    // Cells at exactly the radius would weigh nothing, so a radius of 2.0 reaches 1 cell and 2.7
    // reaches 2.
    const int reach = static_cast<int>(std::ceil(radius)) - 1;
    for (const int e : cells) {
        const int c = CellColumn(e);
        const int r = CellRow(e);
        double sum = 0.0;
        auto& list = neighbours[At(e)];
        for (int dc = -reach; dc <= reach; ++dc) {
            for (int dr = -reach; dr <= reach; ++dr) {
                const int cc = c + dc;
                const int rr = r + dr;
                if (cc < 1 || cc > kGridColumns || rr < 1 || rr > kGridRows) continue;
                const int other = ElementNumber(cc, rr);
                if (!is_cell[At(other)]) continue;
                const double w = radius - std::sqrt(static_cast<double>(dc * dc + dr * dr));
                if (w <= 0.0) continue;
                list.emplace_back(other, w);
                sum += w;
            }
        }
        // Weights summing to 1 keep a uniform field uniform, even at the board's edge where
        // neighbours are absent.
        for (auto& [other, w] : list) w /= sum;
    }
}

std::vector<double> DensityFilter::Apply(const std::vector<double>& x) const {
    std::vector<double> filtered = x;
    for (std::size_t e = 0; e < neighbours.size(); ++e) {
        if (neighbours[e].empty()) continue;
        double v = 0.0;
        for (const auto& [other, w] : neighbours[e]) v += w * x[At(other)];
        filtered[e] = v;
    }
    return filtered;
}

// Carries derivatives by filtered density back to the design variables. Normalising makes the
// weights between two cells differ by direction, so Apply cannot stand in for this.
std::vector<double> DensityFilter::Transpose(const std::vector<double>& d) const {
    std::vector<double> back(d.size(), 0.0);
    for (std::size_t e = 0; e < neighbours.size(); ++e) {
        for (const auto& [other, w] : neighbours[e]) back[At(other)] += w * d[e];
    }
    return back;
}

std::vector<double> RunSimp(DensityModel& board, const SimpSettings& settings, const std::function<bool()>& keep_going) {
    const std::vector<int>& cells = board.DesignCells();
    const DensityFilter filter(cells, settings.filter_radius);
    std::vector<double> x(kCells + 1, 1.0);
    std::vector<double> filtered = filter.Apply(x);
    std::vector<double> physical = filtered;
    const double p = settings.penalty;
    const double emin = settings.min_stiffness;
    const double counted_weight = settings.counted_density > 0.0 ? emin + std::pow(settings.counted_density, p) * (1.0 - emin) : 0.0;
    for (int iteration = 0; iteration < settings.iterations && keep_going(); ++iteration) {
        const double beta = Sharpness(settings, iteration);
        std::vector<double> slope(kCells + 1, 1.0);
        for (const int e : cells) {
            physical[At(e)] = Projected(filtered[At(e)], beta);
            slope[At(e)] = ProjectedSlope(filtered[At(e)], beta);
        }
        std::vector<double> unit_volume = filter.Transpose(slope);
        // The update divides by this, and the projection's slope can all but vanish far from 1/2.
        for (double& v : unit_volume) v = std::max(v, 1e-9);
        std::vector<double> weight(kCells + 1, 1.0);
        for (const int e : cells) weight[At(e)] = emin + std::pow(physical[At(e)], p) * (1.0 - emin);
        const DensityModel::Response response = board.Solve(weight, counted_weight);
        std::vector<double> d_physical(kCells + 1, 0.0);
        for (const int e : cells) {
            // Chain rule: the derivative of the power law times the slope of the projection; the
            // transposed filter completes it.
            d_physical[At(e)] = response.gradient[At(e)] * p * std::pow(physical[At(e)], p - 1.0) * (1.0 - emin) * slope[At(e)];
        }
        const std::vector<double> dg = filter.Transpose(d_physical);

        // The multiplier that brings the linearised displacement to the target.
        const bool reciprocal = settings.reciprocal;
        const double least = reciprocal ? kLeastDensity : 0.0;
        const auto update = [&](double mu, std::vector<double>& next) {
            double predicted = response.max_disp;
            for (const int e : cells) {
                const double xe = x[At(e)];
                // A cell whose stiffening would not reduce the displacement gets a tiny positive
                // ratio, which keeps the square root real and lets the cell shrink.
                const double ratio = std::max(1e-30, -dg[At(e)]) * mu / unit_volume[At(e)];
                const double v = std::clamp(xe * std::sqrt(ratio), std::max(least, xe - settings.move),
                                            std::min(1.0, xe + settings.move));
                next[At(e)] = v;
                // A displacement grows about as the reciprocal of the stiffness that carries it, so
                // the change of a cell that stiffens the structure is linearised in 1 / x.
                const double reach = reciprocal && dg[At(e)] < 0.0 ? xe / std::max(v, kLeastDensity) : 1.0;
                // With reciprocal on, halving a cell from 0.5 to 0.25 counts as a change of -0.5
                // instead of -0.25.
                predicted += dg[At(e)] * (v - xe) * reach;
            }
            return predicted;
        };
        std::vector<double> next = x;
        double low = -60.0;  // log10 of the multiplier
        double high = 60.0;
        for (int step = 0; step < 80; ++step) {
            const double mid = 0.5 * (low + high);
            if (update(std::pow(10.0, mid), next) > settings.target) {
                // Too much displacement calls for a larger multiplier, which adds material.
                low = mid;
            } else {
                high = mid;
            }
        }
        // The last trial may have been on the side that misses the target, so the densities are
        // recomputed at the upper bound.
        update(std::pow(10.0, high), next);
        x = next;
        filtered = filter.Apply(x);
    }
    const double beta = Sharpness(settings, settings.iterations - 1);
    // The loop projects before it updates, so the last update still has to be projected here.
    for (const int e : cells) physical[At(e)] = Projected(filtered[At(e)], beta);
    return physical;
}

}  // namespace zorvant::par
