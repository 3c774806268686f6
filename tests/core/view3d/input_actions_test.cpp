// Presses and drags of the 3D view through the headless input harness.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "channels/differentials.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "import/state.h"
#include "links/state.h"
#include "markers/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "view3d/input_services.h"
#include "vis/instances.h"
#include "ui/control_table.h"
#include "view3d/arcball.h"
#include "view3d/input_actions.h"
#include "view3d/input_drag.h"
#include "view3d/input_pending.h"
#include "view3d/input_trace_clicks.h"
#include "view3d/pending_counter.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// The pointer hovers over the named control's centre first, so the hover tests mark it ready. It
// then presses and releases there with the given button and modifiers.
void click_control(InputHarness& h, std::string_view name, std::uint32_t button = kLeftButton,
                   std::uint32_t mods = 0) {
    const PixelPoint c = h.centre_of(name);
    h.move(c.x, c.y);  // hover without modifiers (Shift stops the hover tests)
    h.press(button, c.x, c.y, mods);
    h.release(button, c.x, c.y, mods);
}

// ---- white lines ----

using TraceFixture = test::TracesShown;

// white_line_trace_x turns a point offset inside the window between Left_extreme_value and
// Right_extreme_value into an x in trace units across the strip. The pixel is taken there, 1e-6
// further right, at height 0.2.
PixelPoint white_line_pixel(const InputHarness& h, std::int64_t offset) {
    const double xt = white_line_trace_x(offset, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                         _3d_2d_trace_left);
    return h.pixel_of_trace(xt + 1e-6, 0.2);
}

// Of two instances, only the one with follow_white_lines set is rebuilt. The press that jumps the
// first line to 300 and the drag to 600 give two rebuilds. A later move with no button held leaves
// the line at 600.
TEST(WhiteLineDrag, FollowsThePointerAndRebuildsOnlyFollowingInstances) {
    InputHarness h;
    TraceFixture f;
    const int following = h.add_instance(2, -1, 0, 0.5f, false);
    myViz[static_cast<std::size_t>(following)].follow_white_lines = true;
    h.add_instance(1, 1, 0, 0.5f, false);  // keeps its own range
    const PixelPoint at300 = white_line_pixel(h, 300), at600 = white_line_pixel(h, 600);

    h.move(at300.x, at300.y);
    h.press(kLeftButton, at300.x, at300.y);
    EXPECT_NEAR(static_cast<double>(values_slider_value), 300, 1);
    h.move(at600.x, at600.y);
    EXPECT_NEAR(static_cast<double>(values_slider_value), 600, 1);
    h.release(kLeftButton, at600.x, at600.y);
    h.move(at300.x, at300.y);  // no button: hover only
    EXPECT_NEAR(static_cast<double>(values_slider_value), 600, 1);

    ASSERT_EQ(h.builds.size(), 2u) << "one rebuild per move of the line";
    EXPECT_EQ(h.builds[0], following);
    EXPECT_EQ(h.builds[1], following);
    EXPECT_TRUE(myViz[0].vis_rebuild);
    EXPECT_FALSE(myViz[1].vis_rebuild);
    EXPECT_GE(h.frames, 2);
    EXPECT_TRUE(h.transmits.empty()) << "nothing is sent unless transmit live is ticked";
    EXPECT_EQ(values2_slider_value, 0) << "the second line stays";

    // The right button moves the second line, and with "transmit live" the drag is sent.
    transmit_live_cb_val = true;
    h.press(kRightButton, at300.x, at300.y);
    const PixelPoint at100 = white_line_pixel(h, 100);
    h.move(at100.x, at100.y);
    h.release(kRightButton, at100.x, at100.y);
    EXPECT_NEAR(static_cast<double>(values2_slider_value), 100, 1);
    EXPECT_FALSE(h.transmits.empty());
}

// Alt+Shift drags both lines together. Starting at 0 and 100, a pointer past the strip's right end
// holds the second line at 999 and the first at 899, keeping the gap of 100 inside the 1,000-point
// split. Past the left end they return to 0 and 100.
TEST(WhiteLineDrag, PairKeepsItsDistancePastTheEnd) {
    InputHarness h;
    TraceFixture f;
    values_slider_value = 0;
    values2_slider_value = 100;
    const PixelPoint start = white_line_pixel(h, 50);
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    const PixelPoint beyond = h.pixel_of_trace(span.right + 0.3, 0.2);
    h.move(start.x, start.y);
    h.press(kLeftButton, start.x, start.y, kAltKey | kShiftKey);
    h.move(beyond.x, beyond.y, kAltKey | kShiftKey);
    EXPECT_EQ(values_slider_value, 899);
    EXPECT_EQ(values2_slider_value, 999);
    const PixelPoint before = h.pixel_of_trace(span.left - 0.3, 0.2);
    h.move(before.x, before.y, kAltKey | kShiftKey);
    EXPECT_EQ(values_slider_value, 0);
    EXPECT_EQ(values2_slider_value, 100);
}

// A press while me_height_hover is set moves no line. With an instance added and engaged, neither
// a press nor a 5-pixel drag moves the line.
TEST(WhiteLineDrag, NoDragWhileAnInstanceIsEngagedOrAPanelButtonIsHovered) {
    InputHarness h;
    TraceFixture f;
    const PixelPoint at300 = white_line_pixel(h, 300);
    buttons.me_height_hover = true;
    h.press(kLeftButton, at300.x, at300.y);
    EXPECT_EQ(values_slider_value, 0);
    h.release(kLeftButton, at300.x, at300.y);
    buttons.me_height_hover = false;
    h.add_instance(2, 1.5, 1, 0.2f);
    h.press(kLeftButton, at300.x, at300.y);
    h.move(at300.x + 5, at300.y);
    EXPECT_EQ(values_slider_value, 0);
}

