// Pattern of the upper triangle from the cells' equations, and the entry of every cell coefficient.
#include "optimiser/cell_assembly.h"

#include <algorithm>

namespace zorvant::par {

namespace {
constexpr int kLocal = 4 * kNodeDofs;
}

CellAssembly::CellAssembly(int equations, std::vector<CornerEquations> cells) : cells_(std::move(cells)) {
    std::vector<std::vector<int>> column_rows(static_cast<std::size_t>(equations));
    for (const CornerEquations& corners : cells_) {
        for (int a = 0; a < kLocal; ++a) {
            const int ga = LocalEquation(corners, a);
            if (ga < 0) continue;
            for (int b = 0; b < kLocal; ++b) {
                const int gb = LocalEquation(corners, b);
                if (gb >= ga) column_rows[static_cast<std::size_t>(gb)].push_back(ga);
            }
        }
    }
    pattern_.size = equations;
    pattern_.column_start.assign(static_cast<std::size_t>(equations) + 1, 0);
    for (int j = 0; j < equations; ++j) {
        auto& rows = column_rows[static_cast<std::size_t>(j)];
        rows.push_back(j);  // every equation has its diagonal
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        pattern_.column_start[static_cast<std::size_t>(j) + 1] =
            pattern_.column_start[static_cast<std::size_t>(j)] + static_cast<int>(rows.size());
    }
    pattern_.rows.reserve(static_cast<std::size_t>(pattern_.column_start.back()));
    for (const auto& rows : column_rows) pattern_.rows.insert(pattern_.rows.end(), rows.begin(), rows.end());

    place_.assign(cells_.size() * kLocal * kLocal, -1);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        for (int a = 0; a < kLocal; ++a) {
            const int ga = LocalEquation(cells_[c], a);
            if (ga < 0) continue;
            for (int b = 0; b < kLocal; ++b) {
                const int gb = LocalEquation(cells_[c], b);
                if (gb < ga) continue;
                const auto begin = pattern_.rows.begin() + pattern_.column_start[static_cast<std::size_t>(gb)];
                const auto end = pattern_.rows.begin() + pattern_.column_start[static_cast<std::size_t>(gb) + 1];
                place_[(c * kLocal + static_cast<std::size_t>(a)) * kLocal + static_cast<std::size_t>(b)] =
                    static_cast<int>(std::lower_bound(begin, end, ga) - pattern_.rows.begin());
            }
        }
    }
}

std::vector<double> CellAssembly::Values(const CellMatrix& cell, const std::vector<double>& weights) const {
    std::vector<double> values(pattern_.rows.size(), 0.0);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const double w = weights[c];
        if (w == 0.0) continue;
        const int* place = &place_[c * kLocal * kLocal];
        for (int a = 0; a < kLocal; ++a) {
            for (int b = 0; b < kLocal; ++b) {
                const int p = place[a * kLocal + b];
                if (p >= 0) values[static_cast<std::size_t>(p)] += w * cell(a, b);
            }
        }
    }
    return values;
}

}  // namespace zorvant::par
