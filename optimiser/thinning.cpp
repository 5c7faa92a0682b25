// The sub-passes peel boundary cells whose removal keeps the layout's 8-connected pieces and
// holes as they were, alternately from the south-east and the north-west, until none can go.
#include "optimiser/thinning.h"

#include <array>
#include <vector>

#include "optimiser/index.h"

namespace zorvant::par {

Design Thinned(const Design& design, const std::function<bool(int)>& fixed) {
    const auto on = [&](const Design& d, int column, int row) {
        if (column < 1 || column > kGridColumns || row < 1 || row > kGridRows) return false;
        const int e = ElementNumber(column, row);
        return d.block[At(e)] != 0 || fixed(e);
    };
    // The neighbours clockwise from the north: N, NE, E, SE, S, SW, W, NW.
    constexpr std::array<std::array<int, 2>, 8> kAround{{{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};
    Design current = design;
    for (bool changed = true; changed;) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> peeled;
            for (int e = 1; e <= kCells; ++e) {
                if (current.block[At(e)] == 0 || fixed(e)) continue;
                std::array<bool, 8> p{};
                for (std::size_t i = 0; i < 8; ++i) p[i] = on(current, CellColumn(e) + kAround[i][0], CellRow(e) + kAround[i][1]);
                int count = 0;
                int rises = 0;
                for (std::size_t i = 0; i < 8; ++i) {
                    count += p[i] ? 1 : 0;
                    rises += !p[i] && p[(i + 1) % 8] ? 1 : 0;
                }
                if (count < 2 || count > 6 || rises != 1) continue;
                const bool n = p[0], east = p[2], s = p[4], w = p[6];
                const bool open = pass == 0 ? !(n && east && s) && !(east && s && w) : !(n && east && w) && !(n && s && w);
                if (open) peeled.push_back(e);
            }
            for (const int e : peeled) current.block[At(e)] = 0;
            changed = changed || !peeled.empty();
        }
    }
    return current;
}

}  // namespace zorvant::par
