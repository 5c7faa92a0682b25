// The window's fixed layout: places, sizes, fonts, shapes, the board frame, keyboard and scrolling.
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include "window/form_shape.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

// One row of the layout table. Zeros switch checks off: a width of 0 skips the size check, as
// labels are measured against their text in a test of their own, and a pixel_size of 0 skips the
// font check, leaving bold unread.
struct Expected {
    const char* name;
    int left;
    int top;
    int width;   // 0: a label, sized to its text
    int height;  // 0: a label
    // Compared with the text of labels and buttons only; for shapes, the panel and the image it is
    // just left empty.
    const char* caption;
    int pixel_size;
    bool bold;
};

// Positions relative to the client area (Image1 and Label4: to Panel1).
constexpr Expected kExpected[] = {
    {"Label3", 16, 8, 0, 0, "ZORVANT", 37, true},
    {"Label8", 392, 32, 0, 0, "BASED ON OPENSEES", 11, true},
    {"Label6", 16, 708, 0, 0, "STRU DISP", 27, true},
    {"Label7", 616, 708, 0, 0, "NO. OF BLOCKS = ", 15, true},
    {"Label5", 16, 748, 0, 0, "VERTICAL DISP < 500", 27, true},
    {"Label1", 408, 764, 0, 0, "LOADING", 15, true},
    {"Label2", 520, 764, 0, 0, "FIX SUPPORT", 15, true},
    {"Label4", 8, 8, 0, 0, "WIN, YOUR SCORE IS ", 37, true},
    {"Shape1", 832, 539, 25, 25, "", 0, false},
    {"Shape2", 839, 576, 12, 12, "", 0, false},
    {"Shape3", 832, 603, 25, 25, "", 0, false},
    {"Shape4", 839, 640, 12, 12, "", 0, false},
    {"Shape5", 376, 760, 25, 25, "", 0, false},
    {"Shape6", 488, 760, 25, 25, "", 0, false},
    {"Panel1", 16, 56, 804, 643, "", 0, false},
    {"Image1", 1, 1, 802, 641, "", 0, false},
    {"Button8", 832, 432, 121, 25, "RESTART", 11, false},
    {"Button9", 832, 464, 121, 25, "ANALYSIS", 11, true},
    {"Button12", 832, 16, 121, 25, "LEVEL 1", 16, true},
    {"Button1", 832, 496, 121, 25, "MODIFY", 11, false},
    {"Button2", 832, 48, 121, 25, "LEVEL 2", 16, true},
    {"Button3", 832, 80, 121, 25, "LEVEL 3", 16, true},
    {"Button5", 832, 112, 121, 25, "LEVEL 4", 16, true},
    {"Button6", 832, 144, 121, 25, "LEVEL 5", 16, true},
    {"Button7", 864, 536, 89, 25, "DRAW STRU", 11, false},
    {"Button11", 864, 568, 89, 25, "DRAW STRU", 11, false},
    {"Button13", 864, 632, 89, 25, "ERASE STRU", 11, false},
    {"Button14", 864, 600, 89, 25, "ERASE STRU", 11, false},
};

class LayoutTest : public WindowTest {
protected:
    // findChild searches the whole tree below the form, so it also reaches Image1 and Label4
    // inside Panel1. It returns null for an unknown name, which callers must check before use.
    QWidget* Control(const char* name) { return Form().findChild<QWidget*>(QString::fromLatin1(name)); }
};

