// The program's own implementations of the platform seams that start-up needs:
// the display's size from the primary screen, links opened with the desktop's
// default handlers, the serial ports the system lists, the 3D view's
// placeholder (an object without a drawing context), and console lines on
// standard error.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/display_info.h"
#include "platform/shell_ports.h"
#include "platform/url_opener.h"

namespace zark {

class QtDisplayInfo : public DisplayInfo {
public:
    // The primary screen's size in device pixels; 0 by 0 without a screen.
    DisplaySize primary_display() const override;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

// Serial ports as the kernel lists them under /sys/class/tty: every terminal
// backed by a device, except the legacy 8250 placeholders with no port behind
// them; names as "/dev/ttyUSB0", sorted.
class SysfsSerialPortLister : public SerialPortLister {
public:
    explicit SysfsSerialPortLister(std::filesystem::path sys_class_tty = "/sys/class/tty")
        : root_(std::move(sys_class_tty)) {}
    std::vector<std::string> list_ports() override;

private:
    std::filesystem::path root_;
};

// The 3D view's window object before the view opens: it keeps its size,
// origin and clipping distances and holds no drawing context.
class PlaceholderView3d : public View3dPlaceholder {
public:
    explicit PlaceholderView3d(const View3dPlaceholderSpec& shape) : shape(shape) {}
    View3dPlaceholderSpec shape;
};

class PlaceholderView3dFactory : public View3dFactory {
public:
    std::unique_ptr<View3dPlaceholder> create_placeholder(const View3dPlaceholderSpec& shape) override {
        return std::make_unique<PlaceholderView3d>(shape);
    }
};

// One line on the console (standard error), with its line end.
void console_line(std::string_view line);

}  // namespace zark
