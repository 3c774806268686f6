// The acceptance run's steps of the corrected track, the whole-dataset
// rotation and the .grm export: the dead-reckoning track corrected against
// the synchronised fixes starts on the first fix of its range; a rotation of
// Z = 90 degrees stored on the "Acc/Mag rotation correction" page and applied
// to the whole dataset turns the heading by a quarter turn at every point
// (and "Undo all rotations whole dataset" brings it back); the .grm file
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
    int vis = -1;
    for (int i = 0; i < myVizCreated; ++i)
        if (myViz[static_cast<std::size_t>(i)].vis_type == 11) vis = i;
    if (vis < 0) {
        ADD_FAILURE() << step << ": no dead-reckoning instance";
        return false;
    }
    const Visualisation& v = myViz[static_cast<std::size_t>(vis)];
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
    std::vector<double> before;
    for (std::int64_t i = 0; i < target_events; ++i) before.push_back(graph_data.at(ch::heading, i) / 4096.0);

    // Z = 90 degrees on its track bar (tenths of a degree, 10 a page).
    auto* rotz = qobject_cast<QSlider*>(control("opengl_rotate_selected_adjust_rotz", step));
    if (!rotz || !show(rotz, step) || !click(rotz, step)) return false;
    QTest::keyClick(rotz, Qt::Key_Home);
    for (int k = 0; k < 90; ++k) QTest::keyClick(rotz, Qt::Key_PageUp);
    auto* box = qobject_cast<QLineEdit*>(control("opengl_rotate_selected_adjust_rotz_tb", step));
    if (!box || box->text() != "90.0") {
        ADD_FAILURE() << step << ": the Z box reads \"" << (box ? box->text().toStdString() : "") << "\", not 90.0";
        return false;
    }
    if (!click("rotation_correction_store_button", step)) return false;
    screenshot("rotation_stored");
    if (!click("rotation_correction_apply_whole_button", step)) return false;
    const bool turned = wait_until(
        [&] {
            return !form.analysis().loading() && !load_new_data && global_rotation_applied &&
                   graph_data.at(ch::heading, target_events / 2) / 4096.0 != before[static_cast<std::size_t>(target_events / 2)];
        },
        "the split read again, turned");
    if (!turned) {
        ADD_FAILURE() << step << ": the heading did not change after \"Apply this rotation to whole dataset\"";
        return false;
    }
    screenshot("rotation_whole_dataset");
    // A turn of the logger about its own vertical axis: every heading a
    // quarter turn away from where it was, the same way at every point.
    const double shift =
        quarter_turn_off(graph_data.at(ch::heading, target_events / 2) / 4096.0, before[static_cast<std::size_t>(target_events / 2)]);
    EXPECT_NEAR(std::fabs(shift), 90.0, 2.0) << step << ": the heading moved by " << shift << " degrees";
    int wrong = 0;
    for (std::int64_t i = kEdgePoints; i < target_events - kEdgePoints; ++i) {
        const double d = quarter_turn_off(graph_data.at(ch::heading, i) / 4096.0, before[static_cast<std::size_t>(i)]);
        if (std::fabs(quarter_turn_off(d, shift)) > 2.0 && ++wrong <= 3)
            ADD_FAILURE() << step << ": point " << i << " turned by " << d << " degrees, not " << shift;
    }
    EXPECT_EQ(wrong, 0) << step;

    // Undone: the split read again as recorded.
    if (!click("rotation_correction_undo_all_button", step)) return false;
    const bool undone = wait_until(
        [&] { return !form.analysis().loading() && !load_new_data && !global_rotation_applied; }, "the rotation undone");
    EXPECT_TRUE(undone) << step << ": \"Undo all rotations whole dataset\" left the rotation applied";
    int back = 0;
    for (std::int64_t i = kEdgePoints; i < target_events - kEdgePoints; ++i)
        if (std::fabs(quarter_turn_off(graph_data.at(ch::heading, i) / 4096.0, before[static_cast<std::size_t>(i)])) > 0.01)
            ++back;
    EXPECT_EQ(back, 0) << step << ": points whose heading did not come back";
    return shift != 0 && wrong == 0 && undone && back == 0;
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