// With extremes 100 and 200, a left click near the strip's right edge would put the left end near
// 200. It stops at 199, one point before the right end.
TEST(TraceClicks, BelowTheStripTheViewEndsNeverCross) {
    InputHarness h;
    TraceFixture f;
    Left_extreme_value = 100;
    Right_extreme_value = 200;
    // Left click below the strip far to the right: the left end stops one
    // point before the right end.
    const PixelPoint right_part = h.pixel_of_trace(trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left).right - 0.01, -1.46);
    h.click(kLeftButton, right_part.x, right_part.y);
    EXPECT_EQ(Left_extreme_value, 199);
    EXPECT_EQ(Right_extreme_value, 200);
    // Right click near the left: the right end stays past the left end.
    const PixelPoint left_part = h.pixel_of_trace(trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left).left + 0.01, -1.46);
    h.click(kRightButton, left_part.x, left_part.y);
    EXPECT_GT(Right_extreme_value, Left_extreme_value);
    // The right end stays above the left end, and the first white line's offset stays inside the
    // new window's width.
    EXPECT_LE(values_slider_value, Right_extreme_value - Left_extreme_value);
}

// ---- instance drags ----

TEST(InstanceDrag, RotationByEulerAnglesAndArcball) {
    // The instance is centred at pixel (450, 300) with a ball radius of 100 pixels. The press is
    // 20 pixels right of centre and the drag ends 70 pixels right of it.
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);  // centre (450, 300); arcball radius 100 px
    const Matrix16 before = myViz[0].view_rotation;
    h.move(470, 300);
    h.press(kLeftButton, 470, 300);
    ASSERT_TRUE(myViz[0].dragging);
    h.move(520, 300);
    h.release(kLeftButton, 520, 300);
    const Visualisation& v = myViz[0];
    EXPECT_FALSE(v.dragging);
    EXPECT_DOUBLE_EQ(v.view_angle_z, 302.5) << "yaw = (20 − 70) × 0.25 + 315";
    EXPECT_DOUBLE_EQ(v.view_angle_x, -75) << "no vertical movement";
    // The arcball turned about the screen's y axis by the angle between the
    // two ball points (0.2, 0, √0.96) and (0.7, 0, √0.51).
    const double expected = std::acos(0.2 * 0.7 + std::sqrt(0.96 * 0.51)) * 180 / std::acos(-1.0);
    // For a pure rotation the trace of the 3×3 part is 1 + 2 cos θ, so the angle comes from
    // entries 0, 5 and 10. Entry 5 staying 1 shows the turn is about y.
    const double angle = std::acos((v.view_rotation[0] + v.view_rotation[5] + v.view_rotation[10] - 1) / 2) * 180 /
                         std::acos(-1.0);
    EXPECT_NEAR(angle, expected, 1e-3);
    EXPECT_NEAR(v.view_rotation[5], 1, 1e-6) << "about y";
    EXPECT_NE(v.view_rotation, before);
    EXPECT_GE(h.frames, 1);
}

// Pitch moves 0.25 degree per pixel of vertical drag from the press point and is held between 0
// and −90. Yaw moves 0.25 per horizontal pixel and wraps, so a 400-pixel drag to the left gives
// 315 + 100 = 415, read as 55.
TEST(InstanceDrag, PitchIsHeldWithinItsRangeAndYawWraps) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    h.move(470, 300);
    h.press(kLeftButton, 470, 300);
    h.move(470, 0);  // 300 pixels up: pitch + 75 → held at 0
    EXPECT_DOUBLE_EQ(myViz[0].view_angle_x, 0);
    h.move(470, 600);  // down: −75 − 75 = −150, held at −90
    EXPECT_DOUBLE_EQ(myViz[0].view_angle_x, -90);
    h.move(470 - 400, 600);  // yaw 315 + 100 → 55
    EXPECT_DOUBLE_EQ(myViz[0].view_angle_z, 55);
    h.release(kLeftButton, 70, 600);
    myViz[0].vis_type = 11;  // dead reckoning goes down to −180
    h.move(470, 300);
    h.press(kLeftButton, 470, 300);
    // The second drag starts at the held −90 and goes 600 pixels down, 150 degrees: −240, held at
    // −180.
    h.move(470, 900);
    EXPECT_DOUBLE_EQ(myViz[0].view_angle_x, -180);
}

TEST(InstanceDrag, NearTheRimOfTheBallTheRotationStaysFinite) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5025f);  // radius 100.5 px: whole-pixel distances of 100 are inside
    h.move(450 + 100.7, 300);
    h.press(kLeftButton, 450 + 100.7, 300);
    // The pointer circles the centre at 100.7 pixels, just outside the ball, in steps of 0.05
    // radian. It then ends a millionth of a pixel off the starting row. Every rotation entry and
    // the arcball point ab_curr must stay finite.
    for (double a = 0; a < 6.3; a += 0.05) h.move(450 + 100.7 * std::cos(a), 300 + 100.7 * std::sin(a));
    h.move(450 + 100.7, 300.000001);
    for (float x : myViz[0].view_rotation) ASSERT_TRUE(std::isfinite(x));
    EXPECT_TRUE(std::isfinite(ab_curr.x) && std::isfinite(ab_curr.y) && std::isfinite(ab_curr.z));
}

// Shift drags the instance instead of turning it. The pointer ends at (650, 200), 200 pixels right
// of and 100 above the centre, at 200 pixels per view unit. So screen_pos becomes (1.0, 0.5) and
// screen_slot keeps the pixel. The release sets which_3d_translating back to 0.
TEST(InstanceDrag, ShiftMovesTheInstance) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    h.move(470, 300);
    h.press(kLeftButton, 470, 300, kShiftKey);
    h.move(650, 200, kShiftKey);
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_x, 1.0f);
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_y, 0.5f);
    EXPECT_EQ(myViz[0].screen_slot_x, 650);
    EXPECT_EQ(myViz[0].screen_slot_y, 200);
    h.release(kLeftButton, 650, 200, kShiftKey);
    EXPECT_EQ(which_3d_translating, 0);
}