TEST_F(LayoutTest, WindowCaptionPlaceAndClientArea) {
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("ZORVANT(by Tessmar)"));
    EXPECT_EQ(Form().objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(Form().pos(), QPoint(197, 130));
    // The least client size that holds the table: the right-hand buttons end at 832 + 121 = 953,
    // and Shape5 and Shape6 end at 760 + 25 = 785. With less room the scroll bars below would
    // appear.
    EXPECT_GE(Form().width(), 953);
    EXPECT_GE(Form().height(), 785);
    EXPECT_FALSE(Form().ScrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(Form().ScrollArea()->verticalScrollBar()->isVisible());
}

TEST_F(LayoutTest, EveryControlAtItsPlaceWithItsSizeCaptionAndFont) {
    QWidget* client = Form().findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    // With the client area at the window's origin, the table's positions are also window positions
    // as long as nothing is scrolled.
    EXPECT_EQ(client->mapTo(&Form(), QPoint(0, 0)), QPoint(0, 0));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        QWidget* control = Control(e.name);
        // Ends the test on a missing control, since every check below dereferences the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->pos(), QPoint(e.left, e.top));
        const std::string name = e.name;
        const bool in_panel = name == "Image1" || name == "Label4";
        // pos() is relative to the parent, so the parent has to be right for the place to mean
        // anything: Label4 at (8, 8) in Panel1 at (16, 56) lies at (24, 64) in the client area.
        EXPECT_EQ(control->parentWidget(), in_panel ? Control("Panel1") : client);
        if (e.width != 0) {
            EXPECT_EQ(control->size(), QSize(e.width, e.height));
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text().toStdString(), e.caption);
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text().toStdString(), e.caption);
            // In a dialog either flag would let Enter press a button that does not have the focus.
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
            EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
        } else {
            // Labels, shapes, the panel and the image refuse the focus, which leaves the Tab chain
            // to the buttons.
            EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
        }
        EXPECT_TRUE(control->toolTip().isEmpty());
        if (e.pixel_size != 0) {
            // QFontInfo describes the font really in use, not the one asked for, so a silent
            // substitution for a missing family fails here.
            const QFontInfo font(control->font());
            EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
            EXPECT_EQ(font.pixelSize(), e.pixel_size);
            EXPECT_EQ(font.bold(), e.bold);
        }
        // Qt reads '&' in a button's text as a shortcut mark and does not draw it; a caption
        // without one appears just as the table has it.
        EXPECT_FALSE(QString::fromLatin1(e.caption).contains(QLatin1Char('&')));
    }
    EXPECT_EQ(QFontInfo(Form().font()).pixelSize(), 11);
    EXPECT_FALSE(QFontInfo(Form().font()).bold());
}

// A label paints its own background in the button colour, and its size is the advance of its text
// by the height of its font, with no margin. The metrics come from each label's own font, so the
// rule holds for every font size in the table.
TEST_F(LayoutTest, LabelsAreOpaqueBoldSingleLineBoxesOfExactlyTheirText) {
    for (FormLabel* label : {Form().Label1, Form().Label2, Form().Label3, Form().Label4, Form().Label5, Form().Label6,
                             Form().Label7, Form().Label8}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->backgroundRole(), QPalette::Button);
        EXPECT_FALSE(label->wordWrap());
        EXPECT_TRUE(label->font().bold());
        const QFontMetrics metrics(label->font());
        EXPECT_EQ(label->size(), QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
    }
}

TEST_F(LayoutTest, ALabelResizesAtOnceWhenItsTextChangesGrowingRight) {
    FormLabel* label = Form().Label7;
    const QPoint left_top = label->pos();
    // Kept before the change, because SetCaption resizes the label within the call; no events are
    // processed before the new width is read.
    const int short_width = label->width();
    label->SetCaption("NO. OF BLOCKS = 1234");
    EXPECT_GT(label->width(), short_width);
    EXPECT_EQ(label->pos(), left_top);
    EXPECT_EQ(label->size(), label->TextSize());
    label->SetCaption("X");
    EXPECT_LT(label->width(), short_width);
    // Trailing blanks take room, as in the verdict "WIN, YOUR SCORE IS 1990 !! ".
    Form().Label4->SetCaption("WIN !!");
    // The same text with and without a final blank is measured, so the blank alone accounts for
    // the difference.
    const int without_blank = Form().Label4->width();
    Form().Label4->SetCaption("WIN !! ");
    EXPECT_GT(Form().Label4->width(), without_blank);
}

