/*
 * Builds the hit-rectangle tables for the 3D view's on-screen controls and works out where each
 * one lies. The window places are built once into a static list: fixed rows, then the trace
 * group's toggles, the horizontal-line buttons, and the large-panel and magnetometer-wizard
 * places. The instance menu is a second static array, and the settings rows come from
 * settings_menu_places. Each ControlPlace holds a flag reference, an optional shown predicate, and
 * optional hint, value, knob and on callbacks, which are function pointers evaluated when called.
 * control_place_rect turns a place into view coordinates by its anchor: a window edge, text cells,
 * or an offset from the engaged instance's menu.
 */
#include "view3d/control_places.h"

#include <algorithm>
#include <array>

#include "core/display_state.h"
#include "core/controls_record.h"
#include "core/split_geometry.h"
#include "markers/bookmarks.h"
#include "view3d/date_time_panel.h"
#include "view3d/large_panels.h"
#include "view3d/mag_wizard.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/state.h"

namespace zark {

namespace {

// These predicates are stored as places' shown callbacks and read global state on each call, so a
// row follows its panel opening and closing.
bool traces_shown() { return which_3d_show_2d_trace != 0; }
// The group's bars need the traces shown and a group locked.
bool trace_group_locked() { return which_3d_show_2d_trace != 0 && which_3d_2d_graphs_controls_locked != 0; }
bool split_navigator_open() { return _3d_2d_split_navigate_enabled; }
// The large panels' rows are shown while their panel is the one drawn.
bool differential_panel_open() { return open_large_panel() == LargePanel::Differentials; }
bool bookmark_panel_open() { return open_large_panel() == LargePanel::Bookmarks; }
// The Do action rows belong to page 0 of the bookmark panel only.
bool bookmark_page_shown() { return bookmark_panel_open() && large_panel_page(LargePanel::Bookmarks) == 0; }
bool date_time_box_open() { return which_3d_show_date_time_controls != 0; }

// x and y give the centre and hw, hh the half sizes, measured in window units. No shown predicate
// is set unless one is passed.
constexpr ControlPlace window_row(std::string_view name, FlagRef flag, double x, double y, double hw, double hh,
                                  std::string_view caption, bool (*shown)() = nullptr) {
    ControlPlace p;
    p.name = name;
    p.flag = flag;
    p.anchor = PlaceAnchor::Window;
    p.x = x, p.y = y, p.hw = hw, p.hh = hh;
    p.caption = caption;
    p.shown = shown;
    return p;
}

// A small square button whose caption is written beside it while hovered.
constexpr ControlPlace hint_button(std::string_view name, FlagRef flag, PlaceEdge edge, double x, double y,
                                   double half, std::string_view caption, bool (*shown)() = nullptr) {
    // A square: `half` serves as both half sizes, and edge picks the window side that x is
    // measured from.
    ControlPlace p = window_row(name, flag, x, y, half, half, caption, shown);
    p.hint = true;
    p.edge = edge;
    return p;
}

// The bookmarks button's mouse actions.
std::vector<std::string> bookmark_button_hints() {
    // Built on each call, so the second line names whichever new-bookmark category is current.
    return {"Left click to toggle bookmarks height controls",
            "Right click to generate bookmark between white lines - " + new_bookmark_category_name()};
}

// What the other panel buttons' mouse buttons and wheel do.
std::vector<std::string> split_navigation_hints() {
    // Each hint function returns fresh lines, which a place holds through its hint_lines pointer.
    return {"Left click to enable split navigation", "Ctrl + Left click to move back by one split",
            "Ctrl + Right click to move forward by one split", "Shift + Left click to move back by two splits",
            "Shift + Right click to move forward by two splits"};
}
std::vector<std::string> values_display_hints() {
    return {"Left click to toggle values overlay (or depress middle mousebutton)",
            "Shift + left click on background to move overlay location", "Right click to toggle options",
            "Mousewheel adjusts scale", "Ctrl + Mousewheel toggle overlay opacity",
            "Ctrl + Right click to remove all from overlay",
            "Ctrl + Left click to add 'Default', 'Temperature', and 'Pressure' to values overlay",
            "Shift + mousewheel to adjust text thickness"};
}
std::vector<std::string> graphs_2d_hints() {
    return {"Left click toggle adjust of 2D graphs position / width", "Ctrl + MW toggle dots / lines",
            "Mousewheel adjust line / dot thickness on 2D graphs"};
}
std::vector<std::string> white_lines_hints() {
    return {"Left click to toggle white lines height controls", "Mousewheel to adjust white lines fill brightness"};
}
std::vector<std::string> date_time_hints() { return {"Right click to toggle full timeline frequency histogram"}; }
// The 3D buttons whose wheel and modified clicks do more than their press.
std::vector<std::string> background_hints() {
    return {"Ctrl/Shift/Alt + mousewheel to adjust Red/Green/Blue of background",
            "Ctrl + Shift + MW adjust background colour gradient"};
}
std::vector<std::string> traces_button_hints() {
    // The sub-sampling and dynamic-sizing lines report the live state of their flags each time
    // they are built.
    return {std::string("Mousewheel to toggle sub-sampling ") +
                (which_3d_2d_graphs_subsample_enabled ? "(enabled)" : "(disabled)"),
            "Right-click to toggle minimise 2D graphs",
            "Ctrl + Mousewheel to toggle percentage of data on display widget",
            std::string("Ctrl + Right-click to toggle mouse-on-window dynamic sizing ") +
                (dynamic_window_sizing != 0 ? "(enabled)" : "(disabled)"),
            "Alt + Mousewheel to adjust down the overall amplitude of the 2D graphs"};
}
std::vector<std::string> cursor_hints() { return {"Ctrl + Left click toggle drawn cursor", "Ctrl + MW adjust cursor size"}; }
std::vector<std::string> pie_hints() {
    return {"Mousewheel to toggle view full split Marked Events", "Ctrl + Mousewheel to perma-fix Marked Events stats",
            "Alt + Mousewheel to toggle full datafile Marked Events pie",
            "Ctrl + Left click to recalculate full datafile Marked Events pie"};
}
// The 2D trace group controls.
std::vector<std::string> controllable_hints() {
    return {"Toggle between controlling 2D traces / controls, and 3D visuals"};
}
// The horizontal lines' buttons: each names its line's channel and whether
// the line balances itself; shown while its line is on.
bool line1_shown() { return traces_shown() && horiz_white_line_controls.line1_on; }
bool line2_shown() { return line1_shown() && horiz_white_line_controls.line2_on; }
std::string line_button_text(std::int32_t channel, bool auto_balance) {
    static constexpr const char* kChannels[] = {"Acc X raw", "Acc Y raw", "Acc Z raw", "Acc X sm", "Acc Y sm", "Acc Z sm"};
    // Channels outside 0 to 5 give an empty name, leaving only the mode line.
    const std::string name = channel >= 0 && channel < 6 ? kChannels[channel] : "";
    // Two lines, so that the narrow button takes them at a readable size.
    return name + (auto_balance ? "\n(auto)" : "\n(manual)");
}
std::string line1_text() {
    return line_button_text(horiz_white_line_controls.line1_channel, horiz_white_line_controls.line1_auto_balance);
}
std::string line2_text() {
    return line_button_text(horiz_white_line_controls.line2_channel, horiz_white_line_controls.line2_auto_balance);
}
std::vector<std::string> line1_hints() {
    return {"Mousewheel adjust first channel source", "Ctrl + Mousewheel toggle first channel auto balance",
            "Ctrl + Alt + Mousewheel toggle enable second channel",
            std::string("Ctrl + Alt + Shift + Mousewheel toggle enable auto-Marked Events at +/- crossover: ") +
                (horiz_white_line_controls.line1_marks_crossings ? "Enabled" : "Disabled")};
}
std::vector<std::string> line2_hints() {
    return {"Mousewheel adjust second channel source", "Ctrl + Mousewheel toggle second channel auto balance"};
}
constexpr ControlPlace with_value(ControlPlace p, std::string (*value)()) {
    // Returns a changed copy, so a row can be decorated in the same expression that builds it.
    p.value = value;
    return p;
}
std::vector<std::string> smoothing_hints() {
    return {"Left click to adjust smoothing", "Alt + Left click to adjust", "Right click apply level",
            "Mousewheel adjust +/- 1", "Shift + Mousewheel adjust +/- 2", "Ctrl + Mousewheel adjust +/- 5",
            "Ctrl + Shift + Mousewheel adjust Maximum", "Alt + Mousewheel adjust smoothing repeats (default 1)"};
}

constexpr ControlPlace with_hint_lines(ControlPlace p, std::vector<std::string> (*lines)()) {
    // Like with_value, this sets a single field on a copy.
    p.hint_lines = lines;
    return p;
}

// The locked trace group's bars: the knob of the amplitude (column 0), the
// offset (column 2) and the smoothing (column 5 of its maximum, column 6);
// none while the group is not drawn.
template <int Column, int Of>
double group_knob() {
    // The locked group's number selects which row of the trace group table is read.
    const int g = which_3d_2d_graphs_controls_locked_val;
    // When the group is not enabled the knob is -1 rather than a fraction.
    if (!trace_group_enabled(g)) return -1;
    double f = trace_group_value(g, Column);
    if (Of >= 0) {
        // Of selects a maximum column: smoothing 4 of a maximum 8 gives a knob at 0.5. A maximum
        // of 0 or less gives 0.
        const double max = trace_group_value(g, Of);
        f = max > 0 ? f / max : 0;
    }
    // Values outside the bar are pinned to its ends.
    return std::clamp(f, 0.0, 1.0);
}
constexpr ControlPlace with_knob(ControlPlace p, double (*knob)()) {
    // The knob callback gives the bar's fill as a fraction from 0 to 1, or -1 for none.
    p.knob = knob;
    return p;
}

// A row placed from the window's left edge.
constexpr ControlPlace from_left(ControlPlace p) {
    // Measures x inward from the window's left edge, so the row keeps its distance from that edge
    // when the window widens.
    p.edge = PlaceEdge::Left;
    return p;
}

constexpr ControlPlace text_cells(std::string_view name, FlagRef flag, double x, double y, int cells, double cell,
                                  double height, bool (*shown)()) {
    ControlPlace p;
    p.name = name;
    p.flag = flag;
    p.anchor = PlaceAnchor::TextCells;
    // Here hw is one cell's width and hh the full height, not halves; control_place_rect expands
    // them. Ten cells of 0.03 at x = 0.6 span 0.6 to 0.9.
    p.x = x, p.y = y, p.hw = cell, p.hh = height;
    p.cells = cells;
    p.shown = shown;
    return p;
}

// Every fixed place below lies inside a 4:3 window (x within ±2.0, y within
// ±1.5), so each control is on screen in any window at least that wide.

// The 3D buttons: a row of small squares along the top right of the view,
// the first one rightmost (x from the right edge).
constexpr double kBkgdY = 1.42, kBkgdX0 = 0.08, kBkgdStep = 0.12, kBkgdHalf = 0.05;
// bkgd_x(k) = 0.08 + 0.12k from the right edge; button 10 is centred 1.28 in.
constexpr double bkgd_x(int k) { return kBkgdX0 + k * kBkgdStep; }

// The panel buttons of `buttons`: a column of small squares left of the 2D
// traces (x from the left edge; the traces start 0.34 of the strip's units,
// at least 0.45 view units, in from it).
constexpr double kPanelButtonX = 0.07, kPanelButtonY0 = 1.0, kPanelButtonStep = 0.08, kPanelButtonHalf = 0.03;
// panel_button_y(12) = 1.0 - 0.96 = 0.04, the lowest of the 13 panel buttons.
constexpr double panel_button_y(int k) { return kPanelButtonY0 - k * kPanelButtonStep; }

// The 2D trace group controls: a column below the panel buttons, left of
// the traces.
constexpr double kGroupX = 0.21, kGroupHalfWidth = 0.16, kGroupHalfHeight = 0.03;
// group_y(5) = -0.5, the smoothing bar, the last of the six group rows.
constexpr double group_y(int k) { return -0.1 - k * 0.08; }

// The date and time panel's buttons: a column at its right.
constexpr double kDateButtonX = 1.35, kDateButtonHalfWidth = 0.3, kDateButtonHalfHeight = 0.035;
// date_button_y(6) = 0.2 - 0.51 = -0.31, the Del button.
constexpr double date_button_y(int k) { return 0.2 - k * 0.085; }

// 57 rows in all: 11 3D buttons, 13 panel buttons, 6 group controls, 4 split-navigation rows, 8
// differential rows, 5 bookmark rows and 10 date/time rows. Too many initialisers fail to compile;
// too few leave default rows at the end.
const std::array<ControlPlace, 57>& fixed_rows() {
    static const std::array<ControlPlace, 57> rows{{
        // ---- 3D buttons ----
        with_hint_lines(hint_button("which_3d_bkgd_ready", &which_3d_bkgd_ready, PlaceEdge::Right, bkgd_x(0), kBkgdY, kBkgdHalf,
                    "Toggle background (Mousewheel adjusts intensity)"), background_hints),
        hint_button("which_3d_bkgd2_ready", &which_3d_bkgd2_ready, PlaceEdge::Right, bkgd_x(1), kBkgdY, kBkgdHalf, "Toggle 3D full window "),
        with_hint_lines(hint_button("which_3d_bkgd3_ready", &which_3d_bkgd3_ready, PlaceEdge::Right, bkgd_x(2), kBkgdY, kBkgdHalf,
                                    "Toggle 2D graphs"), traces_button_hints),
        hint_button("which_3d_bkgd4_ready", &which_3d_bkgd4_ready, PlaceEdge::Right, bkgd_x(3), kBkgdY, kBkgdHalf,
                    "Capture screen non-colour invert (MW toggle)"),
        hint_button("which_3d_bkgd5_ready", &which_3d_bkgd5_ready, PlaceEdge::Right, bkgd_x(4), kBkgdY, kBkgdHalf, "Colour map Generator"),
        hint_button("which_3d_bkgd6_ready", &which_3d_bkgd6_ready, PlaceEdge::Right, bkgd_x(5), kBkgdY, kBkgdHalf, "Show 3D help"),
        with_hint_lines(hint_button("which_3d_bkgd7_ready", &which_3d_bkgd7_ready, PlaceEdge::Right, bkgd_x(6), kBkgdY, kBkgdHalf,
                    "Text colour (Ctrl: 3D cursor)"), cursor_hints),
        with_hint_lines(hint_button("which_3d_bkgd_pie_chart_ready", &which_3d_bkgd_pie_chart_ready, PlaceEdge::Right, bkgd_x(7), kBkgdY,
                    kBkgdHalf, "Show Marked Events pie chart(s)"), pie_hints),
        hint_button("which_3d_bkgd_mag_corr_ready", &which_3d_bkgd_mag_corr_ready, PlaceEdge::Right, bkgd_x(8), kBkgdY, kBkgdHalf,
                    "Initiate magnetometer correction algorithm / Ctrl + left-click to reset / Shift + mw to adjust "
                    "vec-sum / Shift + left-click toggle vector"),
        hint_button("which_3d_bkgd_acc_sm_sphere_ready", &which_3d_bkgd_acc_sm_sphere_ready, PlaceEdge::Right, bkgd_x(9), kBkgdY, kBkgdHalf,
                    "Create Smoothed Accel sphere (+ Ctrl gives raw channels)"),
        hint_button("which_3d_bkgd_mag_sm_sphere_ready", &which_3d_bkgd_mag_sm_sphere_ready, PlaceEdge::Right, bkgd_x(10), kBkgdY, kBkgdHalf,
                    "Create Smoothed Mag sphere (+ Ctrl gives raw channels)"),
        // ---- 2D traces: the panel buttons of `buttons` ----
        hint_button("me_height_hover", &buttons.me_height_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(0), kPanelButtonHalf,
                    "Marked Events controls", traces_shown),
        with_hint_lines(hint_button("split_nav_hover", &buttons.split_nav_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(1), kPanelButtonHalf,
                    "Split Navigation controls", traces_shown), split_navigation_hints),
        with_hint_lines(hint_button("values_display_hover", &buttons.values_display_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(2),
                    kPanelButtonHalf, "Values Display controls", traces_shown), values_display_hints),
        with_hint_lines(hint_button("graphs_2d_hover", &buttons.graphs_2d_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(3), kPanelButtonHalf,
                    "2D graphs controls", traces_shown), graphs_2d_hints),
        with_hint_lines(hint_button("white_lines_height_hover", &buttons.white_lines_height_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(4),
                    kPanelButtonHalf, "White Lines vertical controls", traces_shown), white_lines_hints),
        with_hint_lines(hint_button("bookmarks_height_hover", &buttons.bookmarks_height_hover, PlaceEdge::Left, kPanelButtonX,
                                    panel_button_y(5), kPanelButtonHalf, "Bookmarks vertical controls", traces_shown),
                        bookmark_button_hints),
        with_hint_lines(hint_button("date_time_hover", &buttons.date_time_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(6), kPanelButtonHalf,
                    "Date / Time correction", traces_shown), date_time_hints),
        hint_button("mag_panel_hover", &buttons.mag_panel_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(7), kPanelButtonHalf,
                    "Mag offset corrections", traces_shown),
        hint_button("io_panel_hover", &buttons.io_panel_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(8), kPanelButtonHalf,
                    "Input / Output controls", traces_shown),
        hint_button("diff_panel_hover", &buttons.diff_panel_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(9), kPanelButtonHalf,
                    "Differentials controls", traces_shown),
        hint_button("bookmark_panel_hover", &buttons.bookmark_panel_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(10),
                    kPanelButtonHalf, "Bookmark controls", traces_shown),
        hint_button("me_panel_hover", &buttons.me_panel_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(11), kPanelButtonHalf,
                    "Marked Events controls", traces_shown),
        hint_button("builder_panel_hover", &buttons.builder_panel_hover, PlaceEdge::Left, kPanelButtonX, panel_button_y(12),
                    kPanelButtonHalf, "Behaviour Builder controls", traces_shown),
        // ---- 2D traces: group controls ----
        from_left(window_row("which_3d_2d_graphs_controls_ready", &which_3d_2d_graphs_controls_ready, kGroupX,
                             group_y(0), kGroupHalfWidth, kGroupHalfHeight, "Channels", traces_shown)),
        with_hint_lines(from_left(window_row("_2d_graphs_controllable_ready", &_2d_graphs_controllable_ready, kGroupX, group_y(1),
                             kGroupHalfWidth, kGroupHalfHeight, "2D / 3D", traces_shown)), controllable_hints),
        from_left(window_row("_2d_graphs_acc_mag_corrections_ready", &_2d_graphs_acc_mag_corrections_ready, kGroupX,
                             group_y(2), kGroupHalfWidth, kGroupHalfHeight, "Acc / Mag", traces_shown)),
        with_knob(from_left(window_row("which_3d_2d_graphs_controls_amplitude_ready", &which_3d_2d_graphs_controls_amplitude_ready,
                             kGroupX, group_y(3), kGroupHalfWidth, kGroupHalfHeight, "Amplitude", trace_group_locked)), &group_knob<0, -1>),
        with_knob(from_left(window_row("which_3d_2d_graphs_controls_offset_ready", &which_3d_2d_graphs_controls_offset_ready,
                             kGroupX, group_y(4), kGroupHalfWidth, kGroupHalfHeight, "Offset", trace_group_locked)), &group_knob<2, -1>),
        with_hint_lines(with_knob(from_left(window_row("which_3d_2d_graphs_controls_smoothing_ready",
                             &which_3d_2d_graphs_controls_smoothing_ready, kGroupX, group_y(5), kGroupHalfWidth,
                             kGroupHalfHeight, "Smoothing", trace_group_locked)), &group_knob<5, 6>), smoothing_hints),
        // ---- split navigation ----
        window_row("which_3d_2d_graphs_split_navigate_left_tri_ready", &which_3d_2d_graphs_split_navigate_left_tri_ready,
                   -1.1, 0.5, 0.05, 0.05, "<", split_navigator_open),
        window_row("which_3d_2d_graphs_split_navigate_right_tri_ready", &which_3d_2d_graphs_split_navigate_right_tri_ready,
                   1.1, 0.5, 0.05, 0.05, ">", split_navigator_open),
        window_row("which_3d_2d_graphs_split_navigate_load_controls_ready",
                   &which_3d_2d_graphs_split_navigate_load_controls_ready, -0.3, 0.13, 0.25, 0.04, "Load split",
                   split_navigator_open),
        window_row("which_3d_2d_graphs_split_navigate_cancel_controls_ready",
                   &which_3d_2d_graphs_split_navigate_cancel_controls_ready, 0.3, 0.13, 0.25, 0.04, "Cancel",
                   split_navigator_open),
        // ---- differential-channels panel ----
        window_row("differential_add_button", &controls.differential_add_button.hover, -0.7, 0.55, 0.3, 0.035,
                   "Add channel(s)", differential_panel_open),
        window_row("differential_process_button", &controls.differential_process_button.hover, -0.05, 0.55, 0.3, 0.035,
                   "Process channels", differential_panel_open),
        window_row("differential_clear_button", &controls.differential_clear_button.hover, 0.6, 0.55, 0.3, 0.035,
                   "Clear channels", differential_panel_open),
        window_row("differential_slider_deviation", &controls.differential_sliders[0].hover, -0.6, 0.94, 0.6, 0.04,
                   "Deviation", differential_panel_open),
        window_row("differential_slider_time_width", &controls.differential_sliders[1].hover, -0.6, 0.85, 0.6, 0.04,
                   "Time width", differential_panel_open),
        window_row("differential_slider_broaden", &controls.differential_sliders[2].hover, -0.6, 0.76, 0.6, 0.04,
                   "Broaden", differential_panel_open),
        window_row("differential_slider_hist_bins", &controls.differential_sliders[3].hover, -0.6, 0.67, 0.6, 0.04,
                   "Hist bins", differential_panel_open),
        text_cells("differential_range_hover", &controls.differential_range_hover, -1.35, 0.535, 10, 0.031875, 0.036975,
                   differential_panel_open),
        // ---- bookmark panel ----
        window_row("bookmark_page_bookmarks", &controls.bookmark_page_buttons[0].hover, -1.75, 1.3, 0.22, 0.035,
                   "Bookmarks", bookmark_panel_open),
        window_row("bookmark_page_category_labels", &controls.bookmark_page_buttons[1].hover, -1.2, 1.3, 0.3, 0.035,
                   "Category labels", bookmark_panel_open),
        window_row("bookmark_page_multisession", &controls.bookmark_page_buttons[2].hover, -0.6, 1.3, 0.27, 0.035,
                   "Multisession", bookmark_panel_open),
        window_row("bookmark_do_action_1", &controls.bookmark_do_action_buttons[0].hover, -0.84, 0.4, 0.2, 0.035,
                   "Do action", bookmark_page_shown),
        window_row("bookmark_do_action_2", &controls.bookmark_do_action_buttons[1].hover, -0.84, 0.3, 0.2, 0.035,
                   "Do action", bookmark_page_shown),
        // ---- date/time correction box ----
        // (right of their captions, beside the timing histogram)
        text_cells("date_correction_text", &controls.date_correction_text.hover, 0.6, 0.12, 10, 0.03, 0.035,
                   date_time_box_open),
        text_cells("time_correction_text", &controls.time_correction_text.hover, 0.6, 0.05, 8, 0.03, 0.035,
                   date_time_box_open),
        text_cells("datapoint_correction_text", &datapoint_correction_hover, 0.87, -0.02, 5, 0.03, 0.035,
                   date_time_box_open),
        window_row("date_add_correction_point", &date_time_button_hover[0], kDateButtonX, date_button_y(0),
                   kDateButtonHalfWidth, kDateButtonHalfHeight, "Add correction point", date_time_box_open),
        window_row("date_fill_first", &date_time_button_hover[1], kDateButtonX, date_button_y(1), kDateButtonHalfWidth,
                   kDateButtonHalfHeight, "Fill first", date_time_box_open),
        window_row("date_fill_last", &date_time_button_hover[2], kDateButtonX, date_button_y(2), kDateButtonHalfWidth,
                   kDateButtonHalfHeight, "Fill last", date_time_box_open),
        window_row("date_show_full_timing_hist", &date_time_button_hover[3], kDateButtonX, date_button_y(3),
                   kDateButtonHalfWidth, kDateButtonHalfHeight, "Show full timing hist", date_time_box_open),
        window_row("date_process_timing_list", &date_time_button_hover[4], kDateButtonX, date_button_y(4),
                   kDateButtonHalfWidth, kDateButtonHalfHeight, "Process timing list", date_time_box_open),
        window_row("date_correct_time_date", &date_time_button_hover[5], kDateButtonX, date_button_y(5),
                   kDateButtonHalfWidth, kDateButtonHalfHeight, "Correct time/date", date_time_box_open),
        window_row("date_delete_correction_point", &date_time_button_hover[6], kDateButtonX, date_button_y(6),
                   kDateButtonHalfWidth, kDateButtonHalfHeight, "Del", date_time_box_open),
    }};
    // The table is a function-local static, built on first use, and its flag pointers name the
    // globals themselves.
    return rows;
}

// The locked group's toggles: row r at y −1.2, −1.26, −1.32 below the
// group's bars, the buttons 0.06 apart from the left edge, as many as the
// row's count column says while the group is drawn.
constexpr double kToggleX0 = 0.08, kToggleStep = 0.06, kToggleHalf = 0.025;
// toggle_y(2) = -1.32. Toggle (r, k) sits 0.08 + 0.06k in from the left edge.
constexpr double toggle_y(int row) { return -1.2 - 0.06 * row; }

// A toggle is shown only when k is below the row's count value for the locked group, so a count of
// 2 shows X and Y but not Z.
bool group_toggle_shown(int row, int k) {
    if (!trace_group_locked()) return false;
    const int g = which_3d_2d_graphs_controls_locked_val;
    // The count value is truncated to an int before the comparison.
    return trace_group_enabled(g) && k < static_cast<int>(trace_group_value(g, group_toggle_count_column(row)));
}
// Templates turn each (row, k) pair into a plain function pointer that a place can hold.
template <int Row, int K>
bool toggle_shown() {
    return group_toggle_shown(Row, K);
}
template <int Row, int K>
bool toggle_on() {
    // A toggle reads as on only when its state value is exactly 1; group_toggle_press writes only
    // 0 or 1.
    return trace_group_value(which_3d_2d_graphs_controls_locked_val, group_toggle_state_column(Row, K)) == 1.0f;
}
// The third row's name: the inversion for groups 0, 3 and 20, the cosine
// form for the angle groups 8 to 10, none for the others.
template <int K>
std::string invert_name() {
    static constexpr const char* kAxes[] = {"X", "Y", "Z"};
    // K is 0 to 2 for the three toggles of a row, so kAxes is indexed within bounds.
    const int g = which_3d_2d_graphs_controls_locked_val;
    if (g >= 8 && g <= 10) return "Cosine / circular plot";
    if (g == 0 || g == 3 || g == 20) return std::string("Visually invert ") + kAxes[K];
    return {};
}

template <int Row, int K>
ControlPlace toggle_row(std::string_view name, std::string_view caption) {
    // Hover flags are laid out row by row: toggle (1, 2) uses group_toggle_hover[5].
    ControlPlace p = hint_button(name, &group_toggle_hover[static_cast<std::size_t>(3 * Row + K)], PlaceEdge::Left,
                                 kToggleX0 + K * kToggleStep, toggle_y(Row), kToggleHalf, caption, &toggle_shown<Row, K>);
    // Each toggle is a tab with an on state. Only row 2 also gets a value callback, so its name
    // can change with the locked group.
    p.kind = PlaceKind::Tab;
    p.on = &toggle_on<Row, K>;
    if constexpr (Row == 2) p.value = &invert_name<K>;
    return p;
}

constexpr std::string_view kLineButtonNames[2] = {"line1_hover", "line2_hover"};
// Both line buttons share the group bars' x and width, but are taller so their two-line captions
// fit.
constexpr double kLineButtonY[2] = {-0.64, -0.78}, kLineButtonHalfHeight = 0.06;
constexpr std::string_view kToggleNames[9] = {
    "group_toggle_raw_x",      "group_toggle_raw_y",      "group_toggle_raw_z",
    "group_toggle_smoothed_x", "group_toggle_smoothed_y", "group_toggle_smoothed_z",
    "group_toggle_invert_x",   "group_toggle_invert_y",   "group_toggle_invert_z"};

const std::array<ControlPlace, 9>& group_toggle_rows() {
    // Entries follow kToggleNames, row by row and then K.
    static const std::array<ControlPlace, 9> rows{
        toggle_row<0, 0>(kToggleNames[0], "Raw channel X"),
        toggle_row<0, 1>(kToggleNames[1], "Raw channel Y"),
        toggle_row<0, 2>(kToggleNames[2], "Raw channel Z"),
        toggle_row<1, 0>(kToggleNames[3], "Smoothed channel X"),
        toggle_row<1, 1>(kToggleNames[4], "Smoothed channel Y"),
        toggle_row<1, 2>(kToggleNames[5], "Smoothed channel Z"),
        toggle_row<2, 0>(kToggleNames[6], "Visually invert X"),
        toggle_row<2, 1>(kToggleNames[7], "Visually invert Y"),
        toggle_row<2, 2>(kToggleNames[8], "Visually invert Z"),
    };
    return rows;
}

// Below the group's bars, one row each.
const std::array<ControlPlace, 2>& line_button_rows() {
    static const std::array<ControlPlace, 2> rows{
        with_hint_lines(with_value(from_left(window_row(kLineButtonNames[0], &horiz_white_line_controls.line1_hover,
                                                        kGroupX, kLineButtonY[0], kGroupHalfWidth, kLineButtonHalfHeight,
                                                        "Horizontal\nline 1", line1_shown)),
                                   line1_text),
                        line1_hints),
        with_hint_lines(with_value(from_left(window_row(kLineButtonNames[1], &horiz_white_line_controls.line2_hover,
                                                        kGroupX, kLineButtonY[1], kGroupHalfWidth, kLineButtonHalfHeight,
                                                        "Horizontal\nline 2", line2_shown)),
                                   line2_text),
                        line2_hints),
    };
    return rows;
}

// The fixed rows, the group toggles, then the controls of the large panels.
const std::vector<ControlPlace>& window_rows() {
    // The list is built once, in this order. Whatever large_panel_places and mag_wizard_places
    // return at that first call is copied in and kept. Because of the order, find_control_place
    // meets fixed rows first when names repeat.
    static const std::vector<ControlPlace> rows = [] {
        std::vector<ControlPlace> all(fixed_rows().begin(), fixed_rows().end());
        all.insert(all.end(), group_toggle_rows().begin(), group_toggle_rows().end());
        all.insert(all.end(), line_button_rows().begin(), line_button_rows().end());
        const auto panels = large_panel_places();
        all.insert(all.end(), panels.begin(), panels.end());
        const auto wizard = mag_wizard_places();
        all.insert(all.end(), wizard.begin(), wizard.end());
        return all;
    }();
    return rows;
}

// Menu rows stack one pitch apart below the menu's origin, so row 3 sits at y = -3 ×
// kMenuRowPitch. x stays 0, and control_place_rect places the row beside the engaged instance.
constexpr ControlPlace menu_row(std::string_view name, FlagRef flag, int row, std::string_view caption) {
    ControlPlace p;
    p.name = name;
    p.caption = caption;
    p.flag = flag;
    p.anchor = PlaceAnchor::EngagedMenu;
    p.x = 0;
    // The row index alone sets the vertical slot, so two rows with the same index would overlap.
    p.y = -row * kMenuRowPitch;
    p.hw = kMenuRowHalfWidth;
    p.hh = kMenuRowHalfHeight;
    return p;
}

const std::array<ControlPlace, 34>& menu_rows() {
    // 34 rows, numbered 0 to 33, each passed its own index as its row.
    static const std::array<ControlPlace, 34> rows{{
        menu_row("which_3d_menu_menu", &which_3d_menu_menu, 0, "Menu"),
        menu_row("which_3d_selected_ready1", &which_3d_selected_ready1, 1, "Selected setting"),
        menu_row("which_3d_reset_ready", &which_3d_reset_ready, 2, "Reset view"),
        menu_row("which_3d_sphere_ready", &which_3d_sphere_ready, 3, "Sphere style"),
        menu_row("which_3d_vector_ready", &which_3d_vector_ready, 4, "Vectors"),
        menu_row("which_3d_cogs_ready", &which_3d_cogs_ready, 5, "Cogs"),
        menu_row("which_3d_quads_ready", &which_3d_quads_ready, 6, "Quads"),
        menu_row("which_3d_xyz_ready", &which_3d_xyz_ready, 7, "XYZ"),
        menu_row("which_3d_tracking_ready", &which_3d_tracking_ready, 8, "Track white lines"),
        menu_row("which_3d_jump_to_data_ready", &which_3d_jump_to_data_ready, 9, "Jump to data"),
        menu_row("which_3d_name_instance_ready", &which_3d_name_instance_ready, 10, "Name instance"),
        menu_row("which_3d_delete_ready", &which_3d_delete_ready, 11, "Delete"),
        menu_row("which_3d_clear_the_board_ready", &which_3d_clear_the_board_ready, 12, "Clear the board"),
        menu_row("which_3d_copy_instance_ready", &which_3d_copy_instance_ready, 13, "Copy instance"),
        menu_row("which_3d_instance_labels_ready", &which_3d_instance_labels_ready, 14, "Axis labels"),
        menu_row("which_3d_show_hide_label_ready", &which_3d_show_hide_label_ready, 15, "Show/hide title"),
        menu_row("which_3d_vis_link_ready", &which_3d_vis_link_ready, 16, "Link"),
        menu_row("which_3d_hide_vis_ready", &which_3d_hide_vis_ready, 17, "Hide"),
        menu_row("which_3d_glyph_ready", &which_3d_glyph_ready, 18, "Glyphs"),
        menu_row("which_3d_toggle_view_colourmap_ready", &which_3d_toggle_view_colourmap_ready, 19, "Colour bar"),
        menu_row("which_3d_3d_xyzy_perspectives_ready", &which_3d_3d_xyzy_perspectives_ready, 20, "XY, XZ, ZY views"),
        menu_row("which_3d_auto_rotate_ready", &which_3d_auto_rotate_ready, 21, "Auto-rotate"),
        menu_row("which_3d_auto_wobble_ready", &which_3d_auto_wobble_ready, 22, "Auto-wobble"),
        menu_row("which_3d_mouse_sense_auto_ready", &which_3d_mouse_sense_auto_ready, 23, "Wheel sensitivity"),
        menu_row("which_3d_change_vis_ready", &which_3d_change_vis_ready, 24, "Change type"),
        menu_row("which_3d_channel_x_selected_ready", &which_3d_channel_x_selected_ready, 25, "Channel X"),
        menu_row("which_3d_channel_y_selected_ready", &which_3d_channel_y_selected_ready, 26, "Channel Y"),
        menu_row("which_3d_channel_col_selected_ready", &which_3d_channel_col_selected_ready, 27, "Colour channel"),
        menu_row("which_3d_full_colour_selected_ready", &which_3d_full_colour_selected_ready, 28, "Full colour"),
        menu_row("which_3d_dyn_colour_selected_ready", &which_3d_dyn_colour_selected_ready, 29, "Dynamic colour"),
        menu_row("which_3d_AR_selected_ready", &which_3d_AR_selected_ready, 30, "Normalise"),
        menu_row("which_3d_copy_limits_selected_ready", &which_3d_copy_limits_selected_ready, 31, "Copy limits"),
        menu_row("which_3d_ortho_ready", &which_3d_ortho_ready, 32, "Orthogonal views"),
        menu_row("which_3d_mouse_export_3d_point_ready", &which_3d_mouse_export_3d_point_ready, 33, "Export 3D point"),
    }};
    return rows;
}

}  // namespace

// The span views the static list and stays valid for the rest of the program.
std::span<const ControlPlace> window_control_places() { return window_rows(); }

// Refuses row or column indexes outside 0 to 2, a hidden toggle, or a locked group without a table
// row.
bool group_toggle_press(int row, int k) {
    if (row < 0 || row > 2 || k < 0 || k > 2 || !group_toggle_shown(row, k)) return false;
    float* columns = trace_group_row(which_3d_2d_graphs_controls_locked_val);
    if (columns == nullptr) return false;
    // The state value is written in place through the group's table row. Any value other than 1
    // becomes 1, and 1 becomes 0.
    float& on = columns[group_toggle_state_column(row, k)];
    on = on == 1.0f ? 0.0f : 1.0f;
    return true;
}
std::span<const ControlPlace> instance_menu_places() { return menu_rows(); }

// Searches window places, then menu rows, then settings rows, and the first match in that order
// wins.
const ControlPlace* find_control_place(std::string_view name) {
    for (const ControlPlace& p : window_rows())
        if (p.name == name) return &p;
    for (const ControlPlace& p : menu_rows())
        if (p.name == name) return &p;
    const ControlPlace* first = nullptr;
    // Settings rows may share a name. A shown one, or one without a predicate, is preferred, with
    // the first hidden match as the fallback. The result is nullptr when no row has the name.
    for (const ControlPlace& p : settings_menu_places()) {
        if (p.name != name) continue;
        if (p.shown == nullptr || p.shown()) return &p;
        if (first == nullptr) first = &p;
    }
    return first;
}

ViewRect split_navigator_box(int s, std::int64_t n, std::int64_t total_points, std::int64_t split_length) {
    // n below 1 is taken as 1, so the split width stays finite.
    if (n < 1) n = 1;
    const double w = 2.0 / static_cast<double>(n);
    const bool odd = (s % 2) != 0;
    // Boxes alternate between two rows. An even s sits at y 0.5, s / 2 splits in from -1. An odd s
    // sits at 0.43, moved right by half a split. With n = 4, w = 0.5, s = 3 starts at -1 + 0.5 +
    // 0.25 = -0.25.
    const double left = -1.0 + (s / 2) * w + (odd ? w / 2 : 0.0);
    const double bottom = odd ? 0.43 : 0.5;
    // Half split s is split s + 1; the last two splits hold only the data
    // that remain, and their boxes are shortened to match.
    double width = w;
    // Without point totals or a split length, the box keeps the full width w.
    if (total_points > 0 && split_length > 0)
        width = w * static_cast<double>(split_points(s + 1, split_length, total_points)) /
                static_cast<double>(split_length);
    // Returns the centre and half sizes: each box is 0.07 tall, rising from its bottom.
    return {left + width / 2, bottom + 0.035, width / 2, 0.035};
}

ViewRect three_view_box(double screen_x, double screen_y, double persp_x, double persp_y, int k) {
    // The three views' boxes are squares of half size 0.3465, stacked downward. k = 1 is centred
    // 1.05 below the instance's position plus its perspective offset, and 0.33 to its left. k
    // outside 0 to 2 is clamped.
    static constexpr double kDown[3] = {0.33, 1.05, 1.77};
    const double bx = persp_x + screen_x - 0.33, by = persp_y + screen_y;
    return {bx, by - kDown[std::clamp(k, 0, 2)], 0.3465, 0.3465};
}

// Counts the shown settings rows before this one, so hidden rows leave no gap. Rows are matched by
// address, so `row` must be an element of the settings table itself; a copy gets the count of all
// shown rows.
int settings_row_slot(const ControlPlace& row) {
    int slot = 0;
    for (const ControlPlace& p : settings_menu_places()) {
        if (&p == &row) return slot;
        if (p.shown == nullptr || p.shown()) ++slot;
    }
    return slot;
}

ViewRect control_place_rect(const ControlPlace& row, const ViewBox& box, const Visualisation* engaged) {
    switch (row.anchor) {
        case PlaceAnchor::Window:
            switch (row.edge) {
                // Left rows measure x inward from the box's left half-width and Right rows from
                // its right. y is used as is.
                case PlaceEdge::Left: return {-box.half_width() + row.x, row.y, row.hw, row.hh};
                case PlaceEdge::Right: return {box.half_width() - row.x, row.y, row.hw, row.hh};
                case PlaceEdge::Centre: break;
            }
            // Centre rows use x as given.
            return {row.x, row.y, row.hw, row.hh};
        case PlaceAnchor::TextCells: {
            // Text cells have (x, y) as their lower-left corner; the centre and half sizes are
            // derived from the cell count, cell width and height.
            const double width = row.cells * row.hw;
            return {row.x + width / 2, row.y + row.hh / 2, width / 2, row.hh / 2};
        }
        case PlaceAnchor::EngagedMenu:
        case PlaceAnchor::SettingsColumn: {
            // Menu and settings rows exist only around an engaged instance; without one they get
            // an empty rect.
            if (engaged == nullptr) return {};
            const bool settings = row.anchor == PlaceAnchor::SettingsColumn;
            const int at = settings ? settings_row_slot(row) : 0;
            // Settings rows wrap into columns of kSettingsRowsPerColumn rows each: slot `at` goes
            // to column at / rows, row at % rows.
            const double column =
                settings ? kSettingsColumnOffsetX + (at / kSettingsRowsPerColumn) * kSettingsColumnPitchX : 0.0;
            const double slot = settings ? -(at % kSettingsRowsPerColumn) * kMenuRowPitch : 0.0;
            // The offsets combine the fixed menu offset, the menu's dragged position, the row's
            // own place and the settings column and slot.
            const double ox = kMenuRowOffsetX + which_3d_menu_menu_x + row.x + column;
            const double oy = kMenuRowOffsetY + which_3d_menu_menu_y + row.y + slot;
            // menu_row_centre turns these offsets into view coordinates using the instance's
            // screen position and scale, the menu's position and whether the menu is fixed. The
            // row's half sizes are kept as they are.
            const ViewPoint c = menu_row_centre(box, engaged->screen_pos_x, engaged->screen_pos_y, engaged->vis_scale,
                                                which_3d_menu_menu_x, which_3d_menu_menu_y, which_3d_menu_menu_fixed != 0,
                                                ox, oy);
            return {c.x, c.y, row.hw, row.hh};
        }
    }
    return {};
}

void which_3d_reset_menu_selections() {
    // Only false is written, in two lists of the menu's hover, selection and hold flags; flags not
    // named here keep their values.
    for (bool* f : {&which_3d_reset_ready, &which_3d_sphere_ready, &which_3d_vector_ready, &which_3d_cogs_ready,
                    &which_3d_quads_ready, &which_3d_xyz_ready, &which_3d_reset_selected, &which_3d_sphere_selected,
                    &which_3d_vector_selected, &which_3d_cogs_selected, &which_3d_quads_selected,
                    &which_3d_xyz_selected})
        *f = false;
    for (bool* f : {&which_3d_selected_ready1, &which_3d_selected_ready2, &which_3d_selected_ready3,
                    &which_3d_selected_ready4, &which_3d_selected_ready5, &which_3d_vis_height_selected_ready,
                    &which_3d_reset_ready_hold, &which_3d_sphere_ready_hold, &which_3d_vector_ready_hold,
                    &which_3d_cogs_ready_hold, &which_3d_quads_ready_hold, &which_3d_tracking_enabled,
                    &which_3d_jump_to_data_ready, &which_3d_jump_to_data_hold, &which_3d_delete_ready,
                    &which_3d_delete_hold, &which_3d_selected_reset_ready1_hold, &which_3d_bh_root_create_ready,
                    &which_3d_channel_x_selected_ready, &which_3d_channel_y_selected_ready,
                    &which_3d_channel_col_selected_ready, &which_3d_all_orientation_device_ready,
                    &which_3d_axes_limits_selected_ready, &which_osphere_colour_limits_selected_ready,
                    &which_3d_full_colour_selected_ready, &which_3d_AR_selected_ready,
                    &which_3d_dyn_colour_selected_ready, &which_3d_dr_dyn_colour_selected_ready,
                    &which_3d_copy_instance_ready, &which_3d_show_hide_label_ready, &which_3d_vis_link_ready})
        *f = false;
}

}  // namespace zark