// With which_3d_menu_menu_fixed set, a press on the menu's handle starts a menu drag rather than a
// turn. Releasing at the view's centre leaves the menu at x 0 and y −0.08.
TEST(InstanceDrag, TheMenuFollowsItsHandle) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    which_3d_menu_menu_fixed = 1;
    const PixelPoint handle = h.centre_of("which_3d_menu_menu");
    h.move(handle.x, handle.y);
    h.press(kLeftButton, handle.x, handle.y);
    EXPECT_FALSE(myViz[0].dragging) << "a press on the menu does not turn the instance";
    h.move(450, 300);
    h.release(kLeftButton, 450, 300);
    EXPECT_DOUBLE_EQ(which_3d_menu_menu_x, 0);
    EXPECT_DOUBLE_EQ(which_3d_menu_menu_y, -0.08);
}

// ---- press actions ----

TEST(PressActions, CtrlRightClickOnEmptySpaceTogglesTheRadialMenu) {
    // Ctrl with the right button on empty space opens the radial menu and starts its animation; a
    // second such click closes it.
    InputHarness h;
    h.click(kRightButton, 300, 300, kCtrlKey);
    EXPECT_EQ(new_selector_menu, 1);
    EXPECT_TRUE(_3d_menu_anim);
    h.click(kRightButton, 300, 300, kCtrlKey);
    EXPECT_EQ(new_selector_menu, 0);
}

TEST(PressActions, PropertyRowsSelectAndDeselect) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    // A right click selects a row and clears any other selection, and a second right click on the
    // same row deselects it. A left click acts on the row instead, here setting sphere_style to 1,
    // and leaves no row selected.
    click_control(h, "which_3d_sphere_ready", kRightButton);
    EXPECT_TRUE(which_3d_sphere_selected);
    click_control(h, "which_3d_cogs_ready", kRightButton);
    EXPECT_FALSE(which_3d_sphere_selected);
    EXPECT_TRUE(which_3d_cogs_selected);
    click_control(h, "which_3d_cogs_ready", kRightButton);
    EXPECT_FALSE(which_3d_cogs_selected) << "a second click deselects";
    // The left button acts on the row instead.
    click_control(h, "which_3d_sphere_ready");
    EXPECT_EQ(myViz[0].sphere_style, 1);
    EXPECT_FALSE(which_3d_sphere_selected);
}

// Jumping to an instance's data moves the main window's extremes and asks the
// loop's reaction to them to keep the right white line at the window's end.
TEST(PressActions, JumpToDataMovesTheExtremesAndMarksTheInstanceForTheLoop) {
    // The instance's data runs from event 100 to 300 in the split loaded now. The jump sets the
    // left extreme to 100 and the second white line to 300 − 100 = 200. It also writes both
    // extremes into the main controls and counts one pass for the loop.
    InputHarness h;
    TraceFixture f;
    h.add_instance(2, 0, 0, 0.5f);
    Visualisation& v = myViz[0];
    v.split_loaded = current_split;
    v.data_start_event = 100;
    v.data_stop_event = 300;
    click_control(h, "which_3d_jump_to_data_ready");
    EXPECT_EQ(Left_extreme_value, 100);
    EXPECT_EQ(values2_slider_value, 200);
    ControlStore& c = main_controls();
    EXPECT_EQ(c.value("Left_extreme"), 100);
    EXPECT_EQ(c.value("Right_extreme"), 300);
    EXPECT_EQ(v.jump_to_data_passes, 1);
    // Jumping to the window already shown changes no extreme: nothing for the loop to do.
    c.take_all_snapshots();
    v.jump_to_data_passes = 0;
    click_control(h, "which_3d_jump_to_data_ready");
    EXPECT_EQ(v.jump_to_data_passes, 0);
    c.reset_to_start();
}

// Ctrl with the delete row removes all three instances and disengages. It also hands control back
// to the 2D graphs and clears the link fields of the removed records.
TEST(PressActions, CtrlDeleteRemovesEveryInstance) {
    InputHarness h;
    for (int i = 0; i < 3; ++i) h.add_instance(2, -1 + i, 0, 0.3f, false);
    myViz[1].is_linked = true;
    myViz[1].linked_mother_ident = 77;
    which_3d_engaged = 2;
    _2d_graphs_controllable = 0;
    click_control(h, "which_3d_delete_ready", kLeftButton, kCtrlKey);
    EXPECT_EQ(myVizCreated, 0);
    EXPECT_EQ(which_3d_engaged, 0);
    EXPECT_EQ(_2d_graphs_controllable, 1);
    EXPECT_FALSE(myViz[1].is_linked) << "the records are cleared too";
}

