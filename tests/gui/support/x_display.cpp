/*
 * Helpers for tests that drive the real main window on a display: a generated recording file, a
 * fixture that owns the window and its fakes, timer-driven answers to modal dialogs, polling waits
 * and screen dumps. answer_next_dialog has to be armed before the action that opens the dialog,
 * because only its already-running timer can reach a dialog that is up while that action runs;
 * answer_file_dialog and select_and_load build on it in that order. Both the dialog timer and
 * wait_until make progress only while Qt events are processed, and windows_on_screen feeds their
 * failure messages.
 */
#include "gui/support/x_display.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "app/reset.h"
#include "core/state.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"

namespace zark::test {

// The magnetometer is turned on in the format, so each record carries the mag triple as well as
// acceleration and time.
void write_walking_recording(const std::filesystem::path& path, std::int64_t points) {
    RecordFormat f;
    f.mag = true;
    LoggerFile file;
    file.command_for(f);
    file.records(f, points, [](std::int64_t i) {
        PointValues v;
        const double t = static_cast<double>(i);
        // At i = 0 this gives {0, 0, -374}. The X and Z terms share the 0.05 step, so one stride
        // lasts 2π/0.05, about 126 points, and Y's 0.004 step sways about 12 times slower.
        v.acc = {static_cast<std::int16_t>(430 * std::sin(t * 0.05)),
                 static_cast<std::int16_t>(160 * std::sin(t * 0.004)),
                 static_cast<std::int16_t>(-534 + 160 * std::cos(t * 0.05))};
        v.mag = {static_cast<std::int16_t>(300 * std::cos(t * 0.001)),
                 static_cast<std::int16_t>(300 * std::sin(t * 0.001)), 120};
        v.t = steady_time(8, 0, 0, 1)(i);
        return v;
    });
    // The file is finished with one erased sector before it is written to disk.
    file.erased_sectors(1);
    file.write(path);
}

// The settings folder and the port list are given to the fakes before the form is built, so the
// form sees them from its first moment.
MainWindowUnderTest::MainWindowUnderTest(UiPort& ui, const std::filesystem::path& settings_folder,
                                         std::vector<std::string> serial_ports) {
    settings.folder = settings_folder;
    serial.ports = std::move(serial_ports);
    ControlStore& store = main_controls();
    // The shared control store is reset first, so a window from an earlier test leaves no control
    // values behind.
    store.reset_to_start();
    form = std::make_unique<ketravon::Form1>(ketravon::Services{ui, display, serial, settings, view3d, links, store});
    // A form that asks to exit while it is being built is never shown.
    if (!form->exit_requested()) form->show();
    // Pending events are processed so that the window is laid out and shown before the test goes
    // on.
    QApplication::processEvents();
}

MainWindowUnderTest::~MainWindowUnderTest() {
    // The form is destroyed first, while the fakes it was built over are still members. Only then
    // are the globals that the load left set cleared.
    form.reset();
    release_view3d_placeholder();
    graph_data.release();
    exit_app = 0;
}

namespace {

// A widget counts as up only once it has a native window that the display server has exposed. A
// widget that is merely visible can still lack a window handle, so it does not count yet.
bool up_on_screen(const QWidget* w) {
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// The answer's progress, shared by the timer's ticks.
struct DialogAnswer {
    std::function<bool(QWidget*)> act;
    // The QPointer becomes null if the dialog is deleted, and that is treated as closed.
    QPointer<QWidget> dialog;    // the dialog answered, once one is up
    QElapsedTimer since_start;
    // This timer restarts at every act and paces the repeats.
    QElapsedTimer since_answer;
    std::chrono::milliseconds deadline{};
    // This counts the first act and every repeat. Zero means no dialog has been recognised yet.
    int answers = 0;
};

// The timer ticks every 20 ms, so a repeat falls on the first tick at or after 250 ms, which is
// roughly every 13th tick.
constexpr qint64 kRepeatAfterMs = 250;

}  // namespace

std::string windows_on_screen() {
    std::string list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        list += "  ";
        list += w->metaObject()->className();
        list += " \"" + w->objectName().toStdString() + "\" titled \"" + w->windowTitle().toStdString() + "\"";
        if (w == QApplication::activeModalWidget()) list += " (modal, active)";
        if (auto* box = qobject_cast<QMessageBox*>(w)) list += ": " + box->text().toStdString();
        list += "\n";
    }
    // An empty list is replaced by a placeholder line, so failure messages never end on nothing.
    return list.empty() ? "  (no visible window)\n" : list;
}

void answer_next_dialog(std::function<bool(QWidget*)> act, std::chrono::milliseconds deadline) {
    // The state is shared so that every tick of the timer's lambda sees the same progress after
    // this function has returned.
    auto answer = std::make_shared<DialogAnswer>();
    // `act` recognises and answers in one call, so it is only offered a
    // dialog that is up; the repeats offer it the same dialog again.
    answer->act = std::move(act);
    answer->deadline = deadline;
    answer->since_start.start();
    // The timer is parented to the application, so it outlives the caller and keeps ticking inside
    // whatever modal loop the test starts next.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto finish = [timer] {
            timer->stop();
            // deleteLater is used because the timer is still emitting timeout when this runs.
            timer->deleteLater();
        };
        if (answer->answers > 0) {
            // Answered: done once the dialog has closed.
            if (!answer->dialog || !answer->dialog->isVisible()) return finish();
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != answer->dialog && up_on_screen(modal)) {
                // A box over the dialog refused the answer; close it and answer again.
                std::fprintf(stderr, "answer_next_dialog: closing a window over the answered dialog:\n%s",
                             windows_on_screen().c_str());
                if (auto* box = qobject_cast<QDialog*>(modal)) box->reject();
                return;
            }
            if (answer->since_answer.elapsed() >= kRepeatAfterMs && up_on_screen(answer->dialog)) {
                answer->act(answer->dialog);
                ++answer->answers;
                answer->since_answer.restart();
            }
        } else {
            QWidget* modal = QApplication::activeModalWidget();
            if (up_on_screen(modal) && answer->act(modal)) {
                answer->dialog = modal;
                answer->answers = 1;
                answer->since_answer.start();
                return;
            }
        }
        // The deadline is checked on every tick that does not return early. A dialog that was
        // answered but is still up therefore also fails when time runs out.
        if (answer->since_start.elapsed() >= answer->deadline.count()) {
            ADD_FAILURE() << "no dialog was answered and closed within " << answer->deadline.count()
                          << " ms (" << answer->answers << " answers given); on screen:\n"
                          << windows_on_screen();
            finish();
            // Let the test go on: every open modal dialog is rejected.
            for (int i = 0; i < 8; ++i) {
                auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!open) break;
                open->reject();
            }
        }
    });
    timer->start();
}

