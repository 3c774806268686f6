// ZARK: a workbench for recordings of animal-borne data loggers.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("ZARK, 2025 (Ver: 11/Feb/2025)");
    window.setCentralWidget(new QLabel("Load a data file"));
    window.resize(1135, 212);
    window.show();
    return app.exec();
}
