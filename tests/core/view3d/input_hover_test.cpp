// Hover tests of the 3D view through the headless input harness: every
// placed control's flag rises strictly inside its rectangle and not on its
// edge; the engaged instance's menu; the modifier decoder.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "core/display_state.h"
#include "core/state.h"
#include "support/input_harness.h"
#include "core/controls_record.h"
#include "orientation/mag_calibration_steps.h"
#include "view3d/input_hover.h"
#include "view3d/trace_buffers.h"
#include "view3d/state.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

TEST(ModifierDecoder, FlagsAndPatterns) {
    const Modifiers all = decode_modifiers(kCtrlKey | kShiftKey | kAltKey | kLeftButton);
    EXPECT_TRUE(all.ctrl && all.shift && all.alt);
    EXPECT_EQ(all.raw, 0x70000u) << "button bits are not modifiers";
    struct Case {
        std::uint32_t held;
        ModPattern pattern;
        bool matches;
    };
    for (const Case& c : {
             Case{kCtrlKey, ModPattern::only(kCtrlKey), true},
             Case{kCtrlKey | kAltKey, ModPattern::only(kCtrlKey), false},
             Case{kCtrlKey | kAltKey, ModPattern::held(kCtrlKey), true},
             Case{kCtrlKey | kAltKey, ModPattern::held(kCtrlKey | kAltKey), true},
             Case{kCtrlKey | kAltKey | kShiftKey, ModPattern::held_without(kCtrlKey | kAltKey, kShiftKey), false},
             Case{0, ModPattern::none(), true},
             Case{kShiftKey, ModPattern::none(), false},
             Case{kShiftKey, ModPattern::without(kCtrlKey), true},
             Case{kShiftKey | kCtrlKey, ModPattern::without(kCtrlKey), false},
             Case{kShiftKey | kCtrlKey | kAltKey, ModPattern::any(), true},
         })
        EXPECT_EQ(c.pattern.matches(decode_modifiers(c.held)), c.matches) << std::hex << c.held;
}

TEST(HitTests, ControlButtonEdgesAndPercent) {
    // 900 × 600 pixels: 200 pixels per unit; a control at (0.5, 0.2) with half
    // sizes 0.1 × 0.05 is centred at (550, 260).
    const ViewBox box = ViewBox::of(900, 600);
    struct Case {
        double px, py;
        bool hit;
        double percent;
    };
    for (const Case& c : {Case{569, 260, true, 975}, Case{531, 260, true, 25}, Case{570, 260, false, 0},
                          Case{530, 260, false, 0}, Case{550, 270, false, 0}, Case{550, 250, false, 0},
                          Case{550, 269.5, true, 500}}) {
        double percent = -1;
        EXPECT_EQ(control_button_hover_check(box, 0.5, 0.2, 0.1, 0.05, c.px, c.py, true, &percent), c.hit)
            << c.px << "," << c.py;
        if (c.hit) { EXPECT_NEAR(percent, c.percent, 1e-9); }
    }
    EXPECT_FALSE(control_button_hover_check(box, 0.5, 0.2, 0.1, 0.05, 550, 260, false));
    EXPECT_TRUE(boxlimitscheck(-0.5, -0.08, -0.55, -0.1, 0.03, 10, 0.035));
    EXPECT_FALSE(boxlimitscheck(-0.55, -0.08, -0.55, -0.1, 0.03, 10, 0.035));
    EXPECT_FALSE(boxlimitscheck(-0.5, -0.065, -0.55, -0.1, 0.03, 10, 0.035));
}

TEST(HitTests, WindBearingAndRange) {
    struct Case {
        double dx, dy_up, bearing, range;
    };
    for (const Case& c : {Case{0, 10, 0, 10}, Case{10, 0, 90, 10}, Case{0, -10, 180, 10}, Case{-10, 0, 270, 10},
                          Case{0, 0, 0, 0}}) {
        const WindRange w = wind_range_check(100, 100, 100 + c.dx, 100 - c.dy_up);
        EXPECT_NEAR(w.bearing, c.bearing, 1e-9) << c.dx << "," << c.dy_up;
        EXPECT_NEAR(w.range, c.range, 1e-9);
    }
}

