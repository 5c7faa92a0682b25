// A push button that Enter and Return press as well as Space, and that is never a default button.
#pragma once

#include <QPushButton>

namespace zorvant {

class FormButton : public QPushButton {
public:
    explicit FormButton(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zorvant