void answer_file_dialog(const std::filesystem::path& file, const char* name_filter, bool* seen) {
    const QString path = QString::fromStdString(file.string());
    const QString filter = QString::fromUtf8(name_filter);
    answer_next_dialog([path, filter, seen](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
        // The filter is chosen first, so the typed name is matched against the intended file type.
        dialog->selectNameFilter(filter);
        // selectFile() leaves the name box alone while it has the focus, as it
        // has once the dialog is up; typing into the box is what a user does.
        auto* name_box = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name_box) {
            name_box->setText(path);
        } else {
            // If the dialog has no child by that name, the path is given through selectFile
            // instead.
            dialog->selectFile(path);
        }
        if (seen) *seen = true;
        // accept is virtual, so this runs the file dialog's own accept, which reads the typed
        // path.
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
}

bool select_and_load(ketravon::Form1& form, const std::filesystem::path& file, std::int64_t per_split) {
    // The split size goes in before loading, so the load uses it.
    form.controls().as<QLineEdit>("eventsperfile")->setText(QString::number(per_split));
    bool dialog_seen = false;
    answer_file_dialog(file, "txt files (*.txt)", &dialog_seen);
    form.controls().as<QPushButton>("select_file_to_convert_button")->click();
    // dialog_seen is read as soon as the click returns, so the dialog has to have been answered
    // inside that click. If it was not, Load data is never pressed.
    if (!dialog_seen) return false;
    form.controls().as<QPushButton>("convertnow")->click();
    return form.analysis().recording_open();
}

// The state is tested before any waiting, so a condition that already holds returns at once.
// Otherwise it is polled every 10 ms with events processed, about 6000 polls for the 60-second
// default.
bool wait_until(const std::function<bool()>& state, const char* what, std::chrono::milliseconds deadline) {
    QElapsedTimer clock;
    clock.start();
    while (!state()) {
        if (clock.elapsed() >= deadline.count()) {
            std::fprintf(stderr, "wait_until: \"%s\" did not happen within %lld ms; on screen:\n%s", what,
                         static_cast<long long>(deadline.count()), windows_on_screen().c_str());
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

bool view_on_screen(const ketravon::Form1& form) {
    const View3dPanel* panel = form.view_panel();
    const GlViewWindow* window = panel ? panel->view_window() : nullptr;
    // Each link in the chain may be missing (no panel, no window, no valid context), and any of
    // them makes the answer false.
    return window && window->valid() && window->isExposed();
}

void save_screen(QWidget& on_screen, const char* name) {
    // grabWindow(0) takes the whole screen the widget is on, not only the widget. The file name is
    // joined to the folder with "/".
    if (const char* shots = std::getenv("ZARK_SCREENSHOT_DIR"))
        on_screen.screen()->grabWindow(0).save(QString::fromStdString(std::string(shots) + "/" + name));
}

}  // namespace zark::test
