// The one way control events enter game code: an error ends the handler and shows the error box.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace zorvant {

// Runs handler; an exception it raises is caught here, inside the event that entered game
// code, so it never unwinds through Qt. The mouse is released, then the modal error box is
// shown over owner. Whatever the handler changed before the error stays.
void RunGuarded(QWidget* owner, const std::function<void()>& handler) noexcept;

// As RunGuarded, for a handler that holds the window's thread for long (the analysis): when it
// ends, normally or by an error, input that arrived meanwhile is dropped (DiscardWaitingInput)
// before the error box, if any, is shown.
void RunGuardedDroppingInput(QWidget* owner, const std::function<void()>& handler) noexcept;

// The modal box: error icon, one OK button, the application title as caption.
void ShowErrorBox(QWidget* owner, const std::string& message);

}  // namespace zorvant