TEST(PressActions, ExportsWaitForTheRelease) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    // A local control store points the export at a temporary folder, with name part "p" and
    // counter 1, giving the file name below. The previous store and the UI port are put back at
    // the end.
    test::TempFolder folder{"zark_press_exports"};
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    store.set_text("textBox3", folder.path().string());
    store.set_text("split_filename", "p");
    store.set_text("split_counter", "1");
    ControlStore* previous = input_services().controls;
    input_services().controls = &store;
    vis_ui_port() = &ui;
    const auto file = folder / "3d_plot_data_p_data_1.csv";
    which_3d_mouse_export_3d_point_ready_go = false;
    view3d_pending_counter().reset();
    const PixelPoint c = h.centre_of("which_3d_mouse_export_3d_point_ready");
    h.move(c.x, c.y);
    // The press only raises the export's go flag; the file is written at the release, which also
    // lowers the flag.
    h.press(kLeftButton, c.x, c.y);
    EXPECT_TRUE(which_3d_mouse_export_3d_point_ready_go);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written at the press";
    h.release(kLeftButton, c.x, c.y);
    EXPECT_FALSE(which_3d_mouse_export_3d_point_ready_go);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the release writes";
    input_services().controls = previous;
    vis_ui_port() = nullptr;
    view3d_pending_counter().reset();
    // Bookmark "Do action" raises its flag too (the panel is drawn while the
    // traces take the mouse).
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    buttons.bookmark_panel_open = true;
    bookmarks_action1_go = false;
    const PixelPoint b = h.centre_of("bookmark_do_action_1");
    h.move(b.x, b.y);
    // The bookmark's flag is raised at the press, not at the release.
    h.press(kLeftButton, b.x, b.y);
    EXPECT_TRUE(bookmarks_action1_go);
    bookmarks_action1_go = false;
    h.release(kLeftButton, b.x, b.y);
    buttons.bookmark_panel_open = false;
    _2d_graphs_controllable = 0;
    which_3d_show_2d_trace = 0;
}

// Each press steps which_3d_bkgd_enabled through 0, 1, 2, 3 and back to 0. The fade runs through
// 17 levels from 36 down to 4, hence at least 17 frames. At step 3 the text colour becomes 5, and
// leaving that step restores 2, the colour from before.
TEST(PressActions, RowsActWithTheFlagsAsTheyStoodAtThePress) {
    // The background button steps the background once per press, with its
    // fade drawn frame by frame.
    InputHarness h;
    which_3d_bkgd_enabled = 0;
    click_control(h, "which_3d_bkgd_ready");
    EXPECT_EQ(which_3d_bkgd_enabled, 1);
    EXPECT_GE(h.frames, 17) << "a frame at every fade level from 36 to 4";
    click_control(h, "which_3d_bkgd_ready");
    click_control(h, "which_3d_bkgd_ready");
    EXPECT_EQ(which_3d_bkgd_enabled, 3);
    EXPECT_EQ(which_3d_text_colour_switch, 5);
    click_control(h, "which_3d_bkgd_ready");
    EXPECT_EQ(which_3d_bkgd_enabled, 0);
    EXPECT_EQ(which_3d_text_colour_switch, 2) << "the colour before the white background returns";
}

// A right click on the ortho row steps preset_view by one and turns the instance over at least 51
// frames. Only the 3×3 part is compared with the preset's yaw, pitch and roll, turned into a
// quaternion and then a matrix. Ctrl turns in 10 frames. After the Ctrl press, 14 more clicks
// bring the count to 16, which wraps to 0. An X or XY plot (vis_type 1) takes no preset.
TEST(PressActions, OrthoPresetsTurnInFramesAndCycle) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    const PixelPoint g = h.centre_of("which_3d_ortho_ready");
    h.move(g.x, g.y);
    h.frames = 0;
    h.press(kRightButton, g.x, g.y);
    h.release(kRightButton, g.x, g.y);
    EXPECT_EQ(myViz[0].preset_view, 1);
    EXPECT_GE(h.frames, 51);
    Quat4 q{};
    const PresetView& p = preset_view(1);
    quat_1x4_from_yaw_pitch_roll(p.yaw, p.pitch, p.roll, q.data());
    Matrix16 expected = kIdentity16;
    quat_4x4_from_1x4(expected.data(), q.data());
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(myViz[0].view_rotation[i], expected[i], 1e-5) << i;
    h.frames = 0;
    h.press(kRightButton, g.x, g.y, kCtrlKey);
    h.release(kRightButton, g.x, g.y, kCtrlKey);
    EXPECT_EQ(h.frames, 10) << "Ctrl alone turns in 10 frames";
    for (int i = 0; i < 14; ++i) h.click(kRightButton, g.x, g.y);
    EXPECT_EQ(myViz[0].preset_view, 0) << "after preset 15 comes preset 0";
    myViz[0].vis_type = 1;  // an X or XY plot has no presets
    h.click(kRightButton, g.x, g.y);
    EXPECT_EQ(myViz[0].preset_view, 0);
}

// With 0 or 2 instances already made, four are added after them, the first of vis_type 2 and the
// fourth of vis_type 4, each built once. With 15 already made none are added. The engaged number
// is checked only when four are made.
TEST(PressActions, PresetOfFourInstancesNeedsFourFreeSlots) {
    struct Case {
        int before, created, engaged;
    };
    for (const Case& c : {Case{0, 4, 0}, Case{2, 4, 2}, Case{15, 0, -1}}) {
        InputHarness h;
        for (int i = 0; i < c.before; ++i) h.add_instance(1, 0, 0, 0.1f, false);
        which_3d_engaged = c.before > 0 ? 1 : 0;
        EXPECT_EQ(create_preset_four_instances(), c.created) << c.before;
        EXPECT_EQ(myVizCreated, c.before + c.created);
        if (c.created == 4) {
            EXPECT_EQ(which_3d_engaged, c.engaged);
            EXPECT_EQ(myViz[static_cast<std::size_t>(c.before)].vis_type, 2);
            EXPECT_EQ(myViz[static_cast<std::size_t>(c.before + 3)].vis_type, 4);
            EXPECT_EQ(h.builds.size(), 4u);
        }
    }
}

