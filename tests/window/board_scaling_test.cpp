// The board on a dense desktop: each raster pixel a crisp square of device pixels, and mouse positions
// between device pixels still reported as the board pixel under them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRegion>
#include <string>
#include <vector>

#include "board/canvas.h"
#include "window/board_image.h"

namespace zorvant {
namespace {

// A raster in which no pixel has the colour of any of its neighbours, so that any smoothing, shift
// or stretch by one device pixel shows.
TCanvas Speckled() {
    TCanvas board;
    for (int y = 0; y < board.Height(); ++y) {
        for (int x = 0; x < board.Width(); ++x) {
            const auto r = static_cast<TColor>((x * 37 + y * 11) & 0xFF);
            const auto g = static_cast<TColor>((x * 5 + y * 71) & 0xFF);
            const auto b = static_cast<TColor>(((x ^ y) * 13) & 0xFF);
            board.SetPixel(x, y, r | g << 8 | b << 16);
        }
    }
    return board;
}

QRgb Shown(const TCanvas& board, int x, int y) {
    const TColor c = board.Pixel(x, y);
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF));
}

// The widget painted as the window system's backing store at the given device pixel ratio gets it.
QImage DevicePixels(BoardImage& image, int factor, const QRegion& region) {
    QImage device(kBoardWidth * factor, kBoardHeight * factor, QImage::Format_RGB32);
    device.setDevicePixelRatio(factor);
    device.fill(Qt::black);
    image.render(&device, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    return device;
}

// Device pixels of the rectangle (logical board pixels) that do not show their board pixel.
std::string Mismatches(const QImage& device, const TCanvas& board, int factor, const QRect& logical) {
    std::string found;
    int count = 0;
    for (int dy = logical.top() * factor; dy <= logical.bottom() * factor + factor - 1; ++dy) {
        for (int dx = logical.left() * factor; dx <= logical.right() * factor + factor - 1; ++dx) {
            if (device.pixel(dx, dy) == Shown(board, dx / factor, dy / factor)) continue;
            if (++count <= 5) {
                found += " (" + std::to_string(dx) + "," + std::to_string(dy) + ") shows " +
                         QString::number(device.pixel(dx, dy) & 0xFFFFFF, 16).toStdString() + " for board pixel (" +
                         std::to_string(dx / factor) + "," + std::to_string(dy / factor) + ");";
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " device pixels wrong:" + found;
}

TEST(BoardScaling, EveryBoardPixelIsASquareOfDevicePixelsAtEachWholeFactor) {
    const TCanvas board = Speckled();
    BoardImage image(nullptr, board);
    image.resize(kBoardWidth, kBoardHeight);
    const QRect whole(0, 0, kBoardWidth, kBoardHeight);
    // A brush's repaint, a single pixel and a strip along the far corner repaint only their part.
    const QRect parts[] = {{93, 93, 15, 15}, {401, 320, 1, 1}, {790, 630, 12, 11}};
    for (const int factor : {1, 2, 3}) {
        SCOPED_TRACE("factor " + std::to_string(factor));
        EXPECT_EQ(Mismatches(DevicePixels(image, factor, whole), board, factor, whole), "");
        for (const QRect& part : parts) {
            SCOPED_TRACE("repaint of " + std::to_string(part.x()) + "," + std::to_string(part.y()));
            const QImage device = DevicePixels(image, factor, part);
            EXPECT_EQ(Mismatches(device, board, factor, part), "");
            // Outside the repainted part the backing store keeps what it had.
            const QPoint outside = (part.topLeft() - QPoint(1, 1)) * factor;
            if (outside.x() >= 0 && outside.y() >= 0) {
                EXPECT_EQ(device.pixel(outside), qRgb(0, 0, 0));
            }
        }
    }
}

TEST(BoardScaling, PositionsBetweenDevicePixelsReachThePaintingAsTheBoardPixelUnderThem) {
    const TCanvas board;
    BoardImage image(nullptr, board);
    image.resize(kBoardWidth, kBoardHeight);
    std::vector<QPoint> reported;
    image.OnMouseMove([&](const BoardMouseEvent& event) { reported.emplace_back(event.x, event.y); });
    // At factor 2 the device pixels 2x and 2x + 1 lie at x and x + 0.5; at 3, x + 1/3 and x + 2/3.
    const struct {
        QPointF at;
        QPoint board;
    } cases[] = {
        {{0.0, 0.0}, {0, 0}},       {{0.5, 0.5}, {0, 0}},       {{400.5, 320.0}, {400, 320}},
        {{401.0, 320.5}, {401, 320}}, {{801.5, 640.5}, {801, 640}}, {{100.0 + 2.0 / 3.0, 7.0 + 1.0 / 3.0}, {100, 7}},
        {{-0.5, 12.5}, {-1, 12}},     {{802.5, -0.5}, {802, -1}},
    };
    for (const auto& c : cases) {
        reported.clear();
        QMouseEvent move(QEvent::MouseMove, c.at, image.mapToGlobal(c.at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&image, &move);
        ASSERT_EQ(reported.size(), 1U);
        EXPECT_EQ(reported.front(), c.board) << c.at.x() << ", " << c.at.y();
    }
}

}  // namespace
}  // namespace zorvant
