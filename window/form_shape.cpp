// Drawing the legend shapes.
#include "window/form_shape.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace zorvant {

FormShape::FormShape(QWidget* parent, ShapeFigure figure, const QColor& fill)
    : QWidget(parent), figure_(figure), fill_(fill) {
    setFocusPolicy(Qt::NoFocus);
}

void FormShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill_);
    // A 1 px pen covers the rectangle's right and bottom edge lines, hence the - 1.
    if (figure_ == ShapeFigure::Circle) {
        const int diameter = std::min(width(), height());
        painter.drawEllipse((width() - diameter) / 2, (height() - diameter) / 2, diameter - 1, diameter - 1);
    } else {
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}

}  // namespace zorvant
