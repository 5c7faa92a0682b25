// Catching errors of event handlers and reporting them in the error box.
#include "window/event_guard.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <exception>

#include "window/error_text.h"
#include "window/input_discard.h"

namespace zorvant {

// Runs event handlers so that no exception escapes into Qt's event loop. The text of a
// std::exception goes to a modal error box, and anything else is swallowed. Both entry points
// share Run and differ only in whether input that arrived meanwhile is dropped.
void ShowErrorBox(QWidget* owner, const std::string& message) {
    // A widget still holding the mouse grab would keep clicks from reaching the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QString title =
        QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    QMessageBox box(QMessageBox::Critical, title, QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

namespace {

void Run(QWidget* owner, const std::function<void()>& handler, bool drop_input) noexcept {
    try {
        std::string message;
        bool failed = false;
        try {
            handler();
        } catch (const std::exception& error) {
            message = error.what();
            failed = true;
        }
        // Dropped before the box opens, so a key pressed during the handler cannot close it
        // unread.
        if (drop_input) DiscardWaitingInput();
        if (failed) ShowErrorBox(owner, message);
    } catch (...) {
        // Nothing sensible is left to report with; the game goes on.
    }
}

}  // namespace

void RunGuarded(QWidget* owner, const std::function<void()>& handler) noexcept { Run(owner, handler, false); }

void RunGuardedDroppingInput(QWidget* owner, const std::function<void()>& handler) noexcept {
    Run(owner, handler, true);
}

}  // namespace zorvant
