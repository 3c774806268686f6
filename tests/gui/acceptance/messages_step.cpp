// The acceptance run's messages during long work: a sector recording whose
// card restarted part way through its first split is loaded through the file
// dialog with its progress window up, and the "SD Card power fails detected"
// message is answered with Enter, as a user does; again after "Next" and
// "Previous" bring split 1 back; a recording cut short is refused with its
// note, answered the same way, and loaded. Each message must be the window on top, hold
// the keyboard, and no progress window may stand over it or be waiting to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <memory>

#include "app/qt/main_form.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::test {
namespace {

// Sector recording: 54 data points to a sector, 20 a second.
constexpr int kSectors = 120;
constexpr int kRestartSector = 9;  // inside split 1, not its first sector

void write_power_fail_recording(const std::filesystem::path& path) {
    LoggerFile file;
    file.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
    file.structure("ZVR");
    file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
    file.sectors(
        sector_format("ZVR"), kSectors, steady_time(8, 0, 0, 20),
        [](std::int64_t d) {
            SectorValues s;
            s.byte511 = d == kRestartSector ? 1 : 0;
            return s;
        },
        [](std::int64_t p) {
            SectorPoint v;
            const double t = static_cast<double>(p);
            v.acc = {static_cast<std::int16_t>(1500 * std::sin(t * 0.03)), static_cast<std::int16_t>(600),
                     static_cast<std::int16_t>(-4000 + 800 * std::cos(t * 0.03))};
            v.mag = {300, static_cast<std::int16_t>(200 * std::sin(t * 0.002)), 120};
            return v;
        });
    file.erased_sectors(1);
    file.write(path);
}

// What the answer saw of one message.
struct KeyAnswer {
    bool answered = false;       // closed by the Enter pressed on it
    bool over_progress = false;  // a progress window was on screen under it
    std::string text;
    std::string problem;         // why it could not be answered, with the screen's windows
};

QMessageBox* visible_box(const std::string& prefix) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->text().toStdString().starts_with(prefix)) return box;
    }
    return nullptr;
}

// Answers the next message box whose text starts with `prefix` by pressing
// Enter on the window that holds the display's keyboard, once the box is up
// and the state allows a user to answer it: the box is the modal window on
// top and the active one with the keyboard; no progress window is waiting to
// show; a progress window on screen is under the box (the box belongs to it).
// A box that never gets there is reported and closed so the run goes on.
// The screen just before the answer is saved as `shot` (with ZARK_SCREENSHOT_DIR set).
std::shared_ptr<KeyAnswer> answer_by_enter(const QtUiPort& ui, const std::string& prefix, std::string shot,
                                           std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    auto seen = std::make_shared<KeyAnswer>();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, clock, &ui, prefix, shot, deadline] {
        auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        QMessageBox* box = visible_box(prefix);
        if (box) {
            QProgressDialog* progress = ui.progress_dialog();
            const bool progress_waiting = progress && !progress->isVisible();
            const bool on_top = QApplication::activeModalWidget() == box &&
                                QGuiApplication::modalWindow() == box->windowHandle() && box->isActiveWindow() &&
                                QGuiApplication::focusWindow() == box->windowHandle();
            const bool progress_under = !progress || !progress->isVisible() || box->parentWidget() == progress;
            if (!progress_waiting && on_top && progress_under) {
                seen->text = box->text().toStdString();
                seen->over_progress = progress && progress->isVisible();
                save_screen(*box, shot.c_str());
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                seen->answered = !box->isVisible();
                if (!seen->answered) {
                    seen->problem = "Enter did not close the box; on screen:\n" + windows_on_screen();
                    box->reject();
                }
                return finish();
            }
        }
        if (clock->elapsed() >= deadline.count()) {
            seen->problem = std::string(box ? "the box never stood on top with the keyboard"
                                            : "no message box came") +
                            "; on screen:\n" + windows_on_screen();
            finish();
            for (int i = 0; i < 8; ++i) {
                auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!open) break;
                open->reject();
            }
        }
    });
    timer->start();
    return seen;
}

