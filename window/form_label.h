// A label of the form: one line of bold text on an opaque button-face box sized to the text.
#pragma once

#include <QColor>
#include <QLabel>
#include <QSize>
#include <string>

namespace zorvant {

class FormLabel : public QLabel {
public:
    explicit FormLabel(QWidget* parent);

    // Sets the text and resizes the box to it at once, growing right from the fixed left edge.
    void SetCaption(const std::string& caption);
    std::string Caption() const;

    void SetFontColor(const QColor& color);
    QColor FontColor() const;

    // The box the current text needs in the current font.
    QSize TextSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace zorvant
