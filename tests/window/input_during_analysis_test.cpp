// Input that reaches the window while ANALYSIS holds it is dropped when the analysis ends, not
// replayed: a click on LEVEL 2 and the keys Tab and Return, posted as window-system events from
// another thread while the handler runs.
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "fake_solver.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

using Events = std::vector<std::unique_ptr<QEvent>>;

// Posts the events to the receiver, in order; postEvent takes them over.
void Post(QObject* receiver, Events events) {
    for (auto& event : events) QCoreApplication::postEvent(receiver, event.release());
}

// Posts the events from another thread after a pause, while the window's handler runs. The events
// are made beforehand in the GUI thread: the first input event made in a thread creates Qt's default
// input devices there, as children of an application that lives in another thread.
std::thread PostDuringTheAnalysis(QObject* receiver, Events events) {
    return std::thread([receiver, events = std::move(events)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Post(receiver, std::move(events));
    });
}

class InputDuringAnalysisTest : public WindowTest {
protected:
    // A left click at the centre of the button and the keys Tab and Return, as the window system
    // delivers them to the window.
    Events PlayerInput(QPushButton* button) {
        const QPointF at = button->mapTo(&Form(), button->rect().center());
        const QPointF global = Form().mapToGlobal(at);
        Events events;
        events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier));
            events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyRelease, key, Qt::NoModifier));
        }
        return events;
    }

    TempDir payload_{"zorvant-payload"};
};

TEST_F(InputDuringAnalysisTest, PostedInputOutsideAnAnalysisActs) {
    // What the test below relies on: the posted events do act when no analysis holds the window.
    // The click presses LEVEL 2 and focuses it, Tab moves on to LEVEL 3, Return presses that.
    Post(Form().windowHandle(), PlayerInput(Form().Button2));
    QApplication::processEvents();
    EXPECT_EQ(Game().Level, 3);
}

TEST_F(InputDuringAnalysisTest, ClickAndKeysGivenDuringTheAnalysisAreDropped) {
    WriteResultFiles(payload_.path(), [](std::int32_t) { return -12.0; });
    WriteExecutable(work_.File("opensees.exe"), CopyingSolver(payload_.path(), "0.5"));
    std::thread player = PostDuringTheAnalysis(Form().windowHandle(), PlayerInput(Form().Button2));
    ErrorBoxCatcher catcher;
    Click(Form().Button9);
    player.join();
    QApplication::processEvents();
    EXPECT_TRUE(catcher.Empty()) << catcher.Text().toStdString();
    EXPECT_EQ(Game().Level, 1);
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_TRUE(Form().Label4->isVisible());
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 2000 !! ");
}

// Counts the events that reach it, by type; as an event filter it counts those of the watched object.
class EventCounter : public QObject {
public:
    int Count(QEvent::Type type) const {
        const auto found = counts_.find(type);
        return found == counts_.end() ? 0 : found->second;
    }

protected:
    bool event(QEvent* event) override {
        ++counts_[event->type()];
        return true;
    }
    bool eventFilter(QObject*, QEvent* event) override {
        ++counts_[event->type()];
        return false;
    }

private:
    std::map<QEvent::Type, int> counts_;
};

TEST_F(InputDuringAnalysisTest, EverythingButInputStillArrivesAndTheBoardIsRepainted) {
    WriteResultFiles(payload_.path(), [](std::int32_t) { return -12.0; });
    WriteExecutable(work_.File("opensees.exe"), CopyingSolver(payload_.path(), "0.5"));
    EventCounter receiver;
    EventCounter board_watch;
    Form().Image1->installEventFilter(&board_watch);
    const QPointF at(5, 5);
    Events events;
    events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    events.push_back(std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
    events.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    events.push_back(std::make_unique<QEvent>(QEvent::UpdateRequest));
    events.push_back(std::make_unique<QExposeEvent>(QRegion(0, 0, 10, 10)));
    events.push_back(std::make_unique<QEvent>(QEvent::User));
    std::thread player = PostDuringTheAnalysis(&receiver, std::move(events));
    ErrorBoxCatcher catcher;
    Click(Form().Button9);
    player.join();
    // What arrived during the analysis has been handled or dropped by now; nothing more comes later.
    const int paints_by_the_end = board_watch.Count(QEvent::Paint);
    QApplication::processEvents();
    Form().Image1->removeEventFilter(&board_watch);
    EXPECT_TRUE(catcher.Empty()) << catcher.Text().toStdString();
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_EQ(receiver.Count(QEvent::MouseButtonPress), 0);
    EXPECT_EQ(receiver.Count(QEvent::MouseButtonRelease), 0);
    EXPECT_EQ(receiver.Count(QEvent::KeyPress), 0);
    EXPECT_EQ(receiver.Count(QEvent::UpdateRequest), 1);
    EXPECT_EQ(receiver.Count(QEvent::Expose), 1);
    EXPECT_EQ(receiver.Count(QEvent::User), 1);
    // The deformed structure drawn by the analysis reached the screen while the input was drained.
    EXPECT_GT(paints_by_the_end, 0);
}

}  // namespace
}  // namespace zorvant::window_test
