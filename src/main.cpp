// ZARK: a workbench for recordings of animal-borne data loggers.
// Start-up: the splash window runs first, on its own, until it closes; then the
// main window runs until the program ends.
#include <QApplication>
#include <memory>

#include "app/qt/main_form.h"
#include "app/qt/splash_form.h"
#include "app/qt/window_log.h"
#include "loop/trace.h"
#include "app/settings_folder.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui_port.h"
#include "core/control_store.h"
#include "ui/control_table.h"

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

    zark::QtUiPort ui;
    zark::QtDisplayInfo display;
    zark::SysfsSerialPortLister serial_ports;
    zark::EnvironmentSettingsLocation settings;
    zark::PlaceholderView3dFactory view3d;
    zark::set_trace_outputs({&zark::main_controls(), &ui, zark::console_line, zark::local_date_time_text});
    zark::ketravon::Services services{ui, display, serial_ports, settings, view3d, links, zark::main_controls(),
                                      zark::console_line};
    zark::ketravon::Form1 form(services);
    if (form.exit_requested()) return 1;
    form.show();
    return app.exec();
}
