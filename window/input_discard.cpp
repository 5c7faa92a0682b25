// An application-wide filter that swallows button and key events while the waiting ones drain.
#include "window/input_discard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>

namespace zorvant {

namespace {

class InputDropper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }
};

}  // namespace

void DiscardWaitingInput() {
    auto* application = QCoreApplication::instance();
    if (application == nullptr) return;
    InputDropper dropper;
    application->installEventFilter(&dropper);
    // Fetches what the window system has already sent (on X a round trip to the server), so that
    // input given until now is among the waiting events.
    if (qobject_cast<QGuiApplication*>(application) != nullptr) QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application->removeEventFilter(&dropper);
}

}  // namespace zorvant
