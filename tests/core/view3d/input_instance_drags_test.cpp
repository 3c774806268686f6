// The pointer's work on single instances and on the older views, through the
// headless input harness: the older views' rotation, the rose plot's
// interrogation animation, the wind vector and its control, the colour-map
// designer's stops, the parallel-coordinates selection, the three view boxes,
// the turning-point markers and badge, the dialogs, the older GPS view and
// the rotation-correction instances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "core/per_load_arrays.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gps/state.h"
#include "settings/state.h"
#include "support/input_harness.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "view3d/arcball.h"
#include "view3d/input_instance_drags.h"
#include "view3d/input_pending.h"
#include "view3d/state.h"
#include "vis/state.h"
#include "view3d/per_load_arrays.h"

namespace zark {
namespace {

using test::InputHarness;

// Puts back every global these drags read or write.
void reset_instance_drag_state() {
    // Runs from the fixture's constructor and again from its destructor, so whatever one test
    // leaves in these globals is cleared before the next one starts.
    which_3d_continuous_update = 0;
    which_3d_dr_wind_vector_selected = 0;
    which_3d_enable_colourmap_designer = 0;
    which_3d_colourmap_controls_hold = false;
    which_3d_colourmap_controls_val_selected = 0;
    which_3d_menu_menu = 0;
    which_3d_persp_box_move_button = 0;
    which_3d_kmeans_cluster_ready = false;
    which_3d_view_1d2d_hist_limits = which_3d_view_1d2d_hist_limits_box = 0;
    which_3d_view_2d3d_limits = which_3d_view_2d3d_limits_box = 0;
    which_3d_view_dr_threshold_coeff = which_3d_view_dr_threshold_coeff_box = 0;
    which_3d_dr_define_long_lat_alt = which_3d_dr_define_long_lat_alt_box = 0;
    which_3d_dr_define_min_alt = which_3d_dr_define_min_alt_box = 0;
    which_3d_limits_dialog_x = which_3d_limits_dialog_y = 0;
    which_3d_main_menu_x = which_3d_main_menu_y = 0;
    gps_view_3d_val = false;
    opengl_gps_rotate_x_val = opengl_gps_rotate_z_val = 0;
    // Empties the GPS text boxes, whose strings are checked after the older GPS view turns.
    con_gps_boxes = ConGpsBoxes{};
    show_turning_points_x.clear();
    show_turning_points_y.clear();
    show_turning_points_z.clear();
    show_turning_points_at_dp.clear();
    turning_point_badge_plot.clear();
    mouse_x_location_store = mouse_y_location_store = 0;
    // set_value_and_snapshot zeroes each track bar and its snapshot, so main_controls().changed()
    // later reports only bars a test itself moved, as the colour-map cases rely on.
    for (std::string_view bar : {"opengl_rotate_x", "opengl_rotate_y", "opengl_rotate_z", "opengl_rotate2_x",
                                 "opengl_rotate2_y", "opengl_rotate2_z", "opengl_colourmap_horiz_track1",
                                 "opengl_colourmap_horiz_track2", "opengl_colourmap_horiz_track3",
                                 "opengl_colourmap_horiz_track4", "opengl_colourmap_horiz_track5",
                                 "opengl_gps_rotate_x", "opengl_gps_rotate_z"})
        main_controls().set_value_and_snapshot(bar, 0);
}

// Each test gets a fresh default-sized harness, with the drag globals reset on both sides of it;
// the destructor also releases graph_data and the per-load arena, which the TurningPoints and
// ColourMapDesigner fixtures allocate.
class InstanceDrags : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the reset comes after the harness is
    // built.
    InstanceDrags() { reset_instance_drag_state(); }
    ~InstanceDrags() override {
        reset_instance_drag_state();
        graph_data.release();
        per_load_arena().release();
    }
    InputHarness h;  // 900 × 600: 200 pixels per view unit, centre (450, 300)
};

// Reads the current value of the named track bar from the main control store.
int bar(std::string_view name) { return main_controls().value(name); }

// ---- step 2: the older views ----

TEST_F(InstanceDrags, OlderViewsTurnByThePointersMovementOnlyWhileAButtonIsHeld) {
    // With the newer system off, pointer movement goes to the older views' rotation bars.
    opengl_new_system_enable = false;
    h.move(100, 100);
    h.move(160, 40);  // no button: the pointer is only noted
    EXPECT_EQ(bar("opengl_rotate_x"), 0);
    EXPECT_EQ(bar("opengl_rotate_z"), 0);
    h.press(kLeftButton, 160, 40);
    h.move(190, 20);  // 30 right, 20 up
    // The bars take the pixel movement from the press point: 20 − 40 = −20 into x, 190 − 160 = 30
    // into z, and the same into the second set of bars.
    EXPECT_EQ(bar("opengl_rotate_x"), -20) << "x follows the vertical movement";
    EXPECT_EQ(bar("opengl_rotate_z"), 30) << "z follows the horizontal movement";
    EXPECT_EQ(bar("opengl_rotate2_x"), -20);
    EXPECT_EQ(bar("opengl_rotate2_z"), 30);
    EXPECT_EQ(bar("opengl_rotate_y"), 0);
    // Each turn asks the harness for one frame; a move that changes nothing asks for none.
    EXPECT_EQ(h.frames, 1);
    h.move(190, 20);  // no movement: nothing to turn
    EXPECT_EQ(h.frames, 1);
    // A turn past the end of the bar comes in at the other end.
    main_controls().set_value("opengl_rotate_z", 1790);
    h.move(210, 20);
    // 1,790 plus the 20-pixel move to 210 gives 1,810, which is past the end; it comes back by one
    // full span of 3,600 to −1,790.
    EXPECT_EQ(bar("opengl_rotate_z"), -1790);
    h.release(kLeftButton, 210, 20);
    h.move(400, 400);
    EXPECT_EQ(bar("opengl_rotate_z"), -1790) << "released: the pointer no longer turns the views";
}

// ---- step 4: rose interrogation ----

TEST_F(InstanceDrags, RoseInterrogationOpensBySevensToAHundredThenStops) {
    // which_3d_continuous_update names the animated instance as its index plus 1, so 0 means no
    // animation.
    const int rose = h.add_instance(7, 1, 0, 0.5f, false);
    myViz[rose].rose_interrogate = true;
    which_3d_continuous_update = rose + 1;
    // Fourteen moves at 7 each bring the value to 98, short of 100, so the animation stays named.
    for (int i = 1; i <= 14; ++i) h.move(10 + i, 10);
    EXPECT_EQ(myViz[rose].rose_interrogate_value, 98);
    EXPECT_EQ(which_3d_continuous_update, rose + 1) << "still opening";
    // The fifteenth step would reach 105; it is held at 100 and the animation is cleared.
    h.move(40, 10);
    EXPECT_EQ(myViz[rose].rose_interrogate_value, 100) << "the last step stops at 100, not 105";
    EXPECT_EQ(which_3d_continuous_update, 0);
    h.move(50, 10);
    EXPECT_EQ(myViz[rose].rose_interrogate_value, 100);
    // Fourteen opening steps plus the final one give 15 frames; the move after the end adds none.
    EXPECT_EQ(h.frames, 15) << "one frame per step, none after the end";

    myViz[rose].rose_interrogate = false;
    which_3d_continuous_update = rose + 1;
    // With interrogation off, fifteen moves take the value from 100 back to 0, and the animation
    // clears itself.
    for (int i = 0; i < 15; ++i) h.move(60 + i, 10);
    EXPECT_EQ(myViz[rose].rose_interrogate_value, 0);
    EXPECT_EQ(which_3d_continuous_update, 0);
}

TEST_F(InstanceDrags, RoseInterrogationNamingNoLiveRosePlotStopsAtOnce) {
    const int dot = h.add_instance(2, 0, 0, 0.5f, false);
    struct Case {
        int named;
        const char* what;
    };
    // Only one instance exists, so 5 lies past the live ones, dot + 1 names the type-2 instance,
    // and −3 is out of range; each clears the animation on the first move without touching the
    // instance.
    for (const Case& c : {Case{5, "past the live instances"}, Case{dot + 1, "not a rose plot"}, Case{-3, "negative"}}) {
        which_3d_continuous_update = c.named;
        h.move(20, 20);
        EXPECT_EQ(which_3d_continuous_update, 0) << c.what;
        EXPECT_EQ(myViz[static_cast<std::size_t>(dot)].rose_interrogate_value, 0) << c.what;
    }
}

// ---- steps 5 and 7: the wind vector ----

TEST_F(InstanceDrags, WindVectorTakesTheBearingAndRangeFromItsControl) {
    const int dr = h.add_instance(11, 0, 0);  // centre (450, 300)
    // 0.5 view units at 200 pixels per unit puts the control 100 pixels right of the centre.
    myViz[dr].dr_wind_offset_x = 0.5;         // the control at (550, 300)
    which_3d_dr_wind_vector_selected = 1;
    struct Case {
        double dx, dy_up, bearing;
    };
    // Bearings run clockwise from straight up, as on a compass: 100 right and 100 up is 45, 100
    // left and 100 down is 225.
    for (const Case& c : {Case{0, 100, 0}, Case{100, 100, 45}, Case{100, 0, 90}, Case{100, -100, 135},
                          Case{0, -100, 180}, Case{-100, -100, 225}, Case{-100, 0, 270}, Case{-100, 100, 315}}) {
        h.builds.clear();
        h.move(550 + c.dx, 300 - c.dy_up, kCtrlKey);
        EXPECT_NEAR(myViz[dr].dr_wind_direction, c.bearing, 1e-9) << c.dx << ", " << c.dy_up;
        const double range = std::hypot(c.dx, c.dy_up);
        // For (100, 100) the range is 141.42 pixels, so the speed is 141.42 × 3 / 600 / 1000 ≈
        // 0.000707.
        EXPECT_NEAR(myViz[dr].dr_wind_speed, range * 3 / 600 / 1000, 1e-15) << "range × 3 / h / 1000";
        // builds records the indices of instances whose tracks were rebuilt during the move.
        EXPECT_EQ(h.builds, std::vector<int>{dr}) << "the track is rebuilt once per movement";
    }
    // Without Ctrl, without the selection, or over another type: nothing.
    h.builds.clear();
    // Moved without Ctrl, then without the selection, then over a type-2 instance: none of the
    // three may change the direction left at 315 by the last case.
    h.move(550, 100);
    which_3d_dr_wind_vector_selected = 0;
    h.move(550, 100, kCtrlKey);
    which_3d_dr_wind_vector_selected = 1;
    myViz[dr].vis_type = 2;
    h.move(550, 100, kCtrlKey);
    EXPECT_NEAR(myViz[dr].dr_wind_direction, 315, 1e-9);
    EXPECT_TRUE(h.builds.empty());
}

TEST_F(InstanceDrags, WindControlFollowsThePointerWithShiftAndNoButton) {
    // A 1,200 × 500 window checks that the conversion from pixels to view units follows the
    // window's proportions.
    InputHarness wide(1200, 500);  // not the usual proportions: the control must still sit under the pointer
    const int dr = wide.add_instance(11, -0.5, 0.25);
    which_3d_dr_wind_vector_selected = 1;
    wide.move_view(1.0, -0.5, kShiftKey);
    // The offset is the pointer minus the instance's place: 1.0 − (−0.5) = 1.5 and −0.5 − 0.25 =
    // −0.75.
    EXPECT_NEAR(myViz[dr].dr_wind_offset_x, 1.5, 1e-9);
    EXPECT_NEAR(myViz[dr].dr_wind_offset_y, -0.75, 1e-9);
    EXPECT_EQ(wide.frames, 1);
    const PixelPoint at = wide.pixel_of_view(1.0, -0.5);
    // With a button held, Shift no longer moves the control.
    wide.press(kLeftButton, at.x, at.y, kShiftKey);
    wide.move_view(0, 0, kShiftKey);
    EXPECT_NEAR(myViz[dr].dr_wind_offset_x, 1.5, 1e-9) << "a button held: the control stays";
    wide.release(kLeftButton, at.x, at.y, kShiftKey);
    which_3d_dr_wind_vector_selected = 0;
    wide.move_view(0, 0, kShiftKey);
    EXPECT_NEAR(myViz[dr].dr_wind_offset_y, -0.75, 1e-9) << "not selected: the control stays";
}

// ---- step 10: the colour-map designer ----

class ColourMapDesigner : public InstanceDrags {
protected:
    // Sets up the colour-map designer's control places in the per-load arena; the test expects
    // allocate to return nullptr here.
    ColourMapDesigner() {
        SizeSymbols s;
        s.E = s.V = s.T = s.B = s.F = s.D = s.G = 4;
        s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
        EXPECT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
        places = per_load_arena().get<float>(view3d_arrays::which_3d_colourmap_buttons_locations);
        // Seven stops with six floats each, an x and a height for each of three controls at
        // heights 0.6, 0.55 and 0.5; the stops are spread evenly over −2 … 2, so stop 2 sits at
        // −4/3.
        for (int k = 0; k <= 6; ++k) {
            const float x = static_cast<float>(k) / 6.0f * 4.0f - 2.0f;
            const float row[6] = {x, 0.6f, x, 0.55f, x, 0.5f};
            std::copy(row, row + 6, places.begin() + 6 * k);
        }
        which_3d_enable_colourmap_designer = 1;
        which_3d_colourmap_controls_hold = true;
    }
    // Stops are numbered from 1, and a stop's x is the first float of its six.
    float stop_x(int stop) const { return places[static_cast<std::size_t>(6 * (stop - 1))]; }
    std::span<float> places;
};

TEST_F(ColourMapDesigner, AGrabbedStopMovesWithItsThreeControlsAndThePositionBarsFollow) {
    which_3d_colourmap_controls_val_selected = 5;  // green of stop 2
    h.move_view(-1.0, 0.55);
    // All three of stop 2's controls (offsets 6, 8 and 10) take the pointer's x.
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(places[static_cast<std::size_t>(6 + 2 * c)], -1.0f) << c;
    EXPECT_FLOAT_EQ(places[7], 0.6f) << "the heights stay";
    // Bars 1 to 5 follow stops 2 to 6, with the value cut to a whole number: stop 2 at −1 gives 1
    // × 0.25 × 999 = 249.75, giving 249, and stop 4 at 0 gives 499.5, giving 499.
    EXPECT_EQ(bar("opengl_colourmap_horiz_track1"), 249) << "(x + 2) × 0.25 × 999";
    EXPECT_EQ(bar("opengl_colourmap_horiz_track2"), 333);
    EXPECT_EQ(bar("opengl_colourmap_horiz_track3"), 499);
    EXPECT_EQ(bar("opengl_colourmap_horiz_track4"), 666);
    EXPECT_EQ(bar("opengl_colourmap_horiz_track5"), 832);
    // The loop's change test finds the moved bars and redraws the preview once.
    EXPECT_TRUE(main_controls().changed("opengl_colourmap_horiz_track1"));
    // Kept 0.03 inside its neighbours.
    h.move_view(-2.4, 0.55);
    // −2.4 lies beyond stop 1 at −2, so the stop stops 0.03 inside it, at −1.97.
    EXPECT_FLOAT_EQ(stop_x(2), -1.97f);
    h.move_view(0.5, 0.55);
    // 0.5 lies beyond stop 3 at −2/3, so the stop is held 0.03 short of it.
    EXPECT_FLOAT_EQ(stop_x(2), static_cast<float>(stop_x(3) - 0.03));
}

TEST_F(ColourMapDesigner, EndStopsUnknownControlsAndAReleasedHoldStayPut) {
    struct Case {
        int control;
        bool hold;
        const char* what;
    };
    const std::vector<float> before(places.begin(), places.end());
    // Seven stops give 21 controls, so 22 is past the end; controls 1 and 21 belong to the end
    // stops, which never move, and control 8 is grabbed without the hold.
    for (const Case& c : {Case{1, true, "stop 1"}, Case{21, true, "stop 7"}, Case{22, true, "no such control"},
                          Case{0, true, "none grabbed"}, Case{-4, true, "negative"}, Case{8, false, "not held"}}) {
        which_3d_colourmap_controls_val_selected = c.control;
        which_3d_colourmap_controls_hold = c.hold;
        h.move_view(0.1, 0.5);
        EXPECT_EQ(std::vector<float>(places.begin(), places.end()), before) << c.what;
    }
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(main_controls().changed("opengl_colourmap_horiz_track" + std::to_string(k))) << k;
    // Neighbours closer than 0.06: no room, the stop stays.
    std::vector<float> tight(places.begin(), places.end());
    // Stop 3 sits 0.05 past stop 1, less than the 0.06 two margins of 0.03 need, so stop 2
    // (control 4) has no room to move.
    tight[12] = tight[14] = tight[16] = static_cast<float>(tight[0] + 0.05);
    tight[6] = tight[8] = tight[10] = static_cast<float>(tight[0] + 0.02);
    EXPECT_FALSE(move_colourmap_stop(tight, 4, 0.0));
    // A full set of seven stops needs 42 floats, so 41 is refused.
    EXPECT_FALSE(move_colourmap_stop(std::span<float>(tight).first(41), 4, 0.0)) << "too few places";
}

// ---- step 11: parallel coordinates ----

TEST(ParallelSelection, LimitsSnapAndKeepTheirOrder) {
    // Axis k keeps its upper limit at index 2k and its lower at 2k + 1, so axis 3 uses 6 and 7;
    // index 8, the next axis's upper limit, must stay at its default of 1.
    const Modifiers none = decode_modifiers(0), alt = decode_modifiers(kAltKey);
    struct Case {
        float upper, lower;      // before
        double v;
        std::uint32_t buttons;
        Modifiers m;
        float want_upper, want_lower;
        const char* what;
    };
    // Alt keeps the band's width: 0.5 … 0.1 is 0.4 wide, so v = 0.2 gives 0.2 … −0.2, and v = −0.8
    // would give a lower limit of −1.2, so the band stops at −1 … −0.6.
    for (const Case& c : {
             Case{1, -1, 0.5, kLeftButton, none, 0.5f, -1, "left sets the upper limit"},
             Case{1, -1, 0.99, kLeftButton, none, 1, -1, "above 0.988 snaps to 1"},
             Case{1, -1, 0.988, kLeftButton, none, 0.988f, -1, "0.988 itself does not snap"},
             Case{1, 0.2f, -0.5, kLeftButton, none, -0.5f, -0.5f, "the lower limit is pushed below the upper"},
             Case{1, -1, -0.995, kLeftButton, none, -1, -1, "below −0.988 snaps to −1"},
             Case{0.4f, -1, 0.6, kRightButton, none, 0.6f, 0.6f, "right: the upper limit is raised to the lower"},
             Case{1, -1, -0.99, kRightButton, none, 1, -1, "right snaps too"},
             Case{0.5f, 0.1f, 0.2, kLeftButton, alt, 0.2f, -0.2f, "Alt moves the band, width kept"},
             Case{0.5f, 0.1f, -0.8, kLeftButton, alt, -0.6f, -1, "the band stops at −1 with its width"},
             Case{0.5f, 0.1f, 0.2, kRightButton, alt, 0.5f, 0.1f, "Alt with the right button: nothing"},
         }) {
        Visualisation v;
        v.parallel_selection_limits[6] = c.upper;
        v.parallel_selection_limits[7] = c.lower;
        parallel_axis_drag(v, 3, c.v, c.buttons, c.m);
        EXPECT_NEAR(v.parallel_selection_limits[6], c.want_upper, 1e-6) << c.what;
        EXPECT_NEAR(v.parallel_selection_limits[7], c.want_lower, 1e-6) << c.what;
        EXPECT_FLOAT_EQ(v.parallel_selection_limits[8], 1) << "other axes untouched: " << c.what;
    }
    Visualisation v;
    // Axis 100 lies past the last of the 100 pairs, and −1 before the first; both return false.
    EXPECT_FALSE(parallel_axis_drag(v, 100, 0.5, kLeftButton, none)) << "axis past the last pair";
    EXPECT_FALSE(parallel_axis_drag(v, -1, 0.5, kLeftButton, none));
}

TEST_F(InstanceDrags, ParallelAxisUnderThePointerAndItsSelection) {
    // Scale 0.5 puts axis 3 at x 0.25 and axis 0 at −1.25; the hover half-width is 0.1 × 0.5 =
    // 0.05.
    const int pc = h.add_instance(16, 0, 0, 0.5f);  // six axes at x = (0.5 + k − 3) × 0.5
    Visualisation& v = myViz[pc];
    // In these moves a y of 0.25 stands for the value 0.5, since the value is y over the scale of
    // 0.5, which is also why the axis ends at y 0.5.
    h.move_view(0.25 + 0.04, 0.25);  // axis 3, within 0.1 × scale
    EXPECT_TRUE(v.parallel_axis_hovered);
    EXPECT_EQ(v.parallel_axis_hovered_number, 3);
    EXPECT_FLOAT_EQ(v.parallel_selection_limits[6], 1) << "hovering alone selects nothing";
    h.move_view(0.25 + 0.0501, 0.25);  // just over 0.1 × scale away
    EXPECT_FALSE(v.parallel_axis_hovered);
    h.move_view(-1.25, 0.25);
    EXPECT_TRUE(v.parallel_axis_hovered);
    EXPECT_EQ(v.parallel_axis_hovered_number, 0);
    h.move_view(-1.25, 0.5001);  // beyond the axis's end
    EXPECT_FALSE(v.parallel_axis_hovered);

    // One line of the last build: y 0.8 on axis 3 (the only axis with a range).
    parallel_coords.assign(3 * 10, 0.0f);
    parallel_coords_c.assign(4 * 10, 1.0f);
    parallel_coords[3 * 5 + 1] = 0.8f;  // segment 2's second vertex and segment 3's first lie on axis 3
    parallel_coords[3 * 6 + 1] = 0.8f;
    v.parallel_vertex_count = 10;
    // Axis 3's data range is 0 … 1, so the line's 0.8 lies above an upper limit of 0.5.
    v.parallel_axis_range[6] = 0.0, v.parallel_axis_range[7] = 1.0;

    const PixelPoint on3 = h.pixel_of_view(0.25, 0.25);
    h.move(on3.x, on3.y);
    // A press on a hovered axis sets a selection limit; it does not start turning the instance.
    h.press(kLeftButton, on3.x, on3.y);
    EXPECT_FALSE(v.dragging) << "a press on an axis selects; it does not turn the instance";
    const double yaw = v.view_angle_z, pitch = v.view_angle_x;
    h.move_view(0.25, 0.25);  // v = 0.5
    EXPECT_NEAR(v.parallel_selection_limits[6], 0.5, 1e-6);
    EXPECT_EQ(v.view_angle_z, yaw);
    EXPECT_EQ(v.view_angle_x, pitch);
    // Every vertex of the line, including vertex 0 away from axis 3, is dimmed to 0.1 with alpha
    // 0.05.
    EXPECT_FLOAT_EQ(parallel_coords_c[0], 0.1f) << "the line above the new upper limit is dimmed at once";
    EXPECT_FLOAT_EQ(parallel_coords_c[3], 0.05f) << "at half the opacity";
    // y −0.25 would give −0.5, but with the instance menu under the pointer the limit stays at
    // 0.5.
    which_3d_menu_menu = 1;  // the instance menu under the pointer: no selection
    h.move_view(0.25, -0.25);
    EXPECT_NEAR(v.parallel_selection_limits[6], 0.5, 1e-6);
    EXPECT_TRUE(v.parallel_axis_hovered) << "the axis is still marked";
    which_3d_menu_menu = 0;
    h.release(kLeftButton, on3.x, on3.y);

    // A press sets a limit without snapping or reordering.
    v.parallel_selection_limits[6] = 0.5f;
    v.parallel_selection_limits[7] = -0.5f;
    // y 0.4975 over scale 0.5 gives 0.995, which a drag would have snapped to 1.
    const PixelPoint high = h.pixel_of_view(0.25, 0.4975);  // v = 0.995
    h.move(high.x, high.y);
    h.press(kLeftButton, high.x, high.y);
    h.release(kLeftButton, high.x, high.y);
    EXPECT_NEAR(v.parallel_selection_limits[6], 0.995, 1e-5) << "no snapping to 1 on a press";
    const PixelPoint upper_half = h.pixel_of_view(0.25, 0.4);  // v = 0.8
    h.move(upper_half.x, upper_half.y);
    h.press(kRightButton, upper_half.x, upper_half.y);
    h.release(kRightButton, upper_half.x, upper_half.y);
    EXPECT_NEAR(v.parallel_selection_limits[7], 0.8, 1e-5);
    EXPECT_NEAR(v.parallel_selection_limits[6], 0.995, 1e-5) << "the press does not reorder the pair";

    // An odd count centres an axis on the instance; a count beyond 100 is
    // held at 100 pairs.
    v.parallel_axis_count = 5;
    h.move_view(0.02, 0.1);
    EXPECT_EQ(v.parallel_axis_hovered_number, 2);
    // A count of 1,000 is held at 100 axes; at scale 0.01 the last lies at (0.5 + 99 − 50) × 0.01
    // = 0.495.
    v.parallel_axis_count = 1000;  // 100 axes 0.01 apart: the last at (0.5 + 99 − 50) × 0.01
    v.vis_scale = 0.01f;
    h.move_view(0.495, 0);
    EXPECT_TRUE(v.parallel_axis_hovered);
    EXPECT_EQ(v.parallel_axis_hovered_number, 99);
}

// ---- step 12: the three view boxes ----

class ThreeViews : public InstanceDrags {
protected:
    ThreeViews() {
        // The instance sits at (0, 1); each box is centred at x −0.33, and the three boxes at y
        // 0.67, −0.05 and −0.77.
        index = h.add_instance(2, 0, 1, 0.5f);  // boxes centred at (−0.33, 0.67 / −0.05 / −0.77)
        Visualisation& v = myViz[static_cast<std::size_t>(index)];
        v.three_views_on = true;
        v.exclusion_on = true;
        v.centroid_z = 0.4;
        // Two stored points: one at the place the sphere will be put, one far.
        v.buffers.points = {0.1, 0.2, 0.05, 1, 1, 1};
        v.point_count = 2;
    }
    Visualisation& v() { return myViz[static_cast<std::size_t>(index)]; }
    int index = 0;
};

TEST_F(ThreeViews, ShiftPlacesTheSphereCentreInTheBoxUnderThePointer) {
    struct Case {
        double xv, yv;
        double x, y, z;  // the centre afterwards
        const char* what;
    };
    // Each case's offset from its box centre becomes two coordinates and leaves the third: box 2
    // at (−0.1, +0.15) sets x −0.1 and z 0.15 and keeps y 0.2 from box 1; box 3 at (+0.05, −0.2)
    // sets z 0.05 and y −0.2.
    for (const Case& c : {Case{-0.33 + 0.1, 0.67 + 0.2, 0.1, 0.2, 0.4, "box 1: X across, Y up"},
                          Case{-0.33 - 0.1, -0.05 + 0.15, -0.1, 0.2, 0.15, "box 2: X across, Z up"},
                          Case{-0.33 + 0.05, -0.77 - 0.2, -0.1, -0.2, 0.05, "box 3: Z across, Y up"}}) {
        h.move_view(c.xv, c.yv, kShiftKey);
        EXPECT_NEAR(v().centroid_x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(v().centroid_y, c.y, 1e-9) << c.what;
        EXPECT_NEAR(v().centroid_z, c.z, 1e-9) << c.what;
        EXPECT_NEAR(v().half_centroid_x, c.x / 2, 1e-9) << c.what;
        EXPECT_NEAR(v().half_centroid_z, c.z / 2, 1e-9) << c.what;
    }
    // Back in box 1 over the first point: the share inside the sphere is recomputed.
    h.move_view(-0.33 + 0.1, 0.67 + 0.2, kShiftKey);
    EXPECT_FLOAT_EQ(v().exclusion_percentage, 50.0f);
    // The plot's pan offset on an axis moves that axis's origin.
    v().view_offset = {0.3, 0, 0};
    h.move_view(-0.33 + 0.1, 0.67 + 0.2, kShiftKey);
    // A pan of 0.3 on x brings the centre's x 0.099 lower, from 0.1 to 0.001.
    EXPECT_NEAR(v().centroid_x, 0.1 - 0.099, 1e-9);
}

TEST_F(ThreeViews, NothingIsPlacedOutsideTheBoxesOrWhileAnotherModeHoldsThePointer) {
    const double before = v().centroid_x;
    struct Case {
        std::uint32_t mods;
        double xv, yv;
        void (*setup)();
        const char* what;
    };
    // Lambdas that capture nothing convert to plain function pointers, which the unary + forces so
    // they fit the Case field.
    auto moving_box = [] { which_3d_persp_box_move_button = 1; };
    auto auto_centre = [] { myViz[0].auto_centroid = true; };
    auto no_views = [] { myViz[0].three_views_on = false; };
    auto no_scale = [] { myViz[0].node_scale = 0; };
    for (const Case& c : {Case{kShiftKey, 0.5, 0.5, nullptr, "outside every box"},
                          Case{kShiftKey, -0.33 - 0.3465, 0.6, nullptr, "on a box's edge"},
                          Case{kCtrlKey | kShiftKey, -0.3, 0.7, nullptr, "Ctrl + Shift places only nodes"},
                          Case{kAltKey | kShiftKey, -0.3, 0.7, nullptr, "Alt + Shift only marks the box"},
                          Case{kShiftKey, -0.3, 0.7, +moving_box, "the box itself is being moved"},
                          Case{kShiftKey, -0.3, 0.7, +auto_centre, "automatic centring"},
                          Case{kShiftKey, -0.3, 0.7, +no_views, "three views off"},
                          Case{kShiftKey, -0.3, 0.7, +no_scale, "a node scale of 0 gives no halves"}}) {
        if (c.setup) c.setup();
        h.move_view(c.xv, c.yv, c.mods);
        EXPECT_EQ(v().centroid_x, before) << c.what;
        // Undoes each setting a case may have changed, with the node scale put back to 2, before
        // the next case.
        which_3d_persp_box_move_button = 0;
        v().auto_centroid = false;
        v().three_views_on = true;
        v().node_scale = 2;
    }
}

TEST_F(ThreeViews, ManualNodeAndAnXOrXYPlotsMissingZ) {
    v().clustering_on = true;
    v().manual_node_placement = true;
    v().node_scale = 4;
    // Ctrl + Shift in box 1 with manual placement on sets the node from the offsets (0.2, −0.1),
    // and the halves divide by the node scale: 0.2 / 4 = 0.05.
    h.move_view(-0.33 + 0.2, 0.67 - 0.1, kCtrlKey | kShiftKey);
    EXPECT_NEAR(v().manual_coord[0], 0.2, 1e-9);
    EXPECT_NEAR(v().manual_coord[1], -0.1, 1e-9);
    EXPECT_NEAR(v().manual_coord_half[0], 0.05, 1e-9) << "the value over the node scale";
    EXPECT_NEAR(v().centroid_x, 0, 1e-9) << "placing a node leaves the sphere";
    // Type 1 is an X or XY plot: Shift in box 2 still places the node's x, but its Z and half-Z
    // are zeroed.
    v().vis_type = 1;
    v().manual_coord[2] = v().manual_coord_half[2] = 0.7;
    h.move_view(-0.33 + 0.1, -0.05 + 0.1, kShiftKey);
    EXPECT_NEAR(v().manual_coord[0], 0.1, 1e-9);
    EXPECT_EQ(v().manual_coord[2], 0) << "no Z on an X or XY plot";
    EXPECT_EQ(v().manual_coord_half[2], 0);
}

// ---- step 16: turning points ----

TEST(TurningPointBadge, LongerSideFillsTheBox) {
    // x spans 0 … 10, y 0 … 2: x fills ±0.3, y keeps the proportions.
    const std::vector<double> wide{0, 0, 0, 10, 2, 0, 5, 1, 0};
    // Triples (0,0,0), (10,2,0), (5,1,0): the x span of 10 maps to ±0.3, or 0.06 per unit, so the
    // y span of 2 becomes ±0.06, and the middle point (5, 1) lands at the centre.
    std::vector<float> b = turning_point_badge(wide, 0, 2);
    ASSERT_EQ(b.size(), 6u);
    EXPECT_FLOAT_EQ(b[0], -0.3f);
    EXPECT_FLOAT_EQ(b[1], -0.06f);
    EXPECT_FLOAT_EQ(b[2], 0.3f);
    EXPECT_FLOAT_EQ(b[3], 0.06f);
    EXPECT_FLOAT_EQ(b[4], 0);
    // y the longer side, and only the points asked for.
    const std::vector<double> tall{7, 7, 7, 0, -4, 0, 1, 4, 0, 99, 99, 99};
    // Only points 1 and 2 are used: the y span of 8 fills ±0.3, or 0.075 per unit, so the x span
    // of 1 becomes 0.075.
    b = turning_point_badge(tall, 1, 2);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_FLOAT_EQ(b[1], -0.3f);
    EXPECT_FLOAT_EQ(b[3], 0.3f);
    EXPECT_FLOAT_EQ(b[2] - b[0], 0.075f);
    // A track that never moved lies at the centre, with no division by 0.
    const std::vector<double> still{3, 3, 0, 3, 3, 0, 3, 3, 0};
    b = turning_point_badge(still, 0, 2);
    ASSERT_EQ(b.size(), 6u);
    for (float x : b) EXPECT_EQ(x, 0);
    // Past the track's end the badge stops at its last point; nothing to show gives nothing.
    EXPECT_EQ(turning_point_badge(wide, 1, 50).size(), 4u);
    EXPECT_TRUE(turning_point_badge(wide, 3, 5).empty());
    EXPECT_TRUE(turning_point_badge({}, 0, 0).empty());
}

class TurningPoints : public InstanceDrags {
protected:
    TurningPoints() {
        index = h.add_instance(11, 0, 0, 0.5f);
        Visualisation& v = myViz[static_cast<std::size_t>(index)];
        v.dr_turning_points = v.dr_tp_interrogate = true;
        v.data_start_event = 100;
        // Points run 0.05 apart along x; from point 20 on, y rises by 0.05 per point, and each
        // point's reference is its index.
        for (int i = 0; i < 30; ++i) {  // a track along x with a bend at point 20
            v.buffers.points.insert(v.buffers.points.end(), {i * 0.05, i < 20 ? 0.0 : (i - 20) * 0.05, 0});
            v.buffers.reference.push_back(i);
        }
        v.point_count = 30;
        // Markers at points 5, 10 and 20, each tied to the data point 100 + index, which puts
        // marker 1 at 110 where the date and time are stored.
        for (int tp : {5, 10, 20}) {
            show_turning_points_x.push_back(static_cast<float>(tp * 0.05));
            show_turning_points_y.push_back(0);
            show_turning_points_z.push_back(0);
            show_turning_points_at_dp.push_back(100 + tp);
        }
        EXPECT_TRUE(graph_data.allocate(200));
        graph_data.set(ch::day, 110, 3);
        graph_data.set(ch::month, 110, 4);
        graph_data.set(ch::year, 110, 21);
        graph_data.set(ch::hour, 110, 12);
        graph_data.set(ch::minute, 110, 34);
        graph_data.set(ch::second, 110, 56);
    }
    Visualisation& v() { return myViz[static_cast<std::size_t>(index)]; }
    // The marker's place on the screen: the instance seen from above.
    void over_marker(int k, double nudge = 0) {
        h.move_view(show_turning_points_x[static_cast<std::size_t>(k)] * 0.5 + nudge,
                    show_turning_points_y[static_cast<std::size_t>(k)] * 0.5);
    }
    int index = 0;
};

TEST_F(TurningPoints, TheMarkerUnderThePointerIsShownWithItsBadge) {
    over_marker(1);
    EXPECT_EQ(v().dr_tp_selected, 1);
    EXPECT_EQ(v().dr_tp_selected_dp, 110);
    EXPECT_EQ(v().dr_tp_date_label, "03/04/21");
    EXPECT_EQ(v().dr_tp_time_label, "12:34:56");
    // Points 10 … 20 are eleven points, two floats each; their x spans 0.5 with y flat, so the
    // first x is −0.3 and point 20's x (index 20) is 0.3.
    ASSERT_EQ(turning_point_badge_plot.size(), 22u) << "track points 10 … 20";
    EXPECT_FLOAT_EQ(turning_point_badge_plot.front(), -0.3f);
    EXPECT_FLOAT_EQ(turning_point_badge_plot[20], 0.3f);
    // The last marker runs to the track's end.
    over_marker(2);
    EXPECT_EQ(v().dr_tp_selected, 2);
    // Points 20 … 29 are ten points; x and y both span 0.45, so point 20's y is −0.3.
    ASSERT_EQ(turning_point_badge_plot.size(), 20u) << "track points 20 … 29";
    EXPECT_FLOAT_EQ(turning_point_badge_plot[1], -0.3f) << "the rise after the bend is as long as the run";
    // Data point 120 was never set, so its fields read as zero.
    EXPECT_EQ(v().dr_tp_date_label, "00/00/00");
    // Away from every marker the shown one stays.
    over_marker(0, -0.1);
    EXPECT_EQ(v().dr_tp_selected, 2);
    // Squared distance 0.001 is outside.
    over_marker(0, std::sqrt(0.001) + 1e-9);
    EXPECT_EQ(v().dr_tp_selected, 2);
    over_marker(0, std::sqrt(0.001) - 1e-4);
    EXPECT_EQ(v().dr_tp_selected, 0);
}

TEST_F(TurningPoints, StaleOrMissingMarkersAreNeverRead) {
    // With one list shorter, only markers 0 and 1 are whole, so marker 2 is not read and
    // dr_tp_selected keeps −1.
    show_turning_points_at_dp.pop_back();  // the lists disagree: only two markers are whole
    over_marker(2);
    EXPECT_EQ(v().dr_tp_selected, -1);
    v().dr_tp_interrogate = false;  // not interrogating: the track may be turned, no marker is hit
    over_marker(0);
    EXPECT_EQ(v().dr_tp_selected, -1);
    v().dr_tp_interrogate = true;
    // Nine floats are three points, none at or after marker 1's point 10, so the marker is
    // selected but its badge is empty.
    v().buffers.points.resize(9);  // the track shorter than its point count
    v().buffers.reference.resize(2);
    over_marker(1);
    EXPECT_EQ(v().dr_tp_selected, 1);
    EXPECT_EQ(turning_point_badge_plot.size(), 0u) << "no track point at or after the marker";
}

// ---- step 21 and the press: dialogs, the older GPS view, rotation correction ----

TEST_F(InstanceDrags, ShiftMovesAnOpenDialogWhileItsValueBoxIsClosed) {
    which_3d_view_2d3d_limits = 1;
    // Pixel (600, 150) is view (0.75, 0.75), since (600 − 450) / 200 = 0.75 and (300 − 150) / 200
    // = 0.75.
    h.move(600, 150);
    h.press(kLeftButton, 600, 150, kShiftKey);
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_x, 0.75);
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_y, 0.75) << "at the pointer, without the offset of the opening";
    // The press also records its pixel position in the main menu's coordinates.
    EXPECT_EQ(which_3d_main_menu_x, 600);
    EXPECT_EQ(which_3d_main_menu_y, 150);
    h.move(650, 200, kShiftKey);
    // (650, 200) gives (1.0, 0.5) in view units.
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_x, 1.0);
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_y, 0.5);
    h.move(700, 200);  // Shift let go
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_x, 1.0);
    which_3d_view_2d3d_limits_box = 1;  // typing a value: the dialog stays
    h.move(500, 300, kShiftKey);
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_x, 1.0);
    h.release(kLeftButton, 500, 300, kShiftKey);
    // Only the dead-reckoning dialog open: it moves too; none open: nothing moves.
    which_3d_view_2d3d_limits = 0;
    which_3d_dr_define_min_alt = 1;
    h.press(kLeftButton, 450, 300, kShiftKey);
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_x, 0);
    h.release(kLeftButton, 450, 300, kShiftKey);
    which_3d_dr_define_min_alt = 0;
    // With no dialog open the press moves nothing and does not record its position, so the main
    // menu's x stays at 450 from the previous press.
    h.press(kLeftButton, 750, 300, kShiftKey);
    EXPECT_DOUBLE_EQ(which_3d_limits_dialog_x, 0);
    EXPECT_EQ(which_3d_main_menu_x, 450);
}

