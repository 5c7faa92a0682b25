// Scale factor of the suite's runs and reading scaled shots back.
#include "tests/e2e/harness/scaling.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace zorvant::e2e {

// Reads the suite's scale factor from the environment and works with shots of the window enlarged
// by it. Sampled reduces such a shot to one pixel per square, while FindUnevenSquares looks at the
// pixels that reduction drops.
int ScaleFactor() {
    const char* text = std::getenv("ZORVANT_E2E_SCALE");
    if (text == nullptr || *text == '\0') return 1;
    const std::string value(text);
    // Exactly one character is accepted, so "04", "10" and "2 " throw instead of being partly
    // read.
    if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
        throw std::invalid_argument("ZORVANT_E2E_SCALE must be a whole number from 1 to 4, not \"" + value + "\"");
    }
    return value[0] - '0';
}

Screenshot Sampled(const Screenshot& device, int factor) {
    if (factor == 1) return device;
    // Integer division drops an incomplete square at the right or bottom edge.
    const int width = device.Width() / factor;
    const int height = device.Height() / factor;
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(device.At(x * factor, y * factor));
    }
    return Screenshot(device.Left(), device.Top(), width, height, std::move(pixels));
}

UnevenSquares FindUnevenSquares(const Screenshot& device, int factor) {
    UnevenSquares uneven;
    for (int y = 0; y < device.Height(); ++y) {
        for (int x = 0; x < device.Width(); ++x) {
            // With factor 3, pixel (7,5) is compared with (6,3); with factor 1 each pixel is its
            // own corner.
            const Rgb& corner = device.At(x - x % factor, y - y % factor);
            if (device.At(x, y) == corner) continue;
            // The count covers every mismatch, the text only the first eight.
            if (++uneven.count <= 8) {
                uneven.examples += " device(" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                                   ToText(device.At(x, y)) + ", its square's corner " + ToText(corner) + ";";
            }
        }
    }
    return uneven;
}

}  // namespace zorvant::e2e
