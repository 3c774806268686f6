// The acceptance run's magnetometer calibration: a recording of a logger with
// known hard and soft iron, loaded through the file dialog, calibrated only
// through the window's controls (the view's bookmark button, Alt + right
// click on the bookmark in the strip, the buttons of "Mag calibration"), its
// heading saved from the save page before and after and read back here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "app/qt/main_form.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "support/distorted_magnetometer.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"

namespace zark::test {
namespace {

// Splits a line at each tab, so "12\t\t90" gives "12", "" and "90". An empty line gives no fields,
// and a tab at the end adds no empty last field.
std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

// Lists only the folder's direct entries. The caller compares two of these sets to find a file
// that a save has just written.
std::set<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path());
    return out;
}

// Gives an empty string when the widget is not a QLineEdit, so the callers' comparisons against
// "0" or "0.0" work without a null check.
std::string line_edit_text(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text().toStdString() : std::string();
}

}  // namespace

// Saves only the event number and the magnetometer heading from the save page, then reads them
// back. It returns the mean heading, in degrees from 0 to 360, of the zero-based points first to
// end - 1. Every failure is reported under `step`, and `mean` is left untouched.
bool AcceptanceRun::saved_mean_heading(std::int64_t first, std::int64_t end, double& mean, const std::string& step) {
    bool ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    // The click or tick comes before `&& ok`, so every control is still tried and reported after
    // an earlier one fails.
    ok = click("save_deselect_all_button", step) && ok;
    for (const char* column : {"save_total_event_number", "save_mag_heading", "save_split_cb"})
        ok = set_ticked(column, true, step) && ok;
    if (!ok) return false;
    // Taken before the save, so a file left by an earlier save in the same folder is never taken
    // for this one.
    const auto before = files_in(dir_.path());
    if (!click("save_data_button", step)) return false;
    std::filesystem::path saved;
    const bool written = wait_until(
        [&] {
            for (const auto& p : files_in(dir_.path()))
                if (!before.count(p) && p.filename().string().rfind("Filename_split#", 0) == 0) saved = p;
            return !saved.empty();
        },
        "the heading saved", std::chrono::seconds(30));
    if (!written) {
        ADD_FAILURE() << step << ": no new saved file in " << dir_.path();
        return false;
    }
    std::ifstream in(saved);
    std::string line;
    std::getline(in, line);
    const auto header = tab_fields(line);
    // Columns are found by their header names, so their order in the file does not matter. A value
    // of -1 means the column is missing.
    int total_col = -1, heading_col = -1;
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == "Total Datapoint no.") total_col = static_cast<int>(k);
        if (header[k] == "Mag heading") heading_col = static_cast<int>(k);
    }
    if (total_col < 0 || heading_col < 0) {
        ADD_FAILURE() << step << ": " << saved << " has no \"Total Datapoint no.\" or \"Mag heading\" column: " << line;
        return false;
    }
    double s = 0, c = 0;
    std::int64_t n = 0;
    while (std::getline(in, line)) {
        const auto f = tab_fields(line);
        // Rows too short to hold both columns are skipped rather than indexed out of range.
        if (static_cast<int>(f.size()) <= std::max(total_col, heading_col)) continue;
        // The saved count starts at 1 and the range starts at 0: saved number 1 is point 0.
        const std::int64_t point = std::stoll(f[static_cast<std::size_t>(total_col)]) - 1;
        if (point < first || point >= end) continue;
        // The heading is turned into radians so it can be averaged as a unit vector.
        const double h = std::stod(f[static_cast<std::size_t>(heading_col)]) * 3.14159265358979323846 / 180;
        s += std::sin(h);
        c += std::cos(h);
        ++n;
    }
    // Each point of the half-open range must be counted exactly once. With first 2500 and end
    // 4000, that is 1500 rows.
    if (n != end - first) {
        ADD_FAILURE() << step << ": " << n << " saved rows of points " << first << " to " << end - 1 << ", "
                      << end - first << " expected";
        return false;
    }
    // This is the angle of the summed vectors, not a plain average. Headings of 350 and 20 give
    // sine sum 0.168 and cosine sum 1.925, so the mean is about 5 degrees, not 185. A negative
    // result is folded up into 0 to 360.
    mean = std::atan2(s, c) * 180 / 3.14159265358979323846;
    if (mean < 0) mean += 360;
    return true;
}

