// Fuzz target for the board sampling: the bytes choose the raster's size, the element kinds before
// the sampling and every pixel's colour; ReadBoard must give the kinds that the colours at the
// sample points say, keep the others, and derive the node kinds by the last-writer rule.
#include <cmath>
#include <string>
#include <vector>

#include "board/board_cells.h"
#include "board/canvas.h"
#include "board/sampling.h"
#include "grid/grid_model.h"
#include "tests/fuzz/targets/fuzz_check.h"
#include "tests/fuzz/targets/fuzz_targets.h"

namespace zorvant::fuzz {

namespace {

// Reads the bytes front to back; past the end it yields zeros.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
    std::uint16_t Next16() { return static_cast<std::uint16_t>(Next() << 8 | Next()); }
    const std::uint8_t* Rest() const { return data_ + position_; }
    std::size_t RestSize() const { return size_ - position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// The colours a board can hold, the near misses around them, and black for everything else.
constexpr TColor kPalette[] = {clWhite, clGray, clBlue, clRed, clGridGray, clBlack, 0x808081, 0xFEFFFF};

std::int32_t KindOfColour(TColor colour, std::int32_t before) {
    switch (colour) {
        case clWhite: return Empty;
        case clGray: return Block;
        case clBlue: return Support;
        case clRed: return Load;
        default: return before;
    }
}

// The sample point of column j, row k: the binding table for the game's board, the rounding rule
// for any other raster size.
TPoint SamplePoint(const TCanvas& board, std::int32_t j, std::int32_t k) {
    if (board.Width() == kBoardWidth && board.Height() == kBoardHeight) {
        const std::int32_t x = 16 * j - (j <= 13 ? 8 : j <= 38 ? 7 : 6);
        const std::int32_t y = k <= 20 ? 649 - 16 * k : 648 - 16 * k;
        return {x, y};
    }
    const double cell_width = static_cast<double>(board.Width()) / kGridColumns;
    const double cell_height = static_cast<double>(board.Height()) / kGridRows;
    const auto x = static_cast<std::int32_t>(std::nearbyintl((static_cast<long double>(j) - 0.5L) * cell_width));
    const auto y = static_cast<std::int32_t>(
        board.Height() - std::nearbyintl((static_cast<long double>(k) - 0.5L) * cell_height));
    return {x, y};
}

}  // namespace

void FuzzBoardSampling(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);

    // Mostly the game's own board; sometimes another size, down to an empty raster.
    int width = kBoardWidth;
    int height = kBoardHeight;
    if (in.Next() >= 200) {
        width = in.Next16() % 1100;
        height = in.Next16() % 900;
    }

    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    std::vector<std::int32_t> before(static_cast<std::size_t>(grid.ElementCount) + 1, Empty);
    const std::uint8_t seed_kinds = in.Next();
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        before[static_cast<std::size_t>(e)] = static_cast<std::int32_t>((seed_kinds + 7 * e + (e * e) % 5) % 4);
        grid.Elements[static_cast<std::size_t>(e)].Kind = before[static_cast<std::size_t>(e)];
    }

    // Pixel p takes its colour from rest byte p (cyclically): the low three bits pick a palette
    // colour, and a set high bit stirs the colour's low byte, for colours off the palette.
    TCanvas board(width, height);
    const std::uint8_t* rest = in.Rest();
    const std::size_t rest_size = in.RestSize();
    if (rest_size > 0) {
        std::size_t p = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, p = (p + 1 == rest_size ? 0 : p + 1)) {
                TColor colour = kPalette[rest[p] & 7U];
                if ((rest[p] & 0x80U) != 0) colour ^= static_cast<TColor>(rest[p] >> 3 & 0x0FU);
                board.SetPixel(x, y, colour);
            }
        }
    }

    BoardCells cells;
    ReadBoard(board, cells, grid);

    Check(cells.CellWidth == static_cast<double>(width) / kGridColumns, "ReadBoard set a wrong CellWidth");
    Check(cells.CellHeight == static_cast<double>(height) / kGridRows, "ReadBoard set a wrong CellHeight");

    std::int32_t blocks = 0;
    for (std::int32_t j = 1; j <= kGridColumns; ++j) {
        for (std::int32_t k = 1; k <= kGridRows; ++k) {
            const std::int32_t e = ElementNumber(j, k);
            const TPoint at = SamplePoint(board, j, k);
            const std::int32_t expected = KindOfColour(board.Pixel(at.x, at.y), before[static_cast<std::size_t>(e)]);
            Check(grid.Elements[static_cast<std::size_t>(e)].Kind == expected,
                  "element " + std::to_string(e) + " sampled at (" + std::to_string(at.x) + ", " +
                      std::to_string(at.y) + ") got a wrong kind");
            if (expected == Block) ++blocks;
        }
    }
    Check(CountBlocks(grid) == blocks, "CountBlocks disagrees with the element kinds");

    std::vector<std::int32_t> node_kinds(static_cast<std::size_t>(grid.NodeCount) + 1, Empty);
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        const TElementRec& element = grid.Elements[static_cast<std::size_t>(e)];
        if (element.Kind == Empty) continue;
        for (const std::int32_t n : {element.N1, element.N2, element.N3, element.N4})
            node_kinds[static_cast<std::size_t>(n)] = element.Kind;
    }
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        Check(grid.Nodes[static_cast<std::size_t>(n)].Kind == node_kinds[static_cast<std::size_t>(n)],
              "node " + std::to_string(n) + " got a wrong kind");
    }
}

}  // namespace zorvant::fuzz
