// The whole scale factor the suite plays the game at, and reading a scaled window back at one
// pixel per logical pixel.
#pragma once

#include <string>

#include "tests/e2e/harness/screen.h"

namespace zorvant::e2e {

// ZORVANT_E2E_SCALE (a whole number from 1 to 4), 1 when unset: the game runs with QT_SCALE_FACTOR
// set to it, and every client position and size of the suite is multiplied by it on the screen.
int ScaleFactor();

// The top-left device pixel of each factor x factor square of a shot: the logical picture.
Screenshot Sampled(const Screenshot& device, int factor);

// Device pixels whose colour differs from the top-left pixel of their factor x factor square;
// a picture enlarged by whole squares of device pixels, without smoothing, has none.
struct UnevenSquares {
    int count = 0;
    std::string examples;  // the first few, for the failure message
};
UnevenSquares FindUnevenSquares(const Screenshot& device, int factor);

}  // namespace zorvant::e2e
