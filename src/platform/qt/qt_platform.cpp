/*
 * Answers start-up's platform questions with Qt and the file system: the primary screen's size in
 * device pixels, links opened through the desktop, serial ports found under sysfs, and console
 * lines written to standard error.
 */
#include "platform/qt/qt_platform.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <system_error>

namespace zark {

DisplaySize QtDisplayInfo::primary_display() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Logical size times the pixel ratio: 1280 by 720 at ratio 1.5 gives 1920 by 1080.
    const QSize size = screen->size() * screen->devicePixelRatio();
    return {size.width(), size.height()};
}

bool DesktopUrlOpener::open(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

std::vector<std::string> SysfsSerialPortLister::list_ports() {
    std::vector<std::string> ports;
    std::error_code error;
    // A directory error ends the scan with the ports found so far; a missing root gives an empty
    // list.
    for (std::filesystem::directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path device = it->path() / "device";
        if (!std::filesystem::exists(device, error)) continue;
        // The 8250 driver registers placeholder ports whether or not a UART is
        // there; those sit on the "serial8250" platform device.
        const std::filesystem::path target = std::filesystem::canonical(device, error);
        if (!error && target.filename() == "serial8250") continue;
        // A failed canonical lookup is cleared, so that port is still listed and the scan goes on.
        error.clear();
        ports.push_back("/dev/" + it->path().filename().string());
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

void console_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    // Flushed so each line shows at once even if standard error is buffered.
    std::fflush(stderr);
}

}  // namespace zark
