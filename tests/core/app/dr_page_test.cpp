// The dead-reckoning page driven as the window drives it, headless: "Set" of
// the start and stop points at the left white line, then "Go": the track of
// the dead-reckoning instance runs from the start point's GPS fix over the
// data points between the two points, and the view window becomes them. A
// split of 100 points at 0.9 g above the threshold heading east (0.045 m a
// point) whose points 10 to 19 carry a fix.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>
#include <string>

#include "app/gps_page.h"
#include "app/per_load_parts.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/day_counter_table.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "import/state.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"
#include "vis/state.h"

namespace zark {
namespace {

constexpr std::int64_t kE = 100;
constexpr double kLon = -3.25, kLat = 51.5, kAlt = 12.5;

class DrPage : public ::testing::Test {
protected:
    void SetUp() override {
        SizeSymbols s;
        s.E = kE;
        s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        ASSERT_TRUE(graph_data.allocate(kE));
        target_events = kE;
        events_per_file = initial_events_per_file = kE;
        total_events = 4 * kE;
        for (std::int64_t i = 0; i < kE; ++i) {
            graph_data.set(ch::vedba_smoothed, i, 4096);
            graph_data.set(ch::heading_smoothed, i, 90 * 4096);
            graph_data.set(ch::hour, i, 10);
            graph_data.set(ch::second, i, static_cast<int>(i / 10));
        }
        for (std::int64_t i = 10; i < 20; ++i) {
            graph_data.set(ch::gps_fix_number, i, 1);
            graph_data.set(ch::gps_longitude, i, static_cast<int>(std::lround(kLon * 1e7)));
            graph_data.set(ch::gps_latitude, i, static_cast<int>(std::lround(kLat * 1e7)));
            graph_data.set(ch::gps_altitude, i, static_cast<int>(kAlt * 4096));
        }
        // A date table over the recording: the white line's point counts in it.
        day_counter_info = DayCounterTable::from_planes(std::vector<std::int16_t>(6 * 4 * kE, 0));
        c.set_text("split_loaded_tb", "3");  // the split starting at point 100 of the recording
        Left_extreme_value = 0;
        Right_extreme_value = kE - 1;
    }
    void TearDown() override {
        myVizCreated = 0;
        myViz[0] = Visualisation{};
        graph_data.release();
        day_counter_info.clear();
        per_load_arena().release();
        target_events = total_events = initial_events_per_file = 0;
        events_per_file = 1000000;
        Left_extreme_value = Right_extreme_value = 0;
        values_slider_value = 0;
    }
    void add_instance() {
        myVizCreated = 1;
        myViz[0] = Visualisation{};
        myViz[0].vis_type = 11;
        myViz[0].vis_active = true;
        myViz[0].vis_in_use = true;
        myViz[0].dr.three_d = false;
    }
    // The left white line at split point `p`, then the button.
    void set_at(std::int64_t p, const char* button) {
        values_slider_value = p - Left_extreme_value;
        ASSERT_TRUE(gps_page_click(c, ui, button, true));
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : ui.of_kind("message")) out.push_back(m.text);
        return out;
    }

    ControlStore c{control_table(), polled_controls()};
    test::ScriptedUi ui;
};

TEST_F(DrPage, GoReckonsFromTheStartFixToTheStopPoint) {
    add_instance();
    set_at(15, "DR_GPS_start_set_button");
    EXPECT_EQ(c.text("DR_GPS_event_start_tb"), "115");
    EXPECT_EQ(c.text("DR_GPS_coord_start_tb"), "1");
    EXPECT_EQ(c.text("DR_GPS_long_start_tb"), "-3.2500000");
    EXPECT_EQ(c.text("DR_GPS_time_start_tb"), "10 : 0 : 1");
    set_at(64, "DR_GPS_stop_set_button");
    EXPECT_EQ(c.text("DR_GPS_event_stop_tb"), "164");
    ASSERT_TRUE(gps_page_click(c, ui, "DR_GPS_go_button", true));
    EXPECT_TRUE(messages().empty());

    const Visualisation& v = myViz[0];
    EXPECT_EQ(v.data_start_event, 15);
    EXPECT_EQ(v.data_stop_event, 64);
    ASSERT_TRUE(v.built);
    // The start and 50 steps of 0.045 m due east along the sphere of the reckoning.
    ASSERT_EQ(v.dr_built.point_count, 51);
    EXPECT_NEAR(v.dr_built.track[0], kLon, 1e-9);
    EXPECT_NEAR(v.dr_built.track[1], kLat, 1e-9);
    const double delta = 50 * 0.045 / 6378100.0, lat = kLat * std::numbers::pi / 180;
    const double lat2 = std::asin(std::sin(lat) * std::cos(delta));
    const double lon2 = kLon + std::atan2(std::sin(delta) * std::cos(lat), std::cos(delta) - std::sin(lat) * std::sin(lat2)) *
                                   180 / std::numbers::pi;
    EXPECT_NEAR(v.dr_built.track[3 * 50], lon2, 1e-9);
    EXPECT_NEAR(v.dr_built.track[3 * 50 + 1], lat2 * 180 / std::numbers::pi, 1e-9);
    // The view window over the two points.
    EXPECT_EQ(c.value("Left_extreme"), 15);
    EXPECT_EQ(c.value("Right_extreme"), 64);
}

// Without a fix at the start point the track starts where the instance would.
// Refusals name what is missing and leave the instance alone.
TEST_F(DrPage, GoRefusesWhatItCannotReckon) {
    struct Case {
        const char* what;
        const char* start;  // typed into the start and stop boxes ("" left empty)
        const char* stop;
        bool instance;
        const char* message_part;
    };
    const Case cases[] = {
        {"nothing set", "", "", true, "Please set the start point and the stop point"},
        {"start not a number", "one", "150", true, "Please set the start point and the stop point"},
        {"before the split", "90", "150", true, "must both lie in the loaded split (data points 100 to 199)"},
        {"after the split", "150", "200", true, "must both lie in the loaded split"},
        {"one point", "150", "150", true, "are the same data point"},
        {"no instance", "110", "150", false, "Please add a \"Dead reckoning\" visualisation"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ui.shown.clear();
        myVizCreated = 0;
        myViz[0] = Visualisation{};
        if (k.instance) add_instance();
        c.set_text("DR_GPS_event_start_tb", k.start);
        c.set_text("DR_GPS_event_stop_tb", k.stop);
        ASSERT_TRUE(gps_page_click(c, ui, "DR_GPS_go_button", true));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].find(k.message_part), std::string::npos) << messages()[0];
        EXPECT_FALSE(myViz[0].built);
    }
    // Stop before start: the points are taken in order.
    ui.shown.clear();
    add_instance();
    c.set_text("DR_GPS_event_start_tb", "160");
    c.set_text("DR_GPS_event_stop_tb", "120");
    ASSERT_TRUE(gps_page_click(c, ui, "DR_GPS_go_button", true));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(myViz[0].data_start_event, 20);
    EXPECT_EQ(myViz[0].data_stop_event, 60);
    EXPECT_TRUE(myViz[0].built);
}

}  // namespace
}  // namespace zark
