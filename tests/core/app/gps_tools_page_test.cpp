// The GPS tools' buttons and controls driven as the window drives them,
// headless: the boxes they read, their fallbacks and what they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gps_tools_page.h"
#include "core/control_store.h"
#include "core/state.h"
#include "gps/state.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// TearDown puts the globals these tests write back to fixed values and releases graph_data, so
// each test starts from the same state.
class GpsToolsPage : public ::testing::Test {
protected:
    void TearDown() override {
        opengl_gps_elevation_ground_offset_tb_val = 0;
        opengl_gps_lighting_const_tb_val = 0.5;
        tort_3d_amplitude_actual_val = 0.01;
        tort_view_2d_int_val = 1;
        gps_graph_clicked = false;
        graph_data.release();
        target_events = 0;
    }
    ControlStore c{control_table(), polled_controls()};
    test::ScriptedUi ui;
};

// Each name listed by gps_tools_buttons must be a control in the store with a caption. A name the
// tools page does not handle makes gps_tools_click return false.
TEST_F(GpsToolsPage, EveryButtonIsOnItsPageAndRuns) {
    for (std::string_view b : gps_tools_buttons()) {
        ASSERT_TRUE(c.has(b)) << b;
        EXPECT_FALSE(find_control(b)->caption.empty()) << b;
    }
    EXPECT_FALSE(gps_tools_click(c, ui, "load_gps_raw_file"));
}

TEST_F(GpsToolsPage, BoxesAreReadWithTheirFallbacks) {
    struct Case {
        const char* button;
        const char* box;
        const char* typed;
        const char* shown;
    };
    // A box holding something that is not a number is rewritten with its fallback. For example,
    // "twelve" in the ground-offset box shows "0", and "bright" in the lighting box shows "0.5".
    const Case cases[] = {
        {"opengl_gps_elevation_ground_offset_button", "opengl_gps_elevation_ground_offset_tb", "12", "12"},
        {"opengl_gps_elevation_ground_offset_button", "opengl_gps_elevation_ground_offset_tb", "twelve", "0"},
        {"opengl_gps_lighting_const_set_button", "opengl_gps_lighting_const_tb", "0.8", "0.8"},
        {"opengl_gps_lighting_const_set_button", "opengl_gps_lighting_const_tb", "bright", "0.5"},
    };
    for (const Case& k : cases) {
        c.set_text(k.box, k.typed);
        ASSERT_TRUE(gps_tools_click(c, ui, k.button)) << k.button;
        EXPECT_EQ(c.text(k.box), k.shown) << k.typed;
    }
    // Once the boxes are checked, the parsed values must reach the globals that the drawing reads.
    c.set_text("opengl_gps_elevation_ground_offset_tb", "7");
    gps_tools_click(c, ui, "opengl_gps_elevation_ground_offset_button");
    EXPECT_EQ(opengl_gps_elevation_ground_offset_tb_val, 7);
    c.set_text("opengl_gps_lighting_const_tb", "0.25");
    gps_tools_click(c, ui, "opengl_gps_lighting_const_set_button");
    EXPECT_EQ(opengl_gps_lighting_const_tb_val, 0.25);
}

// Both the search and the filter need environment values. With the fixes cleared, each of them
// adds one message, and the search result box stays empty.
TEST_F(GpsToolsPage, SearchWithoutEnvironmentValuesSaysSo) {
    clear_gps_fixes();
    ASSERT_TRUE(gps_tools_click(c, ui, "gps_environ_selecting_specific_behaviour_button"));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(c.text("gps_environ_selecting_specific_behaviour_tb"), "");
    ASSERT_TRUE(gps_tools_click(c, ui, "gps_filter_limits_button"));
    EXPECT_EQ(ui.of_kind("message").size(), 2u);
}

TEST_F(GpsToolsPage, TortuosityControlsSetTheirValues) {
    // The slider position k picks the amplitude 10^(k-2): position 0 gives 0.01 and position 4
    // gives 100.
    const double amplitudes[] = {0.01, 0.1, 1, 10, 100};
    for (int k = 0; k <= 4; ++k) {
        c.set_value("tort_3d_amplitude", k);
        ASSERT_TRUE(gps_tools_changed(c, "tort_3d_amplitude"));
        EXPECT_EQ(tort_3d_amplitude_actual_val, amplitudes[k]) << k;
    }
    c.set_checked("tort_view_2d", true);
    gps_tools_changed(c, "tort_view_2d");
    // The value is the inverse of the box: ticked gives 0 and unticked gives 1.
    EXPECT_EQ(tort_view_2d_int_val, 0);
    c.set_checked("tort_view_2d", false);
    gps_tools_changed(c, "tort_view_2d");
    EXPECT_EQ(tort_view_2d_int_val, 1);
    ASSERT_TRUE(gps_tools_click(c, ui, "graph_gps_button"));
    EXPECT_TRUE(gps_graph_clicked);
    // gps_tools_changed returns false for a control the page does not handle.
    EXPECT_FALSE(gps_tools_changed(c, "tort_data_scale"));
}

TEST_F(GpsToolsPage, DebugXyzWritesEachPointsAcceleration) {
    ASSERT_TRUE(graph_data.allocate(3));
    target_events = 3;
    for (int i = 0; i < 3; ++i) {
        // Channels 116 to 118 hold 4096 counts for each unit of acceleration. So 4096·i becomes i,
        // 2048 becomes 0.5 and -1024 becomes -0.25.
        graph_data.set(116, i, 4096 * i);
        graph_data.set(117, i, 2048);
        graph_data.set(118, i, -1024);
    }
    std::vector<std::string> lines;
    // The last argument receives each output line, one for each data point up to target_events.
    ASSERT_TRUE(gps_tools_click(c, ui, "tortuosity_output_xyz", [&](std::string_view l) { lines.emplace_back(l); }));
    EXPECT_EQ(lines, (std::vector<std::string>{"AccX: 0 AccY: 0.5 AccZ: -0.25", "AccX: 1 AccY: 0.5 AccZ: -0.25",
                                               "AccX: 2 AccY: 0.5 AccZ: -0.25"}));
}

}  // namespace
}  // namespace zark
