// The acceptance run's dead-reckoning page step: "Perform full GPS sync for
// histogram" on the GPS page writes its progress and its time on the console;
// on "3D controls" > "GPS track and dead reckoning" > "Dead reckoning" the left
// white line (its track bar on "2D Sliders", moved with the keys) is put on the
// second GPS fix and "Set" of "Set start point" pressed: the boxes show the
// fix's position; the line moved on and "Set" of "Set stop point" pressed;
// "Go": the dead-reckoning track runs from the fix over the points between
// the two, and ends where the test's own reckoning over the split's VeDBA
// and heading ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/console_sink.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// The track the page's points give, reckoned here as the workbench documents
// it: from the start position, every data point of [first, last] whose
// smoothed VeDBA reaches the 0.1 g threshold moves (VeDBA - 0.1) x 0.05 m
// along its smoothed heading on a sphere of radius 6378100 m.
std::pair<double, double> reckoned_end(double lon, double lat, std::int64_t first, std::int64_t last) {
    constexpr double kRad = std::numbers::pi / 180.0;
    for (std::int64_t i = first; i <= last; ++i) {
        const double v = graph_data.at(ch::vedba_smoothed, i) / 4096.0;
        if (v < 0.1) continue;
        const double d = (v - 0.1) * 0.05;
        if (d <= 0) continue;
        const double h = graph_data.at(ch::heading_smoothed, i) / 4096.0 * kRad;
        const double delta = d / 6378100.0;
        const double lat1 = lat * kRad, lon1 = lon * kRad;
        const double lat2 = std::asin(std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(h));
        const double lon2 =
            lon1 + std::atan2(std::sin(h) * std::sin(delta) * std::cos(lat1), std::cos(delta) - std::sin(lat1) * std::sin(lat2));
        lat = lat2 / kRad;
        lon = lon2 / kRad;
    }
    return {lon, lat};
}

}  // namespace