// isVisible() is true only when all parents are shown too, so these checks also need the form
// itself to be on screen.
TEST_F(LayoutTest, InitialStatesOfTheTablesAfterStartUp) {
    EXPECT_TRUE(Form().Label3->isVisible());
    EXPECT_TRUE(Form().Label8->isVisible());
    EXPECT_TRUE(Form().Label7->isVisible());
    EXPECT_TRUE(Form().Label5->isVisible());
    EXPECT_TRUE(Form().Label1->isVisible());
    EXPECT_TRUE(Form().Label2->isVisible());
    // The casts bring the buttons to one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (QPushButton* button : {static_cast<QPushButton*>(Form().Button8), static_cast<QPushButton*>(Form().Button12),
                                static_cast<QPushButton*>(Form().Button1), static_cast<QPushButton*>(Form().Button7)})
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(LayoutTest, ShapesDrawOutlineAndFill) {
    struct ShapeCase {
        FormShape* shape;
        QRgb fill;
        bool circle;
    };
    const ShapeCase cases[] = {
        {Form().Shape1, qRgb(0, 0, 0), true},       {Form().Shape2, qRgb(0, 0, 0), true},
        {Form().Shape3, qRgb(255, 255, 255), true}, {Form().Shape4, qRgb(255, 255, 255), true},
        {Form().Shape5, qRgb(255, 0, 0), false},    {Form().Shape6, qRgb(0, 0, 255), false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.shape->objectName().toStdString());
        // grab() renders the widget into an image together with the background behind it, which
        // the corner checks of the circles rely on.
        const QImage image = c.shape->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        // The centre is far from the outline even in the small shapes: a 12 by 12 circle is read
        // at (6, 6).
        EXPECT_EQ(image.pixel(w / 2, h / 2), c.fill);
        // The outline: the middle of the top and left edges is black for both figures.
        EXPECT_EQ(image.pixel(w / 2, 0), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(0, h / 2), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(w / 2, h - 1), qRgb(0, 0, 0));
        if (c.circle) {
            // A circle leaves the box's corners to the background.
            EXPECT_NE(image.pixel(0, 0), qRgb(0, 0, 0));
            // The corner must differ from the fill as well as from the outline, otherwise a white
            // square would pass for a white circle.
            EXPECT_NE(image.pixel(0, 0), c.fill);
        } else {
            EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(w - 1, h - 1), qRgb(0, 0, 0));
            // With (0, 0) black and (1, 1) already in the fill colour, the rectangle's outline is
            // exactly one pixel thick at that corner.
            EXPECT_EQ(image.pixel(1, 1), c.fill);
        }
    }
}

