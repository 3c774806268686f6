// reset_base_variables: defaults per feature group, records and controls,
// start-up side effects through the seams, and repeated resets.
#include <gtest/gtest.h>

#include <fstream>

#include "app/reset.h"
#include "app/state.h"
#include "audio/state.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "expressions/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "links/state.h"
#include "loop/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "view3d/arcball.h"
#include "core/controls_record.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

class ResetTest : public ::testing::Test {
protected:
    ResetTest() : folder_("zark_reset") {
        settings_.folder = folder_.path();
        windows_max_horiz_res = 1900;
        windows_max_vert_res = 990;
    }
    ~ResetTest() override { release_view3d_placeholder(); }
    void reset() { reset_base_variables(ports_); }

    test::TempFolder folder_;
    test::ScriptedUi ui_;
    ControlStore controls_{control_table(), polled_controls()};
    test::FakeSerialPorts serial_;
    test::FakeSettingsLocation settings_;
    test::FakeMainWindow window_;
    test::FakeView3dFactory view3d_;
    ResetPorts ports_{ui_, controls_, serial_, settings_, window_, view3d_};
};

TEST_F(ResetTest, MutatedGlobalsOfEveryFeatureGroupReturnToTheirDefaults) {
    reset();
    // Mutate one or more globals of each group of the defaults.
    number_of_channels = 3;             // derived channels
    differential_channels_how_many_val = 5;
    disp_accel_val = 0;                  // 2D display flags
    disp_light_val = 0;
    bookmark_categ_2d_cb_n_val = 0;      // bookmarks
    number_of_bookmarks = 9;
    expression_build_adjust_values_type = 4;  // expressions
    opengl_gps_rotate_control_scale_val = 1;   // GPS
    tort_3d_amplitude_actual_val = 3.0;
    compass_1_neg_val = 1;               // orientation
    compass_5_neg_val = -1;
    magxoff = 123;
    GLpersp_FOV = 10.0;                  // 3D view
    which_3d_menu_menu_x = 0;
    _3d_2d_trace_width = 0;              // 2D in 3D
    image_width = 640;                   // raster 2D
    byte_length = 9;                     // import
    tdo_time_adjust_mode = 0;
    clear_me_whole_file_proximity_button_lt = 0;  // Marked Events
    debug_console_available = 0;         // shell
    which_3d_gps_hold_ready = true;      // hover flag
    export_dr_total_track_go = true;     // deferred action
    myVizCreated = 7;
    which_3d_engaged = 3;
    split_loaded_arrays_created = true;
    debug_textbox_counter = 99;
    const std::int64_t split_length = events_per_file = 4321;  // not named by the reset

    reset();

    EXPECT_EQ(number_of_channels, 179);
    EXPECT_EQ(differential_channels_how_many_val, 63);
    EXPECT_EQ(disp_accel_val, 1);
    EXPECT_EQ(disp_light_val, 1);
    EXPECT_EQ(bookmark_categ_2d_cb_n_val, 1);
    EXPECT_EQ(number_of_bookmarks, 25'000'000);
    EXPECT_EQ(expression_build_adjust_values_type, -1);
    EXPECT_EQ(opengl_gps_rotate_control_scale_val, 1000);
    EXPECT_DOUBLE_EQ(tort_3d_amplitude_actual_val, 0.01);
    EXPECT_EQ(compass_1_neg_val, -1);
    EXPECT_EQ(compass_5_neg_val, 1);
    EXPECT_EQ(magxoff, 0);
    EXPECT_DOUBLE_EQ(GLpersp_FOV, 80.0);
    EXPECT_DOUBLE_EQ(which_3d_menu_menu_x, -2.5);
    EXPECT_DOUBLE_EQ(_3d_2d_trace_width, 1.202);
    EXPECT_EQ(image_width, 1600);
    EXPECT_EQ(byte_length, 5);
    EXPECT_EQ(tdo_time_adjust_mode, 3);
    EXPECT_EQ(clear_me_whole_file_proximity_button_lt, 1);
    EXPECT_EQ(debug_console_available, 1);
    EXPECT_FALSE(which_3d_gps_hold_ready);
    EXPECT_FALSE(export_dr_total_track_go);
    EXPECT_EQ(myVizCreated, 0);
    EXPECT_EQ(which_3d_engaged, 0);
    EXPECT_FALSE(split_loaded_arrays_created);
    EXPECT_EQ(debug_textbox_counter, 0);
    EXPECT_EQ(events_per_file, split_length);
}

