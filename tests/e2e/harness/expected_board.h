// What the board must show after each stroke, worked out from the game's rules on its own,
// without the board library: the brush footprints, the sample points and the undeformed picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/levels.h"
#include "tests/e2e/harness/screen.h"
#include "tests/e2e/harness/strokes.h"

namespace zorvant::e2e {

inline constexpr int kBoardWidth = 802;
inline constexpr int kBoardHeight = 641;
inline constexpr int kColumns = 50;
inline constexpr int kRows = 40;

// A grid cell counted from the board's left (m) and top (n); 1..50 and 1..40 lie on the board.
struct GridCell {
    long long m = 0;
    long long n = 0;
};

// The cells one pointer position paints with the brush, in painting order, off-board ones included.
std::vector<GridCell> CellsUnderBrush(Brush brush, int x, int y);

// Sample point of the element in column j and row k (from the bottom).
BoardPoint SamplePoint(int column, int row);

Rgb KindColour(std::int32_t kind);

// The empty board as DrawModel leaves it: white, with the frame and the grid lines.
std::vector<Rgb> GridPicture();

class ExpectedBoard {
public:
    explicit ExpectedBoard(int level);

    int Level() const { return level_; }
    const LevelState& LevelData() const { return level_data_; }
    // A fresh board of the level: only its support and loaded cells.
    void Restart();
    // The kinds after the stroke has ended: painted cells, then the level's cells restored.
    void Apply(const Stroke& stroke);

    std::int32_t Kind(int column, int row) const { return kinds_[Index(column, row)]; }
    int BlockCount() const;
    // The undeformed board as DrawModel(0) leaves it, 802 x 641, rows top to bottom.
    std::vector<Rgb> Picture() const;
    // One text row per board row, top first: '.' empty, '#' block, 'S' support, 'L' load.
    std::string Sketch() const;

private:
    static std::size_t Index(int column, int row) { return static_cast<std::size_t>((column - 1) * kRows + row - 1); }
    void StampLevelCells();

    int level_;
    LevelState level_data_;
    std::array<std::int32_t, static_cast<std::size_t>(kColumns) * kRows> kinds_{};
};

struct PictureDifference {
    int count = 0;
    std::string examples;  // the first few differing pixels, for the failure message
};

// Compares a board screenshot with a picture, leaving out the rectangle [skip_x0, skip_x1) x [skip_y0, skip_y1).
struct SkipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
PictureDifference ComparePicture(const Screenshot& shot, const std::vector<Rgb>& picture, SkipRect skip = {});

}  // namespace zorvant::e2e
