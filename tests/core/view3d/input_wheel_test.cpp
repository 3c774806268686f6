// The mouse wheel over the 3D view through the headless input harness: the
// notches of a wheel event, fine wheels adding up to whole clicks, the bounds
// and wraps of the stepped values, the Marked Events of the data and the
// zoom of the trace strip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "export/state.h"
#include "markers/state.h"
#include "support/input_harness.h"
#include "ui/control_table.h"
#include "view3d/input_pending.h"
#include "view3d/input_wheel.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "vis/device_orientation.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// The globals the wheel steps that the harness does not reset, put back
// after each test.
class WheelTest : public ::testing::Test {
protected:
    // Copies each global that the cases below write and that the harness leaves alone. TearDown
    // can then put each one back, whatever a test left in it. Without this, one test's leftovers
    // would change the starting state of the next test in the run.
    void SetUp() override {
        font_coeff_ = font_coeff;
        sensitivity_ = mouse_sensitivity;
        lines_ = horiz_white_line_controls;
        text_thickness_ = text_thickness;
        overlay_scale_ = which_3d_2d_overlay_display_scale;
        fill_strength_ = _3d_2d_graphs_white_lines_fill_strength;
        intensity_ = which_3d_bkgd_intensity;
        pie_full_ = pie_full;
        me_boxes_ = marked_event_controls;
        persp_ = GLpersp;
        colour_range_ = which_3d_mag_corr_bm_ellipsoid_range_colour;
    }
    // Writes the saved copies back in the same pairs that SetUp read them. Each TEST_F therefore
    // ends with these globals as they were before it. Flags and values outside this list are
    // lowered by the tests themselves.
    void TearDown() override {
        font_coeff = font_coeff_;
        mouse_sensitivity = sensitivity_;
        horiz_white_line_controls = lines_;
        text_thickness = text_thickness_;
        which_3d_2d_overlay_display_scale = overlay_scale_;
        _3d_2d_graphs_white_lines_fill_strength = fill_strength_;
        which_3d_bkgd_intensity = intensity_;
        pie_full = pie_full_;
        marked_event_controls = me_boxes_;
        GLpersp = persp_;
        which_3d_mag_corr_bm_ellipsoid_range_colour = colour_range_;
    }

private:
    // Slots for the saved globals, one for each global named in SetUp, each typed to hold its
    // global's value.
    double font_coeff_ = 0, sensitivity_ = 0, overlay_scale_ = 0;
    horiz_white_line1_f_show_controls lines_;
    int text_thickness_ = 0, fill_strength_ = 0, pie_full_ = 0;
    float intensity_ = 0;
    MarkedEventControls me_boxes_;
    bool persp_ = false;
    int colour_range_ = 0;
};

// wheel_notches scales a raw delta by the scroll-line setting and divides by 120, the size of one
// click, dropping the fraction towards zero. So 40 x 3 / 120 gives 1, 15 x 3 = 45 gives 0 in
// either direction, and 60 x 1 gives 0.
TEST(WheelNotches, DeltaTimesScrollLinesOver120) {
    struct Case {
        int delta, lines, n;
    };
    // The last case, 2,000,000,000 x 3, makes 6,000,000,000, which is beyond a 32-bit int. It
    // yields 50,000,000 only if the product is not formed in int.
    const Case cases[] = {
        {120, 3, 3},   {-120, 3, -3}, {240, 3, 6}, {120, 1, 1},  {-120, 1, -1},
        {40, 3, 1},    {-40, 3, -1},  {15, 3, 0},  {-15, 3, 0},  {120, 0, 0},
        {120, 10, 10}, {60, 1, 0},    {2'000'000'000, 3, 50'000'000},  // no overflow on a wild delta
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + " x " + std::to_string(c.lines));
        EXPECT_EQ(wheel_notches(c.delta, c.lines), c.n);
    }
}