TEST(RadialMenu, HoverMakesAPreviewAndLeavingRemovesIt) {
    InputHarness h;
    new_selector_menu = 1;
    const double a = 3 * 6.28 / 18;  // item 3: a 1D/2D histogram
    h.move_view(std::cos(a), std::sin(a));
    ASSERT_EQ(myVizCreated, 1);
    EXPECT_EQ(myViz[0].vis_type, 4);
    EXPECT_EQ(h.builds.size(), 1u);
    h.move_view(0.5, -0.5);  // between items
    EXPECT_EQ(myVizCreated, 0);
    // Item 18 makes nothing on hover, and leaving it deletes nothing.
    h.add_instance(2, -1, -1, 0.3f, false);
    const double a18 = 17 * 6.28 / 18;
    h.move_view(std::cos(a18), std::sin(a18));
    EXPECT_EQ(myVizCreated, 1);
    h.move_view(0.5, -0.5);
    EXPECT_EQ(myVizCreated, 1) << "only a preview the menu made is removed";
}

TEST(RadialMenu, NoPreviewBeyondTheInstanceLimit) {
    InputHarness h;
    // With maxNumberOfVisualisations at 3 and three instances made, hovering an item makes no
    // preview.
    maxNumberOfVisualisations = 3;
    for (int i = 0; i < 3; ++i) h.add_instance(1, 0, 0, 0.1f, false);
    new_selector_menu = 1;
    const double a = 1 * 6.28 / 18;
    h.move_view(std::cos(a), std::sin(a));
    EXPECT_EQ(myVizCreated, 3);
    h.move_view(0.5, -0.5);
    EXPECT_EQ(myVizCreated, 3);
}

TEST(MarkedEventButton, MarkEveryNthKeepsValuesInsideTheColourTable) {
    InputHarness h;
    // No split in memory: the whole-recording operations have no split edits
    // to store first (an earlier test's rows would otherwise be taken as one).
    graph_data.release();
    marked_events_global.assign(100, 0);
    events_per_file = 100;
    total_events = 100;
    // The arguments are value, step and first event. Here events 5, 15, …, 95 are marked, ten in
    // all, with 1 because 57 is no Marked Event. The next call, with step 0 from event 98, marks
    // 98 and 99, two in all, and its −3 also gives 1.
    EXPECT_EQ(mark_every_nth_marked_event(57, 10, 5), 10);
    EXPECT_EQ(marked_events_global[5], 1) << "57 is no Marked Event: 1 is used";
    EXPECT_EQ(marked_events_global[95], 1);
    EXPECT_EQ(marked_events_global[6], 0);
    EXPECT_EQ(mark_every_nth_marked_event(-3, 0, 98), 2) << "a step below 1 counts as 1";
    EXPECT_EQ(marked_events_global[99], 1);
    marked_events_global[7] = 4;
    // The one event holding 4 is changed, and it gets 1 because 12 lies outside the colour table.
    // No event holds −1, so the next call changes none.
    EXPECT_EQ(change_global_marked_events(4, 12), 1);
    EXPECT_EQ(marked_events_global[7], 1);
    EXPECT_EQ(change_global_marked_events(-1, 3), 0);
    marked_events_global.clear();
}

// A white line moved in the view recomputes the orientation at the left white
// line with the main window's axis choices.
TEST(WhiteLineDrag, RecomputesTheOrientationAtTheLeftWhiteLine) {
    InputHarness h;
    TraceFixture f;
    ASSERT_TRUE(graph_data.allocate(1000));
    // A tilted logger around point 200 (g and field units x 4096), on both
    // magnetometer channel sets; nothing elsewhere.
    const std::array<int, 3> acc = {800, 400, -3900}, mag = {40000, 20000, 30000};
    for (std::int64_t i = 195; i <= 205; ++i) {
        for (int k = 0; k < 3; ++k) {
            graph_data.set(130 + k, i, acc[k]);
            graph_data.set(ch::mag_smoothed_x + k, i, mag[k]);
            graph_data.set(ch::mag_normalised_x + k, i, mag[k]);
        }
    }
    ControlStore& c = main_controls();
    c.set_value("mag_heading_combo1", 1);
    c.set_value("mag_heading_combo2", 0);
    float H = 0, P = 0, R = 0;
    std::array<float, 4> q{};
    // The expected matrix comes from two direct calls at point 200, with axis order 0, 1, 2 and
    // then 1, 0, 2. The results must differ, so the check can tell the orders apart. With the
    // heading combos at 1 and 0, the click must give the second order's dcm_3x3.
    ASSERT_TRUE(determine_quaternion_at_left_white_line(200, H, P, R, 0, 1, 2, 0, 1, q));
    const std::array<float, 9> unswapped = dcm_3x3;
    ASSERT_TRUE(determine_quaternion_at_left_white_line(200, H, P, R, 1, 0, 2, 0, 1, q));
    const std::array<float, 9> expected = dcm_3x3;
    ASSERT_NE(expected, unswapped);
    // dcm_3x3 is cleared so the value compared after the click can only come from the click.
    dcm_3x3 = {};

    const PixelPoint at = white_line_pixel(h, 200);
    h.click(kLeftButton, at.x, at.y);
    ASSERT_NEAR(static_cast<double>(values_slider_value), 200.0, 1.0);
    EXPECT_EQ(dcm_3x3, expected);

    c.reset_to_start();
    dcm_3x3 = {};
    graph_data.release();
}

