// The acceptance run's live-capture step: the test's pseudo-terminal stands
// where a logger's serial port would. "USB link" is ticked, the port chosen on
// "Wireless", "Init comms", "Set buffer" (the live buffer loaded as the
// recording, no file), "Listen" and "Capture data"; the test writes the
// lines, the bars move to the last sample and the buffer fills. The buffer is
// saved from the save page and its "Acc_x" column read by Python's csv module.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>

#include "app/qt/main_form.h"
#include "app/qt/wireless_page_widgets.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "links/live_capture.h"
#include "links/state.h"
#include "loop/analysis_loop.h"

namespace zark::test {
namespace {

// Returns the text of a line edit and an empty string for any other widget or for null, so a wait
// on a status text such as "Port opened" keeps polling rather than failing at once.
std::string text_in(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    return {};
}

}  // namespace

// Runs the capture one control at a time and waits for the form to react before each next step; it
// returns false where a later step could not follow. `write` has to send `points` samples into the
// port, and only the last value of accel_x_g is checked here, against the bars and the box.
bool AcceptanceRun::live_serial_capture(const std::string& port, int points, const std::function<void()>& write,
                                        const std::vector<double>& accel_x_g) {
    const std::string step = "live_serial_capture";
    auto& form = *window_->form;
    if (!set_ticked("usb_comms_cb", true, step)) return false;
    auto* combo = qobject_cast<QComboBox*>(control("serial_port_realtime_combo", step));
    if (!combo || !show(combo, step)) return false;
    // findText matches exactly and case-sensitively by default, so the port has to be listed under
    // exactly the given name; it gives -1 when the name is absent.
    const int index = combo->findText(QString::fromStdString(port));
    if (index < 0) {
        ADD_FAILURE() << step << ": the port list has no " << port;
        return false;
    }
    if (!choose_combo_item("serial_port_realtime_combo", index, step)) return false;
    QWidget* status = control("serial_received_realtime", step);
    if (!click("serial_init_button_realtime", step)) return false;
    if (!wait_until([&] { return text_in(status) == "Port opened"; }, "\"Port opened\"")) {
        ADD_FAILURE() << step << ": \"Init comms\" shows \"" << text_in(status) << "\"";
        return false;
    }
    screenshot("wireless_port_opened");
    // The live values are single samples (a mean over 1), so the captured
    // values are the decoded ones.
    bool ok = type_into("realtime_smoothing_tb", "1", step);
    // `ok` gathers typing failures without stopping the step, so the later checks still run and
    // the result still reports the failures.
    ok = type_into("realtime_set_events_buffer_tb", QString::number(points), step) && ok;
    if (!click("realtime_set_events_buffer", step)) return false;
    // Loading the live buffer may take a while, hence the 60-second limit; loaded_ is set only
    // after it succeeds, and the save step depends on it.
    if (!wait_until([&] { return form.analysis().recording_open(); }, "the live buffer loaded",
                    std::chrono::seconds(60))) {
        ADD_FAILURE() << step << ": \"Set buffer\" did not load the live buffer";
        return false;
    }
    loaded_ = true;
    EXPECT_TRUE(realtime_wireless) << step;
    // The buffer size becomes the split size, so both target_events and the "eventsperfile" box
    // have to equal points.
    EXPECT_EQ(target_events, points) << step << ": the split is the buffer";
    EXPECT_EQ(text_in(control("eventsperfile", step)), std::to_string(points)) << step;
    if (!set_ticked("serial_listen_realtime", true, step)) return false;
    // Listening is confirmed by the wireless page's poll timer running, not just by the box being
    // ticked.
    if (!wait_until([&] { return form.wireless_page()->timer2().isActive(); }, "the poll timer running")) {
        ADD_FAILURE() << step << ": \"Listen\" did not start the poll timer";
        return false;
    }
    if (!click("serial_live_capture_data", step)) return false;
    auto* capture = qobject_cast<QPushButton*>(control("serial_live_capture_data", step));
    EXPECT_EQ(capture->text().toStdString(), "Finish") << step;
    EXPECT_TRUE(realtime_calibration_running) << step;
    // The samples are written only once the button reads "Finish" and the capture is running, so
    // none of them reach the port before capture begins.
    write();
    if (!wait_until([&] { return realtime_calibration_index >= points; }, "the live buffer filled",
                    std::chrono::seconds(60))) {
        ADD_FAILURE() << step << ": " << realtime_calibration_index << " of " << points << " samples captured";
        return false;
    }
    EXPECT_FALSE(realtime_calibration_running) << step << ": a full buffer stops the capture";
    // A capture button that does not return is a soft failure: the result becomes false, but the
    // bar checks still run.
    if (!wait_until([&] { return capture->text() == "Capture data"; }, "the capture button back")) ok = false;
    // The bars: acceleration X where the last sample puts it (122 + 31 x value).
    LiveBars* bars = form.wireless_page()->bars();
    if (!bars || !show(bars, step)) return false;
    const double last = std::clamp(accel_x_g.back(), -1.0, 1.0);
    // For example, a last sample of 0.5 g gives x = 122 + 15.5, truncated to 137; 2 g clamps to 1
    // and gives 153.
    const int x = static_cast<int>(122 + 31 * last);
    // Scans rows 2 to 15 of one column for a strongly red pixel (red above 180, green below 80,
    // blue below 110).
    auto red_at = [&](const QImage& img, int column) {
        for (int y = 2; y < 16; ++y) {
            const QRgb p = img.pixel(column, y);
            if (qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 110) return true;
        }
        return false;
    };
    QImage shown;
    // The grab is retried until the bar shows; the last image stays in `shown` for the column
    // count below.
    const bool drawn = wait_until(
        [&] {
            shown = bars->grab().toImage();
            return red_at(shown, x);
        },
        "the acceleration X bar drawn");
    screenshot("wireless_bars");
    if (!drawn) {
        ADD_FAILURE() << step << ": no acceleration X bar at x = " << x;
        return false;
    }
    // Nowhere else on that row: the bar is one line.
    int red_columns = 0;
    for (int column = 0; column < shown.width(); ++column) red_columns += red_at(shown, column) ? 1 : 0;
    // Up to 4 red columns are still taken as a single line.
    EXPECT_LE(red_columns, 4) << step << ": the acceleration X bar's row has " << red_columns << " red columns";
    // The box shows the clamped value to three decimals, for example 0.5 as "0.500".
    EXPECT_EQ(text_in(control("serial_live_accx_tb", step)), QString::number(last, 'f', 3).toStdString()) << step;
    return ok;
}

bool AcceptanceRun::live_buffer_saved_matches(const std::vector<double>& accel_x_g) {
    const std::string step = "live_buffer_saved_matches";
    // Without a buffer loaded by live_serial_capture there is nothing to save, so the step fails
    // straight away.
    if (!loaded_) return false;
    bool ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    ok = click("save_deselect_all_button", step) && ok;
    ok = set_ticked("save_accel_x", true, step) && ok;
    ok = set_ticked("save_split_cb", true, step) && ok;
    // The expected name comes from the split box; for split 1 it is "Filename_split#1_0.txt" in
    // the run's folder.
    const auto wanted = dir_ / ("Filename_split#" + text_in(control("split_loaded_tb", step)) + "_0.txt");
    if (!click("save_data_button", step)) return false;
    if (!wait_until([&] { return std::filesystem::exists(wanted); }, "the saved file written", std::chrono::seconds(30))) {
        std::string found;
        // On a timeout the folder's contents are listed, to show which name was written instead.
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) found += " " + e.path().filename().string();
        ADD_FAILURE() << step << ": no file " << wanted << " (the folder holds:" << found << ")";
        return false;
    }
    screenshot("live_buffer_saved");
    // The values as the channel holds them: g x 4096, truncated.
    const auto truth = dir_ / "live_truth.csv";
    {
        std::ofstream out(truth);
        out.precision(12);
        out << "acc_x\n";
        // The reference is quantized the way the channel is, truncated toward zero: 0.01 g gives
        // 40.96, then 40, then 0.009765625. Twelve significant digits print that value exactly.
        for (double g : accel_x_g) out << static_cast<std::int32_t>(g * 4096) / 4096.0 << '\n';
    }
    QProcess python;
    // Merging the channels puts the script's error output into the failure message.
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("python3", {QString(ZARK_SOURCE_DIR "/tests/gui/acceptance/compare_live_column.py"),
                             QString::fromStdString(wanted.string()), QString::fromStdString(truth.string())});
    // waitForFinished returns false both on the 60-second timeout and when python3 cannot be
    // started.
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish";
        return false;
    }
    const std::string said = python.readAll().toStdString();
    EXPECT_EQ(python.exitCode(), 0) << step << ": " << said;
    // Passing needs both the save-page inputs to have taken and the script to exit with 0.
    return ok && python.exitCode() == 0;
}

}  // namespace zark::test
