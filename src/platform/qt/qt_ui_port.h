// UiPort on Qt widgets: message boxes, questions, file, folder and colour
// dialogs, the tray balloon, the main window's stay-on-top state and event
// pumping.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ui_port.h"

class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace zark {

// "Text files|*.txt|All files|*.*" as Qt name filters:
// {"Text files (*.txt)", "All files (*.*)"}. A filter text with an odd number of
// parts keeps its last part as a pattern named by itself.
QStringList qt_name_filters(const std::string& filter);

class QtUiPort : public UiPort {
public:
    QtUiPort();
    ~QtUiPort() override;

    // The window that parents dialogs and whose stay-on-top state is set.
    void set_main_window(QWidget* window);
    // The tray icon that shows balloons; none means balloons are only remembered.
    void set_tray(QSystemTrayIcon* tray);
    // Where progress goes; without one, progress only lets events run.
    void set_progress_sink(std::function<void(int, int, const std::string&)> sink) {
        progress_sink_ = std::move(sink);
    }

    void show_message(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool ask_yes_no(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<FileDialogResult> open_file(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> save_file(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> choose_folder(const std::string& title,
                                                       const std::filesystem::path& start) override;
    std::optional<Rgb> choose_colour(const Rgb& start) override;
    void tray_balloon(const std::string& text, int milliseconds, const std::string& text_after) override;
    void set_stay_on_top(bool on_top) override;
    void show_progress(int value, int maximum, const std::string& status) override;
    void pump_events() override;

    // The balloon's title and its current text (the text shown when the
    // balloon is next raised without new text).
    static constexpr const char* kBalloonTitle = "------------------";
    const std::string& balloon_text() const { return balloon_text_; }
    bool stay_on_top() const { return on_top_; }

private:
    std::optional<FileDialogResult> file_dialog(const FileDialogRequest& request, bool save);

    QPointer<QWidget> window_;
    QPointer<QSystemTrayIcon> tray_;
    QTimer* balloon_timer_ = nullptr;
    std::string balloon_text_;
    bool on_top_ = false;
    std::function<void(int, int, const std::string&)> progress_sink_;
};

}  // namespace zark