TEST_F(ResetTest, ControlDerivedDefaults) {
    controls_.set_value("vedba_sm_3", 77);
    controls_.set_value("vedba_slider", 120);
    controls_.set_value("fly_accy_offset_slider", 3);
    struct Case { const char* box; int thickness; };
    for (const Case c : {Case{"3", 3}, Case{"abc", 1}, Case{"0", 1}, Case{"-2", 1}}) {
        controls_.set_text("line_thickness_tb", c.box);
        reset();
        EXPECT_EQ(thickness_value, c.thickness) << c.box;
    }
    EXPECT_EQ(vedba_sm_3_val, 77);
    EXPECT_EQ(vedba_slider_val, 120);
    EXPECT_EQ(controls_.value("fly_accy_offset_slider"), 25);
    // The acceleration median filter follows its box, whatever an earlier
    // window left in the switch: an unticked box loads without the filter.
    for (const bool ticked : {false, true}) {
        apply_accel_median_filter_val = !ticked;
        controls_.set_checked("apply_accel_median_filter", ticked);
        reset();
        EXPECT_EQ(apply_accel_median_filter_val, ticked);
    }
    // So does the interpolation of undersampled data: an unticked box is not
    // overruled by the start value at the next "Load new file".
    for (const bool ticked : {false, true}) {
        interpolate_incoming_data = ticked ? 0 : 1;
        controls_.set_checked("interpolate_cb", ticked);
        reset();
        EXPECT_EQ(interpolate_incoming_data, ticked ? 1 : 0);
    }
}

TEST_F(ResetTest, ResolutionFieldsComeFromTheDisplayUnlessATemplateExists) {
    reset();
    EXPECT_EQ(controls_.text("width_textbox"), "1900");
    EXPECT_EQ(controls_.text("height_textbox"), "910");
    EXPECT_EQ(controls_.text("main_form_max_width_tb"), "1900");
    EXPECT_EQ(controls_.text("main_form_max_height_tb"), "990");
    EXPECT_EQ(controls_.text("res_height1_label"), "Height (max 990)");
    EXPECT_EQ(controls_.text("res_width2_label"), "Width (max 1900)");
    EXPECT_FALSE(controls_.checked("debug_console"));

    std::ofstream(folder_.path() / "ZARK" / "resolution.ini") << "1200\n700\n1300\n800\n1\n";
    reset();
    EXPECT_EQ(controls_.text("width_textbox"), "1200");
    EXPECT_EQ(controls_.text("height_textbox"), "700");
    EXPECT_EQ(controls_.text("main_form_max_height_tb"), "800");
    EXPECT_TRUE(controls_.checked("debug_console"));
    EXPECT_TRUE(check_for_resolution_file_found);
}

TEST_F(ResetTest, StartUpActionsRunThroughTheSeams) {
    serial_.ports = {"/dev/ttyUSB0", "/dev/ttyS0"};
    window_.w = 1600;
    window_.h = 900;
    perspective_far = 99;  // the placeholder takes the distances after their defaults are set
    reset();
    EXPECT_EQ(available_serial_ports, serial_.ports);
    EXPECT_FALSE(window_.control_box);
    EXPECT_EQ(ini_newDir, folder_.path() / "ZARK");
    EXPECT_TRUE(std::filesystem::is_directory(ini_newDir));
    EXPECT_EQ(form_size_width, 1600);
    EXPECT_EQ(form_size_height, 900);
    ASSERT_EQ(ui_.of_kind("on_top").size(), 1u);
    EXPECT_EQ(view3d_.last_spec.width, 1);
    EXPECT_EQ(view3d_.last_spec.height, 1);
    EXPECT_EQ(view3d_.last_spec.near_distance, 1);
    EXPECT_EQ(view3d_.last_spec.far_distance, 13);
    for (const char* rect : kIndicatorRectangles) EXPECT_FALSE(controls_.at(rect).visible) << rect;
    EXPECT_EQ(controls_.at("marked_events_groupbox").x, 266);
    EXPECT_EQ(controls_.at("view_command_string_tb").y, 87);
    EXPECT_TRUE(controls_.at("primary_panel").visible);
    EXPECT_EQ(command_string_actual, "Command string");
    EXPECT_EQ(command_string_actual_special, "Special chars");

    serial_.ports.clear();  // no ports: the reset still completes
    reset();
    EXPECT_TRUE(available_serial_ports.empty());
}

