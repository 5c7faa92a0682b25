// The window's fixed layout as data: every control with its place, size, caption, font and state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zorvant {

enum class ControlKind { Label, Shape, Panel, Image, Button };
enum class ShapeFigure { None, Circle, Square };

// A font as the desktop names it: face, em height in pixels, weight.
struct FontRow {
    const char* face;
    int pixel_size;
    bool bold;
};

struct RgbColor {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct ControlRow {
    ControlKind kind = ControlKind::Label;
    const char* name = "";
    const char* parent = nullptr;  // nullptr: the window's client area
    int left = 0;
    int top = 0;
    int width = 0;   // 0 for labels: they size themselves to their text
    int height = 0;  // 0 for labels
    const char* caption = "";
    std::optional<FontRow> font;  // nullopt: the window font
    ShapeFigure figure = ShapeFigure::None;
    std::optional<RgbColor> fill;
    bool visible = true;
    bool enabled = true;
};

struct FormRow {
    const char* caption;
    int left;
    int top;
    int client_width;
    int client_height;
    FontRow font;
    // The area the controls cover, from the client area's origin: below it scroll bars appear.
    int content_width;
    int content_height;
};

const FormRow& Form1Layout();

// Every control in the order of the layout tables; buttons appear in their tab order.
std::span<const ControlRow> Form1Controls();

}  // namespace zorvant