TEST(PendingSteps, AreCalledWhereTheirStepsBelong) {
    InputHarness h;
    TraceFixture f;
    ControlStore& c = main_controls();
    GivenControlsScope given(c);
    // A white line moved in the view searches the turning points again: the
    // threshold read-out shows the track bar's value.
    c.set_value("turning_points_deviation_slider", 37);
    const PixelPoint at = white_line_pixel(h, 200);
    h.click(kLeftButton, at.x, at.y);
    EXPECT_EQ(c.text("diff_deviation_percent"), "37");
    // The panel's "Add" adds the ticked sources of the page's list.
    c.at("differential_channels_channels_enable_cbl").ticks.assign(63, 0);
    c.at("differential_channels_channels_enable_cbl").ticks[4] = 1;
    buttons.diff_panel_open = true;
    click_control(h, "differential_add_button");
    ASSERT_EQ(differentials.selection.entries.size(), 1u);
    EXPECT_EQ(differentials.selection.entries[0].name, "Accel X");
    differentials.selection.clear();
    c.reset_to_start();
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

using test::InputHarness;

// Counts the runs of the hook installed in the row table below.
int hook_runs = 0;
void count_hook(const PressContext&) { ++hook_runs; }

TEST(SettingsRowHook, InstalledRowsRunInThePress) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    static const ActionRow rows[] = {
        {"which_3d_osphere_ground_plane_ready", &which_3d_osphere_ground_plane_ready, kLeftButton,
         ModPattern::only(kCtrlKey), true, count_hook},
    };
    // The one-row table replaces the installed rows. Its row asks for the left button with Ctrl
    // alone and an engaged instance. The table from settings_action_rows is restored at the end.
    settings_row_actions() = rows;
    hook_runs = 0;
    which_3d_osphere_ground_plane_ready = true;
    h.press(kLeftButton, 100, 100);
    h.release(kLeftButton, 100, 100);
    EXPECT_EQ(hook_runs, 0) << "Ctrl alone is asked for";
    h.press(kLeftButton, 100, 100, kCtrlKey);
    h.release(kLeftButton, 100, 100, kCtrlKey);
    EXPECT_EQ(hook_runs, 1);
    which_3d_engaged = 0;
    h.press(kLeftButton, 100, 100, kCtrlKey);
    EXPECT_EQ(hook_runs, 1) << "the row needs an engaged instance";
    which_3d_osphere_ground_plane_ready = false;
    settings_row_actions() = settings_action_rows();
}

// Alt drags the window's centre bar. The 100-point window follows the pointer, so its left end
// lands near 450 at the strip's middle, and it keeps its width. Past the strip's right end it
// stops at 900 to 999, the split's last points.
TEST(TraceDrags, CentreBarAndHorizontalLines) {
    InputHarness h;
    TraceFixture f;
    Left_extreme_value = 0;
    Right_extreme_value = 99;  // a window of 100 points in a split of 1,000
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    const PixelPoint middle = h.pixel_of_trace((span.left + span.right) / 2, 0.4);
    h.move(middle.x, middle.y);
    h.press(kLeftButton, middle.x, middle.y, kAltKey);
    h.move(middle.x + 1, middle.y, kAltKey);
    EXPECT_NEAR(static_cast<double>(Left_extreme_value), 450, 3);
    EXPECT_EQ(Right_extreme_value - Left_extreme_value, 99) << "the window keeps its width";
    const PixelPoint end = h.pixel_of_trace(span.right + 0.5, 0.4);
    h.move(end.x, end.y, kAltKey);
    EXPECT_EQ(Right_extreme_value, 999) << "the window stays inside the split";
    EXPECT_EQ(Left_extreme_value, 900);
    h.release(kLeftButton, end.x, end.y, kAltKey);

    h.press(kLeftButton, middle.x, middle.y, kCtrlKey | kAltKey);
    h.move(middle.x, middle.y + 40, kCtrlKey | kAltKey);
    EXPECT_NEAR(horiz_white_line1_f, h.box().view_y(middle.y + 40), 1e-12);
    h.release(kLeftButton, middle.x, middle.y + 40, kCtrlKey | kAltKey);
    h.press(kRightButton, middle.x, middle.y, kCtrlKey | kAltKey);
    h.move(middle.x, middle.y - 40, kCtrlKey | kAltKey);
    EXPECT_NEAR(horiz_white_line2_f, h.box().view_y(middle.y - 40), 1e-12);
    h.release(kRightButton, middle.x, middle.y - 40, kCtrlKey | kAltKey);
}

// With group 3's controls locked, a drag on its amplitude slider sets the value by the pointer's
// share of the slider width: 0.75 at three quarters. The drag keeps going when the pointer leaves
// the slider vertically, and the value is held at 1 past the right end.
TEST(TraceDrags, LockedGroupSlidersFollowThePointer) {
    InputHarness h;
    TraceFixture f;
    which_3d_2d_graphs_controls_locked = 1;
    which_3d_2d_graphs_controls_locked_val = 3;
    const PixelRect slider = h.rect_of("which_3d_2d_graphs_controls_amplitude_ready");
    const double y = (slider.top + slider.bottom) / 2;
    h.move(slider.left + 1, y);
    ASSERT_TRUE(which_3d_2d_graphs_controls_amplitude_ready);
    h.press(kLeftButton, slider.left + 1, y);
    const double x = slider.left + 0.75 * (slider.right - slider.left);
    h.move(x, y + 30);  // off the slider vertically: the drag goes on
    EXPECT_NEAR(_3d_2d_amp_offs_sliders[3][0], 0.75f, 1e-4);
    h.move(slider.right + 50, y);
    EXPECT_NEAR(_3d_2d_amp_offs_sliders[3][0], 1.0f, 1e-6) << "held at the slider's end";
    h.release(kLeftButton, slider.right + 50, y);
    EXPECT_EQ(values_slider_value, 0) << "a slider drag moves no white line";
    _3d_2d_amp_offs_sliders[3][0] = 0;
    which_3d_2d_graphs_controls_locked = 0;
}

// Ctrl with the middle button zooms to the span between the white lines. Both at offset 50 in a
// window starting at 100 give 150, and the right end is kept one point past, at 151. Both lines
// then return to 0. The middle button alone flips the overlay, which is restored afterwards.
TEST(MiddleButton, CtrlZoomsToTheWhiteLinesAtLeastOnePointApart) {
    InputHarness h;
    TraceFixture f;
    Left_extreme_value = 100;
    Right_extreme_value = 600;
    values_slider_value = 50;
    values2_slider_value = 50;
    h.click(kMiddleButton, 300, 300, kCtrlKey);
    EXPECT_EQ(Left_extreme_value, 150);
    EXPECT_EQ(Right_extreme_value, 151);
    EXPECT_EQ(values_slider_value, 0);
    EXPECT_EQ(values2_slider_value, 0);
    const bool overlay = _3d_2d_display_overlay_enabled;
    h.click(kMiddleButton, 300, 300);
    EXPECT_NE(_3d_2d_display_overlay_enabled, overlay);
    _3d_2d_display_overlay_enabled = overlay;
}