// Opens the modes and panels of one group so its placed controls are on
// screen. The date and time panel and the large panels share the window's
// middle and are never open together, nor two large panels, nor two pages of
// one: group 0 opens the date and time panel, groups 1 to 10 one large panel
// page each.
constexpr int kControlGroups = 15;
// Groups 11 to 14: the four magnetometer-correction screens with their buttons.
void show_wizard_screen(int screen) {
    which_3d_mag_corr_bm_selection = screen == 1 || screen == 2 ? 1 : 0;
    mag_calibration_work.end_found = screen == 2;
    which_3d_multi_mag_synth = screen == 3 ? 1 : 0;
    which_3d_mag_synth = screen == 4 ? 1 : 0;
}
void show_control_group(int group) {
    show_wizard_screen(group >= 11 ? group - 10 : 0);
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    which_3d_2d_graphs_controls_locked = 1;
    _3d_2d_split_navigate_enabled = true;
    which_3d_show_date_time_controls = group == 0 ? 1 : 0;
    buttons.diff_panel_open = group == 1;
    buttons.mag_panel_open = group == 2;
    buttons.me_panel_open = group == 3;
    buttons.builder_panel_open = group == 4;
    buttons.bookmark_panel_open = group >= 5 && group <= 7;
    controls.bookmark_panel_page = {group == 5, group == 6, group == 7};
    buttons.io_panel_open = group >= 8 && group <= 10;
    controls.io_panel_page = {group == 8 || group > 10, group == 9, group == 10};
}
void show_every_control() { show_control_group(1); }
void hide_large_panels() {
    for (bool* open : {&buttons.diff_panel_open, &buttons.mag_panel_open, &buttons.me_panel_open,
                       &buttons.builder_panel_open, &buttons.bookmark_panel_open, &buttons.io_panel_open})
        *open = false;
    which_3d_show_date_time_controls = 0;
    _2d_graphs_controllable = 0;
    show_wizard_screen(0);
    controls.io_panel_page = {true, false, false};
    controls.bookmark_panel_page = {true, false, false};
}

// The flag of `row` with the pointer at (px, py), all others cleared first.
bool flag_at(InputHarness& h, const ControlPlace& row, double px, double py) {
    h.move(px, py);
    return row.flag.get();
}

void expect_strictly_inside(InputHarness& h, const ControlPlace& row) {
    const PixelRect r = h.rect_of(row.name);
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    EXPECT_TRUE(flag_at(h, row, cx, cy)) << row.name << " at its centre";
    EXPECT_TRUE(flag_at(h, row, r.left + 0.25, cy)) << row.name << " just inside the left edge";
    EXPECT_TRUE(flag_at(h, row, r.right - 0.25, r.bottom - 0.25)) << row.name << " just inside a corner";
    EXPECT_FALSE(flag_at(h, row, r.left, cy)) << row.name << " on the left edge";
    EXPECT_FALSE(flag_at(h, row, r.right, cy)) << row.name << " on the right edge";
    EXPECT_FALSE(flag_at(h, row, cx, r.top)) << row.name << " on the top edge";
    EXPECT_FALSE(flag_at(h, row, cx, r.bottom)) << row.name << " on the bottom edge";
}

TEST(HoverTable, EveryWindowControlRisesStrictlyInside) {
    InputHarness h;
    std::set<std::string_view> checked;
    // The locked group (0) drawn with all nine of its toggles offered.
    which_3d_2d_graphs_controls_locked_val = 0;
    float* group0 = trace_group_row(0);
    ASSERT_NE(group0, nullptr);
    const std::vector<float> saved(group0, group0 + 32);
    const bool was_enabled = trace_group_enabled(0);
    set_trace_group_enabled(0, true);
    for (int r = 0; r < 3; ++r) group0[group_toggle_count_column(r)] = 3;
    // Both horizontal lines on: their buttons shown.
    horiz_white_line_controls.line1_on = horiz_white_line_controls.line2_on = true;
    for (int group = 0; group < kControlGroups; ++group) {
        show_control_group(group);
        for (const ControlPlace& row : window_control_places()) {
            if (row.shown != nullptr && !row.shown()) continue;
            expect_strictly_inside(h, row);
            checked.insert(row.name);
        }
    }
    EXPECT_EQ(checked.size(), window_control_places().size()) << "a control never on screen";
    hide_large_panels();
    std::copy(saved.begin(), saved.end(), group0);
    set_trace_group_enabled(0, was_enabled);
    horiz_white_line_controls.line1_on = horiz_white_line_controls.line2_on = false;
}

