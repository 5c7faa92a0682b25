// The 88-line code's scheme on the game's board: filter, solve, adjoint, bisection on the multiplier.
#include "optimiser/simp.h"

#include <algorithm>
#include <cmath>

namespace zorvant::par {

namespace {
std::size_t At(int i) { return static_cast<std::size_t>(i); }
}  // namespace

DensityFilter::DensityFilter(const std::vector<int>& cells, double radius) : neighbours(kCells + 1) {
    std::vector<std::uint8_t> is_cell(kCells + 1, 0);
    for (const int e : cells) is_cell[At(e)] = 1;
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
    std::vector<double> physical = filter.Apply(x);
    const std::vector<double> unit_volume = filter.Transpose(std::vector<double>(kCells + 1, 1.0));
    const double p = settings.penalty;
    const double emin = settings.min_stiffness;
    for (int iteration = 0; iteration < settings.iterations && keep_going(); ++iteration) {
        std::vector<double> weight(kCells + 1, 1.0);
        for (const int e : cells) weight[At(e)] = emin + std::pow(physical[At(e)], p) * (1.0 - emin);
        const DensityModel::Response response = board.Solve(weight);
        std::vector<double> d_physical(kCells + 1, 0.0);
        for (const int e : cells) {
            d_physical[At(e)] = response.gradient[At(e)] * p * std::pow(physical[At(e)], p - 1.0) * (1.0 - emin);
        }
        const std::vector<double> dg = filter.Transpose(d_physical);

        // The multiplier that brings the linearised displacement to the target.
        const auto update = [&](double mu, std::vector<double>& next) {
            double predicted = response.max_disp;
            for (const int e : cells) {
                const double xe = x[At(e)];
                const double ratio = std::max(1e-30, -dg[At(e)]) * mu / unit_volume[At(e)];
                const double v = std::clamp(xe * std::sqrt(ratio), std::max(0.0, xe - settings.move),
                                            std::min(1.0, xe + settings.move));
                next[At(e)] = v;
                predicted += dg[At(e)] * (v - xe);
            }
            return predicted;
        };
        std::vector<double> next = x;
        double low = -60.0;  // log10 of the multiplier
        double high = 60.0;
        for (int step = 0; step < 80; ++step) {
            const double mid = 0.5 * (low + high);
            if (update(std::pow(10.0, mid), next) > settings.target) {
                low = mid;
            } else {
                high = mid;
            }
        }
        update(std::pow(10.0, high), next);
        x = next;
        physical = filter.Apply(x);
    }
    return physical;
}

}  // namespace zorvant::par
