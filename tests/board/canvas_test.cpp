// Pixel rules of the board raster: rectangles, lines, polygons, brush rules and clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/canvas.h"

namespace zorvant {
namespace {

// These two are used as coordinates to reach both ends of the range. The distance from kMin to
// kMax is 2^32 - 1, which no longer fits in 32 bits, so the drawing code has to take differences
// in a wider type.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The raster as rows of characters, one per pixel, via a colour legend; '?' for anything else.
std::vector<std::string> Picture(const TCanvas& canvas) {
    // The first string is row y = 0, so an expected picture in the tests reads like the screen,
    // top row first. None of the expected pictures contains '?', so a colour outside the legend
    // fails the comparison.
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.Width(); ++x) {
            switch (canvas.Pixel(x, y)) {
                case clWhite: row += '.'; break;
                case clRed: row += 'R'; break;
                case clBlue: row += 'B'; break;
                case clGray: row += 'g'; break;
                case clBlack: row += 'K'; break;
                default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Sets each pixel directly instead of drawing a rectangle. The background then does not depend on
// the drawing calls under test, and pen and brush keep their initial state.
TCanvas Filled(int width, int height, TColor color) {
    TCanvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) canvas.SetPixel(x, y, color);
    return canvas;
}

TEST(Canvas, NewRasterAndDrawingState) {
    const TCanvas canvas;
    EXPECT_EQ(canvas.Width(), 802);
    EXPECT_EQ(canvas.Height(), 641);
    EXPECT_EQ(canvas.PenColor(), clBlack);
    EXPECT_EQ(canvas.PenStyle(), TPenStyle::psSolid);
    EXPECT_EQ(canvas.BrushColor(), clWhite);
    EXPECT_EQ(canvas.BrushStyle(), TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.Pixel(0, 0), clWhite);
    EXPECT_EQ(canvas.Pixel(801, 640), clWhite);
}

TEST(Canvas, PixelsOffTheRasterReadBlackAndIgnoreWrites) {
    TCanvas canvas(4, 3);
    // The first four points lie one step past the left, top, right and bottom edge; the last one
    // takes both coordinates to their extremes.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}, std::pair{0, 3}, std::pair{kMax, kMin}}) {
        canvas.SetPixel(x, y, clRed);
        EXPECT_EQ(canvas.Pixel(x, y), clBlack) << x << "," << y;
    }
    // Reading the points back is not enough: in a row-by-row raster 4 pixels wide, an unchecked
    // write to (4, 0) would land on (0, 1). The whole picture has to stay white.
    EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"....", "....", "...."}));
}

// TColor keeps red in the lowest byte, while the stored words keep blue there and have 0xFF in the
// top byte. So 0x00332211 is stored as 0xFF112233, and Pixel has to swap the bytes back.
TEST(Canvas, StoresColoursExactlyAsXrgb32) {
    TCanvas canvas(3, 1);
    canvas.SetPixel(0, 0, 0x00332211);  // red 0x11, green 0x22, blue 0x33
    canvas.SetPixel(1, 0, clBlue);
    // Red and blue are equal here, so a swap cannot be seen; this value checks the top byte and
    // the plain copy of the three channels.
    canvas.SetPixel(2, 0, 0x00C8C8C8);
    EXPECT_EQ(canvas.Xrgb32()[0], 0xFF112233u);
    EXPECT_EQ(canvas.Xrgb32()[1], 0xFF0000FFu);
    EXPECT_EQ(canvas.Xrgb32()[2], 0xFFC8C8C8u);
    EXPECT_EQ(canvas.Pixel(0, 0), 0x00332211u);
    EXPECT_EQ(canvas.Pixel(1, 0), clBlue);
}

// Setting the colour has a side effect on the style, so the order of the two calls matters: to
// draw with a clear brush, set the style after the colour.
TEST(Canvas, SettingTheBrushColourMakesItSolid) {
    TCanvas canvas;
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.SetBrushColor(clBlue);
    EXPECT_EQ(canvas.BrushStyle(), TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.BrushColor(), clBlue);
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    EXPECT_EQ(canvas.BrushColor(), clBlue);  // the style alone changes, not the colour
}