// Instances 0 and 1 share link mode and mother ident 555. Dragging instance 0 gives instance 1 the
// same rotation and yaw, while the unlinked third keeps the identity.
TEST(InstanceDrag, LinkedInstancesTurnTogether) {
    InputHarness h;
    h.add_instance(2, -1, 0, 0.5f, false);
    h.add_instance(2, 1, 0, 0.5f, false);
    h.add_instance(2, 0, 1, 0.3f, false);  // not linked
    for (int i : {0, 1}) {
        myViz[static_cast<std::size_t>(i)].is_linked = true;
        myViz[static_cast<std::size_t>(i)].link_mode = true;
        myViz[static_cast<std::size_t>(i)].linked_mother_ident = 555;
    }
    which_3d_engaged = 1;
    const PixelPoint c = h.pixel_of_view(-1, 0);
    h.move(c.x + 20, c.y);
    h.press(kLeftButton, c.x + 20, c.y);
    h.move(c.x + 60, c.y + 10);
    h.release(kLeftButton, c.x + 60, c.y + 10);
    EXPECT_EQ(myViz[1].view_rotation, myViz[0].view_rotation);
    EXPECT_DOUBLE_EQ(myViz[1].view_angle_z, myViz[0].view_angle_z);
    EXPECT_EQ(myViz[2].view_rotation, kIdentity16);
}