// Writes a recording with known heading, loads it as a single split and saves its heading at rest.
// It then bookmarks and chooses the tumble, runs the offset and ellipsoid search and the rotation,
// and saves the heading again. The rest range and the earlier heading are kept in members for
// undo_from_the_view.
bool AcceptanceRun::calibrate_magnetometer() {
    const std::string step = "calibrate_magnetometer";
    auto& form = *window_->form;
    const DistortedMagnetometer logger;
    const auto path = dir_ / "distorted.txt";
    logger.write(path);
    // A recording left open by an earlier step is closed first, and the code waits until the close
    // has really happened before loading.
    if (form.analysis().recording_open()) {
        if (!click("reset_load_file_button", step)) return false;
        if (!wait_until([&] { return !form.analysis().recording_open(); }, "the recording closed")) {
            ADD_FAILURE() << step << ": \"Load new file\" did not close the recording";
            return false;
        }
    }
    const std::int64_t points = logger.tumble + logger.rest;
    // The whole recording in one split: the tumble and the rest together.
    if (!type_into("eventsperfile", QString::number(points + 1000), step)) return false;
    if (!choose_in_file_dialog(path, "txt files (*.txt)", step)) return false;
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && form.view_open() && view_on_screen(form); },
                    "the distorted recording loaded")) {
        ADD_FAILURE() << step << ": \"Load data\" did not open the recording in the 3D view";
        return false;
    }
    loaded_ = true;
    EXPECT_EQ(target_events, points) << step << ": points in the split";
    screenshot("mag_loaded");

    // The rest, away from the smoothing's reach at its ends.
    const std::int64_t rest_first = logger.tumble + 500, rest_end = points - 500;
    double before = 0;
    if (!saved_mean_heading(rest_first, rest_end, before, step)) return false;
    mag_rest_first_ = rest_first;
    mag_rest_end_ = rest_end;
    mag_heading_before_ = before;
    // Distance between two headings, folded into 0 to 180. With h 355 and true 5, fmod gives 350,
    // which becomes -10, so the distance is 10. With h 5 and true 355, fmod gives -350, which also
    // becomes 10.
    const auto off_by = [&](double h) {
        double d = std::fmod(h - logger.heading, 360.0);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return std::fabs(d);
    };
    // The heading must start more than 5 degrees wrong, so that passing the 1-degree check later
    // shows the calibration did the work.
    EXPECT_GT(off_by(before), 5) << step << ": the distorted heading at rest is visibly wrong: " << before;

    // The bookmark over the tumble, from the view's button.
    if (Right_extreme_value - Left_extreme_value < logger.tumble) {
        ADD_FAILURE() << step << ": the view shows points " << Left_extreme_value << " to " << Right_extreme_value
                      << ", not the whole tumble";
        return false;
    }
    const double span = static_cast<double>(Right_extreme_value - Left_extreme_value);
    // The white lines are placed as fractions of the visible span, 200 points inside each end of
    // the tumble. With a view from 0 to 6000 and a tumble of 3000, `from` is 0.033 and `to` is
    // 0.467.
    const double from = static_cast<double>(200 - Left_extreme_value) / span;
    const double to = static_cast<double>(logger.tumble - 200 - Left_extreme_value) / span;
    if (!drag_white_lines(from, to) || !add_bookmark_in_view()) return false;
    // The bookmark just added is expected to be the last entry in the table.
    const std::size_t k = bookmark_table.size() - 1;
    EXPECT_EQ(bookmark_table[k].selected_mag_correction, 0) << step;

    // Alt + right click on it in the strip chooses it for the correction.
    GlViewWindow* w = window_->form->view_panel()->view_window();
    // The midpoint of the bookmark, measured from the view's left edge, at height 0.3 on the
    // strip.
    const QPoint on = white_line_point((bookmark_table[k].start + bookmark_table[k].stop) / 2 - Left_extreme_value, 0.3);
    QTest::mouseMove(w, on);
    QTest::mouseClick(w, Qt::RightButton, Qt::AltModifier, on);
    if (!wait_until([&] { return bookmark_table[k].selected_mag_correction != 0; }, "the bookmark chosen",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": Alt + right click on the bookmark did not choose it for the correction";
        return false;
    }
    screenshot("mag_bookmark_chosen");

    // "Mag calibration": the offsets and the ellipsoid, then the correction.
    if (!click("opengl_mag_find_max_r_button", step)) return false;
    // The offsets count as found once the X offset box no longer reads "0".
    if (!wait_until([&] { return line_edit_text(control("geomag_offset_x_tb", step)) != "0"; }, "the offsets found")) {
        ADD_FAILURE() << step << ": \"Correct offset and locate ellipsoid end\" found no offsets";
        return false;
    }
    EXPECT_NE(line_edit_text(control("geomag_ellipsoid_ratio_xy_tb", step)), "0.0") << step << ": no ellipsoid shown";
    screenshot("mag_ellipsoid_found");
    // Shared with the handler, so the text it records stays alive however late the handler runs.
    auto said = std::make_shared<std::string>();
    // Set up before the click, so it is in place when the box opens. It refuses anything that is
    // not a message box with buttons, records the text and presses the first button.
    answer_next_dialog([said](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        if (!box || box->buttons().isEmpty()) return false;
        *said = box->text().toStdString();
        QAbstractButton* b = box->buttons().front();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    });
    if (!click("opengl_mag_rotate_ellipse_button", step)) return false;
    // The wait's own result is not checked; a timeout shows up as an empty `said` in the check
    // below.
    wait_until([&] { return !said->empty() && !QApplication::activeModalWidget(); }, "the correction reported");
    EXPECT_EQ(*said, "Magnetic correction complete") << step;

    double after = 0;
    if (!saved_mean_heading(rest_first, rest_end, after, step)) return false;
    std::printf("saved heading at rest: %.2f before, %.2f after the calibration (true %.0f)\n", before, after,
                logger.heading);
    EXPECT_LT(off_by(after), 1.0) << step << ": the calibrated heading at rest is " << after << ", true "
                                  << logger.heading;
    screenshot("mag_calibrated");
    // Uses the same 1-degree limit as the check above.
    return off_by(after) < 1.0;
}

