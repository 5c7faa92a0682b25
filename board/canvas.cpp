// The board raster and its pixel rules; every operation clips analytically, so far-off
// coordinates cost nothing and never overflow.
#include "board/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvant {

namespace {

// Exact integer arithmetic for line clipping: coordinate differences reach 2^32 and their
// products 2^65, beyond 64 bits.
__extension__ using Wide = __int128;

std::uint32_t ToXrgb32(TColor color) {
    const std::uint32_t red = color & 0xFFu;
    const std::uint32_t green = (color >> 8) & 0xFFu;
    const std::uint32_t blue = (color >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

TColor FromXrgb32(std::uint32_t pixel) {
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    const std::uint32_t green = (pixel >> 8) & 0xFFu;
    const std::uint32_t blue = pixel & 0xFFu;
    return red | (green << 8) | (blue << 16);
}

// Smallest integer >= a / b, for b > 0.
Wide CeilDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Smallest integer >= v, for v already clamped near the raster. In double: converting a long
// double to an integer switches the x87 rounding mode, which costs more than the whole fill.
std::int64_t CeilSmall(double v) {
    const auto t = static_cast<std::int64_t>(v);
    return static_cast<double>(t) < v ? t + 1 : t;
}

}  // namespace

std::int32_t ToRasterCoordinate(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

TCanvas::TCanvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), ToXrgb32(clWhite)) {}

void TCanvas::SetBrushColor(TColor color) {
    brush_color_ = color;
    brush_style_ = TBrushStyle::bsSolid;
}

TColor TCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
    return FromXrgb32(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = ToXrgb32(color);
}

// Sets x_from..x_to of row y (all already inside the raster) to one stored pixel value.
void TCanvas::FillSpan(std::int64_t y, std::int64_t x_from, std::int64_t x_to, std::uint32_t pixel) {
    if (x_from > x_to) return;
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y * width_);
    std::fill(row + static_cast<std::ptrdiff_t>(x_from), row + static_cast<std::ptrdiff_t>(x_to + 1), pixel);
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // An empty or inverted rectangle covers no pixel.
    if (x2 <= x1 || y2 <= y1) return;
    const std::int64_t left = x1;
    const std::int64_t top = y1;
    const std::int64_t right = std::int64_t{x2} - 1;
    const std::int64_t bottom = std::int64_t{y2} - 1;
    const std::int64_t row_from = std::max<std::int64_t>(top, 0);
    const std::int64_t row_to = std::min<std::int64_t>(bottom, height_ - 1);
    const std::int64_t col_from = std::max<std::int64_t>(left, 0);
    const std::int64_t col_to = std::min<std::int64_t>(right, width_ - 1);
    if (row_from > row_to || col_from > col_to) return;

    const std::uint32_t pen = ToXrgb32(pen_color_);
    const std::uint32_t brush = ToXrgb32(brush_color_);
    const bool filled = brush_style_ == TBrushStyle::bsSolid;
    for (std::int64_t y = row_from; y <= row_to; ++y) {
        if (y == top || y == bottom) {
            FillSpan(y, col_from, col_to, pen);
            continue;
        }
        if (filled) FillSpan(y, std::max<std::int64_t>(left + 1, 0), std::min<std::int64_t>(right - 1, width_ - 1), brush);
        if (left >= 0 && left < width_) FillSpan(y, left, left, pen);
        if (right >= 0 && right < width_) FillSpan(y, right, right, pen);
    }
}

void TCanvas::MoveTo(std::int32_t x, std::int32_t y) { pen_position_ = TPoint{x, y}; }

void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
    TraceLine(pen_position_, TPoint{x, y});
    pen_position_ = TPoint{x, y};
}

