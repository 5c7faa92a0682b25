// Labels that keep their box exactly as large as their text.
#include "window/form_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>

namespace zorvant {

FormLabel::FormLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackgroundRole(QPalette::Button);
    // A Button background would draw the text in ButtonText; the label's text colour is WindowText.
    setForegroundRole(QPalette::WindowText);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void FormLabel::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    resize(TextSize());
}

std::string FormLabel::Caption() const { return text().toStdString(); }

void FormLabel::SetFontColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

QColor FormLabel::FontColor() const { return palette().color(QPalette::WindowText); }

QSize FormLabel::TextSize() const {
    // The advance keeps trailing blanks, as the desktop's text extent does.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

QSize FormLabel::sizeHint() const { return TextSize(); }

QSize FormLabel::minimumSizeHint() const { return TextSize(); }

void FormLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) resize(TextSize());
}

}  // namespace zorvant
