// The whole window at the application's scale factor: run once more with ZORVANT_TEST_SCALE_FACTOR=2,
// it shows the layout enlarged by 2, the board as crisp squares and strokes at their board pixels.
#include <QImage>
#include <QTest>
#include <QWindow>

#include "grid/grid_model.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

class ScaledWindow : public WindowTest {
protected:
    int Factor() { return qRound(Form().devicePixelRatioF()); }

    // The window painted as for the screen, in device pixels.
    QImage Shown() { return Form().grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(ScaledWindow, ClientAreaIsTheLayoutEnlargedByTheWholeFactor) {
    const qreal wanted = qEnvironmentVariableIsEmpty("ZORVANT_TEST_SCALE_FACTOR")
                             ? 1.0
                             : qEnvironmentVariable("ZORVANT_TEST_SCALE_FACTOR").toDouble();
    EXPECT_EQ(Form().devicePixelRatioF(), wanted);
    EXPECT_EQ(Form().size(), QSize(1000, 830)) << "the layout stays in logical pixels";
    const QImage shown = Shown();
    EXPECT_EQ(shown.size(), QSize(1000 * Factor(), 830 * Factor()));
}

TEST_F(ScaledWindow, EveryBoardPixelShowsAsASquareOfDevicePixels) {
    const int f = Factor();
    const QImage shown = Shown();
    const QPoint board = Form().Image1->mapTo(&Form(), QPoint(0, 0)) * f;
    const TCanvas& raster = Game().board;
    int wrong = 0;
    std::string examples;
    for (int dy = 0; dy < raster.Height() * f; ++dy) {
        for (int dx = 0; dx < raster.Width() * f; ++dx) {
            const TColor c = raster.Pixel(dx / f, dy / f);
            const QRgb want = qRgb(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                                   static_cast<int>(c >> 16 & 0xFF));
            if (shown.pixel(board.x() + dx, board.y() + dy) == want) continue;
            if (++wrong <= 5) examples += " (" + std::to_string(dx) + "," + std::to_string(dy) + ")";
        }
    }
    EXPECT_EQ(wrong, 0) << "device pixels of the board unlike their board pixel at factor " << f << ":" << examples;
}

TEST_F(ScaledWindow, AStrokePaintsAtTheBoardPixelsItPassed) {
    Click(Form().Button7);
    Stroke(Form(), {{100, 100}, {401, 320}});
    // Large brush: 2 x 2 cells around the nearest grid corner, columns 6-7 rows 34-35, and around
    // (401, 320): columns 25-26, rows 20-21.
    for (const std::int32_t e : {ElementNumber(6, 35), ElementNumber(7, 35), ElementNumber(6, 34),
                                 ElementNumber(7, 34), ElementNumber(25, 21), ElementNumber(26, 21),
                                 ElementNumber(25, 20), ElementNumber(26, 20)}) {
        EXPECT_EQ(Game().grid.Elements[e].Kind, Block) << e;
    }
    EXPECT_EQ(Game().BlockCount, 8);
}

// Mouse input as the window system gives it on a scaled screen: at device pixel `within` of each
// board pixel's square (0 its top-left; at factor 2, 0.5 its right and lower half), so between two
// logical pixels. Pressed at the first point, moved to the others, released at the last.
void StrokeWithin(TForm1& form, const std::vector<QPoint>& points, qreal within) {
    // Far from QTest's clock, and spaced, so that no two presses make a double click.
    static int timestamp = 1 << 30;
    QWindow* window = form.windowHandle();
    const auto send = [&](const QPoint& p, Qt::MouseButtons held, Qt::MouseButton button, QEvent::Type type) {
        const QPointF local = QPointF(BoardToWindow(form, p.x(), p.y())) + QPointF(within, within);
        timestamp += 1000;
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, button, type, Qt::NoModifier, timestamp);
    };
    send(points.front(), Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
    send(points.front(), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    for (std::size_t i = 1; i < points.size(); ++i) send(points[i], Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
    send(points.back(), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

TEST_F(ScaledWindow, EveryDevicePixelOfABoardPixelPaintsAsThatBoardPixel) {
    // The last device pixel of each square across and down: the one furthest from the board pixel's
    // own logical position.
    const qreal within = static_cast<qreal>(Factor() - 1) / Factor();
    const struct {
        const char* what;
        FormButton* TForm1::*brush;
        std::vector<QPoint> points;
        bool paints;
    } cases[] = {
        {"small brush pressed on the last column, moved left", &TForm1::Button11, {{801, 312}, {790, 312}, {770, 312}}, true},
        {"small brush pressed on the last row, moved up", &TForm1::Button11, {{400, 640}, {400, 630}, {420, 630}}, true},
        {"small brush on the line between columns 25 and 26", &TForm1::Button11, {{402, 200}, {401, 200}}, true},
        {"small brush one pixel left of that line", &TForm1::Button11, {{399, 232}, {400, 232}}, true},
        {"large brush just before a half cell across and down", &TForm1::Button7, {{170, 400}, {168, 400}, {500, 328}}, true},
        {"large brush just past a half cell across and down", &TForm1::Button7, {{170, 400}, {169, 400}, {500, 329}}, true},
        {"pressed on the frame left of the board: no stroke", &TForm1::Button11, {{-1, 200}, {10, 200}, {40, 200}}, false},
        {"pressed on the frame above the board: no stroke", &TForm1::Button11, {{300, -1}, {300, 10}, {300, 40}}, false},
        {"large eraser over a painted row", &TForm1::Button14, {{120, 520}, {121, 520}, {300, 520}}, true},
    };
    // The stroke at the board pixels' own positions, and at the far device pixel of their squares.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> shown[2];
        std::int32_t blocks[2] = {};
        for (const int far : {0, 1}) {
            Open(FastParameters(work_.path()));
            // Blocks for the eraser to clear.
            Click(Form().Button7);
            Stroke(Form(), {{100, 520}, {320, 520}});
            const auto before = RasterCopy(Form());
            Click(Form().*c.brush);
            StrokeWithin(Form(), c.points, far * within);
            shown[far] = RasterCopy(Form());
            blocks[far] = Game().BlockCount;
            if (far == 0) {
                EXPECT_EQ(shown[0] != before, c.paints) << "the stroke at the board pixels themselves";
            }
        }
        EXPECT_EQ(blocks[1], blocks[0]);
        EXPECT_TRUE(shown[1] == shown[0]) << "at factor " << Factor() << " the stroke painted otherwise";
    }
}

}  // namespace
}  // namespace zorvant::window_test
