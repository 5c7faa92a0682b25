// The window's costs: a painting move, the end of a stroke, and a whole analysis with the real solver.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/window_application.h"
#include "tests/support/temp_dir.h"
#include "window/Unit1.h"
#include "window/form_button.h"

namespace zorvant {
namespace {

// Held here, ended by main through EndWindowApplication.
std::unique_ptr<QApplication>& ApplicationSlot() {
    static std::unique_ptr<QApplication> application;
    return application;
}

QApplication& Application() {
    // QApplication keeps references to its argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "zorvant_bench";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication>& application = ApplicationSlot();
    if (!application) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        application = std::make_unique<QApplication>(argc, argv);
    }
    return *application;
}

void Send(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// One move of a small-brush stroke, and the repaint it asks for.
void BM_WindowPaintingMove(benchmark::State& state) {
    Application();
    TForm1 form;
    form.show();
    form.Button11->click();
    Send(form.Image1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {400, 300});
    int x = 0;
    for (auto _ : state) {
        x = (x + 16) % 800;
        Send(form.Image1, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {x, 300});
        QApplication::processEvents();
    }
    Send(form.Image1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {x, 300});
}
BENCHMARK(BM_WindowPaintingMove)->Unit(benchmark::kMicrosecond);

// The end of a stroke on a half-filled board: read back, restamp, redraw, count, label, repaint.
void BM_WindowStrokeEnd(benchmark::State& state) {
    Application();
    TForm1 form;
    form.show();
    for (std::int32_t e = 1; e <= 2000; e += 2) form.Game().grid.Elements[e].Kind = Block;
    form.Button1->click();
    for (auto _ : state) {
        Send(form.Image1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {400, 300});
        Send(form.Image1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {400, 300});
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowStrokeEnd)->Unit(benchmark::kMillisecond);

// ANALYSIS on level 1 with the real solver, the two pauses left out: the whole board painted
// (argument 0), or a deep beam from the supports to the loads (argument 1).
void BM_AnalysisWithRealSolver(benchmark::State& state) {
    Application();
    const std::string solver = std::string(ZORVANT_BIN_DIR) + "/opensees.exe";
    std::ifstream program(solver, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.find("not built yet") != std::string::npos) {
        state.SkipWithError("opensees.exe is not built yet");
        return;
    }
    const test_support::TempDir work("zorvant-bench");
    std::filesystem::copy_file(solver, work.File("opensees.exe"));
    GameParameters parameters;
    parameters.program_directory = work.path();
    parameters.first_pause = std::chrono::milliseconds(0);
    parameters.second_pause = std::chrono::milliseconds(0);
    {
        TForm1 form(parameters);
        form.show();
        for (std::int32_t e = 1; e <= 2000; ++e) {
            const std::int32_t column = (e - 1) / 40 + 1;
            const std::int32_t row = (e - 1) % 40 + 1;
            const bool in_beam = column >= 7 && column <= 45 && row >= 15 && row <= 24;
            // the level's support and load cells stay: the board must show them for the analysis
            TElementRec& element = form.Game().grid.Elements[static_cast<std::size_t>(e)];
            if (element.Kind == Empty && (state.range(0) == 0 || in_beam)) element.Kind = Block;
        }
        form.Button1->click();
        // An error box would wait for a player: note its text and close it.
        std::string error;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                error = box->text().toStdString();
                box->accept();
            }
        });
        closer.start(20);
        for (auto _ : state) {
            form.Button9->click();
            state.PauseTiming();
            if (form.Game().ViewMode != "SHOW_RESULT") {
                state.SkipWithError(("the analysis did not complete: " + error).c_str());
                break;
            }
            form.Button1->click();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AnalysisWithRealSolver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace bench {

void EndWindowApplication() { ApplicationSlot().reset(); }

}  // namespace bench
}  // namespace zorvant
