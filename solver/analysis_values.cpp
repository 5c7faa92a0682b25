// Largest displacement, drawing scale, verdict and the label texts built from them.
#include "solver/analysis_values.h"

#include <algorithm>
#include <cmath>

#include "common/game_error.h"
#include "common/number_text.h"

namespace zorvant {

// Nodes are numbered from 1, and an empty grid gives 0 before node 1 is read. Extremes of 12 and
// -30 give 30.
double MaxVerticalDisplacement(const GridModel& grid) {
    if (grid.NodeCount < 1) return 0.0;
    double hi = grid.Nodes[1].UZ;
    double lo = hi;
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        hi = std::max(hi, grid.Nodes[n].UZ);
        lo = std::min(lo, grid.Nodes[n].UZ);
    }
    return std::max(std::fabs(hi), std::fabs(lo));
}

// A largest displacement of 50 gives -2. Zero is refused before the division; a value as tiny as
// 1e-320 makes the quotient infinite and is refused after it.
double DeformationScale(double max_disp) {
    if (max_disp == 0.0) throw GameError(kDivisionByZero);
    const double scale = -100.0 / max_disp;
    if (!std::isfinite(scale)) throw GameError(kOverflow);
    return scale;
}

// With a limit of 30, a displacement of 30.4 loses although its label reads 30.
bool IsWin(double max_disp, double disp_limit) { return !(max_disp > disp_limit); }

std::string DisplacementText(double max_disp) { return "STRU DISP = " + FormatFixed0(max_disp); }

std::string LimitText(double disp_limit) { return "VERTICAL DISP < " + FormatFixed0(disp_limit); }

std::string BlockCountText(std::int32_t block_count) { return "NO. OF BLOCKS = " + FormatInteger(block_count); }

std::string WinText(std::int32_t score) { return "WIN, YOUR SCORE IS " + FormatInteger(score) + " !! "; }

}  // namespace zorvant
