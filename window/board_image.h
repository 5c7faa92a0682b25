// Image1: shows the board raster at 1:1 logical pixels (on a scaled desktop each raster pixel a square
// of device pixels) and reports mouse press, move and release in raster pixels.
#pragma once

#include <QWidget>
#include <functional>

#include "board/canvas.h"

namespace zorvant {

// Where the pointer is on the board. Every button paints alike, so which one is pressed is not passed on.
struct BoardMouseEvent {
    int x = 0;
    int y = 0;
};

class BoardImage : public QWidget {
public:
    using Handler = std::function<void(const BoardMouseEvent&)>;

    BoardImage(QWidget* parent, const TCanvas& board);

    void OnMouseDown(Handler handler) { mouse_down_ = std::move(handler); }
    void OnMouseMove(Handler handler) { mouse_move_ = std::move(handler); }
    void OnMouseUp(Handler handler) { mouse_up_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static void Report(const Handler& handler, QMouseEvent* event);

    const TCanvas& board_;
    Handler mouse_down_;
    Handler mouse_move_;
    Handler mouse_up_;
};

}  // namespace zorvant
