// Showing the board raster and passing on its mouse events.
#include "window/board_image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zorvant {

BoardImage::BoardImage(QWidget* parent, const TCanvas& board) : QWidget(parent), board_(board) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Every move is reported, with or without a button held.
    setMouseTracking(true);
}

void BoardImage::paintEvent(QPaintEvent* event) {
    // The raster's memory is already laid out as 32-bit RGB rows; wrap it without copying.
    const QImage picture(reinterpret_cast<const uchar*>(board_.Xrgb32()), board_.Width(), board_.Height(),
                         static_cast<qsizetype>(board_.Width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    // At a scale factor above 1 the painter enlarges the raster: nearest-neighbour sampling keeps
    // every board pixel one exact colour over its whole square of device pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(event->rect(), picture, event->rect());
}

void BoardImage::Report(const Handler& handler, QMouseEvent* event) {
    event->accept();
    if (!handler) return;
    // The window passes positions on whole (WholePixelPointer); one given between pixels, as x + 0.5
    // at factor 2, lies inside a board pixel's square of device pixels and is that board pixel.
    const QPointF position = event->position();
    handler(BoardMouseEvent{static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))});
}

void BoardImage::mousePressEvent(QMouseEvent* event) { Report(mouse_down_, event); }

// The second press of a double click is a press like any other.
void BoardImage::mouseDoubleClickEvent(QMouseEvent* event) { Report(mouse_down_, event); }

void BoardImage::mouseMoveEvent(QMouseEvent* event) { Report(mouse_move_, event); }

void BoardImage::mouseReleaseEvent(QMouseEvent* event) { Report(mouse_up_, event); }

}  // namespace zorvant
