// The whole window at the application's scale factor: run once more with ZORVANT_TEST_SCALE_FACTOR=2,
// it shows the layout enlarged by 2, the board as crisp squares and strokes at their board pixels.
#include <QImage>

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

}  // namespace
}  // namespace zorvant::window_test
