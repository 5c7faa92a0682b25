// What the board must show after an analysis, worked out on its own from the solver's displacements
// and the drawing rules, without the board library.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/e2e/harness/expected_board.h"
#include "tests/e2e/harness/solver_check.h"

namespace zorvant::e2e {

// The deformed board, pixel by pixel, as the colours each pixel may show. The rules fix a pixel's
// colour away from the cells' slanted edges and at their corners; which pixels a slanted edge and
// the fill next to it cover is the drawing's own choice, so there a pixel may keep what lay under
// it, take the cell's colour or the outline's grid gray.
class DeformedBoard {
public:
    // The cells of the outcome drawn at the scale -100 / MaxDisp; throws when MaxDisp is 0.
    explicit DeformedBoard(const SolverOutcome& outcome);

    bool Allows(int x, int y, const Rgb& colour) const;
    // Pixels whose colour is fixed: most of the board, or the check says little.
    int FixedPixels() const;

private:
    std::vector<std::uint8_t> allowed_;  // per pixel, a set of the five board colours
};

// Compares a board screenshot with the deformed board, leaving out the rectangle skip.
PictureDifference CompareDeformed(const Screenshot& shot, const DeformedBoard& board, SkipRect skip = {});

}  // namespace zorvant::e2e
