#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/qt/qt_platform.h"

namespace zark {
namespace {

// A small copy of the kernel's tty class folder: terminals with and without a
// device behind them, and 8250 placeholders.
TEST(SysfsSerialPortLister, ListsTerminalsWithARealDevice) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("zark_tty_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "devices" / "usb1" / "1-1:1.0");
    fs::create_directories(root / "devices" / "pnp0" / "00:05");
    fs::create_directories(root / "devices" / "platform" / "serial8250");
    auto tty = [&](const char* name, const fs::path& device) {
        fs::create_directories(root / "class" / name);
        if (!device.empty()) fs::create_directory_symlink(root / "devices" / device, root / "class" / name / "device");
    };
    tty("ttyUSB0", "usb1/1-1:1.0");
    tty("ttyACM1", "usb1/1-1:1.0");
    tty("ttyS0", "pnp0/00:05");              // a real UART
    tty("ttyS5", "platform/serial8250");     // a placeholder
    tty("tty3", "");                         // a virtual console
    tty("ptmx", "");

    SysfsSerialPortLister lister(root / "class");
    EXPECT_EQ(lister.list_ports(), (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_TRUE(SysfsSerialPortLister(root / "missing").list_ports().empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace zark
