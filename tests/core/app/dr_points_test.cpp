// "Set" of "Set start point" and "Set stop point" on the DR page: the data
// point at the left white line with its time, and for the start its GPS fix.
#include <gtest/gtest.h>

#include "../import/time_base_fixture.h"
#include "app/gps_page.h"
#include "support/scripted_ui.h"

namespace zark::test {
namespace {

class DrPointsTest : public TimeBaseTest {};

TEST_F(DrPointsTest, StartAndStopTakeTheLeftWhiteLinePoint) {
    fill_regular_table({2024, 5, 6, 10, 4, 58}, 6, 2);  // 12 points, 10:04:58 .. 10:05:03
    load_whole_table_as_split();
    ControlStore& c = main_controls();
    values_slider_value = 3;
    Left_extreme_value = 2;  // point 5: 10:05:00
    graph_data.set(ch::gps_fix_number, 5, 17);
    graph_data.set(ch::gps_longitude, 5, -12345678);
    graph_data.set(ch::gps_latitude, 5, 515000000);
    graph_data.set(ch::gps_altitude, 5, 4096 * 12 + 2048);
    ScriptedUi ui;
    ASSERT_TRUE(gps_page_click(c, ui, "DR_GPS_start_set_button", true));
    EXPECT_EQ(c.text("DR_GPS_coord_start_tb"), "17");
    EXPECT_EQ(c.text("DR_GPS_long_start_tb"), "-1.2345678");
    EXPECT_EQ(c.text("DR_GPS_lat_start_tb"), "51.5000000");
    EXPECT_EQ(c.text("DR_GPS_alt_start_tb"), "12.50");
    EXPECT_EQ(c.text("DR_GPS_event_start_tb"), "5");
    EXPECT_EQ(c.text("DR_GPS_time_start_tb"), "10 : 5 : 0");

    values_slider_value = 9;  // point 11: 10:05:03
    ASSERT_TRUE(gps_page_click(c, ui, "DR_GPS_stop_set_button", true));
    EXPECT_EQ(c.text("DR_GPS_event_stop_tb"), "11");
    EXPECT_EQ(c.text("DR_GPS_time_stop_tb"), "10 : 5 : 3");
    EXPECT_EQ(c.text("DR_GPS_event_start_tb"), "5") << "the start point stays";
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(DrPointsTest, WithoutARecordingTheUserIsTold) {
    ControlStore& c = main_controls();
    ScriptedUi ui;
    ASSERT_TRUE(gps_page_click(c, ui, "DR_GPS_start_set_button", false));
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(c.text("DR_GPS_event_start_tb"), "");
}

}  // namespace
}  // namespace zark::test
