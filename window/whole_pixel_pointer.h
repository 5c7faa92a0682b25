// Pointer positions on a scaled window taken as the logical pixel that the device pixel under the
// pointer shows.
#pragma once

#include <QObject>

namespace zorvant {

// Watches a top-level window (its QWindow). At a scale factor above 1 the window system reports the
// pointer between logical pixels (x + 0.5 at factor 2), and Qt Widgets would round that to the next
// pixel both to choose the widget under the pointer and for the position the widget gets: the right
// half of a board pixel's square would paint as the pixel beside it and, at a widget's right or
// bottom edge, reach its neighbour. Each such event is passed on instead with its position rounded
// down, the logical pixel whose square holds the device pixel; whole positions pass unchanged.
class WholePixelPointer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zorvant
