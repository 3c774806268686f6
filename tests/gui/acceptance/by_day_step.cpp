// The acceptance run's loading by days: on the start screen, the recording
// selected, "Load/export by days" opens "Enter start time / date", the date
// and time are typed and "Split file - Go!" loads the recording day by day and
// saves every day; "All done!" is answered and the day files, read by
// Python's csv module, hold every data point of the recording once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"

namespace zark::test {

// Returns true only when every field took its text, the run finished, at least one day file was
// found and the Python check exited 0; a failed click or a closed group box returns false at once.
bool AcceptanceRun::by_day_split_saves_every_day() {
    const std::string step = "by_day_split_saves_every_day";
    auto& form = *window_->form;
    // The output folder is set to the run's own directory, so the day files land where the scan
    // below looks for them.
    bool ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    if (!click("load_export_by_days_button", step)) return false;
    QWidget* group = control("load_export_by_days_groupbox", step);
    if (!group || !wait_until([&] { return group->isVisible(); }, "\"Enter start time / date\" shown")) {
        ADD_FAILURE() << step << ": \"Load/export by days\" did not open its group box";
        return false;
    }
    screenshot("by_day_opened");
    // Every field is typed even after one fails, because type_into comes before && ok; ok only
    // remembers the failure.
    for (const auto& [box, text] : {std::pair{"load_export_by_days_years_tb", "2024"},
                                    std::pair{"load_export_by_days_months_tb", "3"},
                                    std::pair{"load_export_by_days_days_tb", "5"},
                                    std::pair{"load_export_by_days_hours_tb", "23"},
                                    std::pair{"load_export_by_days_minutes_tb", "59"},
                                    std::pair{"load_export_by_days_seconds_tb", "0"},
                                    std::pair{"load_export_by_days_event_start_tb", "0"}})
        ok = type_into(box, text, step) && ok;
    ok = set_ticked("load_export_by_days_event_time_offset_cb", false, step) && ok;
    screenshot("by_day_dialog");
    // Held by a shared pointer so the handler's copy keeps the flag alive, whenever the dialog is
    // answered.
    auto done = std::make_shared<bool>(false);
    // Registered before the Go click so the run's "All done!" box is answered with its first
    // button; any other dialog, or one without buttons, is declined.
    answer_next_dialog([done](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || box->text() != "All done!") return false;
        QAbstractButton* b = box->buttons().isEmpty() ? nullptr : box->buttons().front();
        if (!b) return false;
        *done = true;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    });
    if (!click("load_export_by_days_go_button", step)) return false;
    // Up to 120 seconds for all three together: the box answered, no modal window left open and
    // the recording open again.
    const bool finished =
        wait_until([&] { return *done && QApplication::activeModalWidget() == nullptr && form.analysis().recording_open(); },
                   "the by-day run's \"All done!\" answered", std::chrono::seconds(120));
    // Taken before the check below, so a timed-out run still leaves its picture.
    screenshot("by_day_done");
    if (!finished) return false;
    loaded_ = form.analysis().recording_open();
    // The script gets the recording's point count first, then each day file's path.
    QStringList args = {QString(ZARK_SOURCE_DIR "/tests/gui/acceptance/compare_day_files.py"),
                        QString::number(recording_.points)};
    int files = 0;
    // Only names holding "_Dated_" count as day files.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        if (e.path().filename().string().find("_Dated_") != std::string::npos) {
            args << QString::fromStdString(e.path().string());
            ++files;
        }
    EXPECT_GE(files, 1) << step << ": no day file was written";
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("/usr/bin/python3", args);
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish: " << python.errorString().toStdString();
        return false;
    }
    const std::string said = python.readAll().toStdString();
    // Exit code 0 is the script's verdict that every point appears once; its merged output is
    // shown on failure.
    EXPECT_EQ(python.exitCode(), 0) << step << ": the day files do not hold every data point once:\n" << said;
    return ok && files >= 1 && python.exitCode() == 0;
}

}  // namespace zark::test