TEST(HoverTable, SplitNavigatorBoxesEndWhereTheDataEnd) {
    // Three splits of 1,000 points over 2,300 points: half-splits start every
    // 500 points, so split 3 (lower row, last) holds 800 points and split 4
    // (upper row, last) only 300; their boxes are shortened to match.
    InputHarness h;
    _3d_2d_split_navigate_enabled = true;
    number_of_files = 3;
    total_events = 2300;
    initial_events_per_file = 1000;
    const double w = 2.0 / 3;
    struct Case {
        double xv, yv;
        bool hit;
        int split;
    };
    for (const Case& c : {Case{-1 + 0.5 * w, 0.535, true, 0}, Case{-1 + 2 * w + 0.25 * w, 0.535, true, 4},
                          Case{-1 + 2 * w + 0.35 * w, 0.535, false, 0}, Case{-1 + 1.5 * w + 0.75 * w, 0.465, true, 3},
                          Case{-1 + 1.5 * w + 0.85 * w, 0.465, false, 0}}) {
        h.move_view(c.xv, c.yv);
        EXPECT_EQ(which_3d_2d_graphs_split_navigate_split_hit_ready, c.hit) << c.xv << "," << c.yv;
        if (c.hit) { EXPECT_EQ(which_3d_2d_graphs_split_navigate_split_hit_val, c.split) << c.xv; }
    }
    // Unknown lengths leave every box whole.
    const ViewRect whole = split_navigator_box(4, 3);
    EXPECT_NEAR(whole.hw, w / 2, 1e-12);
    EXPECT_NEAR(split_navigator_box(4, 3, 2300, 1000).hw, 0.3 * w / 2, 1e-12);
    EXPECT_EQ(split_navigator_box(6, 3, 2300, 1000).hw, 0.0);  // past the data: never hit
    _3d_2d_split_navigate_enabled = false;
    total_events = 0;
    initial_events_per_file = 0;
    number_of_files = 0;
}

TEST(HoverTable, HiddenControlsNeverRise) {
    InputHarness h;
    show_every_control();
    const ControlPlace* add = find_control_place("differential_add_button");
    ASSERT_NE(add, nullptr);
    const PixelPoint c = h.centre_of("differential_add_button");
    buttons.diff_panel_open = false;
    EXPECT_FALSE(flag_at(h, *add, c.x, c.y));
    buttons.diff_panel_open = true;
    EXPECT_TRUE(flag_at(h, *add, c.x, c.y));
    hide_large_panels();
}

TEST(HoverTable, EveryMenuRowOfTheEngagedInstanceRisesStrictlyInside) {
    for (int fixed : {1, 0}) {
        InputHarness h;
        h.add_instance(2, -1.0, -0.6, 0.5f);
        which_3d_menu_menu_fixed = fixed;
        which_3d_menu_menu_x = fixed ? -2.5 : 0.0;
        which_3d_menu_menu_y = fixed ? 0.8 : 0.9;
        for (const ControlPlace& row : instance_menu_places()) expect_strictly_inside(h, row);
    }
}