// Needs the ellipsoid found by calibrate_magnetometer. It starts the correction from the view's
// button, starts the angle scan with a right click in free space, and cancels it from its progress
// window. It then checks that only part of the 180 by 180 angle pairs was filled.
bool AcceptanceRun::scan_and_cancel() {
    const std::string step = "scan_and_cancel";
    if (!view_ready(step)) return false;
    if (!mag_calibration_work.end_found) {
        ADD_FAILURE() << step << ": skipped, no ellipsoid found";
        return false;
    }
    // The view's magnetometer correction button starts the bookmark selection.
    if (!click_view_control("which_3d_bkgd_mag_corr_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_mag_corr_bm_selection != 0; }, "the correction started",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the view's magnetometer correction button did not start the correction";
        return false;
    }
    // The progress window, once up, is watched for a while and then cancelled.
    struct Seen {
        // A value of -1 in `first` means the handler has not yet seen the progress window.
        int first = -1, last = -1;
        std::string label;
        bool cancelled = false;
    };
    auto seen = std::make_shared<Seen>();
    answer_next_dialog([this, seen](QWidget* d) {
        auto* progress = qobject_cast<QProgressDialog*>(d);
        if (!progress) return false;
        // Only the first report records the starting value and takes the screenshot.
        if (seen->first < 0) {
            seen->first = progress->value();
            screenshot("mag_scan_progress");
        }
        seen->last = progress->value();
        seen->label = progress->labelText().toStdString();
        // Reports every quarter second: cancelled once it has moved on.
        if (seen->last <= seen->first) return true;
        // The Cancel button is found by its text. If none is found, `cancelled` stays false and
        // the checks below fail.
        for (QPushButton* b : progress->findChildren<QPushButton*>())
            if (b->text() == "Cancel") {
                QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
                seen->cancelled = true;
            }
        return true;
    }, std::chrono::seconds(120));
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const QPoint free_space = window_point(0.0, 0.0);
    QTest::mouseMove(w, free_space);
    screenshot("mag_scan_start");
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, free_space);
    const bool ended = wait_until([] { return ellipsoid_mag_variance_calculating == 0 && !QApplication::activeModalWidget(); },
                                  "the scan ended", std::chrono::seconds(120));
    EXPECT_TRUE(ended) << step;
    EXPECT_EQ(seen->label, "Running mag scan") << step;
    EXPECT_TRUE(seen->cancelled) << step << ": no progress window with a moving bar and \"Cancel\" (first "
                                 << seen->first << ", last " << seen->last << ")";
    int scanned = 0;
    // A pair counts as scanned when its result is non-zero.
    for (const double v : mag_calibration_work.scan_results) scanned += v != 0 ? 1 : 0;
    // 180 × 180 = 32400 pairs. A count from 1 to 32399 shows that the scan started and then
    // stopped early.
    const int pairs = 180 * 180;
    EXPECT_GT(scanned, 0) << step << ": no angle pair scanned";
    EXPECT_LT(scanned, pairs) << step << ": \"Cancel\" did not stop the scan";
    std::printf("angle scan cancelled after %d of %d angle pairs, progress %d to %d of 1000\n", scanned, pairs,
                seen->first, seen->last);
    screenshot("mag_scan_cancelled");
    // The correction ended from the same button.
    click_view_control("which_3d_bkgd_mag_corr_ready", Qt::LeftButton, step);
    return ended && seen->cancelled && scanned < pairs;
}

