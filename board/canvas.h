// The board raster: exact 8-bit RGB pixels with one pen and one brush and fixed pixel rules.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zorvant {

// A colour as the number 0x00BBGGRR (red in the low byte).
using TColor = std::uint32_t;

inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGridGray = 0xC8C8C8;

enum class TPenStyle { psSolid };
enum class TBrushStyle { bsSolid, bsClear };

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

inline constexpr int kBoardWidth = 802;
inline constexpr int kBoardHeight = 641;

// A coordinate for the raster's 32-bit arguments: values beyond that range are clamped, so a shape
// far off the board stays far off and draws nothing.
std::int32_t ToRasterCoordinate(std::int64_t v);

class TCanvas {
public:
    // A new raster is white; the pen is black, the brush solid white.
    explicit TCanvas(int width = kBoardWidth, int height = kBoardHeight);

    int Width() const { return width_; }
    int Height() const { return height_; }

    TColor PenColor() const { return pen_color_; }
    void SetPenColor(TColor color) { pen_color_ = color; }
    void SetPenStyle(TPenStyle style) { pen_style_ = style; }
    TPenStyle PenStyle() const { return pen_style_; }

    TColor BrushColor() const { return brush_color_; }
    // Setting the colour of a clear brush makes it solid.
    void SetBrushColor(TColor color);
    TBrushStyle BrushStyle() const { return brush_style_; }
    void SetBrushStyle(TBrushStyle style) { brush_style_ = style; }

    // Covers x1 <= x < x2, y1 <= y < y2: outline in the pen, inside in the brush (if solid).
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void MoveTo(std::int32_t x, std::int32_t y);
    // A one-pixel line in the pen colour from the current position, the end point left out.
    void LineTo(std::int32_t x, std::int32_t y);
    // Even-odd fill with the brush, then the closed outline with the pen, every vertex included.
    void Polygon(const std::array<TPoint, 4>& points);

    // The colour at (x, y); positions off the raster read as black.
    TColor Pixel(int x, int y) const;
    // Sets one pixel; off the raster nothing happens.
    void SetPixel(int x, int y, TColor color);

    // Rows top to bottom, each pixel 0xFFRRGGBB: the memory layout of a 32-bit RGB image.
    const std::uint32_t* Xrgb32() const { return pixels_.data(); }

private:
    void FillSpan(std::int64_t y, std::int64_t x_from, std::int64_t x_to, std::uint32_t pixel);
    void TraceLine(TPoint from, TPoint to);
    void FillPolygon(const std::array<TPoint, 4>& points);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    TColor pen_color_ = clBlack;
    TPenStyle pen_style_ = TPenStyle::psSolid;
    TColor brush_color_ = clWhite;
    TBrushStyle brush_style_ = TBrushStyle::bsSolid;
    TPoint pen_position_{};
};

}  // namespace zorvant
