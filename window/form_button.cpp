// Keyboard behaviour of the form's buttons.
#include "window/form_button.h"

#include <QKeyEvent>

namespace zorvant {

FormButton::FormButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void FormButton::keyPressEvent(QKeyEvent* event) {
    // Qt presses a focused button on Space only; the desktop this game follows presses it on
    // Enter too. click() does nothing on a disabled button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace zorvant