TEST_F(ResetTest, RepeatedResetsKeepOnePlaceholderAndListsAtTheirLengths) {
    reset();
    reset();
    reset();
    EXPECT_EQ(view3d_.created, 3);
    EXPECT_EQ(view3d_.alive, 1);  // each earlier placeholder was released
    EXPECT_EQ(controls.bookmark_actions_items.size(), 5u);
    EXPECT_EQ(controls.bookmark_file_actions_items.size(), 4u);
    EXPECT_EQ(controls.bookmark_category_list.size(), 14u);
    EXPECT_EQ(controls.bookmark_category_list.back(), "Category N");
}

TEST_F(ResetTest, RecordsTakeTheirStartValues) {
    what_to_save_selection.flag.fill(false);
    what_to_save_selection.flag[61] = true;
    buttons.io_panel_open = true;
    horiz_white_line_controls.line2_on = true;
    horiz_white_line_controls.mode = 0;
    at_g_horiz_lines.asking_count = true;
    time_Correction_Points.point_count = 4;
    reset();
    for (int k = 0; k <= 60; ++k) EXPECT_TRUE(what_to_save_selection.flag[static_cast<std::size_t>(k)]) << k;
    // Flag 61 is the hover flag of "Select all", a control of the view's
    // table: like every hover flag it is down after the reset.
    EXPECT_FALSE(what_to_save_selection.flag[61]);
    EXPECT_FALSE(buttons.io_panel_open);
    EXPECT_FALSE(horiz_white_line_controls.line2_on);
    EXPECT_EQ(horiz_white_line_controls.mode, 2);
    EXPECT_FALSE(at_g_horiz_lines.asking_count);
    EXPECT_EQ(time_Correction_Points.point_count, 0);
}

TEST_F(ResetTest, InputStateStartsWithNothingHoveredAndNoDragInProgress) {
    reset();
    // A drag and a menu left half-way, a row of the settings column and a
    // background button hovered, a rotated arcball.
    which_3d_kmeans_quads_XY_ready = true;
    which_3d_bkgd2_ready = true;
    which_3d_sphere_ready_hold = true;
    new_selector_menu_found_val = 4;
    which_3d_main_menu_hover_type = 7;
    ab_quat[0] = -1;
    mag_corr_quat[5] = -1;
    ab_start = vec{1, 0, 0};
    audio_variables.trigger_hovered = audio_variables.panel_hovered = audio_variables.button2_hovered = true;
    turning_point_badge_plot.assign(8, 0.1f);
    show_turning_points_at_dp.assign(3, 42);
    bookmark_2d_indicator_x = 1234;
    opengl_gps_rotate_x_val = 900;

    reset();
    EXPECT_TRUE(turning_point_badge_plot.empty());
    EXPECT_TRUE(show_turning_points_at_dp.empty());
    EXPECT_EQ(bookmark_2d_indicator_x, 0);
    EXPECT_EQ(opengl_gps_rotate_x_val, 0);
    // Hover flags whose start value is raised elsewhere are cleared too: no
    // control is under a pointer that has not moved.
    EXPECT_FALSE(which_3d_kmeans_quads_XY_ready);
    EXPECT_FALSE(which_3d_kmeans_quads_XZ_ready);
    EXPECT_FALSE(which_3d_bkgd2_ready);
    EXPECT_FALSE(which_3d_sphere_ready_hold);
    EXPECT_EQ(new_selector_menu_found_val, 999);
    EXPECT_EQ(which_3d_main_menu_hover_type, -1);
    EXPECT_EQ(ab_quat, kIdentity16);
    EXPECT_EQ(mag_corr_quat, kIdentity16);
    EXPECT_FLOAT_EQ(ab_start.z, 1.0f);
    EXPECT_FALSE(audio_variables.trigger_hovered || audio_variables.panel_hovered || audio_variables.button2_hovered)
        << "no audio mark or panel button is under the pointer either";
}

}  // namespace
}  // namespace zark
