// Turning the layout table into widgets.
#include "window/form_builder.h"

#include <QFrame>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "window/board_image.h"
#include "window/form_button.h"
#include "window/form_label.h"
#include "window/form_shape.h"

namespace zorvant {

namespace {

// The installed face that stands in for a desktop face: Liberation Sans has Arial's metrics, and it
// is also the nearest installed face to the desktop's "MS Sans Serif".
const char* InstalledFace(std::string_view desktop_face) {
    if (desktop_face == "Arial" || desktop_face == "MS Sans Serif") return "Liberation Sans";
    throw std::logic_error("no installed face stands in for " + std::string(desktop_face));
}

QWidget* ParentOf(QWidget& content, const ControlRow& row) {
    if (row.parent == nullptr) return &content;
    return content.findChild<QWidget*>(QString::fromLatin1(row.parent));
}

QWidget* CreateControl(QWidget* parent, const ControlRow& row, const TCanvas& board) {
    switch (row.kind) {
        case ControlKind::Label: {
            auto* label = new FormLabel(parent);
            if (row.font) label->setFont(DesktopFont(*row.font));
            label->SetCaption(row.caption);
            label->move(row.left, row.top);
            return label;
        }
        case ControlKind::Shape: {
            const RgbColor fill = row.fill.value_or(RgbColor{255, 255, 255});
            return new FormShape(parent, row.figure, QColor(fill.red, fill.green, fill.blue));
        }
        case ControlKind::Panel: {
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            panel->setLineWidth(1);
            panel->setBackgroundRole(QPalette::Button);
            panel->setAutoFillBackground(true);
            panel->setFocusPolicy(Qt::NoFocus);
            return panel;
        }
        case ControlKind::Image:
            return new BoardImage(parent, board);
        case ControlKind::Button: {
            auto* button = new FormButton(parent);
            button->setText(QString::fromLatin1(row.caption));
            if (row.font) button->setFont(DesktopFont(*row.font));
            return button;
        }
    }
    return nullptr;
}

}  // namespace

QFont DesktopFont(const FontRow& font) {
    QFont result(QString::fromLatin1(InstalledFace(font.face)));
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(font.pixel_size);
    result.setBold(font.bold);
    return result;
}

void BuildForm1Controls(QWidget& content, const TCanvas& board) {
    // A control whose parent comes later in the table (Label4 in Panel1) is made after it,
    // which also stacks it above the parent's earlier children (Image1).
    std::vector<const ControlRow*> pending;
    for (const ControlRow& row : Form1Controls()) pending.push_back(&row);
    std::vector<QWidget*> buttons;
    while (!pending.empty()) {
        std::vector<const ControlRow*> later;
        for (const ControlRow* row : pending) {
            QWidget* parent = ParentOf(content, *row);
            if (parent == nullptr) {
                later.push_back(row);
                continue;
            }
            QWidget* control = CreateControl(parent, *row, board);
            control->setObjectName(QString::fromLatin1(row->name));
            if (row->kind != ControlKind::Label) control->setGeometry(row->left, row->top, row->width, row->height);
            control->setEnabled(row->enabled);
            control->setVisible(row->visible);
            if (row->kind == ControlKind::Button) buttons.push_back(control);
        }
        if (later.size() == pending.size()) break;  // a parent the table never names
        pending = std::move(later);
    }
    for (std::size_t i = 1; i < buttons.size(); ++i) QWidget::setTabOrder(buttons[i - 1], buttons[i]);
}

}  // namespace zorvant
