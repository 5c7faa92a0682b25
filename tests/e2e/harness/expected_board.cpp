// The board's rules worked out on their own, as a player's oracle: nothing here calls board/.
#include "tests/e2e/harness/expected_board.h"

#include <cmath>

#include "grid/grid_model.h"

namespace zorvant::e2e {
namespace {

// The cell size from the raster's size, in double as the game stores it.
const double kCellWidth = 802.0 / 50;
// This is 16.025, not the 16-pixel pitch of the drawn cells; over 40 rows the difference adds up
// to one pixel.
const double kCellHeight = 641.0 / 40;

// Grid line positions, as the game's grid is drawn (the row's lists, not a rounding rule).
int VerticalLine(int i) { return 16 * (i - 1) + (i >= 39 ? 2 : i >= 14 ? 1 : 0); }
int HorizontalLine(int i) { return 16 * (i - 1) + (i >= 22 ? 1 : 0); }

void Put(std::vector<Rgb>& picture, int x, int y, Rgb colour) {
    // Drawing may run past the board: the outline of a cell in row 1 ends at y = 641, one below
    // the last pixel row, and is dropped here.
    if (x >= 0 && y >= 0 && x < kBoardWidth && y < kBoardHeight) {
        picture[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)] = colour;
    }
}

}  // namespace

std::vector<GridCell> CellsUnderBrush(Brush brush, int x, int y) {
    const long double qx = static_cast<long double>(x) / static_cast<long double>(kCellWidth);
    const long double qy = static_cast<long double>(y) / static_cast<long double>(kCellHeight);
    if (brush == Brush::LargeDraw || brush == Brush::LargeErase) {
        // Rounds to the grid crossing nearest the pointer and takes the four cells around it. At x
        // = 40, 40 / 16.04 is about 2.49, which rounds to 2, so columns 2 and 3 are painted. Near
        // the border this yields cells such as 0 or 51, which Apply filters out.
        const auto b = static_cast<long long>(std::floor(qx + 0.5L));
        const auto c = static_cast<long long>(std::floor(qy + 0.5L));
        return {{b, c}, {b + 1, c}, {b, c + 1}, {b + 1, c + 1}};
    }
    // Rounding up gives the cell that holds the pointer: x = 16 is still column 1 and x = 17 is
    // column 2. At x = 0 the result is 0, off the board.
    return {{static_cast<long long>(std::ceil(qx)), static_cast<long long>(std::ceil(qy))}};
}

BoardPoint SamplePoint(int column, int row) {
    // The sample points shift with the grid lines: column 13 gives 200 and column 14 gives 217.
    // Rows count from the bottom, so row 1 is at y = 633 and row 40 at y = 8.
    const int x = column <= 13 ? 16 * column - 8 : column <= 38 ? 16 * column - 7 : 16 * column - 6;
    const int y = row <= 20 ? 649 - 16 * row : 648 - 16 * row;
    return {x, y};
}

Rgb KindColour(std::int32_t kind) {
    switch (kind) {
        case Block: return kGray;
        case Support: return kBlue;
        case Load: return kRed;
        default: return kWhite;
    }
}

ExpectedBoard::ExpectedBoard(int level) : level_(level) {
    // The level must be loaded before Restart, which stamps the cells listed in it.
    LoadLevel(level_data_, level);
    Restart();
}

void ExpectedBoard::Restart() {
    kinds_.fill(Empty);
    StampLevelCells();
}

void ExpectedBoard::StampLevelCells() {
    auto stamp = [this](std::int32_t element, std::int32_t kind) {
        // Element numbers start at 1 while kinds_ starts at 0.
        kinds_[static_cast<std::size_t>(element - 1)] = kind;
    };
    // Both lists are read from index 1. Loads are stamped second, so an element in both lists ends
    // up as a load.
    for (int i = 1; i <= level_data_.NS; ++i) stamp(level_data_.SUP[static_cast<std::size_t>(i)], Support);
    for (int i = 1; i <= level_data_.NL; ++i) stamp(level_data_.LOAD[static_cast<std::size_t>(i)], Load);
}

