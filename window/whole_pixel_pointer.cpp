// Mouse events of a scaled window passed on at whole logical pixels.
#include "window/whole_pixel_pointer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>

namespace zorvant {

bool WholePixelPointer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: break;
        default: return QObject::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPointF at = mouse->position();
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    // The press that opens a double click reaches no widget (the double click itself does), a mark
    // a copy could not carry: it passes as it is.
    if (whole == at || mouse->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
        return QObject::eventFilter(watched, event);
    }
    QMouseEvent exact(mouse->type(), whole, whole, mouse->globalPosition() + (whole - at), mouse->button(),
                      mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    exact.setTimestamp(mouse->timestamp());
    QCoreApplication::sendEvent(watched, &exact);
    event->setAccepted(exact.isAccepted());
    return true;
}

}  // namespace zorvant