// Traces from `from` towards `to`, leaving `to` out. Along the major axis step i (0 <= i < n)
// sits at the start plus i; across it at the start plus floor((2 i minor + n) / (2 n)), the
// exact line rounded to the nearest pixel. Only the steps that land on the raster are visited.
void TCanvas::TraceLine(TPoint from, TPoint to) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = x_major ? std::llabs(dy) : std::llabs(dx);
    if (n == 0) return;
    const std::int64_t major_start = x_major ? from.x : from.y;
    const std::int64_t minor_start = x_major ? from.y : from.x;
    const std::int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major_size = x_major ? width_ : height_;
    const std::int64_t minor_size = x_major ? height_ : width_;

    // Steps whose major coordinate lies on the raster.
    std::int64_t first = 0;
    std::int64_t last = n - 1;
    if (major_sign > 0) {
        first = std::max(first, -major_start);
        last = std::min(last, major_size - 1 - major_start);
    } else {
        first = std::max(first, major_start - (major_size - 1));
        last = std::min(last, major_start);
    }
    if (first > last) return;

    // Offsets across the line that keep the minor coordinate on the raster.
    const std::int64_t offset_min = minor_sign > 0 ? -minor_start : minor_start - (minor_size - 1);
    const std::int64_t offset_max = minor_sign > 0 ? minor_size - 1 - minor_start : minor_start;
    if (offset_min > offset_max) return;
    const std::int64_t minor_end = minor_start + minor_sign * minor;
    const bool minor_stays_on = minor_start >= 0 && minor_start < minor_size && minor_end >= 0 && minor_end < minor_size;
    if (minor == 0) {
        if (offset_min > 0 || offset_max < 0) return;
    } else if (!minor_stays_on) {
        // offset(i) >= offset_min  <=>  i >= ceil((2 n offset_min - n) / (2 minor)), likewise above.
        const Wide two_n = Wide{2} * n;
        const Wide two_minor = Wide{2} * minor;
        const Wide low = CeilDiv(two_n * offset_min - n, two_minor);
        const Wide high = CeilDiv(two_n * (Wide{offset_max} + 1) - n, two_minor) - 1;
        if (low > first) first = low > last ? last + 1 : static_cast<std::int64_t>(low);
        if (high < last) last = high < first ? first - 1 : static_cast<std::int64_t>(high);
        if (first > last) return;
    }

    // Bresenham from the first visible step on: offset and remainder of (2 i minor + n) / (2 n).
    std::int64_t offset = 0;
    std::int64_t remainder = n;
    if (first > 0) {
        const Wide start_numerator = Wide{2} * first * minor + n;
        offset = static_cast<std::int64_t>(start_numerator / (Wide{2} * n));
        remainder = static_cast<std::int64_t>(start_numerator % (Wide{2} * n));
    }
    const std::uint32_t pen = ToXrgb32(pen_color_);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t along = major_start + major_sign * i;
        const std::int64_t across = minor_start + minor_sign * offset;
        const std::int64_t px = x_major ? along : across;
        const std::int64_t py = x_major ? across : along;
        pixels_[static_cast<std::size_t>(py * width_ + px)] = pen;
        remainder += 2 * minor;
        if (remainder >= 2 * n) {
            remainder -= 2 * n;
            ++offset;
        }
    }
}

// Even-odd fill sampled at pixel centres: pixel (x, y) is inside when (x + 0.5, y + 0.5) is.
void TCanvas::FillPolygon(const std::array<TPoint, 4>& points) {
    struct Edge {
        std::int64_t y_from, y_to;  // rows y_from <= y < y_to have their centre on the edge's span
        long double x_at_centre;    // crossing at the centre of row y_from
        long double slope;          // change of the crossing per row
    };
    std::array<Edge, 4> edges{};
    std::size_t edge_count = 0;
    std::int64_t y_min = points[0].y;
    std::int64_t y_max = points[0].y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint a = points[i];
        const TPoint b = points[(i + 1) % points.size()];
        y_min = std::min<std::int64_t>(y_min, a.y);
        y_max = std::max<std::int64_t>(y_max, a.y);
        if (a.y == b.y) continue;
        const TPoint top = a.y < b.y ? a : b;
        const TPoint bottom = a.y < b.y ? b : a;
        const long double slope = (static_cast<long double>(bottom.x) - top.x) / (static_cast<long double>(bottom.y) - top.y);
        edges[edge_count++] = Edge{top.y, bottom.y, top.x + 0.5L * slope, slope};
    }
    const std::int64_t row_from = std::max<std::int64_t>(y_min, 0);
    const std::int64_t row_to = std::min<std::int64_t>(y_max - 1, height_ - 1);
    const std::uint32_t brush = ToXrgb32(brush_color_);
    const long double lowest = -2.0L;
    const long double highest = static_cast<long double>(width_) + 2.0L;
    for (std::int64_t y = row_from; y <= row_to; ++y) {
        std::array<double, 4> crossings{};
        std::size_t count = 0;
        for (std::size_t i = 0; i < edge_count; ++i) {
            const Edge& edge = edges[i];
            if (y < edge.y_from || y >= edge.y_to) continue;
            const long double x = edge.x_at_centre + static_cast<long double>(y - edge.y_from) * edge.slope;
            crossings[count++] = static_cast<double>(std::clamp(x, lowest, highest));
        }
        // At most four crossings: an insertion sort is all it takes.
        for (std::size_t k = 1; k < count; ++k) {
            for (std::size_t m = k; m > 0 && crossings[m] < crossings[m - 1]; --m) std::swap(crossings[m], crossings[m - 1]);
        }
        // Each pair bounds the pixels with left <= x + 0.5 < right.
        for (std::size_t k = 0; k + 1 < count; k += 2) {
            const std::int64_t left = CeilSmall(crossings[k] - 0.5);
            const std::int64_t right = CeilSmall(crossings[k + 1] - 0.5) - 1;
            FillSpan(y, std::max<std::int64_t>(left, 0), std::min<std::int64_t>(right, width_ - 1), brush);
        }
    }
}

void TCanvas::Polygon(const std::array<TPoint, 4>& points) {
    if (brush_style_ == TBrushStyle::bsSolid) FillPolygon(points);
    for (std::size_t i = 0; i < points.size(); ++i) TraceLine(points[i], points[(i + 1) % points.size()]);
    // Each edge starts at a vertex, but a zero-length edge traces nothing: set the vertices too.
    for (const TPoint& p : points) SetPixel(p.x, p.y, pen_color_);
}

}  // namespace zorvant