TEST_F(LayoutTest, PanelHasAOnePixelSunkenFrameAndImageShowsTheRasterOneToOne) {
    EXPECT_EQ(Form().Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(Form().Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(Form().Panel1->frameWidth(), 1);
    // One pixel of frame on each side takes the panel's 804 by 643 down to 802 by 641, exactly the
    // size of Image1, which therefore covers no part of the frame.
    EXPECT_EQ(Form().Panel1->contentsRect(), QRect(1, 1, 802, 641));
    EXPECT_TRUE(Form().Image1->hasMouseTracking());
    const QImage shown = Form().Image1->grab().toImage();
    // Besides guarding the pixel reads, this needs one image pixel for each widget pixel; a scaled
    // display would give a larger grab.
    ASSERT_EQ(shown.size(), QSize(802, 641));
    const TCanvas& board = Game().board;
    // The first and last points are opposite corners of the 802 by 641 raster, so a shift or a cut
    // at either edge shows.
    for (const QPoint p : {QPoint(0, 0), QPoint(209, 5), QPoint(610, 300), QPoint(100, 337), QPoint(801, 640),
                           SamplePoint(5, 21), SamplePoint(46, 22), SamplePoint(25, 25)}) {
        const TColor c = board.Pixel(p.x(), p.y());
        // A TColor holds red in its lowest byte, then green, then blue, the reverse of QRgb:
        // 0x0000FF is pure red and becomes qRgb(255, 0, 0).
        EXPECT_EQ(shown.pixel(p), qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                       static_cast<int>((c >> 16) & 0xFF)))
            << p.x() << "," << p.y();
    }
}

TEST_F(LayoutTest, VerdictLabelDrawsItsTextInItsFontColour) {
    // Two colours in turn on the same label show that a later colour replaces the earlier one.
    for (const QColor colour : {QColor(255, 0, 0), QColor(0, 0, 255)}) {
        Form().Label4->SetCaption("GAME OVER !");
        Form().Label4->SetFontColor(colour);
        Form().Label4->show();
        const QImage drawn = Form().Label4->grab().toImage();
        int text_pixels = 0;
        // Each exact match adds one. Smoothed glyph edges are blends of text and background and do
        // not count, so the threshold is met by the solid strokes alone.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) text_pixels += QColor(drawn.pixel(x, y)) == colour;
        EXPECT_GT(text_pixels, 100) << colour.name().toStdString();
    }
}

TEST_F(LayoutTest, VerdictLabelLiesAboveTheBoard) {
    Form().Label4->SetCaption("GAME OVER !");
    // childAt() passes over hidden widgets, so the label has to be shown before it can be found
    // above the image.
    Form().Label4->show();
    // The point (10, 10) lies just inside Label4, which starts at (8, 8), and also inside Image1,
    // so the answer tells which of the two is on top. At (400, 400) only the image is left.
    EXPECT_EQ(Form().Panel1->childAt(10, 10), Form().Label4);
    EXPECT_EQ(Form().Panel1->childAt(400, 400), Form().Image1);
}

TEST_F(LayoutTest, TabVisitsTheButtonsInTableOrderAndBackWithShiftTab) {
    // The order follows neither the places on screen nor the numbers in the names: Button12 stands
    // at the top of its column but comes third.
    const std::vector<QWidget*> order = {Form().Button8, Form().Button9, Form().Button12, Form().Button1,
                                         Form().Button2, Form().Button3, Form().Button5,  Form().Button6,
                                         Form().Button7, Form().Button11, Form().Button13, Form().Button14};
    // Both loops count from Button8; any other start would shift every expectation.
    ASSERT_EQ(QApplication::focusWidget(), Form().Button8);
    for (std::size_t i = 1; i <= order.size(); ++i) {
        Key(Form(), Qt::Key_Tab);
        // The remainder closes the ring: among 12 buttons the twelfth Tab is back at index 0,
        // Button8.
        EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "after " << i << " tabs";
    }
    for (std::size_t i = 1; i <= order.size(); ++i) {
        // Qt reports Shift+Tab as its own key, Key_Backtab.
        Key(Form(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Runs the ring backwards from Button8: the first step gives index 11, Button14, and the
        // twelfth gives 0 again.
        EXPECT_EQ(QApplication::focusWidget(), order[(order.size() - i) % order.size()]) << "after " << i;
    }
}

// Button9 follows Button8 in the order; with it disabled, a single Tab from Button8 must land on
// Button12.
TEST_F(LayoutTest, TabSkipsADisabledButton) {
    Form().Button9->setEnabled(false);
    Key(Form(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form().Button12);
}

// Every key is tried on a different button with a different Tool value, so a key that does nothing
// leaves the previous value and fails. Key_Return is the main key and Key_Enter the one on the
// keypad.
TEST_F(LayoutTest, SpaceEnterAndReturnPressTheFocusedButton) {
    Form().Button7->setFocus();
    Key(Form(), Qt::Key_Space);
    EXPECT_EQ(Game().Tool, 1);
    Form().Button11->setFocus();
    Key(Form(), Qt::Key_Return);
    EXPECT_EQ(Game().Tool, 2);
    Form().Button14->setFocus();
    Key(Form(), Qt::Key_Enter);
    EXPECT_EQ(Game().Tool, 3);
    // Enter on a focused level button selects that level.
    Form().Button5->setFocus();
    // The level buttons' names and levels differ: Button5 carries LEVEL 4, hence the 4 and the
    // limit of 400 expected below.
    Key(Form(), Qt::Key_Enter);
    EXPECT_EQ(Game().Level, 4);
    EXPECT_EQ(Caption(Form().Label5), "VERTICAL DISP < 400");
}

TEST_F(LayoutTest, ASmallWindowScrollsItsFixedContentAndNothingMoves) {
    Form().resize(600, 500);
    // Lets the resize and the scroll area's new layout take effect before the bars are asked.
    QApplication::processEvents();
    QScrollArea* area = Form().ScrollArea();
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    // Scrolling moves the client area under the viewport, not the controls within it, so positions
    // relative to their parent stay those of the table.
    EXPECT_EQ(Form().Button8->pos(), QPoint(832, 432));
    EXPECT_EQ(Form().Panel1->size(), QSize(804, 643));
    EXPECT_EQ(Form().Image1->size(), QSize(802, 641));
    // Scrolled to the end, the last control's far edge is in view.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Button8 is 121 wide, so x = 120 is its last column, at 832 + 120 = 952 in the client area.
    // No control in the table with a fixed size reaches further right.
    const QPoint far_corner = Form().Button8->mapTo(area->viewport(), QPoint(120, 0));
    EXPECT_LT(far_corner.x(), area->viewport()->width());
    // Large again: no scroll bars, nothing stretched.
    Form().resize(1200, 1000);
    QApplication::processEvents();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // The extra room of the large window must go to empty space, not to the controls.
    EXPECT_EQ(Form().Button8->size(), QSize(121, 25));
    EXPECT_EQ(Form().Panel1->size(), QSize(804, 643));
}

}  // namespace
}  // namespace zorvant::window_test
