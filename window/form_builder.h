// Creates Form1's controls from the layout table.
#pragma once

#include <QFont>

#include "board/canvas.h"
#include "window/form_layout.h"

class QWidget;

namespace zorvant {

// The installed face standing in for a desktop face, at the given pixel height and weight.
QFont DesktopFont(const FontRow& font);

// Creates every control of the table inside content, named after the table, with its place,
// size, caption, font, colours and initial state, and chains the buttons in tab order.
// Image1 shows board.
void BuildForm1Controls(QWidget& content, const TCanvas& board);

}  // namespace zorvant
