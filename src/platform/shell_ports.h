// What the start-up defaults need of the machine and the main window, as small
// interfaces: the serial ports present, the per-user settings base folder, the
// main window's size and frame, and the placeholder of the 3D view. The
// program implements them over Qt and the system; tests use fakes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zark {

class SerialPortLister {
public:
    virtual ~SerialPortLister() = default;
    // Names of the serial ports present now (may be empty).
    virtual std::vector<std::string> list_ports() = 0;
};

class SettingsLocation {
public:
    virtual ~SettingsLocation() = default;
    // Base folder for per-user settings: $APPDATA when set, else the user's
    // configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    virtual std::filesystem::path base_folder() = 0;
};

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual int width() = 0;
    virtual int height() = 0;
    // Shows or hides the window's system menu and close button.
    virtual void set_control_box(bool shown) = 0;
};

// The 3D view's window object before the view is opened: a size, an origin and
// the clipping distances; it holds no drawing context.
struct View3dPlaceholderSpec {
    int width = 1, height = 1;
    int x = 0, y = 0;
    double near_distance = 1, far_distance = 13;
};

class View3dPlaceholder {
public:
    virtual ~View3dPlaceholder() = default;
};

class View3dFactory {
public:
    virtual ~View3dFactory() = default;
    virtual std::unique_ptr<View3dPlaceholder> create_placeholder(const View3dPlaceholderSpec& spec) = 0;
};

}  // namespace zark
