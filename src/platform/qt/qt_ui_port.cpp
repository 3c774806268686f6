#include "platform/qt/qt_ui_port.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zark {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::filesystem::path to_path(const QString& s) { return std::filesystem::path(s.toStdString()); }

QMessageBox::Icon qt_icon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::information: return QMessageBox::Information;
        case MessageIcon::warning: return QMessageBox::Warning;
        case MessageIcon::error: return QMessageBox::Critical;
        case MessageIcon::question: return QMessageBox::Question;
        case MessageIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Dialogs with no start folder open in the user's home folder.
QString start_folder(const std::filesystem::path& folder) {
    if (folder.empty()) return QDir::homePath();
    return QString::fromStdString(folder.string());
}

}  // namespace

QStringList qt_name_filters(const std::string& filter) {
    const QStringList parts = qs(filter).split('|');
    QStringList filters;
    if (filter.empty()) return filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : name;
        QString joined = patterns;
        joined.replace(';', ' ');
        // The dialog filters by the patterns in the last parentheses of a
        // name. A label whose own parentheses say something else (a
        // description such as "(accx ###.csv)") keeps its text and gets the
        // patterns behind it.
        const bool own_patterns = name.endsWith(')') && name.lastIndexOf('(') >= 0 &&
                                  name.mid(name.lastIndexOf('(') + 1).chopped(1).trimmed() == joined;
        filters << (own_patterns ? name : name + " (" + joined + ")");
    }
    return filters;
}

QtUiPort::QtUiPort() = default;
QtUiPort::~QtUiPort() {
    delete balloon_timer_;
    delete progress_.data();
}

void QtUiPort::set_main_window(QWidget* window) {
    window_ = window;
    if (window) on_top_ = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void QtUiPort::set_tray(QSystemTrayIcon* tray) { tray_ = tray; }

bool QtUiPort::drop_unshown_progress() {
    if (!progress_ || progress_->isVisible()) return false;
    // Never shown, so no work runs inside its events: it goes at once, with
    // the timer that would show it. Left for later, that timer would still
    // show it above a message raised meanwhile.
    delete progress_.data();
    progress_ = nullptr;
    return true;
}

QWidget* QtUiPort::dialog_owner() {
    drop_unshown_progress();
    if (progress_) return progress_.data();
    return window_.data();
}

void QtUiPort::show_message(const std::string& text, const std::string& caption, MessageIcon icon) {
    QMessageBox box(qt_icon(icon), qs(caption), qs(text), QMessageBox::Ok, dialog_owner());
    box.exec();
}

bool QtUiPort::ask_yes_no(const std::string& text, const std::string& caption, MessageIcon icon) {
    QMessageBox box(qt_icon(icon), qs(caption), qs(text), QMessageBox::Yes | QMessageBox::No, dialog_owner());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<FileDialogResult> QtUiPort::file_dialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(dialog_owner(), qs(request.title), start_folder(request.initial_folder));
    const QStringList filters = qt_name_filters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(request.filter_index, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!request.file_name.empty()) dialog.selectFile(qs(request.file_name));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    FileDialogResult result;
    for (const QString& file : dialog.selectedFiles()) result.paths.push_back(to_path(file));
    if (result.paths.empty()) return std::nullopt;
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    result.filter_index = chosen >= 0 ? static_cast<int>(chosen) + 1 : 1;
    return result;
}

std::optional<FileDialogResult> QtUiPort::open_file(const FileDialogRequest& request) {
    return file_dialog(request, false);
}

std::optional<FileDialogResult> QtUiPort::save_file(const FileDialogRequest& request) {
    return file_dialog(request, true);
}

std::optional<std::filesystem::path> QtUiPort::choose_folder(const std::string& title,
                                                             const std::filesystem::path& start) {
    const QString folder = QFileDialog::getExistingDirectory(dialog_owner(), qs(title), start_folder(start));
    if (folder.isEmpty()) return std::nullopt;
    return to_path(folder);
}

std::optional<Rgb> QtUiPort::choose_colour(const Rgb& start) {
    const QColor colour = QColorDialog::getColor(QColor(start.red, start.green, start.blue), dialog_owner());
    if (!colour.isValid()) return std::nullopt;
    return Rgb{colour.red(), colour.green(), colour.blue()};
}

void QtUiPort::tray_balloon(const std::string& text, int milliseconds, const std::string& text_after) {
    balloon_text_ = text;
    if (tray_ && QSystemTrayIcon::supportsMessages())
        tray_->showMessage(kBalloonTitle, qs(text), QSystemTrayIcon::Information, milliseconds);
    if (!balloon_timer_) {
        balloon_timer_ = new QTimer;
        balloon_timer_->setSingleShot(true);
    }
    balloon_timer_->disconnect();
    QObject::connect(balloon_timer_, &QTimer::timeout, [this, text_after] { balloon_text_ = text_after; });
    balloon_timer_->start(std::max(0, milliseconds));
}

void QtUiPort::set_stay_on_top(bool on_top) {
    on_top_ = on_top;
    if (!window_) return;
    if (window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on_top) return;
    Qt::WindowFlags flags = window_->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on_top);
    // The widget's own flag setter re-creates the native window (hidden, and
    // every child surface such as the 3D view with it). The shown window's
    // handle takes the hint in place; the widget only records it.
    window_->overrideWindowFlags(flags);
    if (QWindow* handle = window_->windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, on_top);
}

QProgressDialog* QtUiPort::progress_dialog() const { return progress_.data(); }

void QtUiPort::show_progress(int value, int maximum, const std::string& status) {
    if (!progress_) {
        // A display only: no cancel button, and the window is kept from other
        // input while it shows, so no second load can start under it.
        progress_ = new QProgressDialog(window_.data());
        progress_->setObjectName("progress");
        progress_->setWindowTitle("ZARK");
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setCancelButton(nullptr);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setMinimumWidth(360);
        progress_->setMinimumDuration(progress_delay_ms_);
        progress_->setRange(0, std::max(1, maximum));
        // Its clock starts at the first value; it shows by itself once the delay has passed.
        progress_->setValue(0);
    }
    progress_->setLabelText(qs(status));
    progress_->setMaximum(std::max(1, maximum));
    progress_->setValue(std::clamp(value, 0, std::max(1, maximum)));
    pump_events();
}

bool QtUiPort::show_stoppable_progress(int value, int maximum, const std::string& status) {
    const bool fresh = !progress_;
    show_progress(value, maximum, status);
    if (!progress_) return true;
    if (fresh) progress_->setCancelButtonText("Cancel");
    return !progress_->wasCanceled();
}

void QtUiPort::hide_progress() {
    if (!progress_ || drop_unshown_progress()) return;
    // A shown one is deleted later: the work that ends may run inside the
    // dialog's own events. Once shown, its timer never shows it again.
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
}

void QtUiPort::pump_events() { QCoreApplication::processEvents(); }

}  // namespace zark