bool AcceptanceRun::dead_reckoning_from_dr_page() {
    const std::string step = "dead_reckoning_from_dr_page";
    auto& form = *window_->form;
    if (!gps_synced_ || !dr_added_ || fixes_.size() < 3 || !form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no synchronised fixes or no dead-reckoning instance";
        return false;
    }
    const auto settled = [&] { return !form.analysis().loading() && !load_new_data; };

    // The whole-file sync from its button: its lines on the console.
    std::vector<std::string> lines;
    auto previous = console_sink();
    console_sink() = [&lines, previous](std::string_view line) {
        lines.emplace_back(line);
        if (previous) previous(line);
    };
    const bool synced = click("gps_perform_full_sync", step) && [&] {
        auto* button = qobject_cast<QPushButton*>(control("gps_perform_full_sync", step));
        return button && wait_until([&] { return button->text() == "Full sync complete"; }, "the full sync complete",
                                    std::chrono::seconds(20));
    }();
    console_sink() = previous;
    EXPECT_TRUE(synced) << step << ": \"Perform full GPS sync for histogram\" did not complete";
    const auto has_line = [&](std::string_view start, std::string_view end) {
        for (const std::string& l : lines)
            if (l.starts_with(start) && l.ends_with(end)) return true;
        return false;
    };
    EXPECT_TRUE(has_line("GPS full sync progress --> ", " %")) << step << ": no progress line on the console";
    EXPECT_TRUE(has_line("GPS full sync progress --> 100 %", "")) << step << ": the progress never reached 100 %";
    EXPECT_TRUE(has_line("Full GPS sync: ", " ms")) << step << ": no \"Full GPS sync: ... ms\" line on the console";
    screenshot("gps_full_sync");

    // The left white line on a split point, by its track bar and the keys.
    auto* slider = qobject_cast<QSlider*>(control("values_slider", step));
    if (!slider) return false;
    const auto line_to = [&](std::int64_t point, const char* what) {
        const std::int64_t offset = point - Left_extreme_value;
        if (offset < slider->minimum() || offset > slider->maximum()) {
            ADD_FAILURE() << step << ": point " << point << " lies outside the left white line's track bar";
            return false;
        }
        if (!show(slider, step) || !click(slider, step)) return false;
        QTest::keyClick(slider, Qt::Key_Home);
        const int page = std::max(1, slider->pageStep());
        for (std::int64_t k = 0; k < (offset - slider->minimum()) / page; ++k) QTest::keyClick(slider, Qt::Key_PageUp);
        while (slider->value() < offset) QTest::keyClick(slider, Qt::Key_Right);
        if (!wait_until([&] { return settled() && values_slider_value + Left_extreme_value == point; }, what)) {
            ADD_FAILURE() << step << ": the left white line is at " << values_slider_value + Left_extreme_value
                          << ", moved to " << point;
            return false;
        }
        return true;
    };
    // From the second fix to just before the third: the reckoning meets no
    // further fix on the way, whether or not the instance corrects against them.
    const Fix& from_fix = fixes_[1];
    const std::int64_t first = from_fix.total - split_start();
    const std::int64_t last = fixes_[2].total - split_start() - 10;
    if (!line_to(first, "the left white line on the second fix") || !click("DR_GPS_start_set_button", step)) return false;
    const auto box = [&](const char* name) {
        auto* b = qobject_cast<QLineEdit*>(control(name, step));
        return b ? b->text() : QString();
    };
    // The fix's position as its channels hold it (1e-7 degree steps).
    const double start_lon = box("DR_GPS_long_start_tb").toDouble(), start_lat = box("DR_GPS_lat_start_tb").toDouble();
    EXPECT_NEAR(start_lon, from_fix.lon, 1.01e-7) << step << ": the start point's longitude";
    EXPECT_NEAR(start_lat, from_fix.lat, 1.01e-7) << step << ": the start point's latitude";
    EXPECT_NEAR(box("DR_GPS_alt_start_tb").toDouble(), from_fix.alt, 0.01) << step << ": the start point's altitude";
    EXPECT_EQ(box("DR_GPS_coord_start_tb"), "2") << step << ": the start point's fix number";
    EXPECT_EQ(box("DR_GPS_event_start_tb"), QString::number(from_fix.total)) << step << ": the start point";
    if (!line_to(last, "the left white line on the stop point") || !click("DR_GPS_stop_set_button", step)) return false;
    EXPECT_EQ(box("DR_GPS_event_stop_tb"), QString::number(last + split_start())) << step << ": the stop point";
    screenshot("dr_page_points_set");

    if (!click("DR_GPS_go_button", step)) return false;
    const Visualisation* found = dead_reckoning_instance(step);
    if (!found) return false;
    const Visualisation& v = *found;
    const bool reckoned = wait_until(
        [&] {
            return settled() && v.built && v.data_start_event == first && v.data_stop_event == last &&
                   Left_extreme_value == first && Right_extreme_value == last;
        },
        "the track reckoned between the two points", std::chrono::seconds(20));
    if (!reckoned) {
        ADD_FAILURE() << step << ": the track runs over " << v.data_start_event << " .. " << v.data_stop_event
                      << " in a window " << Left_extreme_value << " .. " << Right_extreme_value << ", not " << first
                      << " .. " << last;
        return false;
    }
    const auto n = static_cast<std::size_t>(v.dr_built.point_count);
    if (n < 2 || v.dr_built.track.size() < 3 * n) {
        ADD_FAILURE() << step << ": the track holds " << n << " points";
        return false;
    }
    // The track starts at the start point's position and ends where the test's reckoning from there ends.
    EXPECT_NEAR(v.dr_built.track[0], start_lon, 1e-9) << step << ": the track's first point, longitude";
    EXPECT_NEAR(v.dr_built.track[1], start_lat, 1e-9) << step << ": the track's first point, latitude";
    const auto [lon, lat] = reckoned_end(start_lon, start_lat, first, last);
    const double got_lon = v.dr_built.track[3 * (n - 1)], got_lat = v.dr_built.track[3 * (n - 1) + 1];
    EXPECT_NEAR(got_lon, lon, 1e-9) << step << ": the track's last point, longitude";
    EXPECT_NEAR(got_lat, lat, 1e-9) << step << ": the track's last point, latitude";
    // The track went somewhere: the surge moves the logger over these points.
    EXPECT_GT(std::hypot(lon - start_lon, lat - start_lat), 1e-6) << step << ": the reckoning did not move";
    opengl_state_change = true;
    QApplication::processEvents();
    screenshot("dr_page_go");
    return std::fabs(got_lon - lon) <= 1e-9 && std::fabs(got_lat - lat) <= 1e-9;
}

}  // namespace zark::test
