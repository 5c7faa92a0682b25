// The game program: the application and its one window Form1.
#include <QApplication>

#include "solver/termination_cleanup.h"
#include "window/Unit1.h"

int main(int argc, char* argv[]) {
    // The layout is in pixels at the desktop's base density. A denser desktop shows the whole window
    // enlarged by a whole factor (1.25 and 1.5 stay 1, 1.75 and 2 give 2), so that every board pixel
    // becomes a square of device pixels. QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS, when the player
    // sets them, apply as Qt defines them.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    // A signal that ends the game ends its solver too and removes the running analysis's files.
    zorvant::TerminationCleanup::InstallSignalHandlers();
    QApplication application(argc, argv);
    zorvant::TForm1 Form1;  // runs FormCreate before it is first shown
    Form1.show();
    return QApplication::exec();
}