void ExpectedBoard::Apply(const Stroke& stroke) {
    const std::int32_t paint = (stroke.brush == Brush::LargeDraw || stroke.brush == Brush::SmallDraw) ? Block : Empty;
    // The press paints nothing; every later position paints the cells under the brush.
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        for (const GridCell& cell : CellsUnderBrush(stroke.brush, stroke.points[i].x, stroke.points[i].y)) {
            if (cell.m < 1 || cell.m > kColumns || cell.n < 1 || cell.n > kRows) continue;
            // n counts from the top and rows from the bottom, so n = 1 becomes row 40 and n = 40
            // becomes row 1.
            kinds_[Index(static_cast<int>(cell.m), kRows + 1 - static_cast<int>(cell.n))] = paint;
        }
    }
    // Strokes may paint or erase over supports and loads; stamping once at the end brings them
    // back.
    StampLevelCells();
}

int ExpectedBoard::BlockCount() const {
    int count = 0;
    for (const auto kind : kinds_) count += kind == Block ? 1 : 0;
    return count;
}

std::vector<Rgb> GridPicture() {
    std::vector<Rgb> picture(static_cast<std::size_t>(kBoardWidth * kBoardHeight), kWhite);
    const auto put = [&picture](int x, int y, Rgb colour) { Put(picture, x, y, colour); };
    for (int x = 0; x < kBoardWidth; ++x) {
        put(x, 0, kGridGray);
        put(x, kBoardHeight - 1, kGridGray);
    }
    for (int y = 0; y < kBoardHeight; ++y) {
        put(0, y, kGridGray);
        put(kBoardWidth - 1, y, kGridGray);
    }
    for (int i = 1; i <= kColumns; ++i) {
        for (int y = 0; y < kBoardHeight; ++y) put(VerticalLine(i), y, kGridGray);
    }
    for (int i = 1; i <= kRows; ++i) {
        for (int x = 0; x < kBoardWidth; ++x) put(x, HorizontalLine(i), kGridGray);
    }
    return picture;
}

std::vector<Rgb> ExpectedBoard::Picture() const {
    std::vector<Rgb> picture = GridPicture();
    const auto put = [&picture](int x, int y, Rgb colour) { Put(picture, x, y, colour); };
    // Cells in element order at the model's 16-pixel pitch: outline in grid gray, inside in the kind's colour.
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            const std::int32_t kind = Kind(column, row);
            if (kind == Empty) continue;
            // Each cell covers 18 x 18 pixels at a pitch of 16, so neighbours share two pixel
            // columns or rows: column 1 spans 0..17 and column 2 spans 16..33. The later cell
            // overwrites the shared pixels, so the loop order decides the picture.
            const int x1 = 16 * (column - 1);
            const int x2 = 16 * column + 1;
            const int y1 = 640 - 16 * row;
            const int y2 = 657 - 16 * row;
            for (int y = y1; y <= y2; ++y) {
                for (int x = x1; x <= x2; ++x) {
                    const bool outline = x == x1 || x == x2 || y == y1 || y == y2;
                    put(x, y, outline ? kGridGray : KindColour(kind));
                }
            }
        }
    }
    return picture;
}

std::string ExpectedBoard::Sketch() const {
    std::string text;
    for (int row = kRows; row >= 1; --row) {
        for (int column = 1; column <= kColumns; ++column) {
            const std::int32_t kind = Kind(column, row);
            text += kind == Block ? '#' : kind == Support ? 'S' : kind == Load ? 'L' : '.';
        }
        text += '\n';
    }
    return text;
}

PictureDifference ComparePicture(const Screenshot& shot, const std::vector<Rgb>& picture, SkipRect skip) {
    PictureDifference difference;
    for (int y = 0; y < kBoardHeight; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
            // The right and bottom bounds are exclusive, so the default rectangle of zeros leaves
            // nothing out.
            if (x >= skip.x0 && x < skip.x1 && y >= skip.y0 && y < skip.y1) continue;
            // The picture must hold the full board, row by row from the top, as GridPicture lays
            // it out.
            const Rgb& want = picture[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)];
            const Rgb& got = shot.At(x, y);
            if (want == got) continue;
            if (++difference.count <= 8) {
                difference.examples += " board(" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                                       ToText(got) + " instead of " + ToText(want) + ";";
            }
        }
    }
    return difference;
}

}  // namespace zorvant::e2e
