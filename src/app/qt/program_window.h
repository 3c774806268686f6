// The program's main window on the platform services it runs on (the
// system's dialogs, display, serial ports, settings folder and the 3D view's
// placeholder), made in one place so that whatever starts the window (the
// program, or a driver that times it from outside) starts the same one.
#pragma once

#include <memory>

#include "app/qt/main_form.h"
#include "app/settings_folder.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui_port.h"

namespace zark {

class ProgramWindow {
public:
    // The window is made but not shown. `links` opens the window's links and
    // must outlive it.
    explicit ProgramWindow(UrlOpener& links);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    ketravon::Form1& form() { return *form_; }
    QtUiPort& ui() { return ui_; }

private:
    QtUiPort ui_;
    QtDisplayInfo display_;
    SysfsSerialPortLister serial_ports_;
    EnvironmentSettingsLocation settings_;
    PlaceholderView3dFactory view3d_;
    std::unique_ptr<ketravon::Form1> form_;
};

}  // namespace zark