// A right press on the second instance engages it by its 1-based number, 2, and opens its menu.
TEST(PressActions, RightPressOnAnInstanceEngagesIt) {
    InputHarness h;
    h.add_instance(2, -1, 0, 0.5f, false);
    h.add_instance(2, 1, 0, 0.5f, false);
    const PixelPoint c = h.pixel_of_view(1, 0);
    h.click(kRightButton, c.x, c.y);
    EXPECT_EQ(which_3d_engaged, 2);
    EXPECT_EQ(opengl_3d_menu, 2);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

using test::InputHarness;

// Ctrl+Shift+Alt on a line zooms to the span between the white lines at 300 and 200 in a window
// starting at 0. The extremes become 200 and 300, and the lines return to 0. The zoom takes ten
// steps plus a final frame.
TEST(TraceClicks, CtrlShiftAltZoomsToTheWhiteLinesInTenSteps) {
    InputHarness h;
    TraceFixture f;
    values_slider_value = 300;
    values2_slider_value = 200;
    const PixelPoint at = white_line_pixel(h, 500);
    h.move(at.x, at.y);
    h.frames = 0;
    h.press(kLeftButton, at.x, at.y, kCtrlKey | kShiftKey | kAltKey);
    EXPECT_EQ(Left_extreme_value, 200);
    EXPECT_EQ(Right_extreme_value, 300);
    EXPECT_EQ(values_slider_value, 0);
    EXPECT_EQ(values2_slider_value, 0);
    EXPECT_GE(h.frames, 11) << "ten steps and the final frame";
}

// Ctrl+Alt, with an instance whose whole-data histogram is on, places the histograms at (1.5,
// 0.75) at the press. A 30-pixel drag to the right adds 30 / 200 = 0.15 to x.
TEST(PressActions, CtrlAltPlacesTheWholeDataHistograms) {
    InputHarness h;
    const int xyz = h.add_instance(2, 1.5, 1, 0.2f, false);
    myViz[static_cast<std::size_t>(xyz)].whole_data_histogram_on = true;
    all_data_histogram_x = all_data_histogram_y = 0;
    h.move(300, 450);
    h.press(kLeftButton, 300, 450, kCtrlKey | kAltKey);
    EXPECT_DOUBLE_EQ(all_data_histogram_x, 1.5);
    EXPECT_DOUBLE_EQ(all_data_histogram_y, 0.75);
    h.move(330, 450, kCtrlKey | kAltKey);
    EXPECT_DOUBLE_EQ(all_data_histogram_x, 1.65);
    h.release(kLeftButton, 330, 450, kCtrlKey | kAltKey);
    all_data_histogram_x = all_data_histogram_y = 0;
}

// With which_3d_mag_corr_bm_selection set, drags turn mag_corr_quat on a 200-pixel ball at the
// window's centre. Moving 100 pixels right goes from the pole to (0.5, 0, √0.75), a 30-degree turn
// about y, so entry 0 is cos 30° and entry 5 stays 1.
TEST(InstanceDrag, MagnetometerSpheresTurnAboutTheWindowCentre) {
    InputHarness h;  // centre (450, 300), ball radius 200 px
    which_3d_mag_corr_bm_selection = 1;
    mag_corr_quat = kIdentity16;
    h.move(450, 300);
    h.press(kLeftButton, 450, 300);
    h.move(550, 300);
    h.release(kLeftButton, 550, 300);
    // From the pole to (0.5, 0, 0.87): 30° about y.
    EXPECT_NEAR(mag_corr_quat[0], std::cos(30 * std::acos(-1.0) / 180), 1e-5);
    EXPECT_NEAR(mag_corr_quat[5], 1, 1e-6);
    which_3d_mag_corr_bm_selection = 0;
    mag_corr_quat = mag_corr_quat_last = kIdentity16;
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

using test::InputHarness;

TEST(HoverTable, SplitNavigatorBoxes) {
    InputHarness h;
    _3d_2d_split_navigate_enabled = true;
    number_of_files = 3;  // half splits 0 … 4: upper row 0, 2, 4; lower row 1, 3
    total_events = 0;     // lengths unknown: every box whole
    initial_events_per_file = 0;
    struct Case {
        double xv, yv;
        bool hit;
        int split;
    };
    // The cases check which box the pointer hits, with the even half splits on the row at y 0.53
    // and the odd ones at 0.46. They include a miss at (−0.9, 0.46) and one above the rows at (0,
    // 0.6).
    for (const Case& c : {Case{-0.9, 0.53, true, 0}, Case{-0.5, 0.53, true, 0}, Case{-0.2, 0.53, true, 2},
                          Case{-0.9, 0.46, false, 0}, Case{-0.5, 0.46, true, 1}, Case{0.5, 0.46, true, 3},
                          Case{0.9, 0.53, true, 4}, Case{0, 0.6, false, 0}}) {
        h.move_view(c.xv, c.yv);
        EXPECT_EQ(which_3d_2d_graphs_split_navigate_split_hit_ready, c.hit) << c.xv << "," << c.yv;
        if (c.hit) {
            EXPECT_EQ(which_3d_2d_graphs_split_navigate_split_hit_val, c.split) << c.xv << "," << c.yv;
        }
    }
    // A click picks the split under the pointer.
    h.move_view(0.5, 0.46);
    const PixelPoint p = h.pixel_of_view(0.5, 0.46);
    // The press selects the split under the pointer, 3, the one the hover found there.
    h.press(kLeftButton, p.x, p.y);
    EXPECT_EQ(which_3d_2d_graphs_split_navigate_split_hit_val_sel, 3);
    h.release(kLeftButton, p.x, p.y);
    number_of_files = 0;
}

TEST(HoverTable, ThreeViewBoxesUnderAltShift) {
    InputHarness h;
    h.add_instance(2, 0.5, 0.8, 0.3f);
    myViz[0].three_views_on = true;
    // Boxes at x = 0.5 − 0.33 = 0.17 and y = 0.8 − 0.33, − 1.05, − 1.77.
    h.move_view(0.17, 0.8 - 1.05, kAltKey | kShiftKey);
    EXPECT_FALSE(which_3d_persp_XY_ready);
    EXPECT_TRUE(which_3d_persp_XZ_ready);
    EXPECT_FALSE(which_3d_persp_ZY_ready);
    h.move_view(0.17 + 0.3465, 0.8 - 0.33, kAltKey | kShiftKey);  // on the edge
    EXPECT_FALSE(which_3d_persp_XY_ready);
    EXPECT_FALSE(which_3d_persp_XZ_ready);
}

// With the colour bar shown, Ctrl+Shift moves the bar's offset to (−1.0, 0.5) and leaves the
// instance's screen position at 0.
TEST(InstanceDrag, CtrlShiftMovesTheColourBarNotTheInstance) {
    InputHarness h;
    h.add_instance(2, 0, 0, 0.5f);
    myViz[0].colour_bar_shown = true;
    h.move(470, 300);
    h.press(kLeftButton, 470, 300, kCtrlKey | kShiftKey);
    h.move(650, 200, kCtrlKey | kShiftKey);
    h.release(kLeftButton, 650, 200, kCtrlKey | kShiftKey);
    EXPECT_DOUBLE_EQ(myViz[0].colour_bar_offset_x, -1.0);
    EXPECT_DOUBLE_EQ(myViz[0].colour_bar_offset_y, 0.5);
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_x, 0.0f) << "the instance stays";
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

using test::InputHarness;

// Ctrl right-click opens the menu, and hovering item 1 makes an XYZ preview. A click keeps it as
// an ordinary instance, closes the menu and leaves my_viz_mouse_up_prepare at 0, so moving away
// afterwards deletes nothing.
TEST(RadialMenu, AClickKeepsThePreviewAndClosesTheMenu) {
    InputHarness h;
    h.click(kRightButton, 450, 300, kCtrlKey);
    ASSERT_EQ(new_selector_menu, 1);
    const double a = 1 * 6.28 / 18;  // item 1: an XYZ plot
    const PixelPoint item = h.pixel_of_view(std::cos(a), std::sin(a));
    h.move(item.x, item.y);
    ASSERT_EQ(myVizCreated, 1);
    h.press(kLeftButton, item.x, item.y);
    h.release(kLeftButton, item.x, item.y);
    EXPECT_EQ(new_selector_menu, 0);
    EXPECT_EQ(myVizCreated, 1);
    EXPECT_EQ(myViz[0].vis_type, 2);
    EXPECT_FALSE(myViz[0].preview);
    EXPECT_EQ(my_viz_mouse_up_prepare, 0) << "built already: the loop must not make a second one";
    h.move(100, 100);
    EXPECT_EQ(myVizCreated, 1) << "the kept instance is no preview any more";
}

// Item 18 makes no preview on hover, but a click makes the four instances at once. It leaves none
// engaged, closes the menu and leaves my_viz_mouse_up_prepare at 0.
TEST(RadialMenu, ItemEighteenMakesTheFourInstancesOnTheClick) {
    InputHarness h;
    h.click(kRightButton, 450, 300, kCtrlKey);
    const double a = 17 * 6.28 / 18;
    const PixelPoint item = h.pixel_of_view(std::cos(a), std::sin(a));
    h.move(item.x, item.y);
    EXPECT_EQ(myVizCreated, 0);
    h.press(kLeftButton, item.x, item.y);
    h.release(kLeftButton, item.x, item.y);
    EXPECT_EQ(myVizCreated, 4);
    EXPECT_EQ(which_3d_engaged, 0);
    EXPECT_EQ(new_selector_menu, 0);
    EXPECT_EQ(my_viz_mouse_up_prepare, 0) << "built already: the loop must not make a fifth";
}

}  // namespace
}  // namespace zark
