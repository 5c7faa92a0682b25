// The layout table of Form1.
#include "window/form_layout.h"

#include <array>

namespace zorvant {

namespace {

// Holds the fixed geometry, captions, fonts, colours and initial states of the window as
// constants, and hands them out by reference and as a span. BuildForm1Controls walks the control
// rows and makes a widget from each, so row order matters: among siblings made in the same pass a
// later row stacks above an earlier one, and the button rows give the tab chain. A row names its
// parent by string, and one whose parent is not made yet waits for another pass. Label4 relies on
// this: it precedes Panel1, so it is made after Image1 and lies above the picture.
constexpr FontRow kWindowFont{"MS Sans Serif", 11, false};
// DesktopFont accepts only the faces "Arial" and "MS Sans Serif" and throws std::logic_error for
// others, so a new face here also needs an entry in InstalledFace.
constexpr FontRow kArial37{"Arial", 37, true};
constexpr FontRow kArial27{"Arial", 27, true};
constexpr FontRow kArial15{"Arial", 15, true};
constexpr FontRow kArial11{"Arial", 11, true};
constexpr FontRow kLevelFont{"Arial", 16, true};
// Both faces map to the same installed one, so this yields the same QFont as kArial11.
constexpr FontRow kAnalysisFont{"MS Sans Serif", 11, true};

constexpr RgbColor kBlack{0, 0, 0};
// Also the fill CreateControl falls back to when a shape row has none; the black outline keeps
// such a shape visible.
constexpr RgbColor kWhite{255, 255, 255};
constexpr RgbColor kRed{255, 0, 0};
constexpr RgbColor kBlue{0, 0, 255};

using K = ControlKind;
using F = ShapeFigure;
// Its type is std::nullopt_t, so it converts to the row's optional colour; CreateControl reads
// that field for shapes only.
constexpr auto kNoFill = std::nullopt;
// Leaves the row's font empty, so CreateControl skips setFont and a button keeps the font it
// already has.
constexpr auto kOwnFont = std::nullopt;

// clang-format off
constexpr std::array kControls{
    // Labels: single-line, bold, opaque, self-sizing.
    ControlRow{K::Label, "Label3", nullptr,   16,   8, 0, 0, "ZORVANT",             kArial37, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label8", nullptr,  392,  32, 0, 0, "BASED ON OPENSEES",   kArial11, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label6", nullptr,   16, 708, 0, 0, "STRU DISP",           kArial27, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label7", nullptr,  616, 708, 0, 0, "NO. OF BLOCKS = ",    kArial15, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label5", nullptr,   16, 748, 0, 0, "VERTICAL DISP < 500", kArial27, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label1", nullptr,  408, 764, 0, 0, "LOADING",             kArial15, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label2", nullptr,  520, 764, 0, 0, "FIX SUPPORT",         kArial15, F::None, kNoFill, true,  true},
    ControlRow{K::Label, "Label4", "Panel1",   8,   8, 0, 0, "WIN, YOUR SCORE IS ", kArial37, F::None, kNoFill, false, true},
    // Shapes: 1 px black outline, solid fill.
    ControlRow{K::Shape, "Shape1", nullptr,  832, 539, 25, 25, "", kOwnFont, F::Circle, kBlack, true, true},
    ControlRow{K::Shape, "Shape2", nullptr,  839, 576, 12, 12, "", kOwnFont, F::Circle, kBlack, true, true},
    ControlRow{K::Shape, "Shape3", nullptr,  832, 603, 25, 25, "", kOwnFont, F::Circle, kWhite, true, true},
    ControlRow{K::Shape, "Shape4", nullptr,  839, 640, 12, 12, "", kOwnFont, F::Circle, kWhite, true, true},
    ControlRow{K::Shape, "Shape5", nullptr,  376, 760, 25, 25, "", kOwnFont, F::Square, kRed,   true, true},
    ControlRow{K::Shape, "Shape6", nullptr,  488, 760, 25, 25, "", kOwnFont, F::Square, kBlue,  true, true},
    // The board: a framed panel and the picture filling its inside.
    ControlRow{K::Panel, "Panel1", nullptr,   16,  56, 804, 643, "", kOwnFont, F::None, kNoFill, true, true},
    ControlRow{K::Image, "Image1", "Panel1",   1,   1, 802, 641, "", kOwnFont, F::None, kNoFill, true, true},
    // Buttons, in tab order.
    ControlRow{K::Button, "Button8",  nullptr, 832, 432, 121, 25, "RESTART",    kOwnFont,      F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button9",  nullptr, 832, 464, 121, 25, "ANALYSIS",   kAnalysisFont, F::None, kNoFill, true, false},
    ControlRow{K::Button, "Button12", nullptr, 832,  16, 121, 25, "LEVEL 1",    kLevelFont,    F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button1",  nullptr, 832, 496, 121, 25, "MODIFY",     kOwnFont,      F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button2",  nullptr, 832,  48, 121, 25, "LEVEL 2",    kLevelFont,    F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button3",  nullptr, 832,  80, 121, 25, "LEVEL 3",    kLevelFont,    F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button5",  nullptr, 832, 112, 121, 25, "LEVEL 4",    kLevelFont,    F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button6",  nullptr, 832, 144, 121, 25, "LEVEL 5",    kLevelFont,    F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button7",  nullptr, 864, 536,  89, 25, "DRAW STRU",  kOwnFont,      F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button11", nullptr, 864, 568,  89, 25, "DRAW STRU",  kOwnFont,      F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button13", nullptr, 864, 632,  89, 25, "ERASE STRU", kOwnFont,      F::None, kNoFill, true, true},
    ControlRow{K::Button, "Button14", nullptr, 864, 600,  89, 25, "ERASE STRU", kOwnFont,      F::None, kNoFill, true, true},
};
// clang-format on

// The client area 1000 x 830 is what the window's outer bounds 1016 x 868 leave inside a
// classic frame; the controls cover x 16..952 and y 8..784.
constexpr FormRow kForm{"ZORVANT(by Tessmar)", 197, 130, 1000, 830, kWindowFont, 953, 785};

}  // namespace

// The content size is written by hand and must follow the table: 953 is 832 + 121, the right edge
// of the wide buttons, and 785 is 760 + 25, the bottom of Shape5 and Shape6.
const FormRow& Form1Layout() { return kForm; }

// The span views an array with static lifetime, so row pointers, such as those BuildForm1Controls
// queues, stay valid; its length follows the number of rows.
std::span<const ControlRow> Form1Controls() { return kControls; }

}  // namespace zorvant
