// Shared pieces of the window tests: a fresh window in a temporary work directory, mouse and key
// input through the window system path, the error box catcher, board probes and fake solvers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "grid/grid_model.h"
#include "tests/support/temp_files.h"
#include "window/Unit1.h"
#include "window/board_image.h"
#include "window/form_button.h"
#include "window/form_label.h"

namespace zorvant::window_test {

using namespace std::chrono_literals;

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteExecutable;
using test_support::WriteFile;

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// What an error box showed, read while it was open.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int button_count = 0;
    bool ok_button = false;
    bool application_modal = false;
};

// Watches for modal message boxes while armed, records each and closes it with OK.
class ErrorBoxCatcher {
public:
    ErrorBoxCatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    bool Empty() const { return boxes_.empty(); }
    QString Text(std::size_t i = 0) const { return i < boxes_.size() ? boxes_[i].text : QString(); }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        ShownBox shown;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.button_count = static_cast<int>(box->buttons().size());
        shown.ok_button = box->button(QMessageBox::Ok) != nullptr;
        shown.application_modal = box->windowModality() == Qt::ApplicationModal;
        boxes_.push_back(shown);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
    }

    QTimer timer_;
    std::vector<ShownBox> boxes_;
};

// Test settings: work in the given directory, no pauses, a short solver bound.
inline GameParameters FastParameters(const std::string& program_directory,
                                     std::chrono::milliseconds bound = std::chrono::milliseconds(20000)) {
    GameParameters parameters;
    parameters.program_directory = program_directory;
    parameters.first_pause = std::chrono::milliseconds(0);
    parameters.second_pause = std::chrono::milliseconds(0);
    parameters.solver_bound = bound;
    return parameters;
}

// The pixel at which the element in column j (from the left) and row k (from the bottom) is read.
inline QPoint SamplePoint(int j, int k) {
    const int x = j <= 13 ? 16 * j - 8 : (j <= 38 ? 16 * j - 7 : 16 * j - 6);
    const int y = k <= 20 ? 649 - 16 * k : 648 - 16 * k;
    return {x, y};
}

inline int ColumnOf(std::int32_t e) { return (e - 1) / 40 + 1; }
inline int RowOf(std::int32_t e) { return (e - 1) % 40 + 1; }

inline TColor SampleColour(const TForm1& form, std::int32_t e) {
    const QPoint p = SamplePoint(ColumnOf(e), RowOf(e));
    return form.Game().board.Pixel(p.x(), p.y());
}

// Every element's sample colour, element 1 first.
inline std::vector<TColor> SampleColours(const TForm1& form) {
    std::vector<TColor> colours;
    for (std::int32_t e = 1; e <= 2000; ++e) colours.push_back(SampleColour(form, e));
    return colours;
}

inline std::vector<std::int32_t> ElementKinds(const TForm1& form) {
    std::vector<std::int32_t> kinds;
    for (std::int32_t e = 1; e <= form.Game().grid.ElementCount; ++e) kinds.push_back(form.Game().grid.Elements[e].Kind);
    return kinds;
}

inline std::vector<std::uint32_t> RasterCopy(const TForm1& form) {
    const TCanvas& board = form.Game().board;
    return {board.Xrgb32(), board.Xrgb32() + static_cast<std::size_t>(board.Width()) * board.Height()};
}

// Mouse and keys go through the window system path, so Qt's routing and implicit grab apply.
inline QPoint BoardToWindow(const TForm1& form, int x, int y) { return form.Image1->mapTo(&form, QPoint(x, y)); }

inline void PressBoard(TForm1& form, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(form.windowHandle(), button, {}, BoardToWindow(form, x, y));
}
inline void MoveBoard(TForm1& form, int x, int y) { QTest::mouseMove(form.windowHandle(), BoardToWindow(form, x, y)); }
inline void ReleaseBoard(TForm1& form, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(form.windowHandle(), button, {}, BoardToWindow(form, x, y));
}

// A pixel beside p: the window system reports no move to the position the pointer is already at,
// so a stroke that is to paint at p is pressed beside it.
inline QPoint Beside(const QPoint& p) { return {p.x() < 801 ? p.x() + 1 : p.x() - 1, p.y()}; }

// A whole stroke: press beside the first point, a move to every point, release at the last.
inline void Stroke(TForm1& form, const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton) {
    if (points.empty()) {
        ADD_FAILURE() << "a stroke needs at least one point";
        return;
    }
    const QPoint start = Beside(points.front());
    MoveBoard(form, start.x(), start.y());
    PressBoard(form, start.x(), start.y(), button);
    for (const QPoint& p : points) MoveBoard(form, p.x(), p.y());
    ReleaseBoard(form, points.back().x(), points.back().y(), button);
}

// Every message box text, one a line: what a test that expects no box shows when one came.
inline std::string BoxTexts(const std::vector<QString>& boxes) {
    std::string texts;
    for (const QString& box : boxes) {
        texts += box.toStdString();
        texts += '\n';
    }
    return texts;
}

inline void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Clicks ANALYSIS and returns the texts of the error boxes it showed.
inline std::vector<QString> Analyse(TForm1& form) {
    ErrorBoxCatcher catcher;
    Click(form.Button9);
    std::vector<QString> texts;
    for (const ShownBox& box : catcher.Boxes()) texts.push_back(box.text);
    return texts;
}

inline void Key(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(form.windowHandle(), key, modifiers);
}

inline std::string Caption(const FormLabel* label) { return label->text().toStdString(); }

// A window shown on the offscreen desktop, working in its own temporary directory.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(FastParameters(work_.path())); }

    void Open(const GameParameters& parameters) {
        form_.reset();
        form_ = std::make_unique<TForm1>(parameters);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        (void)QTest::qWaitForWindowActive(form_.get());
    }

    TForm1& Form() { return *form_; }
    GameState& Game() { return form_->Game(); }

    // ANALYSIS in this test's window, or in another one.
    std::vector<QString> Analyse() { return window_test::Analyse(Form()); }
    static std::vector<QString> Analyse(TForm1& form) { return window_test::Analyse(form); }

    TempDir work_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace zorvant::window_test
