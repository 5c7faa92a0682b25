// main() of the suites that need real widgets: one QApplication on the offscreen platform for every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>

namespace {

// The offscreen platform says on every window that it cannot do what only a desktop can;
// those lines would bury the test output.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints")) ||
        message.contains(QLatin1String("does not support grabbing the mouse")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Scale factor 1 unless ZORVANT_TEST_SCALE_FACTOR asks for another (the window suite's scaled run).
    const QByteArray factor = qgetenv("ZORVANT_TEST_SCALE_FACTOR");
    qputenv("QT_SCALE_FACTOR", factor.isEmpty() ? QByteArray("1") : factor);
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qInstallMessageHandler(QuietPlatformNotes);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
