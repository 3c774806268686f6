// The acceptance run's steps of the corrected track, the whole-dataset
// rotation and the .grm export: the dead-reckoning track corrected against
// the synchronised fixes starts on the first fix of its range; a rotation of
// Z = 90 degrees stored on the "Acc/Mag rotation correction" page and applied
// to the whole dataset gives the headings the same rotation gives over a
// range of the whole split ("Undo all rotations whole dataset" brings the
// recorded ones back between the two); the .grm file
// exported from the save page leaves the main window as it was and its view
// drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "orientation/state.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {
namespace {

double quarter_turn_off(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Points this far from the split's ends have their compass smoothing whole.
constexpr std::int64_t kEdgePoints = 100;

}  // namespace

bool AcceptanceRun::corrected_track_starts_at_first_fix() {
    const std::string step = "corrected_track_starts_at_first_fix";
    if (!dr_added_ || !gps_synced_) {
        ADD_FAILURE() << step << ": skipped, no synchronised fixes or no dead-reckoning instance";
        return false;
    }
    const Visualisation* found = dead_reckoning_instance(step);
    if (!found) return false;
    const Visualisation& v = *found;
    if (!v.dr.gps_correction || v.dr_built.corrections.empty() || v.dr_built.track.size() < 3) {
        ADD_FAILURE() << step << ": the track is not corrected (" << v.dr_built.corrections.size() << " corrections)";
        return false;
    }
    // The first fix inside the range the track was reckoned over.
    const std::int64_t start = split_start();
    const std::int64_t first = std::min(v.data_start_event, v.data_stop_event);
    const std::int64_t last = std::max(v.data_start_event, v.data_stop_event);
    const Fix* fix = nullptr;
    for (const Fix& f : fixes_)
        if (f.total - start >= first && f.total - start <= last) {
            fix = &f;
            break;
        }
    if (fix == nullptr) {
        ADD_FAILURE() << step << ": no fix inside the track's range " << first << " .. " << last;
        return false;
    }
    const double lon = v.dr_built.track[0], lat = v.dr_built.track[1];
    EXPECT_NEAR(lon, fix->lon, 1e-7) << step << ": the track's first point, longitude";
    EXPECT_NEAR(lat, fix->lat, 1e-7) << step << ": the track's first point, latitude";
    return std::fabs(lon - fix->lon) <= 1e-7 && std::fabs(lat - fix->lat) <= 1e-7;
}

bool AcceptanceRun::rotation_to_whole_dataset_turns_heading() {
    const std::string step = "rotation_to_whole_dataset_turns_heading";
    auto& form = *window_->form;
    if (!loaded_ || !form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    const auto headings = [] {
        std::vector<double> h;
        for (std::int64_t i = 0; i < target_events; ++i) h.push_back(graph_data.at(ch::heading, i) / 4096.0);
        return h;
    };
    // Points whose headings differ by more than `tolerance` degrees.
    const auto differing = [](const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
        int n = 0;
        for (std::size_t i = kEdgePoints; i + kEdgePoints < a.size() && i < b.size(); ++i)
            if (std::fabs(quarter_turn_off(a[i], b[i])) > tolerance) ++n;
        return n;
    };
    const auto settled = [&] { return !form.analysis().loading() && !load_new_data; };
    // Z = 90 degrees on its track bar (tenths of a degree, 10 a page).
    const auto z_ninety = [&] {
        auto* rotz = qobject_cast<QSlider*>(control("opengl_rotate_selected_adjust_rotz", step));
        if (!rotz || !show(rotz, step) || !click(rotz, step)) return false;
        QTest::keyClick(rotz, Qt::Key_Home);
        for (int k = 0; k < 90; ++k) QTest::keyClick(rotz, Qt::Key_PageUp);
        auto* box = qobject_cast<QLineEdit*>(control("opengl_rotate_selected_adjust_rotz_tb", step));
        if (!box || box->text() != "90.0") {
            ADD_FAILURE() << step << ": the Z box reads \"" << (box ? box->text().toStdString() : "") << "\", not 90.0";
            return false;
        }
        return true;
    };
    const std::vector<double> before = headings();
    const std::size_t mid = static_cast<std::size_t>(target_events / 2);

    // Stored and applied to the whole dataset: the split is read again, turned.
    if (!z_ninety() || !click("rotation_correction_store_button", step)) return false;
    screenshot("rotation_stored");
    if (!click("rotation_correction_apply_whole_button", step)) return false;
    if (!wait_until([&] { return settled() && global_rotation_applied && headings()[mid] != before[mid]; },
                    "the split read again, turned")) {
        ADD_FAILURE() << step << ": the heading did not change after \"Apply this rotation to whole dataset\"";
        return false;
    }
    screenshot("rotation_whole_dataset");
    const std::vector<double> whole = headings();
    EXPECT_GT(differing(whole, before, 20.0), static_cast<int>(target_events - 2 * kEdgePoints) * 9 / 10)
        << step << ": a quarter turn about the logger's Z axis leaves most headings far from where they were";
    if (!click("rotation_correction_undo_all_button", step)) return false;
    const bool undone = wait_until([&] { return settled() && !global_rotation_applied && headings() == before; },
                                   "the rotation undone");
    EXPECT_TRUE(undone) << step << ": \"Undo all rotations whole dataset\" did not bring the headings back ("
                        << differing(headings(), before, 0.001) << " points differ)";

    // The same angles over a range of the whole split from the rotation boxes:
    // the headings the whole-dataset rotation gave.
    if (!z_ninety()) return false;
    if (!type_into("opengl_rotate_selected_adjust_start", "0", step) ||
        !type_into("opengl_rotate_selected_adjust_stop", QString::number(target_events - 1), step) ||
        !click("opengl_rotate_selected_apply", step))
        return false;
    if (!wait_until([&] { return settled() && headings()[mid] != before[mid]; }, "the range turned")) {
        ADD_FAILURE() << step << ": the range rotation changed no heading";
        return false;
    }
    const std::vector<double> range = headings();
    const int apart = differing(range, whole, 0.1);
    EXPECT_EQ(apart, 0) << step << ": headings of the range rotation and the whole-dataset rotation differ at "
                        << apart << " points (the middle: " << range[mid] << " and " << whole[mid] << ")";
    // The split read as recorded again.
    if (!click("rotation_correction_undo_all_button", step)) return false;
    EXPECT_TRUE(wait_until([&] { return settled() && headings() == before; }, "the split read again"))
        << step << ": the split was not read again as recorded";
    return undone && apart == 0;
}

bool AcceptanceRun::grm_export_keeps_the_view_drawn() {
    const std::string step = "grm_export_keeps_the_view_drawn";
    auto& form = *window_->form;
    if (!view_ready(step)) return false;
    // The share of the view's pixels that are not white: a view whose window
    // was lost under it shows white.
    const auto drawn_share = [&] {
        opengl_state_change = true;
        form.view_panel()->call_opengl_create();
        QApplication::processEvents();
        const QImage img = grab_view();
        long drawn = 0, all = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4, ++all)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) ++drawn;
        return all ? static_cast<double>(drawn) / static_cast<double>(all) : 0.0;
    };
    double share = 0;
    if (!wait_until([&] { return (share = drawn_share()) > 0.5; }, "the view drawn before the export",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the view is not drawn before the export (" << share << " of it)";
        return false;
    }
    // A stored rotation to export (the rotation step may have stored one already).
    auto* list = qobject_cast<QComboBox*>(control("rotation_correction_set_orientation19_combo", step));
    if (!list) return false;
    if (list->count() == 0 && !click("rotation_correction_store_button", step)) return false;
    if (!type_into("textBox3", QString::fromStdString(dir_.path().string()), step)) return false;
    const WId native = form.winId();
    const GlViewWindow* view = form.view_panel()->view_window();
    if (!click("export_global_rotation_matrix_button", step)) return false;
    std::filesystem::path written;
    const bool exported = wait_until(
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
                if (e.path().extension() == ".grm") written = e.path();
            return !written.empty();
        },
        "the .grm file written");
    EXPECT_TRUE(exported) << step << ": no .grm file in " << dir_.path();
    EXPECT_EQ(form.winId(), native) << step << ": the main window was made again";
    EXPECT_EQ(form.view_panel()->view_window(), view) << step << ": the view's window was made again";
    const bool drawn =
        wait_until([&] { return (share = drawn_share()) > 0.5; }, "the view drawn after the export", std::chrono::seconds(10));
    EXPECT_TRUE(drawn) << step << ": after the export " << share << " of the view is drawn";
    screenshot("grm_exported");
    return exported && drawn;
}

}  // namespace zark::test
