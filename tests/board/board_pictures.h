// Expected board pictures built from the documented line and cell positions, for pixel-by-pixel checks.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board/canvas.h"
#include "grid/grid_model.h"

namespace zorvant::testing {

// x of the vertical grid lines: 0, 16, ..., 192, 209, ..., 593, 610, ..., 786.
inline std::vector<int> GridLineXs() {
    std::vector<int> xs;
    for (int i = 1; i <= 50; ++i) xs.push_back(16 * (i - 1) + (i >= 39 ? 2 : i >= 14 ? 1 : 0));
    return xs;
}

// y of the horizontal grid lines: 0, 16, ..., 320, 337, ..., 625.
inline std::vector<int> GridLineYs() {
    std::vector<int> ys;
    for (int i = 1; i <= 40; ++i) ys.push_back(16 * (i - 1) + (i >= 22 ? 1 : 0));
    return ys;
}

// A picture as 0x00BBGGRR values, row by row.
struct Picture {
    std::vector<TColor> pixels = std::vector<TColor>(static_cast<std::size_t>(kBoardWidth) * kBoardHeight, clWhite);
    TColor& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)]; }
    TColor At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)]; }
};

// The empty board: white with the grid gray frame and grid lines.
inline Picture EmptyBoardPicture() {
    Picture picture;
    std::set<int> xs;
    std::set<int> ys;
    for (int x : GridLineXs()) xs.insert(x);
    for (int y : GridLineYs()) ys.insert(y);
    xs.insert(801);
    ys.insert(640);
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x)
            if (xs.count(x) || ys.count(y)) picture.At(x, y) = clGridGray;
    return picture;
}

// An undeformed cell at column c, row r: border x = 16(c - 1) and 16c + 1, y = 640 - 16r and
// 657 - 16r in grid gray, the 16 x 16 pixels inside in the kind's colour, clipped to the board.
inline void DrawExpectedCell(Picture& picture, int c, int r, TColor color) {
    const int left = 16 * (c - 1), right = 16 * c + 1, top = 640 - 16 * r, bottom = 657 - 16 * r;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (x < 0 || y < 0 || x >= kBoardWidth || y >= kBoardHeight) continue;
            const bool border = x == left || x == right || y == top || y == bottom;
            picture.At(x, y) = border ? clGridGray : color;
        }
}

// The first differing pixel, or "" when the canvas shows exactly the picture.
inline std::string FirstDifference(const TCanvas& canvas, const Picture& picture) {
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x)
            if (canvas.Pixel(x, y) != picture.At(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": got " +
                       std::to_string(canvas.Pixel(x, y)) + ", expected " + std::to_string(picture.At(x, y));
    return "";
}

inline GridModel BuiltGrid() {
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    return grid;
}

}  // namespace zorvant::testing