// WheelAccumulator::take banks deltas until a whole click of 120 is reached, then returns that
// click's notches at the given lines and keeps any remainder. For example, 90 gives 0; 90 more
// makes 180 and gives 3 with 60 kept; 60 more makes 120 and gives 3 again.
TEST(WheelNotches, FineDeltasAddUpToWholeClicks) {
    struct Case {
        const char* what;
        std::vector<int> deltas;
        std::vector<int> notches;  // what each event acts with
    };
    // In "a turn back drops the part", 60 is banked. The first -60 does not cancel it to 0; it
    // starts afresh at -60 and returns 0. The second -60 then reaches -120 and gives -3.
    const Case cases[] = {
        {"eight of 15", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 3}},
        {"three of 40", {40, 40, 40}, {0, 0, 3}},
        {"towards the user", {-40, -40, -40}, {0, 0, -3}},
        {"whole clicks at once", {120, -240}, {3, -6}},
        {"a turn back drops the part", {60, -60, -60}, {0, 0, -3}},
        {"more than a click", {90, 90, 60}, {0, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new accumulator for each case, since take carries the banked remainder from one call
        // to the next.
        WheelAccumulator a;
        for (std::size_t i = 0; i < c.deltas.size(); ++i) EXPECT_EQ(a.take(c.deltas[i], 3), c.notches[i]) << i;
    }
}

// Events of less than a notch flip no switch: eight deltas of 15 over the
// pie-chart button act once, as one click does.
TEST_F(WheelTest, FineWheelFlipsASwitchOnceAClick) {
    // The pie-chart ready flag puts the pointer on the pie-chart button; pie_full is the switch
    // that button flips.
    InputHarness h;
    pie_full = 0;
    which_3d_bkgd_pie_chart_ready = true;
    // Seven deltas of 15 make 105, short of the 120 of a click, so nothing acts.
    for (int i = 0; i < 7; ++i) h.wheel_delta(15, 100, 100);
    EXPECT_EQ(pie_full, 0) << "seven eighths of a click";
    // The eighth delta brings the total to 120: one click, and one flip from 0 to 1.
    h.wheel_delta(15, 100, 100);
    EXPECT_EQ(pie_full, 1);
    // wheel turns whole clicks, so this flips at once with no banked part needed.
    h.wheel(1, 100, 100);
    EXPECT_EQ(pie_full, 0) << "a whole click flips it back";
    // Lowered here because the fixture does not restore this flag.
    which_3d_bkgd_pie_chart_ready = false;
}

// One table over the stepped values: the state before, the hovered control
// (its flag), the keys and clicks, and the value after.
TEST_F(WheelTest, ValuesKeepTheirBoundsAndWraps) {
    // Each case builds its own state in set_up, including the ready or hover flag that puts the
    // pointer on one control. It then turns clicks with mods held and reads one value back.
    struct Case {
        const char* what;
        std::function<void(InputHarness&)> set_up;
        std::uint32_t mods;
        int clicks;
        std::function<double()> value;
        double expected;
    };
    // Adds an instance of type 4 and returns its myViz entry, found through the index that
    // add_instance returns.
    auto engaged = [](InputHarness& h) { return &myViz[static_cast<std::size_t>(h.add_instance(4, 0, 0))]; };
    // Some values step per notch: two clicks move the white-line fill 40 to 46 and the title label
    // by 5 x 6 / 90 at sensitivity 5, so a click carries three notches here. Others step once per
    // click, such as font 1 to 1.1 and sensitivity 1 to 2. Clamped values stop at their bound:
    // bins_x 399 + 2 stops at 400, and font 0.35 - 0.1 stops at 0.3.
    const Case cases[] = {
        {"sensitivity never below 1", [](InputHarness& h) { h.add_instance(2, 0, 0); mouse_sensitivity = 1; },
         kShiftKey, -2, [] { return mouse_sensitivity; }, 1},
        {"sensitivity up a click", [](InputHarness& h) { h.add_instance(2, 0, 0); mouse_sensitivity = 1; },
         kShiftKey, 1, [] { return mouse_sensitivity; }, 2},
        {"zoom never below 0.001", [&](InputHarness& h) { engaged(h)->vis_scale = 0.005f; mouse_sensitivity = 1; },
         0, -1, [] { return myViz[0].vis_scale; }, 0.001},
        {"zoom by 0.15 at sensitivity 5", [&](InputHarness& h) { engaged(h)->vis_scale = 0.5f; mouse_sensitivity = 5; },
         0, 1, [] { return myViz[0].vis_scale; }, 0.65},
        {"line channel below 0 gives 5",
         [](InputHarness&) { horiz_white_line_controls.line1_channel = 0; horiz_white_line_controls.line1_hover = true; },
         0, 1, [] { return horiz_white_line_controls.line1_channel; }, 5},
        {"line channel above 5 gives 0",
         [](InputHarness&) { horiz_white_line_controls.line2_channel = 5; horiz_white_line_controls.line2_hover = true; },
         0, -1, [] { return horiz_white_line_controls.line2_channel; }, 0},
        {"bins_x stops at 400",
         [&](InputHarness& h) { engaged(h)->bins_x = 399; which_3d_1d2d_hist_bins_x_selected_ready = true;
                                // bins_x moves only when the reset hold is set as well as its
                                // ready flag, as the "not without its hold" case shows.
                                which_3d_reset_ready_hold = true; },
         0, 2, [] { return myViz[0].bins_x; }, 400},
        {"bins_x stops at 3",
         [&](InputHarness& h) { engaged(h)->bins_x = 4; which_3d_1d2d_hist_bins_x_selected_ready = true;
                                // From 4, three clicks down would reach 1; the value stops at its
                                // floor of 3 instead.
                                which_3d_reset_ready_hold = true; },
         0, -3, [] { return myViz[0].bins_x; }, 3},
        {"bins_x not without its hold",
         [&](InputHarness& h) { engaged(h)->bins_x = 30; which_3d_1d2d_hist_bins_x_selected_ready = true; },
         0, 1, [] { return myViz[0].bins_x; }, 30},
        {"font stops at 20", [](InputHarness&) { font_coeff = 19.95; }, kCtrlKey | kShiftKey, 1,
         [] { return font_coeff; }, 20},
        {"font stops at 0.3", [](InputHarness&) { font_coeff = 0.35; }, kCtrlKey | kShiftKey, -1,
         [] { return font_coeff; }, 0.3},
        {"font by a tenth a click", [](InputHarness&) { font_coeff = 1; }, kCtrlKey | kShiftKey, 1,
         [] { return font_coeff; }, 1.1},
        {"text thickness stops at 5",
         [](InputHarness&) { text_thickness = 5; buttons.values_display_hover = true; }, kShiftKey, 1,
         [] { return text_thickness; }, 5},
        {"white-line fill moves n a click",
         [](InputHarness&) { _3d_2d_graphs_white_lines_fill_strength = 40; buttons.white_lines_height_hover = true; },
         0, 2, [] { return _3d_2d_graphs_white_lines_fill_strength; }, 46},
        {"white-line fill stops at 100",
         [](InputHarness&) { _3d_2d_graphs_white_lines_fill_strength = 99; buttons.white_lines_height_hover = true; },
         0, 1, [] { return _3d_2d_graphs_white_lines_fill_strength; }, 100},
        {"mark-every step never below 1",
         [](InputHarness&) { controls.me_mark_every_step = 1; buttons.me_height_hover = true; }, kShiftKey, -1,
         [] { return controls.me_mark_every_step; }, 1},
        {"global change stops at 9",
         [](InputHarness&) { controls.global_me_change_from = 9; buttons.me_height_hover = true; }, kAltKey, 1,
         [] { return controls.global_me_change_from; }, 9},
        {"selection mode 2 wraps to 0",
         [&](InputHarness& h) { engaged(h)->selection_mode = 2; which_3d_toggle_divide_ready = true; }, 0, 1,
         [] { return myViz[0].selection_mode; }, 0},
        {"selection mode 0 wraps to 2",
         [&](InputHarness& h) { engaged(h)->selection_mode = 0; which_3d_toggle_divide_ready = true; }, 0, -1,
         [] { return myViz[0].selection_mode; }, 2},
        {"title label up by s x n / 90",
         [&](InputHarness& h) { engaged(h)->label_offset = 0.1f; which_3d_name_instance_ready = true; mouse_sensitivity = 5; },
         0, 2, [] { return myViz[0].label_offset; }, 0.1 + 5.0 * 6 / 90},
        {"title label down without limit",
         [&](InputHarness& h) { engaged(h)->label_offset = -5.0f; which_3d_name_instance_ready = true; mouse_sensitivity = 1; },
         0, -3, [] { return myViz[0].label_offset; }, -5.0 - 9.0 / 90},
        {"no island to choose: stays",
         [&](InputHarness& h) { engaged(h)->islands_found = 0; which_3d_1d2d_divide_x_ready = true; }, kAltKey, -1,
         [] { return myViz[0].island_selected; }, 0},
        {"no manual node to highlight: stays",
         [&](InputHarness& h) { Visualisation* v = engaged(h); v->highlight_node_on = true;
                                // With no manual nodes the highlighted node has nowhere to step,
                                // so it keeps 1.
                                v->manual_node_count = 0; v->highlighted_node = 1; which_3d_highlight_clusters = 1; },
         0, -1, [] { return myViz[0].highlighted_node; }, 1},
        {"background intensity stops at 0.005",
         [](InputHarness&) { which_3d_bkgd_intensity = 0.01f; which_3d_bkgd_ready = true; mouse_sensitivity = 1; },
         0, -3, [] { return which_3d_bkgd_intensity; }, 0.005},
        {"ellipsoid colour range stops at 100",
         [](InputHarness&) { which_3d_mag_corr_bm_selection = 1; which_3d_mag_corr_bm_ellipsoid_range_colour = 99;
                             // 99 plus two clicks with Shift would pass 100, so the value stops at
                             // 100.
                             mouse_sensitivity = 1; },
         kShiftKey, 2, [] { return which_3d_mag_corr_bm_ellipsoid_range_colour; }, 100},
        {"Marked Event value box from text", [](InputHarness&) {
             // When the bookmarks box holds text that is not a number, the category value box
             // reads 2 after one click up.
             marked_event_controls.bookmarks_me_value_tb = "abc"; buttons.me_height_hover = true; },
         0, 1, [] { return std::stod(marked_event_controls.marked_events_category_value_tb); }, 2},
        {"Marked Event value box stops at 9", [](InputHarness&) {
             // A value of 9 stepped up stays 9. The test reads it from the expression-build
             // category box, not from the box it set.
             marked_event_controls.bookmarks_me_value_tb = "9"; buttons.me_height_hover = true; },
         0, 1, [] { return std::stod(marked_event_controls.expression_build_marked_events_category_value_tb); }, 9},
    };
    // Each case gets a new harness, and the value readers rely on its engaged instance landing at
    // myViz[0].
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputHarness h;
        c.set_up(h);
        h.wheel(c.clicks, 450, 300, c.mods);
        // A tolerance is used because several values are float fields compared against decimal
        // expectations.
        EXPECT_NEAR(c.value(), c.expected, 1e-6);
        // Lowers the flags that set_up raises and the fixture does not restore, so the next case
        // finds only its own control hovered.
        which_3d_1d2d_hist_bins_x_selected_ready = which_3d_toggle_divide_ready = which_3d_1d2d_divide_x_ready = false;
        which_3d_bkgd_ready = false;
        which_3d_highlight_clusters = 0;
        which_3d_mag_corr_bm_selection = 0;
        horiz_white_line_controls.line1_hover = horiz_white_line_controls.line2_hover = false;
    }
}

