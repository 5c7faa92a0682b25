// A legend shape: a circle or a square with a 1 px black outline and a solid fill.
#pragma once

#include <QColor>
#include <QWidget>

#include "window/form_layout.h"

namespace zorvant {

class FormShape : public QWidget {
public:
    FormShape(QWidget* parent, ShapeFigure figure, const QColor& fill);

    ShapeFigure Figure() const { return figure_; }
    QColor Fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeFigure figure_;
    QColor fill_;
};

}  // namespace zorvant