TEST(HoverTable, OnlyTheEngagedInstancesMenuReacts) {
    InputHarness h;
    h.add_instance(2, -1.0, 0, 0.5f, /*engage=*/false);
    which_3d_menu_menu_fixed = 1;
    which_3d_reset_ready = true;  // left from when the instance was engaged
    const ControlPlace* reset = find_control_place("which_3d_reset_ready");
    which_3d_engaged = 1;
    const PixelPoint c = h.centre_of("which_3d_reset_ready");
    which_3d_engaged = 0;
    h.move(c.x + 300, c.y + 200);
    EXPECT_TRUE(reset->flag.get()) << "a row of no engaged instance keeps its flag";
    which_3d_engaged = 1;
    h.move(c.x + 300, c.y + 200);
    EXPECT_FALSE(reset->flag.get());
}

TEST(HoverTable, MenuLeavingTheWindowIsPushedBack) {
    InputHarness h;  // 900 × 600: the right edge is at 2.25 view units
    which_3d_menu_menu_fixed = 0;
    which_3d_menu_menu_x = 0;
    which_3d_menu_menu_y = 0;
    // Anchor x = x + 0.1 + scale = 2.45 for an instance at x = 1.85, scale 0.5:
    // 0.2 past the edge, so the menu moves 0.2 units (40 pixels) left.
    h.add_instance(2, 1.85, 0, 0.5f);
    const PixelRect pushed = h.rect_of("which_3d_reset_ready");
    myViz[0].screen_pos_x = 1.0f;  // anchor 1.6: inside, no shift
    const PixelRect inside = h.rect_of("which_3d_reset_ready");
    EXPECT_NEAR((inside.left + 0.85 * 200) - pushed.left, 40, 1e-6);
}

TEST(HoverTable, InstanceUnderThePointerAndOutOfSphere) {
    InputHarness h;
    h.add_instance(2, 0.5, 0, 0.5f);  // centre (550, 300)
    h.move(555, 305);
    EXPECT_EQ(which_3d_selected, 1);
    EXPECT_EQ(which_3d_vis_selected_out_of_sphere, 0);
    h.move(556, 300);  // 6 pixels = 0.03 units: not less than
    EXPECT_EQ(which_3d_selected, 0);
    h.move(550 + 100, 300);  // scale 0.5 × 200 px: on the sphere
    EXPECT_EQ(which_3d_vis_selected_out_of_sphere, 1);
}

TEST(HoverTable, NoHoverTestsWhileAButtonIsHeldOrShiftIsDown) {
    InputHarness h;
    const PixelPoint c = h.centre_of("which_3d_bkgd_ready");
    h.move(c.x, c.y, kShiftKey);
    EXPECT_FALSE(which_3d_bkgd_ready);
    h.move(c.x, c.y);
    EXPECT_TRUE(which_3d_bkgd_ready);
    h.press(kRightButton, 5, 5);
    h.move(c.x + 200, c.y + 200);
    EXPECT_TRUE(which_3d_bkgd_ready) << "flags hold while a button is down";
}

TEST(HoverTable, AChangedHighlightAsksForAFrameAndAStillOneDoesNot) {
    // A highlight shows only when a frame is drawn; a move that changes what
    // is highlighted asks for one, a move within the same control does not.
    InputHarness h;
    const int v = h.add_instance(2, 1.0, 0.0, 0.4f);
    (void)v;
    const PixelRect r = h.rect_of("which_3d_bkgd_ready");
    const PixelRect row = h.rect_of("which_3d_reset_ready");
    struct Step {
        double x, y;
        bool frame;
        const char* what;
    };
    const double cy = (r.top + r.bottom) / 2, ry = (row.top + row.bottom) / 2;
    for (const Step& s : {Step{r.left + 2, cy, true, "onto a background button"},
                          Step{r.left + 4, cy, false, "along the same button"},
                          Step{r.right + 40, cy + 40, true, "off it"},
                          Step{r.right + 45, cy + 45, false, "over empty space"},
                          Step{row.left + 2, ry, true, "onto a menu row"},
                          Step{row.left + 3, ry, false, "within the row"}}) {
        opengl_state_change = false;
        h.move(s.x, s.y);
        EXPECT_EQ(opengl_state_change, s.frame) << s.what;
    }
    opengl_state_change = false;
}

}  // namespace
}  // namespace zark