// The instance's channel choosers step through its type's channel table,
// and the force-power settings of the vector sum keep their bounds.
TEST_F(WheelTest, ChannelChoosersAndForcePowerKeepTheirBounds) {
    // hover is the ready flag of the chooser under the pointer, hold says whether the reset hold
    // is also set, and set gives the starting value once the instance exists.
    struct Case {
        const char* what;
        int type;  // of the engaged instance, 0 for none
        bool* hover;
        bool hold;
        std::uint32_t mods;
        int clicks;
        std::function<double()> value;
        std::function<void()> set;
        double expected;
    };
    const auto x = [] { return myViz[0].channel_x; };
    const auto y = [] { return myViz[0].channel_y; };
    const auto colour = [] { return myViz[0].channel_colour; };
    // A negative click moves a channel up the table and a positive one moves it down. -100 clicks
    // runs to the last row of the type's table: 48 for X on type 1, 47 for Y, 50 on type 2 and 5
    // on type 13. Mass moves s x n / 300 per click, or s x n / 3 with Alt. At s = 1 one click is
    // three notches, giving 1.01 and 2. With Alt, -5 clicks would reach -4, so it stops at 0.01.
    // Velocity under Ctrl steps the same way: 0.99, or 2 with Alt too.
    const Case cases[] = {
        {"X up a row (towards the user)", 2, &which_3d_channel_x_selected_ready, true, 0, -1, x,
         [] { myViz[0].channel_x = 5; }, 6},
        {"X down a row", 2, &which_3d_channel_x_selected_ready, true, 0, 1, x, [] { myViz[0].channel_x = 5; }, 4},
        {"X stops at 48 on an X/XY plot", 1, &which_3d_channel_x_selected_ready, true, 0, -100, x, [] {}, 48},
        {"Y stops at 47 on an X/XY plot", 1, &which_3d_channel_y_selected_ready, true, 0, -100, y, [] {}, 47},
        {"X stops at 50 on an XYZ plot", 2, &which_3d_channel_x_selected_ready, true, 0, -100, x, [] {}, 50},
        {"X stops at 5 on a device orientation", 13, &which_3d_channel_x_selected_ready, true, 0, -100, x, [] {}, 5},
        {"colour stops at 0", 2, &which_3d_channel_col_selected_ready, true, 0, 30, colour,
         [] { myViz[0].channel_colour = 22; }, 0},
        {"Z not without its hold", 2, &which_3d_channel_z_selected_ready, false, 0, 1, [] { return myViz[0].channel_z; },
         [] { myViz[0].channel_z = 9; }, 9},
        {"mass by s x n / 300", 0, &vecsum_force_power_ready, false, 0, 1, [] { return vecsum_force_power_mass; },
         [] { vecsum_force_power_mass = 1.0f; }, 1.01},
        {"mass with Alt by s x n / 3", 0, &vecsum_force_power_ready, false, kAltKey, 1,
         [] { return vecsum_force_power_mass; }, [] { vecsum_force_power_mass = 1.0f; }, 2.0},
        {"mass never below 0.01", 0, &vecsum_force_power_ready, false, kAltKey, -5,
         [] { return vecsum_force_power_mass; }, [] { vecsum_force_power_mass = 1.0f; }, 0.01},
        {"post-smoothing by 2 a click", 0, &vecsum_force_power_ready, false, kShiftKey, 1,
         [] { return vecsum_force_power_post_smooth; }, [] { vecsum_force_power_post_smooth = 2; }, 4},
        {"post-smoothing stops at 100", 0, &vecsum_force_power_ready, false, kShiftKey, 60,
         [] { return vecsum_force_power_post_smooth; }, [] { vecsum_force_power_post_smooth = 2; }, 100},
        {"post-smoothing stops at 2", 0, &vecsum_force_power_ready, false, kShiftKey, -3,
         [] { return vecsum_force_power_post_smooth; }, [] { vecsum_force_power_post_smooth = 6; }, 2},
        {"velocity with Ctrl", 0, &vecsum_force_power_ready, false, kCtrlKey, -1,
         [] { return vecsum_force_power_velocity; }, [] { vecsum_force_power_velocity = 1.0f; }, 0.99},
        {"velocity with Ctrl + Alt", 0, &vecsum_force_power_ready, false, kCtrlKey | kAltKey, 1,
         [] { return vecsum_force_power_velocity; }, [] { vecsum_force_power_velocity = 1.0f; }, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputHarness h;
        mouse_sensitivity = 1;
        // Type 0 adds no instance; those cases step the vector-sum globals instead.
        if (c.type != 0) h.add_instance(c.type, 0, 0);
        // set runs after add_instance because the channel cases write myViz[0], which exists only
        // once the instance is added.
        c.set();
        *c.hover = true;
        // Set on every case so that a hold left by the previous case cannot leak into this one.
        which_3d_reset_ready_hold = c.hold;
        h.wheel(c.clicks, 450, 300, c.mods);
        EXPECT_NEAR(c.value(), c.expected, 1e-5);
        *c.hover = false;
        which_3d_reset_ready_hold = false;
    }
    // The vector-sum values are outside the fixture's list, so they are reset here to the starting
    // values the cases assume.
    vecsum_force_power_mass = vecsum_force_power_velocity = 1.0f;
    vecsum_force_power_post_smooth = 2;
}

// The panels' choosers, lists and sliders: the value stepped within its
// range, and the main window's control that mirrors it follows.
TEST_F(WheelTest, PanelValuesStepAndTheMainWindowFollows) {
    // mirror and text name entries in the main window's control store that must show the stepped
    // value.
    struct Case {
        const char* what;
        bool* hover;
        std::int32_t* value;
        std::int32_t before;
        int clicks;
        std::int32_t after;
        const char* mirror;  // the main window's control holding the value, or null
        const char* text;    // its text box, or null
    };
    // Each click is one step. A negative click moves a list down and a positive one moves it up,
    // so the category list goes from 5 to 7 on -2 clicks. Values stop at their bounds: bookmark
    // actions 1 up three stops at 0, time width 999 + 2 stops at 1000, and category 12 three rows
    // down stops at 13.
    const Case cases[] = {
        {"time width stops at 1000", &controls.differential_sliders[1].hover, &controls.differential_sliders[1].value,
         999, 2, 1000, "turning_points_width_slider", "turning_points_width_tb"},
        {"broaden stops at 99", &controls.differential_sliders[2].hover, &controls.differential_sliders[2].value, 98,
         3, 99, "turning_points_broaden_slider", "turning_points_broaden_tb"},
        {"deviation stops at 1", &controls.differential_sliders[0].hover, &controls.differential_sliders[0].value, 2,
         -3, 1, "turning_points_deviation_slider", nullptr},
        {"category list scrolls down as the wheel turns back", &controls.bookmark_category_hover,
         &controls.category_list_selection, 5, -2, 7, "bookmark_category_combo", nullptr},
        {"category list stops at 13", &controls.bookmark_category_hover, &controls.category_list_selection, 12, -3, 13,
         "expression_build_bookmark_categories_combo", nullptr},
        {"bookmark actions stop at 0", &controls.bookmark_actions_hover, &controls.bookmark_action_selected, 1, 3, 0,
         "delete_bookmark_actions_combo", nullptr},
        {"no processed entry to choose: stays", &controls.differential_processed_selected_hover,
         &controls.differential_processed_selected, 0, -1, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputHarness h;
        // The main window's store, whose named slider or combo and text box must follow the panel
        // value.
        ControlStore& store = main_controls();
        *c.value = c.before;
        *c.hover = true;
        h.wheel(c.clicks, 450, 300);
        EXPECT_EQ(*c.value, c.after);
        // Cases with no mirror skip this check; "deviation" has a slider mirror but no text box.
        if (c.mirror != nullptr) {
            EXPECT_EQ(store.value(c.mirror), c.after);
        }
        // The text box must hold the value in plain decimal, as std::to_string writes it.
        if (c.text != nullptr) {
            EXPECT_EQ(store.text(c.text), std::to_string(c.after));
        }
        *c.hover = false;
    }
}

// A zero-notch event (less than a click on a one-line desktop) changes nothing.
TEST_F(WheelTest, LessThanANotchChangesNothing) {
    InputHarness h;
    // With no scroll lines, every event gives delta x 0 / 120 = 0 notches.
    h.scroll_lines = 0;
    font_coeff = 1;
    pie_full = 0;
    which_3d_bkgd_pie_chart_ready = true;
    // Ctrl + Shift would step the font, and the raised pie flag would flip its switch; on zero
    // notches neither may act.
    h.wheel(1, 100, 100, kCtrlKey | kShiftKey);
    EXPECT_EQ(font_coeff, 1);
    EXPECT_EQ(pie_full, 0);
    which_3d_bkgd_pie_chart_ready = false;
}

// Ctrl + wheel on the Marked Events button steps the marked points between
// the white lines, keeping 0 … 9; unmarked points stay unmarked.
TEST_F(WheelTest, CtrlWheelStepsTheMarkedEventsBetweenTheWhiteLines) {
    struct Case {
        int clicks;
        std::array<int, 4> expected;
    };
    // Points 100 to 103 start at 0, 1, 9 and 3, and each click moves a marked point by one. 9
    // holds at 9 going up, and 1 drops to 0 going down. A step that would take a point below 0,
    // such as 3 - 4, leaves it as it was rather than clamping it, while 9 - 4 = 5 goes through.
    const Case cases[] = {
        {1, {0, 2, 9, 4}},
        {-1, {0, 0, 8, 2}},
        {3, {0, 4, 9, 6}},
        {-4, {0, 1, 5, 3}},  // 1 and 3 would go below 0: they stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        InputHarness h;
        test::TracesShown shown;
        // Allocates 1000 points. The marked-events row must exist after allocation, or the test
        // stops at the assertion.
        graph_data.allocate(1000);
        std::int32_t* row = graph_data.row(ch::marked_events);
        ASSERT_NE(row, nullptr);
        const std::array<int, 4> before{0, 1, 9, 3};
        for (int k = 0; k < 4; ++k) row[100 + k] = before[static_cast<std::size_t>(k)];
        // Point 10 lies outside the white lines at 100 and 103 and must keep its 5.
        row[10] = 5;  // outside the white lines
        // The white lines bound the stepped range at both ends, so point 103 is stepped too.
        values_slider_value = 100;
        values2_slider_value = 103;
        buttons.me_height_hover = true;
        h.wheel(c.clicks, 450, 300, kCtrlKey);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(row[100 + k], c.expected[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(row[10], 5);
        // Released in each case so the next allocation starts clear.
        graph_data.release();
    }
}

// The strip's zoom keeps the place under the pointer: from a window of 1999
// points about the middle, a click in gives 1899 and one out 1993.
TEST(TraceStripZoom, KeepsThePlaceUnderThePointer) {
    struct Case {
        const char* what;
        std::int64_t left, right, points;
        double f;  // pointer's fraction along the fixed 2.667
        int n;
        std::int64_t new_left, new_right;
    };
    // Zooming in scales the width by 0.95 and zooming out by 1.05, keeping the pointer's point at
    // the same fraction f. For 0 … 1999 at f 0.5, the centre is 999 and the width 1899, so left
    // becomes 49 and right 1948. Back out, 1899 x 1.05 = 1993 about centre 998 gives 1 … 1994. The
    // window stays within 0 … points - 1. An 11-point width still grows to 12, and a width of 1
    // stays 1.
    const Case cases[] = {
        {"in about the middle", 0, 1999, 2000, 0.5, 3, 49, 1948},
        {"back out", 49, 1948, 2000, 0.5, -3, 1, 1994},
        {"in at a quarter", 0, 999, 2000, 0.25, 3, 11, 960},
        {"out past the end stops at the last point", 1000, 1999, 2000, 0.9, -3, 955, 1999},
        {"out past the start stops at 0", 0, 999, 2000, 0.1, -3, 0, 1042},
        {"a window under 20 points still grows", 100, 111, 2000, 0.3, -3, 99, 111},
        {"a window of no width grows", 500, 500, 2000, 0.3, -3, 499, 500},
        {"a window of one point keeps it", 500, 501, 2000, 0.3, 3, 499, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputHarness h;
        target_events = c.points;
        Left_extreme_value = c.left;
        Right_extreme_value = c.right;
        // Maps f across the strip's fixed width of 2.667. The left end sits at -1.333, moved by
        // how far _3d_2d_trace_left lies from 0.167.
        const double xt = c.f * 2.667 - 1.333 + (_3d_2d_trace_left - 0.167);
        // Cleared so that finding ten entries afterwards shows the Marked Event pie was counted
        // again.
        pie.clear();
        // The 3D view is marked open for the call, and its earlier state is put back afterwards.
        const bool view_open = render3d;
        render3d = true;
        zoom_trace_window(xt, c.n);
        render3d = view_open;
        EXPECT_EQ(Left_extreme_value, c.new_left);
        EXPECT_EQ(Right_extreme_value, c.new_right);
        // The centre bar is the integer midpoint of the new window, with integer division dropping
        // any half.
        EXPECT_EQ(Centre_bar_value, c.new_left + (c.new_right - c.new_left) / 2);
        EXPECT_GE(Right_extreme_value - Left_extreme_value, 1);
        EXPECT_EQ(pie.size(), 10u) << "the Marked Event pie counted again over the new window";
        // Reset because target_events is not among the globals the fixture saves.
        target_events = 0;
    }
}

// Zooming out from a tiny window always reaches the whole split again.
TEST(TraceStripZoom, ZoomingOutFromOnePointReachesTheWholeSplit) {
    InputHarness h;
    // 1000 points, so the whole split is 0 … 999.
    target_events = 1000;
    Left_extreme_value = 500;
    Right_extreme_value = 500;
    const double xt = 0.5 * 2.667 - 1.333 + (_3d_2d_trace_left - 0.167);
    int turns = 0;
    // The 1000-turn cap ends the loop if the window ever stops growing; the check below asks for
    // far fewer turns.
    while ((Left_extreme_value > 0 || Right_extreme_value < 999) && turns < 1000) {
        zoom_trace_window(xt, -3);
        ++turns;
    }
    EXPECT_EQ(Left_extreme_value, 0);
    EXPECT_EQ(Right_extreme_value, 999);
    // A window this narrow must gain at least one point each turn until the 1.05 factor takes
    // over; otherwise the turns would run to the cap.
    EXPECT_LT(turns, 200);
    target_events = 0;
}

// The wheel over the strip zooms the window with the pointer's place as
// the anchor; over an instance engaged or with a key held it does not.
TEST(TraceStripZoom, TheWheelOverTheStripZooms) {
    InputHarness h;
    test::TracesShown shown;  // 1,000 points, all in view
    const double xt = 0.5 * 2.667 - 1.333 + (_3d_2d_trace_left - 0.167);
    // The pixel at the strip's middle, halfway up.
    const PixelPoint at = h.pixel_of_trace(xt, 0.5);
    // f is recovered from that pixel through pointer_units. The expectations therefore use the
    // place the wheel really lands on after rounding to a pixel.
    const double f = (pointer_units(h.box(), at.x, at.y).xt + 1.333 - (_3d_2d_trace_left - 0.167)) / 2.667;
    // The expected centre and width after one click in over 0 … 999, truncated to integers.
    const auto c = static_cast<std::int64_t>(f * 999);
    const auto w = static_cast<std::int64_t>(999 * 0.95);
    // With Shift held the strip does not zoom, so the width stays 999.
    h.wheel(1, at.x, at.y, kShiftKey);
    EXPECT_EQ(Right_extreme_value - Left_extreme_value, 999) << "Shift held: no zoom";
    h.wheel(1, at.x, at.y);
    EXPECT_EQ(Left_extreme_value, static_cast<std::int64_t>(c - f * w));
    EXPECT_EQ(Right_extreme_value, static_cast<std::int64_t>((1 - f) * w + c));
    // The zoom asks for at least one frame to be drawn.
    EXPECT_GT(h.frames, 0);
}

// Over empty space the wheel zooms the engaged instance; with Ctrl a 1D/2D
// histogram takes every other histogram along, a dot plot does not.
TEST_F(WheelTest, CtrlZoomTakesTheOtherInstancesOfTheTypeAlong) {
    struct Case {
        int type;
        float other_after;
    };
    // Each case has an unengaged instance at 0.3, an engaged one at 0.5 and one of another type at
    // 0.3. After one Ctrl click the engaged instance reaches 0.512. For types 4 and 11 the
    // unengaged one takes that same 0.512 rather than stepping from its own 0.3; for type 2 it
    // stays at 0.3.
    const Case cases[] = {{4, 0.512f}, {11, 0.512f}, {2, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        InputHarness h;
        // Fixed at 1 because the zoom step depends on the sensitivity.
        mouse_sensitivity = 1;
        h.add_instance(c.type, 1.5, 0, 0.3f, false);
        h.add_instance(c.type, -1.5, 0, 0.5f, true);
        // Type 2 sits beside the type-4 case and type 4 beside the others, so a type-4 instance is
        // left alone when the engaged type is 11.
        h.add_instance(c.type == 4 ? 2 : 4, 0, 1, 0.3f, false);
        h.wheel(1, 450, 300, kCtrlKey);
        EXPECT_NEAR(myViz[1].vis_scale, 0.512f, 1e-6);
        EXPECT_NEAR(myViz[0].vis_scale, c.other_after, 1e-6);
        EXPECT_NEAR(myViz[2].vis_scale, 0.3f, 1e-6) << "another type keeps its scale";
    }
}

// Over a control the wheel steps the control, not the instance's zoom.
TEST_F(WheelTest, NoZoomOverAControl) {
    InputHarness h;
    h.add_instance(4, 0, 0, 0.5f, true);
    // The ready flag and the reset hold, the pair bins_x needs, put the pointer on the bins_y
    // chooser.
    which_3d_1d2d_hist_bins_y_selected_ready = true;
    which_3d_reset_ready_hold = true;
    myViz[0].bins_y = 30;
    h.wheel(1, 450, 300);
    // One click steps bins_y once, from 30 to 31.
    EXPECT_EQ(myViz[0].bins_y, 31);
    EXPECT_FLOAT_EQ(myViz[0].vis_scale, 0.5f);
    // builds records which instances were rebuilt: instance 0, once.
    EXPECT_EQ(h.builds, std::vector<int>{0}) << "the histogram is rebuilt once";
    which_3d_1d2d_hist_bins_y_selected_ready = false;
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// The device-orientation rows: the mounting (the axis search follows), the
// animal figure (wrapping within the loaded figures) and the vector rows
// while "Vectors" is held.
TEST_F(WheelTest, DeviceOrientationRowsStepTheirFields) {
    // row is the flag of the hovered row, hold is the hold it needs or null for none, and meshes
    // is how many figures are loaded.
    struct Case {
        const char* what;
        bool* row;
        bool* hold;
        std::size_t meshes;
        std::function<void(Visualisation&)> set_up;
        int clicks;
        std::function<double(const Visualisation&)> value;
        double expected;
    };
    const auto mounting = [](const Visualisation& v) { return v.device_orientation_index; };
    const auto found = [](const Visualisation& v) { return v.device_orientation_found; };
    const auto figure = [](const Visualisation& v) { return v.animal_mesh_index; };
    const auto width = [](const Visualisation& v) { return v.vector_line_width; };
    const auto distance = [](const Visualisation& v) { return v.axis_label_distance; };
    // A negative click steps the mounting up from 5 to 6, and device_orientation_found follows to
    // 6; 23 is the top. The figure wraps within 27 loaded figures: +1 from 0 gives 26 and -1 from
    // 26 gives 0. With none loaded it stays. Line width moves one per click up to 10. Label
    // distance moves by the sensitivity, 100 + 10 = 110, and stops at 0 from 2 - 10.
    const Case cases[] = {
        {"mounting down the wheel steps up", &which_3d_all_orientation_device_ready, &which_3d_reset_ready_hold, 0,
         [](Visualisation& v) { v.device_orientation_index = 5; }, -1, mounting, 6},
        {"the search finds the new row", &which_3d_all_orientation_device_ready, &which_3d_reset_ready_hold, 0,
         [](Visualisation& v) { v.device_orientation_index = 5; }, -1, found, 6},
        {"mounting stops at 23", &which_3d_all_orientation_device_ready, &which_3d_reset_ready_hold, 0,
         [](Visualisation& v) { v.device_orientation_index = 23; }, -2, mounting, 23},
        {"mounting not without its hold", &which_3d_all_orientation_device_ready, nullptr, 0,
         [](Visualisation& v) { v.device_orientation_index = 5; }, -1, mounting, 5},
        {"figure below 0 wraps to the last", &which_3d_all_orientation_animal_ready, &which_3d_reset_ready_hold, 27,
         [](Visualisation& v) { v.animal_mesh_index = 0; }, 1, figure, 26},
        {"figure past the last wraps to 0", &which_3d_all_orientation_animal_ready, &which_3d_reset_ready_hold, 27,
         [](Visualisation& v) { v.animal_mesh_index = 26; }, -1, figure, 0},
        {"no figures loaded: stays", &which_3d_all_orientation_animal_ready, &which_3d_reset_ready_hold, 0,
         [](Visualisation& v) { v.animal_mesh_index = 0; }, 1, figure, 0},
        {"line width up two", &which_3d_selected_ready1, &which_3d_vector_ready_hold, 0,
         [](Visualisation& v) { v.vector_line_width = 1; }, 2, width, 3},
        {"line width stops at 10", &which_3d_selected_ready1, &which_3d_vector_ready_hold, 0,
         [](Visualisation& v) { v.vector_line_width = 10; }, 1, width, 10},
        {"colour set flips", &which_3d_selected_ready2, &which_3d_vector_ready_hold, 0,
         [](Visualisation& v) { v.vector_colours_alt = false; }, 1,
         [](const Visualisation& v) { return v.vector_colours_alt ? 1.0 : 0.0; }, 1},
        {"label distance by the sensitivity", &which_3d_selected_ready3, &which_3d_vector_ready_hold, 0,
         [](Visualisation& v) { v.axis_label_distance = 100; mouse_sensitivity = 10; }, 1, distance, 110},
        {"label distance stops at 0", &which_3d_selected_ready3, &which_3d_vector_ready_hold, 0,
         [](Visualisation& v) { v.axis_label_distance = 2; mouse_sensitivity = 10; }, -1, distance, 0},
    };
    // Saved before the cases change it and restored after them, since the fixture does not cover
    // it.
    const std::vector<AnimalMesh> saved = device_animal_meshes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputHarness h;
        // Loads meshes default figures, giving the count within which the figure index wraps.
        device_animal_meshes.assign(c.meshes, AnimalMesh{});
        // Every case uses a type-13 instance, the device-orientation type.
        Visualisation& v = myViz[static_cast<std::size_t>(h.add_instance(13, 0, 0))];
        // Set before set_up so the label-distance cases can raise it to 10.
        mouse_sensitivity = 1;
        c.set_up(v);
        *c.row = true;
        // The "not without its hold" case passes null and leaves every hold down.
        if (c.hold) *c.hold = true;
        h.wheel(c.clicks, 450, 300);
        EXPECT_NEAR(c.value(v), c.expected, 1e-9);
        *c.row = false;
        if (c.hold) *c.hold = false;
    }
    device_animal_meshes = saved;
}

// The KML row: the pseudo altitude by 10 m a click, 100 m with Ctrl; Shift
// switches "Clamp to ground".
TEST_F(WheelTest, KmlRowStepsThePseudoAltitudeAndClamp) {
    struct Case {
        std::uint32_t mods;
        int clicks;
        double altitude;
        bool clamp;
    } cases[] = {{0, 2, 20, false}, {0, -1, -10, false}, {kCtrlKey, 1, 100, false}, {kShiftKey, 1, 0, true}};
    for (const Case& c : cases) {
        InputHarness h;
        h.add_instance(11, 0, 0);
        dr_kml_pseudo_altitude = 0;
        dr_kml_clamp = false;
        mouse_sensitivity = 1;
        // The ready flag puts the pointer on the KML row of the type-11 instance.
        which_3d_dr_kml_export_ready = true;
        h.wheel(c.clicks, 450, 300, c.mods);
        EXPECT_DOUBLE_EQ(dr_kml_pseudo_altitude, c.altitude) << c.mods << " " << c.clicks;
        EXPECT_EQ(dr_kml_clamp, c.clamp) << c.mods;
        which_3d_dr_kml_export_ready = false;
    }
    // Reset to the values each case starts from, since these are outside the fixture's list.
    dr_kml_pseudo_altitude = 0;
    dr_kml_clamp = false;
}

}  // namespace
}  // namespace zark
