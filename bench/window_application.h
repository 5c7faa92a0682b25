// The window benchmarks' one QApplication: made when the first of them runs, ended by the
// benchmark program's main while Qt's own static objects still exist.
#pragma once

namespace zorvant::bench {

// Ends the application if a window benchmark made one; nothing otherwise.
void EndWindowApplication();

// Ends it when main is left, by return or by exception.
class WindowApplicationLifetime {
public:
    WindowApplicationLifetime() = default;
    WindowApplicationLifetime(const WindowApplicationLifetime&) = delete;
    WindowApplicationLifetime& operator=(const WindowApplicationLifetime&) = delete;
    ~WindowApplicationLifetime() { EndWindowApplication(); }
};

}  // namespace zorvant::bench
