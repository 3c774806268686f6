// ZARK: a workbench for recordings of animal-borne data loggers.
// Start-up: the splash window runs first, on its own, until it closes; then the
// main window runs until the program ends.
#include <QApplication>
#include <memory>

#include "app/qt/program_window.h"
#include "app/qt/splash_form.h"
#include "app/qt/window_log.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("ZARK");
    std::unique_ptr<zark::WindowLog> window_log;
    if (zark::WindowLog::wanted()) window_log = std::make_unique<zark::WindowLog>();

    zark::DesktopUrlOpener links;
    {
        zark::ketravon::form2 splash(links);
        splash.exec();
    }

    zark::ProgramWindow window(links);
    if (window.form().exit_requested()) return 1;
    window.form().show();
    return app.exec();
}
