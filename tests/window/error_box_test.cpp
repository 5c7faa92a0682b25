// The error box: its caption and text rules, and that the guard reports, releases and goes on.
#include <QMouseEvent>
#include <QWidget>

#include "common/game_error.h"
#include "window/error_text.h"
#include "window/event_guard.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

// Only the last path component counts, so the point in the folder "a.b" cuts nothing.
// "ZORVANT.bin.old" is cut at its first point to "ZORVANT", then all but the first character is
// lowered, giving "Zorvant". A name that begins with a point has nothing before it and gives an
// empty title.
TEST(ApplicationTitle, FileNameCutBeforeFirstPointFirstCharacterKeptRestLowered) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/games/zorvant", "zorvant"},
        {"C:/GAMES/BOARD.EXE", "Board"},
        {"/home/a.b/ZORVANT.bin.old", "Zorvant"},
        {"/opt/zORVANT", "zorvant"},
        {"Test_Window", "Test_window"},
        {"/opt/.hidden", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

// The last character decides, by its code against the point's 46. ')' (41), '!' (33), '"' (34) and
// ',' (44) sort below and add nothing, while '/' (47), '7' (55), '?' (63) and letters get a stop.
// The point does not sort above itself, so it is never doubled, and an empty message stays empty.
TEST(ErrorBoxText, FullStopOnlyAfterACharacterSortingAboveThePoint) {
    const struct {
        const char* message;
        const char* text;
    } cases[] = {
        {"List index out of bounds (0)", "List index out of bounds (0)"},
        {"Floating point division by zero", "Floating point division by zero."},
        {"Cannot open file \"/w/node1.out\". No such file or directory",
         "Cannot open file \"/w/node1.out\". No such file or directory."},
        {"'' is not a valid floating point value", "'' is not a valid floating point value."},
        {"Ends with a point.", "Ends with a point."},
        {"Ends with a bang!", "Ends with a bang!"},
        {"Quoted \"x\"", "Quoted \"x\""},
        {"Question?", "Question?."},
        {"Number 7", "Number 7."},
        {"Slash/", "Slash/."},
        {"Comma,", "Comma,"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
}

TEST(EventGuard, ShowsCriticalBoxWithTitleAndTextAndKeepsEarlierChanges) {
    QWidget owner;
    owner.show();
    ErrorBoxCatcher catcher;
    int steps = 0;
    RunGuarded(&owner, [&] {
        steps = 1;
        throw GameError("List index out of bounds (0)");
    });
    RunGuarded(&owner, [&] {
        steps = 2;
        throw GameError("Floating point division by zero");
    });
    EXPECT_EQ(steps, 2);
    // The checks below index the boxes, so a wrong count has to end the test here.
    ASSERT_EQ(catcher.Boxes().size(), 2u);
    const ShownBox& first = catcher.Boxes()[0];
    EXPECT_EQ(first.title, QStringLiteral("test_window"));
    EXPECT_EQ(first.text, QStringLiteral("List index out of bounds (0)"));
    EXPECT_EQ(first.icon, QMessageBox::Critical);
    EXPECT_EQ(first.button_count, 1);
    EXPECT_TRUE(first.ok_button);
    EXPECT_TRUE(first.application_modal);
    EXPECT_EQ(catcher.Text(1), QStringLiteral("Floating point division by zero."));
}

TEST(EventGuard, NothingShownWithoutAnError) {
    ErrorBoxCatcher catcher;
    bool ran = false;
    RunGuarded(nullptr, [&] { ran = true; });
    // Gives a box that would open late the time to appear before the catcher is asked.
    QTest::qWait(30);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(catcher.Empty());
}

// The thrown type is the library's own, not GameError, so the guard must work from std::exception;
// its what() text "vector" goes through the same full stop rule.
TEST(EventGuard, AnyStandardExceptionIsReported) {
    ErrorBoxCatcher catcher;
    RunGuarded(nullptr, [] { throw std::out_of_range("vector"); });
    EXPECT_EQ(catcher.Text(), QStringLiteral("vector."));
}

// A widget that holds the mouse when its handler fails: the guard lets the mouse go first.
class GrabbingWidget : public QWidget {
protected:
    // The guard sits inside the handler, so the exception never passes through Qt's event
    // dispatch, which does not support that.
    void mousePressEvent(QMouseEvent*) override {
        RunGuarded(this, [this] {
            grabMouse();
            // Noted before the throw, because by the time the guard returns the grab is gone.
            grabbed_during_handler = QWidget::mouseGrabber() == this;
            throw GameError("Failing press");
        });
    }

public:
    // Shows that the grab really took hold; without it, a null grabber at the end of the test
    // would prove nothing.
    bool grabbed_during_handler = false;
};

TEST(EventGuard, ReleasesTheMouseBeforeTheBox) {
    GrabbingWidget widget;
    widget.resize(100, 100);
    widget.show();
    // Qt lets only a visible widget grab the mouse, so the press has to wait for the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ErrorBoxCatcher catcher;
    QTest::mousePress(widget.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(widget.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(widget.grabbed_during_handler);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(catcher.Text(), QStringLiteral("Failing press."));
}

}  // namespace
}  // namespace zorvant::window_test