void expect_answered(const KeyAnswer& a, const std::string& step, const char* what) {
    EXPECT_TRUE(a.answered) << step << ": " << what << ": " << a.problem;
}

}  // namespace

bool AcceptanceRun::messages_during_progress_answered_by_keyboard() {
    const std::string step = "messages_during_progress_answered_by_keyboard";
    auto& form = *window_->form;
    const auto recording = dir_ / "restarted.txt";
    write_power_fail_recording(recording);
    const std::string power_fail = "SD Card power fails detected in this split.";

    if (!type_into("eventsperfile", "2000", step)) return false;
    if (!choose_in_file_dialog(recording, "txt files (*.txt)", step)) return false;
    // The progress window shows at once, so the message comes over it.
    ui_.set_progress_delay(0);
    auto first = answer_by_enter(ui_, power_fail, "acceptance_messages_1_power_fail_over_progress.png");
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && !form.analysis().loading(); },
                    "the recording loaded")) {
        ADD_FAILURE() << step << ": \"Load data\" did not open the recording";
        return false;
    }
    expect_answered(*first, step, "the power-fail message of the load");
    EXPECT_TRUE(first->over_progress) << step << ": the load's progress was not on screen under its message";
    EXPECT_EQ(first->text, power_fail + " To view time, enable SD card markers in 2D sliders/Metric tab: 1 fails")
        << step;
    EXPECT_EQ(ui_.progress_dialog(), nullptr) << step << ": the progress window went when the load ended";
    screenshot("power_fail_loaded");

    // Split 2 holds no restart; split 1 again raises the message again, here
    // with the progress waiting out its usual delay when the message comes.
    ui_.set_progress_delay(500);
    auto* split = qobject_cast<QLineEdit*>(control("split_loaded_tb", step));
    if (!split || !click("next_portion", step)) return false;
    if (!wait_until([&] { return split->text() == "2" && !form.analysis().loading(); }, "split 2 loaded")) {
        ADD_FAILURE() << step << ": \"Next\" did not load split 2";
        return false;
    }
    auto again = answer_by_enter(ui_, power_fail, "acceptance_messages_2_power_fail_split_1_again.png");
    if (!click("prev_split_button", step)) return false;
    if (!wait_until([&] { return split->text() == "1" && !form.analysis().loading(); }, "split 1 loaded again")) {
        ADD_FAILURE() << step << ": \"Previous\" did not load split 1";
        return false;
    }
    expect_answered(*again, step, "the power-fail message of split 1 again");
    screenshot("power_fail_split_1_again");

    // A recording cut in the middle of a record: its note while it is analysed.
    if (!click("reset_load_file_button", step)) return false;
    if (!wait_until([&] { return !form.analysis().recording_open(); }, "the recording closed")) return false;
    // The start page names no file until the next is chosen.
    for (const auto& [box, shown] : {std::pair{"textBox2", ""}, {"vl_filename_tb", ""}, {"eventsperfile", "1000000"}}) {
        auto* edit = qobject_cast<QLineEdit*>(control(box, step));
        EXPECT_TRUE(edit && edit->text() == shown)
            << step << ": after \"Load new file\" " << box << " shows " << (edit ? edit->text().toStdString() : "");
    }
    const auto cut = dir_ / "cut.txt";
    write_walking_recording(cut, 3000);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 700);
    ui_.set_progress_delay(0);
    auto note = answer_by_enter(ui_, "The file ends after ", "acceptance_messages_3_truncation_note.png");
    if (!choose_in_file_dialog(cut, "txt files (*.txt)", step)) return false;
    if (!wait_until([&] { return note->answered || !note->problem.empty(); }, "the truncation note answered"))
        return false;
    expect_answered(*note, step, "the truncation note");
    screenshot("truncated_note_answered");
    ui_.set_progress_delay(500);
    // What the file holds whole loads.
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && !form.analysis().loading(); },
                    "the cut recording loaded")) {
        ADD_FAILURE() << step << ": the cut recording did not load";
        return false;
    }
    return first->answered && again->answered && note->answered;
}

}  // namespace zark::test