// A rectangle covers x1 to x2 - 1 and y1 to y2 - 1. For (1, 1, 5, 4) that is columns 1..4 and rows
// 1..3, which leaves two pixels of fill inside the outline. An empty or inverted range draws
// nothing; the corners are not swapped.
TEST(Canvas, RectangleLeavesOutRightAndBottomEdges) {
    struct Case {
        std::string name;
        std::int32_t x1, y1, x2, y2;
        TBrushStyle brush;
        std::vector<std::string> picture;
    };
    // Clipping must not move the outline to the raster's edge. The rectangle (-3, -2, 3, 3) shows
    // its right and bottom borders at x = 2 and y = 2, but the fill runs up to the left and top
    // edges without a border.
    const std::vector<Case> cases = {
        {"solid", 1, 1, 5, 4, TBrushStyle::bsSolid,
         {"......", ".RRRR.", ".RBBR.", ".RRRR.", "......"}},
        {"clear keeps inside", 1, 1, 5, 4, TBrushStyle::bsClear,
         {"......", ".RRRR.", ".R..R.", ".RRRR.", "......"}},
        {"one pixel", 2, 2, 3, 3, TBrushStyle::bsSolid,
         {"......", "......", "..R...", "......", "......"}},
        {"two wide, no inside", 0, 0, 2, 5, TBrushStyle::bsSolid,
         {"RR....", "RR....", "RR....", "RR....", "RR...."}},
        {"clipped at the top left", -3, -2, 3, 3, TBrushStyle::bsSolid,
         {"BBR...", "BBR...", "RRR...", "......", "......"}},
        {"clipped at the bottom right", 3, 2, 9, 9, TBrushStyle::bsSolid,
         {"......", "......", "...RRR", "...RBB", "...RBB"}},
        {"outline off the raster", kMin, kMin, kMax, kMax, TBrushStyle::bsSolid,
         {"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}},
        {"wholly off the raster", 6, 0, 9, 5, TBrushStyle::bsSolid,
         {"......", "......", "......", "......", "......"}},
        {"empty width", 2, 1, 2, 4, TBrushStyle::bsSolid,
         {"......", "......", "......", "......", "......"}},
        {"inverted", 5, 4, 1, 1, TBrushStyle::bsSolid,
         {"......", "......", "......", "......", "......"}},
        {"empty height", 1, 3, 5, 3, TBrushStyle::bsSolid,
         {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        TCanvas canvas(6, 5);
        canvas.SetPenColor(clRed);
        canvas.SetBrushColor(clBlue);
        // Has to follow SetBrushColor, which would turn a clear brush solid again.
        canvas.SetBrushStyle(c.brush);
        canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Picture(canvas), c.picture) << c.name;
    }
}

// A line paints its start but not its end, so direction matters: from x = 1 to 5 it paints 1..4,
// from 5 to 1 it paints 5..2. The pen still moves to the unpainted end, so in a polyline the next
// segment paints the shared corner and only the last point stays open.
TEST(Canvas, LineToLeavesOutTheEndPointAndMovesThePen) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::int32_t, std::int32_t>> path;  // MoveTo the first, LineTo the rest
        std::vector<std::string> picture;
    };
    const std::vector<Case> cases = {
        {"right", {{1, 2}, {5, 2}}, {"......", "......", ".RRRR.", "......", "......"}},
        {"left", {{5, 2}, {1, 2}}, {"......", "......", "..RRRR", "......", "......"}},
        {"down", {{3, 0}, {3, 4}}, {"...R..", "...R..", "...R..", "...R..", "......"}},
        {"up", {{3, 4}, {3, 0}}, {"......", "...R..", "...R..", "...R..", "...R.."}},
        {"diagonal", {{0, 0}, {4, 4}}, {"R.....", ".R....", "..R...", "...R..", "......"}},
        {"zero length", {{2, 2}, {2, 2}}, {"......", "......", "......", "......", "......"}},
        {"polyline", {{0, 0}, {3, 0}, {3, 3}, {0, 3}},
         {"RRRR..", "...R..", "...R..", ".RRR..", "......"}},
        {"clipped both ends", {{kMin, 1}, {kMax, 1}}, {"......", "RRRRRR", "......", "......", "......"}},
        {"full height from far off", {{5, kMax}, {5, kMin}}, {".....R", ".....R", ".....R", ".....R", ".....R"}},
        {"off the raster", {{-5, -1}, {10, -1}}, {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        TCanvas canvas(6, 5);
        canvas.SetPenColor(clRed);
        canvas.MoveTo(c.path[0].first, c.path[0].second);
        for (std::size_t i = 1; i < c.path.size(); ++i) canvas.LineTo(c.path[i].first, c.path[i].second);
        EXPECT_EQ(Picture(canvas), c.picture) << c.name;
    }
}

// The same line traced pixel by pixel, unclipped, from the rule in canvas.cpp: the clipped
// tracing must give exactly these pixels wherever they lie on the raster.
std::set<std::pair<long, long>> ReferenceLine(long x0, long y0, long x1, long y1) {
    std::set<std::pair<long, long>> pixels;
    const long dx = x1 - x0, dy = y1 - y0;
    const long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool x_major = adx >= ady;
    // n is the number of pixels: one for each step along the longer axis, without the end point.
    // For a zero-length line n is 0, the loop does not run, and the division by 2 * n is never
    // reached.
    const long n = x_major ? adx : ady, minor = x_major ? ady : adx;
    for (long i = 0; i < n; ++i) {
        const long offset = (2 * i * minor + n) / (2 * n);
        if (x_major) pixels.insert({x0 + sx * i, y0 + sy * offset});
        else pixels.insert({x0 + sx * offset, y0 + sy * i});
    }
    return pixels;
}

TEST(Canvas, ClippedLinesMatchTheUnclippedTrace) {
    // The fixed seed makes a failing trial come up again on the next run with the same library.
    std::mt19937 random(7);
    // The range reaches well past the 11 x 9 raster on all sides, so the trials mix lines with one
    // end, both ends or neither end off the raster, and lines that miss it.
    std::uniform_int_distribution<int> coordinate(-40, 50);
    for (int trial = 0; trial < 3000; ++trial) {
        const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
        TCanvas canvas(11, 9);
        canvas.SetPenColor(clRed);
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
        const auto reference = ReferenceLine(x0, y0, x1, y1);
        // Compares in both directions: a pixel missing from the canvas fails just like one too
        // many. Reference pixels off the raster are never looked up.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(canvas.Pixel(x, y) == clRed, reference.count({x, y}) == 1)
                    << "line " << x0 << "," << y0 << " -> " << x1 << "," << y1 << " at " << x << "," << y;
    }
}

TEST(Canvas, FarOffSlantedLinesAreClippedNotWalked) {
    // Crosses the raster from corner to corner of the 32-bit plane; only the crossing is traced.
    TCanvas canvas(20, 20);
    canvas.SetPenColor(clRed);
    // Both differences are 2^32 - 1, so a trace from the start point would need over four billion
    // steps before it was done.
    canvas.MoveTo(kMin, kMin);
    canvas.LineTo(kMax, kMax);
    int red = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(canvas.Pixel(i, i), clRed) << i;
        for (int j = 0; j < 20; ++j) red += canvas.Pixel(i, j) == clRed;
    }
    // With all 20 diagonal pixels already found red, a total of 20 proves that no other pixel was
    // touched.
    EXPECT_EQ(red, 20);
    // The anti-diagonal x + y = 19, from four billion pixels away on either side.
    canvas.MoveTo(19 + 2000000000, -2000000000);
    canvas.LineTo(19 - 2000000000, 2000000000);
    int both = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(canvas.Pixel(19 - i, i), clRed) << i;
        for (int j = 0; j < 20; ++j) both += canvas.Pixel(i, j) == clRed;
    }
    // The first line is still on the canvas. The two share no pixel, because x = y and x + y = 19
    // have no whole-number solution, so the total is 20 + 20.
    EXPECT_EQ(both, 40);
}

// Unlike a rectangle, a polygon includes its right and bottom edges: corners (2, 1) and (6, 5)
// outline columns 2..6 and rows 1..5, with 3 x 3 pixels of fill.
TEST(Canvas, AxisParallelPolygonOutlinesEveryCornerAndFillsStrictlyInside) {
    const std::vector<std::string> solid = {"........", "..RRRRR.", "..RBBBR.", "..RBBBR.", "..RBBBR.", "..RRRRR.", "........"};
    const std::vector<std::string> clear = {"........", "..RRRRR.", "..R...R.", "..R...R.", "..R...R.", "..RRRRR.", "........"};
    // The same square clockwise, counterclockwise, and clockwise from another corner. The picture
    // must not depend on the starting vertex or the direction of travel.
    const std::vector<std::array<TPoint, 4>> orders = {
        {TPoint{2, 1}, TPoint{6, 1}, TPoint{6, 5}, TPoint{2, 5}},
        {TPoint{2, 5}, TPoint{6, 5}, TPoint{6, 1}, TPoint{2, 1}},
        {TPoint{6, 5}, TPoint{2, 5}, TPoint{2, 1}, TPoint{6, 1}},
    };
    for (const auto& points : orders) {
        TCanvas canvas(8, 7);
        canvas.SetPenColor(clRed);
        canvas.SetBrushColor(clBlue);
        canvas.Polygon(points);
        EXPECT_EQ(Picture(canvas), solid);
        TCanvas outline(8, 7);
        outline.SetPenColor(clRed);
        outline.SetBrushStyle(TBrushStyle::bsClear);
        outline.Polygon(points);
        EXPECT_EQ(Picture(outline), clear);
    }
}

// The final LineTo has to start from the earlier MoveTo and paint x = 0..2 in the top row. Had the
// polygon moved the pen, the line would start at one of its vertices instead.
TEST(Canvas, PolygonLeavesThePenPositionAlone) {
    TCanvas canvas(6, 3);
    canvas.SetPenColor(clRed);
    canvas.MoveTo(0, 0);
    canvas.Polygon({TPoint{4, 1}, TPoint{5, 1}, TPoint{5, 2}, TPoint{4, 2}});
    canvas.LineTo(3, 0);
    EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"RRR...", "....RR", "....RR"}));
}