TEST(GpsViewRotation, WrapsIntoItsRange) {
    struct Case {
        long long in;
        int out;
    };
    // Values above 5,400 lose 3,600 until they are back in range and negative ones gain it: 12,000
    // gives 4,800, and −7,300 gives 3,500 after three additions.
    for (const Case& c : {Case{0, 0}, Case{5400, 5400}, Case{5401, 1801}, Case{-1, 3599}, Case{-3600, 0},
                          Case{12000, 4800}, Case{-7300, 3500}})
        EXPECT_EQ(wrap_gps_rotation(c.in), c.out) << c.in;
}

TEST_F(InstanceDrags, OlderGpsViewTurnsByTheMovementSinceTheLastEvent) {
    gps_view_3d_val = true;
    opengl_gps_rotate_x_val = 5390;
    opengl_gps_rotate_z_val = 10;
    h.move(100, 100);
    h.move(100, 140);  // no button: nothing turns
    EXPECT_EQ(opengl_gps_rotate_x_val, 5390);
    h.press(kLeftButton, 100, 140);
    h.move(70, 160);  // 20 down, 30 left
    // Rotation x follows the vertical movement and z the horizontal: 5,390 + 20 = 5,410 comes back
    // to 1,810, and 10 − 30 = −20 becomes 3,580.
    EXPECT_EQ(opengl_gps_rotate_x_val, 1810) << "5,410 comes back by 3,600";
    EXPECT_EQ(opengl_gps_rotate_z_val, 3580) << "−20 comes back by 3,600";
    // The text boxes show the value in tenths: 1,810 is "181" and 3,585 is "358.5".
    EXPECT_EQ(con_gps_boxes.opengl_gps_rotate_x_tb, "181");
    EXPECT_EQ(con_gps_boxes.opengl_gps_rotate_z_tb, "358");
    EXPECT_EQ(bar("opengl_gps_rotate_x"), 1810) << "the main window's track bars follow";
    EXPECT_EQ(bar("opengl_gps_rotate_z"), 3580);
    h.move(75, 160);
    EXPECT_EQ(opengl_gps_rotate_z_val, 3585) << "only the movement since the last event";
    EXPECT_EQ(con_gps_boxes.opengl_gps_rotate_z_tb, "358.5");
    EXPECT_EQ(bar("opengl_gps_rotate_z"), 3585);
    gps_view_3d_val = false;
    h.move(200, 200);
    EXPECT_EQ(opengl_gps_rotate_z_val, 3585) << "the view not shown: nothing turns";
}

