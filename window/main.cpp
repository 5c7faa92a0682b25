// Placeholder game window until the real form lands.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("ZORVANT(by Tessmar)");
    window.show();
    return QApplication::exec();
}
