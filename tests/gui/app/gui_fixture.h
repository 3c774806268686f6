// Shared pieces of the start-up window tests: recording fakes of the platform
// seams, a folder of generated pictures made the working folder, and waiting
// for Qt events.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/display_info.h"
#include "platform/url_opener.h"

namespace zark::test {

class RecordingLinks : public UrlOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Makes a fresh temporary folder the working folder for the test's life and
// puts back the old one afterwards.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& tag)
        : old_(std::filesystem::current_path()),
          folder_(std::filesystem::temp_directory_path() / ("zark_gui_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(folder_);
    }
    const std::filesystem::path& path() const { return folder_; }

    // Writes a BMP picture of the given size, filled with one colour.
    void picture(const std::string& name, int width, int height, QColor colour = QColor(200, 40, 40)) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString((folder_ / name).string()), "BMP");
    }

private:
    std::filesystem::path old_;
    std::filesystem::path folder_;
};

// While alive, drops the offscreen platform's warning that it cannot set a
// window's opacity (the splash fade sets it a hundred times); other messages pass.
class QuietOpacityWarnings {
public:
    QuietOpacityWarnings() { previous() = qInstallMessageHandler(&filter); }
    ~QuietOpacityWarnings() { qInstallMessageHandler(previous()); }

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains("does not support setting window opacity")) return;
        if (previous()) previous()(type, context, message);
    }
};

// Runs Qt events for `ms` milliseconds, or until `done` holds.
template <typename Done>
bool wait_for(Done done, int ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace zark::test