TEST_F(InstanceDrags, RotationCorrectionTurnsItsThreeRotationsWithTheView) {
    // A type-12 instance and a type-2 instance; only type 12 should have its three rotations
    // turned.
    const int rc = h.add_instance(12, 0, 0, 0.5f);
    const int plain = h.add_instance(2, 1.5, 0, 0.5f, false);
    Matrix16 quarter = kIdentity16;  // a quarter turn about z
    quarter[0] = 0, quarter[1] = 1, quarter[4] = -1, quarter[5] = 0;
    myViz[rc].rot_corr_rotations = {kIdentity16, quarter, kIdentity16};
    myViz[plain].rot_corr_rotations[1] = quarter;
    h.move(470, 300);
    h.press(kLeftButton, 470, 300);
    h.move(520, 330);
    const Visualisation& v = myViz[rc];
    Matrix16 expected = kIdentity16;
    // The second rotation should equal the quarter turn stepped by the instance's arcball step
    // from the identity.
    quatnext(expected.data(), quarter.data(), v.ab_step.data());
    // Only the nine entries of the 3 × 3 rotation part are compared.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        EXPECT_FLOAT_EQ(v.rot_corr_rotations[0][static_cast<std::size_t>(i)], v.view_rotation[static_cast<std::size_t>(i)]) << i;
        EXPECT_FLOAT_EQ(v.rot_corr_rotations[1][static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_NE(v.rot_corr_rotations[0], kIdentity16) << "the drag turned it";
    // A second move turns from the rotations at the press, not from the last move.
    h.move(470, 300);
    for (int i : {0, 5, 10}) EXPECT_NEAR(v.rot_corr_rotations[0][static_cast<std::size_t>(i)], 1, 1e-6);
    EXPECT_EQ(myViz[plain].rot_corr_rotations[1], quarter) << "only type 12 carries them";
}

}  // namespace
}  // namespace zark
