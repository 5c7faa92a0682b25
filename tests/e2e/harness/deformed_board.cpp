// The deformed drawing's rules worked out on their own: nothing here calls board/ or solver/.
#include "tests/e2e/harness/deformed_board.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "grid/grid_model.h"

namespace zorvant::e2e {
namespace {

// Works out which colours each board pixel may show once the displacements have moved the cells'
// corners, and checks a screenshot against that. The constructor starts from the empty grid and
// lays each non-empty cell over it as a displaced quadrilateral, column by column, so later cells
// cover earlier ones. Each pixel holds a set of bits indexed by this table: one bit where the
// colour is fixed, more near an edge where line tracing may differ. The queries and the comparison
// only read these sets.
constexpr std::array<Rgb, 5> kColours{kWhite, kGridGray, kGray, kBlue, kRed};

// The position in kColours picks the bit: white 1, grid gray 2, gray 4, blue 8, red 16. A colour
// outside the table gives 0, which Allows rejects at every pixel, even one open to all five.
std::uint8_t Bit(const Rgb& colour) {
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        if (kColours[i] == colour) return static_cast<std::uint8_t>(1U << i);
    }
    return 0;
}

// Beyond this many pixels from a traced edge, every one-pixel line tracing and even-odd fill agree.
constexpr double kEdgeBand = 1.5;
// Vertices further off the board than this are left to the drawing (clamped or skipped).
constexpr long double kFarOff = 1.0e6L;

struct Point {
    long long x = 0;
    long long y = 0;
};

double DistanceToSegment(double px, double py, const Point& a, const Point& b) {
    const double dx = static_cast<double>(b.x - a.x);
    const double dy = static_cast<double>(b.y - a.y);
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // Two corners can round to the same pixel. Then t stays 0, the distance is measured to that
    // point, and nothing is divided by zero.
    if (length2 > 0.0) {
        const double along = (px - static_cast<double>(a.x)) * dx + (py - static_cast<double>(a.y)) * dy;
        // Clamping keeps the nearest point on the segment itself; without it, pixels beyond an
        // edge's end would count as close to it.
        t = std::clamp(along / length2, 0.0, 1.0);
    }
    return std::hypot(px - (static_cast<double>(a.x) + t * dx), py - (static_cast<double>(a.y) + t * dy));
}

// Even-odd rule at a pixel's own point.
bool Inside(double px, double py, const std::array<Point, 4>& polygon) {
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is tested too.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto xi = static_cast<double>(polygon[i].x), yi = static_cast<double>(polygon[i].y);
        const auto xj = static_cast<double>(polygon[j].x), yj = static_cast<double>(polygon[j].y);
        // An edge counts only when its ends lie on different sides of py. That skips horizontal
        // edges, so the divisor is never zero, and counts a corner shared by two edges
        // consistently.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

}  // namespace

DeformedBoard::DeformedBoard(const SolverOutcome& outcome) {
    if (outcome.max_disp == 0.0) throw std::runtime_error("MaxDisp is 0: there is no deformed drawing");
    const long double scale = -100.0 / outcome.max_disp;  // the 64-bit real quotient
    // Each vertex: the product first, then the coordinate and the pixel offset, then nearest (ties to even).
    const auto place = [scale](int coordinate, double u, int offset) {
        // With MaxDisp 50 the scale is -2, so a displacement of 3 at coordinate 160 with offset 1
        // lands on pixel 160 + 1 - 6 = 155.
        return std::nearbyintl(scale * static_cast<long double>(u) + coordinate + offset);
    };

    allowed_.resize(static_cast<std::size_t>(kBoardWidth) * kBoardHeight);
    {
        const std::vector<Rgb> grid = GridPicture();
        // Every pixel starts with exactly one allowed colour, which stays where no cell reaches.
        for (std::size_t i = 0; i < grid.size(); ++i) allowed_[i] = Bit(grid[i]);
    }
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            const std::int32_t kind = outcome.element_kinds[static_cast<std::size_t>(ElementAt(column, row))];
            if (kind == Empty) continue;
            // The corners N1 .. N4: bottom left, bottom right, top right, top left of the cell.
            const std::array<std::array<int, 4>, 4> corners{{
                {column, row, 0, 1}, {column + 1, row, 1, 1}, {column + 1, row + 1, 1, 0}, {column, row + 1, 0, 0}}};
            std::array<Point, 4> polygon;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const auto [c, r, dx, dz] = corners[i];
                const auto n = static_cast<std::size_t>(NodeAt(c, r));
                const long double x = place(NodeX(c), outcome.ux[n], dx);
                const long double y = place(NodeZ(r), outcome.uz[n], dz);
                // One far corner opens the whole board to all five colours and ends the
                // construction. FixedPixels then returns 0, which lets a caller notice that the
                // comparison proves nothing. The bound also keeps the casts below in range.
                if (std::fabs(x) > kFarOff || std::fabs(y) > kFarOff) {
                    std::fill(allowed_.begin(), allowed_.end(), std::uint8_t{0xFF});
                    return;
                }
                polygon[i] = {static_cast<long long>(x), static_cast<long long>(y)};
            }
            long long x0 = polygon[0].x, x1 = x0, y0 = polygon[0].y, y1 = y0;
            for (const Point& p : polygon) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            // The two-pixel margin takes in the whole 1.5-pixel edge band. Clipping to the board
            // leaves an empty range for a cell wholly outside: a right end of -5 becomes -3, below
            // the left end 0.
            x0 = std::max(x0 - 2, 0LL), y0 = std::max(y0 - 2, 0LL);
            x1 = std::min(x1 + 2, static_cast<long long>(kBoardWidth - 1));
            y1 = std::min(y1 + 2, static_cast<long long>(kBoardHeight - 1));
            const std::uint8_t fill = Bit(KindColour(kind));
            for (long long y = y0; y <= y1; ++y) {
                for (long long x = x0; x <= x1; ++x) {
                    std::uint8_t& pixel =
                        allowed_[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)];
                    const auto at_pixel = [x, y](const Point& p) { return p.x == x && p.y == y; };
                    // Corners are tested first because they also lie within the edge band, which
                    // would loosen a fixed pixel into a choice.
                    if (std::any_of(polygon.begin(), polygon.end(), at_pixel)) {
                        pixel = Bit(kGridGray);  // the traced outline includes every vertex
                        continue;
                    }
                    const auto px = static_cast<double>(x), py = static_cast<double>(y);
                    // The closing edge from the fourth corner to the first seeds the minimum; the
                    // loop adds the other three.
                    double distance = DistanceToSegment(px, py, polygon[3], polygon[0]);
                    for (std::size_t i = 1; i < polygon.size(); ++i) {
                        distance = std::min(distance, DistanceToSegment(px, py, polygon[i - 1], polygon[i]));
                    }
                    if (distance <= kEdgeBand) {
                        // Or-ing keeps the colours already allowed, since the edge may or may not
                        // cover what lies beneath.
                        pixel = static_cast<std::uint8_t>(pixel | fill | Bit(kGridGray));
                    } else if (Inside(px, py, polygon)) {
                        // Plain assignment drops what earlier cells allowed here, as this cell's
                        // fill hides them.
                        pixel = fill;
                    }
                }
            }
        }
    }
}

// There is no range check: x and y must lie on the board.
bool DeformedBoard::Allows(int x, int y, const Rgb& colour) const {
    return (allowed_[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)] & Bit(colour)) != 0;
}

int DeformedBoard::FixedPixels() const {
    // A set with one bit is a fixed colour; edge pixels with several choices do not count.
    return static_cast<int>(std::count_if(allowed_.begin(), allowed_.end(), [](std::uint8_t set) {
        return std::popcount(set) == 1;
    }));
}

PictureDifference CompareDeformed(const Screenshot& shot, const DeformedBoard& board, SkipRect skip) {
    PictureDifference difference;
    for (int y = 0; y < kBoardHeight; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
            if (x >= skip.x0 && x < skip.x1 && y >= skip.y0 && y < skip.y1) continue;
            const Rgb& got = shot.At(x, y);
            if (board.Allows(x, y, got)) continue;
            // Each mismatch is counted, but only the first eight are described, to keep the
            // failure message readable.
            if (++difference.count <= 8) {
                difference.examples += " board(" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                                       ToText(got) + ", not a colour the deformed drawing puts there;";
            }
        }
    }
    return difference;
}

}  // namespace zorvant::e2e
