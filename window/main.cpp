// The game program: the application and its one window Form1.
#include <QApplication>

#include "solver/termination_cleanup.h"
#include "window/Unit1.h"

int main(int argc, char* argv[]) {
    // The layout is in device pixels and must never scale with the display.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    // A signal that ends the game ends its solver too and removes the running analysis's files.
    zorvant::TerminationCleanup::InstallSignalHandlers();
    QApplication application(argc, argv);
    zorvant::TForm1 Form1;  // runs FormCreate before it is first shown
    Form1.show();
    return QApplication::exec();
}
