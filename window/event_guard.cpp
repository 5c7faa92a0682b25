// Catching errors of event handlers and reporting them in the error box.
#include "window/event_guard.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <exception>

#include "window/error_text.h"

namespace zorvant {

void ShowErrorBox(QWidget* owner, const std::string& message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QString title =
        QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    QMessageBox box(QMessageBox::Critical, title, QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void RunGuarded(QWidget* owner, const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        try {
            ShowErrorBox(owner, error.what());
        } catch (...) {
            // Nothing sensible is left to report with; the game goes on.
        }
    }
}

}  // namespace zorvant
