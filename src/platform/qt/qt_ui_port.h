// UiPort on Qt widgets: message boxes, questions, file, folder and colour
// dialogs, the tray balloon, the main window's stay-on-top state, a progress
// window over long work and event pumping.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ui_port.h"

class QProgressDialog;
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
    // How long work runs before its progress shows (half a second; tests shorten it).
    void set_progress_delay(int milliseconds) { progress_delay_ms_ = milliseconds; }
    // The progress window while work runs (null otherwise); it shows once the
    // work has lasted the delay.
    QProgressDialog* progress_dialog() const;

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
    bool show_stoppable_progress(int value, int maximum, const std::string& status) override;
    void hide_progress() override;
    void pump_events() override;

    // The balloon's title and its current text (the text shown when the
    // balloon is next raised without new text).
    static constexpr const char* kBalloonTitle = "------------------";
    const std::string& balloon_text() const { return balloon_text_; }
    bool stay_on_top() const { return on_top_; }

private:
    // The parent of every message, question and dialog. A progress window on
    // screen parents it, so the dialog stands above the progress and takes the
    // keyboard and mouse while the work waits for its answer. A progress still
    // waiting out its delay is dropped first: its timer would otherwise show it
    // over the open dialog, and its modality would lock the dialog out of all
    // input. The next progress report starts a new one.
    QWidget* dialog_owner();
    // Deletes a progress dialog that has not shown yet; true when it did.
    bool drop_unshown_progress();
    std::optional<FileDialogResult> file_dialog(const FileDialogRequest& request, bool save);

    QPointer<QWidget> window_;
    QPointer<QSystemTrayIcon> tray_;
    QTimer* balloon_timer_ = nullptr;
    std::string balloon_text_;
    bool on_top_ = false;
    QPointer<QProgressDialog> progress_;
    int progress_delay_ms_ = 500;
};

}  // namespace zark