// Edges of zero length paint nothing under the LineTo rule, yet four equal points must leave one
// pixel. The second shape collapses to a vertical stroke and must include both of its ends, rows 0
// and 2.
TEST(Canvas, DegeneratePolygonsStillMarkTheirVertices) {
    TCanvas canvas(5, 3);
    canvas.SetPenColor(clRed);
    canvas.Polygon({TPoint{1, 1}, TPoint{1, 1}, TPoint{1, 1}, TPoint{1, 1}});
    canvas.Polygon({TPoint{3, 0}, TPoint{3, 2}, TPoint{3, 2}, TPoint{3, 0}});
    EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"...R.", ".R.R.", "...R."}));
}

TEST(Canvas, SelfCrossingPolygonFillsByEvenOdd) {
    // A bow tie: the two side triangles are inside, the top and bottom ones are not.
    TCanvas canvas(9, 9);
    canvas.SetPenColor(clRed);
    canvas.SetBrushColor(clBlue);
    canvas.Polygon({TPoint{0, 0}, TPoint{8, 8}, TPoint{8, 0}, TPoint{0, 8}});
    // Along y = 4 the polygon's edges are met at x = 0, 4 and 8, the middle one being the crossing
    // of both diagonals, so the stretches on either side of 4 are inside.
    EXPECT_EQ(canvas.Pixel(1, 4), clBlue);
    EXPECT_EQ(canvas.Pixel(2, 4), clBlue);
    EXPECT_EQ(canvas.Pixel(7, 4), clBlue);
    // Two edges lie to the left of this pixel, at x = 0 and x = 1. An even count means outside, so
    // it keeps the background colour.
    EXPECT_EQ(canvas.Pixel(4, 1), clWhite);
    EXPECT_EQ(canvas.Pixel(4, 7), clWhite);
    // The crossing point lies on both diagonals, and the outline is drawn over the fill.
    EXPECT_EQ(canvas.Pixel(4, 4), clRed);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 8}, std::pair{8, 0}, std::pair{0, 8}})
        EXPECT_EQ(canvas.Pixel(x, y), clRed);
}

