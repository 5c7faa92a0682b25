// The game program: the application and its one window Form1.
#include <QApplication>

#include "window/Unit1.h"

int main(int argc, char* argv[]) {
    // The layout is in device pixels and must never scale with the display.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication application(argc, argv);
    zorvant::TForm1 Form1;  // runs FormCreate before it is first shown
    Form1.show();
    return QApplication::exec();
}
