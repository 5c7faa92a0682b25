// Thinning a layout to chains one cell wide: members of every direction, the level's cells kept,
// the layout's pieces and holes kept.
#include <gtest/gtest.h>

#include <vector>

#include "optimiser/index.h"
#include "optimiser/thinning.h"

namespace zorvant::par {
namespace {

void Paint(Design& design, int column, int row) { design.block[At(ElementNumber(column, row))] = 1; }
bool Painted(const Design& design, int column, int row) { return design.block[At(ElementNumber(column, row))] != 0; }

// Pieces of the painted cells (and `extra` cells), cells joined side by side or corner to corner.
int Pieces(const Design& design, const std::vector<int>& extra = {}) {
    std::vector<std::uint8_t> on(kCells + 1, 0);
    for (int e = 1; e <= kCells; ++e) on[At(e)] = design.block[At(e)];
    for (const int e : extra) on[At(e)] = 1;
    std::vector<std::uint8_t> seen(kCells + 1, 0);
    int pieces = 0;
    for (int first = 1; first <= kCells; ++first) {
        if (!on[At(first)] || seen[At(first)]) continue;
        ++pieces;
        std::vector<int> stack{first};
        seen[At(first)] = 1;
        while (!stack.empty()) {
            const int e = stack.back();
            stack.pop_back();
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    const int c = CellColumn(e) + dc;
                    const int r = CellRow(e) + dr;
                    if (c < 1 || c > kGridColumns || r < 1 || r > kGridRows) continue;
                    const int next = ElementNumber(c, r);
                    if (on[At(next)] && !seen[At(next)]) {
                        seen[At(next)] = 1;
                        stack.push_back(next);
                    }
                }
            }
        }
    }
    return pieces;
}

const auto kNothingFixed = [](int) { return false; };

TEST(Thinning, ThickBarsBecomeOneCellWide) {
    struct Case {
        const char* name;
        int dc, dr;  // the bar's direction
    };
    for (const Case c : {Case{"horizontal", 1, 0}, Case{"vertical", 0, 1}, Case{"diagonal", 1, 1}, Case{"falling", 1, -1}}) {
        Design bar;
        for (int step = 0; step <= 16; ++step) {
            for (int across = -1; across <= 1; ++across) {  // three cells thick, across the direction
                // Horizontal bars are thick in rows, the others in columns.
                const int column = 17 + c.dc * step + (c.dr != 0 ? across : 0);
                const int row = 12 + c.dr * step + (c.dr == 0 ? across : 0) + (c.dr < 0 ? 16 : 0);
                Paint(bar, column, row);
            }
        }
        const Design thin = Thinned(bar, kNothingFixed);
        EXPECT_EQ(Pieces(thin), 1) << c.name;
        // About one cell per step along the bar, where there were three.
        EXPECT_LE(thin.Count(), 17 + 4) << c.name;
        EXPECT_GE(thin.Count(), 13) << c.name;
        for (int e = 1; e <= kCells; ++e) EXPECT_FALSE(thin.block[At(e)] != 0 && bar.block[At(e)] == 0) << c.name;
    }
}

TEST(Thinning, FixedCellsStayAndTheChainStillReachesThem) {
    // A thick bar between two fixed cells (a support and a load, say) beyond its ends.
    Design bar;
    for (int column = 10; column <= 30; ++column) {
        for (int row = 19; row <= 21; ++row) Paint(bar, column, row);
    }
    const std::vector<int> fixed_cells{ElementNumber(9, 20), ElementNumber(31, 22)};
    const auto fixed = [&](int e) { return e == fixed_cells[0] || e == fixed_cells[1]; };
    const Design thin = Thinned(bar, fixed);
    for (const int e : fixed_cells) EXPECT_EQ(thin.block[At(e)], 0);  // not painted, but kept as layout
    EXPECT_EQ(Pieces(thin, fixed_cells), 1);
    EXPECT_LE(thin.Count(), 23);
}

TEST(Thinning, ARingKeepsItsHole) {
    Design ring;
    for (int column = 10; column <= 24; ++column) {
        for (int row = 10; row <= 24; ++row) {
            if (column < 14 || column > 20 || row < 14 || row > 20) Paint(ring, column, row);
        }
    }
    const Design thin = Thinned(ring, kNothingFixed);
    EXPECT_EQ(Pieces(thin), 1);
    EXPECT_LT(thin.Count(), ring.Count() / 3);
    // Every row through the hole still crosses the ring on both sides of it.
    for (int row = 14; row <= 20; ++row) {
        bool left = false;
        bool right = false;
        for (int column = 10; column < 17; ++column) left = left || Painted(thin, column, row);
        for (int column = 18; column <= 24; ++column) right = right || Painted(thin, column, row);
        EXPECT_TRUE(left && right) << "row " << row;
    }
}

TEST(Thinning, ChainOneCellWideIsKept) {
    Design chain;
    for (int step = 0; step < 10; ++step) Paint(chain, 5 + step, 5 + step);
    EXPECT_EQ(Thinned(chain, kNothingFixed), chain);
}

}  // namespace
}  // namespace zorvant::par