TEST(Canvas, PolygonsAreClippedAtAnyDistance) {
    struct Case {
        std::string name;
        std::array<TPoint, 4> points;
    };
    // Coordinate differences here reach 2^32 - 1, and the product of two such differences no
    // longer fits in a signed 64-bit integer. The shapes combine this with edges that cross each
    // other and edges that are almost parallel.
    const std::vector<Case> cases = {
        {"square around the raster", {TPoint{-2000000000, -2000000000}, TPoint{2000000000, -2000000000},
                                      TPoint{2000000000, 2000000000}, TPoint{-2000000000, 2000000000}}},
        {"extreme corners", {TPoint{kMin, kMin}, TPoint{kMax, kMin}, TPoint{kMax, kMax}, TPoint{kMin, kMax}}},
        {"crossing itself far off", {TPoint{-2000000000, 5}, TPoint{2000000000, 3}, TPoint{7, 2000000000},
                                     TPoint{-5, -2000000000}}},
        {"needle", {TPoint{kMin, 3}, TPoint{kMax, 4}, TPoint{kMin, 4}, TPoint{kMax, 3}}},
    };
    for (const Case& c : cases) {
        TCanvas canvas(16, 12);
        canvas.SetPenColor(clRed);
        canvas.SetBrushColor(clBlue);
        canvas.Polygon(c.points);
        // The exact shape is not checked for these cases, only that each pixel is background,
        // outline or fill.
        for (const std::string& row : Picture(canvas))
            EXPECT_EQ(row.find_first_not_of(".RB"), std::string::npos) << c.name << ": " << row;
    }
    TCanvas around(16, 12);
    // The pen stays black, so a piece of outline wrongly pulled onto the raster would show up as
    // 'K' among the expected 'B'.
    around.SetBrushColor(clBlue);
    around.Polygon(cases[0].points);
    for (const std::string& row : Picture(around)) EXPECT_EQ(row, std::string(16, 'B'));
}

TEST(Canvas, DrawingOverAFilledRasterUsesOnlyPenAndBrush) {
    // The gray background makes a clear brush visible: the inside has to stay gray, not turn
    // white. Since right and bottom are left out, (0, 0, 6, 4) puts the outline exactly on the
    // raster's border.
    TCanvas canvas = Filled(6, 4, clGray);
    canvas.SetPenColor(clRed);
    canvas.SetBrushColor(clBlue);
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.Rectangle(0, 0, 6, 4);
    EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"RRRRRR", "RggggR", "RggggR", "RRRRRR"}));
}

}  // namespace
}  // namespace zorvant