// Ctrl + click on the view's correction button, answered Yes, undoes the calibration and reloads
// the split. The heading saved over calibrate_magnetometer's rest range must then match the
// heading from before the calibration within 0.05 degrees.
bool AcceptanceRun::undo_from_the_view() {
    const std::string step = "undo_from_the_view";
    auto& form = *window_->form;
    // An empty or reversed range means calibrate_magnetometer never stored its rest range.
    if (!view_ready(step) || mag_rest_end_ <= mag_rest_first_) {
        ADD_FAILURE() << step << ": skipped, no calibrated recording";
        return false;
    }
    // The pointer leaves the button first, so coming back onto it hovers it.
    GlViewWindow* w = window_->form->view_panel()->view_window();
    QTest::mouseMove(w, window_point(0.0, 0.0));
    // Waits until the button's hover flag clears, so the next click arrives as a fresh hover.
    wait_until([] { return !which_3d_bkgd_mag_corr_ready; }, "the pointer off the button", std::chrono::seconds(5));
    auto asked = std::make_shared<std::string>();
    // Only boxes with a Yes button are taken; the text is recorded and Yes is pressed.
    answer_next_dialog([asked](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        if (!box || !box->button(QMessageBox::Yes)) return false;
        *asked = box->text().toStdString();
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
        return true;
    });
    if (!click_view_control("which_3d_bkgd_mag_corr_ready", Qt::LeftButton, step, Qt::ControlModifier)) return false;
    const bool reloaded = wait_until(
        [&] {
            // The undo counts as finished only when the question is answered, no window is modal,
            // the reload is done, the recording is open, the X offset is back to 0 and no
            // ellipsoid correction is pending.
            return !asked->empty() && !QApplication::activeModalWidget() && !load_new_data &&
                   form.analysis().recording_open() && magxoff == 0 && !ellipsoid_correction_required;
        },
        "the corrections undone and the split loaded again", std::chrono::seconds(30));
    EXPECT_EQ(*asked, "Undo magnetometer corrections") << step;
    if (!reloaded) {
        ADD_FAILURE() << step << ": the corrections were not undone (offset X " << magxoff << ")";
        return false;
    }
    // Both boxes read exactly "0" again after the undo.
    EXPECT_EQ(line_edit_text(control("geomag_offset_x_tb", step)), "0") << step;
    EXPECT_EQ(line_edit_text(control("geomag_ellipsoid_ratio_xy_tb", step)), "0") << step;
    double again = 0;
    if (!saved_mean_heading(mag_rest_first_, mag_rest_end_, again, step)) return false;
    std::printf("saved heading at rest after the undo: %.2f (%.2f before the calibration)\n", again,
                mag_heading_before_);
    // The limit of 0.05 degrees is the same as in the return below.
    EXPECT_NEAR(again, mag_heading_before_, 0.05) << step << ": the undone split's heading differs from the recording's";
    screenshot("mag_undone");
    return std::fabs(again - mag_heading_before_) <= 0.05;
}

}  // namespace zark::test
