/*
 * Keeps the logger's mounting settings in globals: the magnetometer axes of the heading, the pitch
 * and roll axes and five signs. They change from three sources: a whole row of the 32-row table, a
 * sign button, or an axis combo box. The button and combo handlers record in vl_orientation_auto
 * whether the settings came from the table, mirror them through
 * copy_orientation_settings_old_to_new, then recompute the heading; after a load only the table
 * row is re-applied and mirrored. The file also turns the acceleration between the white lines
 * into offset track-bar positions and dispatches the page's button clicks.
 */
#include "orientation/logger_orientation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/state.h"
#include "core/text_number.h"
#include "links/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "platform/ui_port.h"

namespace zark {

namespace {

// Rows 8 o + f1 + 2 f2 + 4 f3 for "Rotate Z" o and the three flips.
constexpr std::array<OrientationRow, kOrientationRows> kTable{{
    {{0, 1, 2}, 0, 1, {-1, -1, -1, +1, +1}}, {{0, 2, 1}, 0, 2, {-1, -1, +1, +1, +1}},
    {{0, 1, 2}, 0, 1, {+1, +1, +1, +1, +1}}, {{0, 2, 1}, 0, 2, {+1, +1, +1, -1, -1}},
    {{1, 0, 2}, 1, 0, {-1, +1, +1, -1, +1}}, {{1, 2, 0}, 1, 2, {-1, -1, +1, -1, -1}},
    {{1, 0, 2}, 1, 0, {+1, -1, +1, +1, -1}}, {{1, 2, 0}, 1, 2, {+1, +1, +1, +1, +1}},
    {{2, 1, 0}, 2, 1, {+1, -1, -1, -1, +1}}, {{1, 2, 0}, 1, 2, {-1, -1, +1, -1, -1}},
    {{2, 1, 0}, 2, 1, {+1, +1, -1, +1, +1}}, {{1, 2, 0}, 1, 2, {-1, +1, +1, +1, -1}},
    {{2, 0, 1}, 2, 0, {+1, +1, -1, -1, -1}}, {{0, 2, 1}, 0, 2, {+1, -1, -1, -1, +1}},
    {{2, 0, 1}, 2, 0, {+1, -1, -1, +1, -1}}, {{0, 2, 1}, 0, 2, {+1, +1, +1, -1, -1}},
    {{0, 1, 2}, 0, 1, {+1, -1, +1, -1, +1}}, {{0, 2, 1}, 0, 2, {+1, -1, -1, -1, +1}},
    {{0, 1, 2}, 0, 1, {-1, +1, +1, +1, -1}}, {{0, 2, 1}, 0, 2, {-1, +1, -1, +1, -1}},
    {{1, 0, 2}, 1, 0, {+1, +1, +1, -1, -1}}, {{1, 2, 0}, 1, 2, {+1, -1, -1, +1, -1}},
    {{1, 0, 2}, 1, 0, {-1, -1, +1, +1, +1}}, {{1, 2, 0}, 1, 2, {-1, +1, +1, +1, -1}},
    {{2, 1, 0}, 2, 1, {-1, +1, -1, -1, +1}}, {{1, 2, 0}, 1, 2, {+1, -1, -1, +1, -1}},
    {{2, 1, 0}, 2, 1, {-1, +1, +1, -1, +1}}, {{1, 2, 0}, 1, 2, {+1, +1, +1, +1, +1}},
    {{2, 0, 1}, 2, 0, {-1, +1, -1, -1, +1}}, {{0, 2, 1}, 0, 2, {-1, -1, +1, +1, +1}},
    {{2, 0, 1}, 2, 0, {-1, -1, -1, +1, +1}}, {{0, 2, 1}, 0, 2, {-1, +1, -1, +1, -1}},
}};

// Maps sign number 1 to 5 to its global; any other number gives nullptr, which neg_button and
// orientation_sign check, while apply_orientation_row only asks for 1 to 5.
int* sign_home(int which) {
    switch (which) {
        case 1: return &compass_1_neg_val;
        case 2: return &compass_2_neg_val;
        case 3: return &compass_3_neg_val;
        case 4: return &compass_4_neg_val;
        case 5: return &compass_5_neg_val;
        default: return nullptr;
    }
}

// A window control that holds one of these settings takes the value as its
// snapshot too, so the loop does not take it for a user's change.
void show_in_window(std::string_view name, int value) {
    // Only a control the store knows is written; without a store or such a control only the global
    // setting changes.
    ControlStore* store = given_controls();
    if (store && store->has(name)) store->set_value_and_snapshot(name, value);
}

// The heading is computed only with loaded graph data and a positive target_events; the redraw is
// requested either way, so a change with no data still repaints.
void recompute_heading() {
    if (!graph_data.empty() && target_events > 0) calculate_magnetic_heading();
    redraw_screen = true;
}

}  // namespace

const std::array<OrientationRow, kOrientationRows>& orientation_table() { return kTable; }

int orientation_row_index(int rotate_z, bool flip1, bool flip2, bool flip3) {
    // A rotate_z outside 0 to 3 is taken as the nearest end, so every result lies in 0 to 31.
    const int o = std::clamp(rotate_z, 0, 3);
    // Example: rotate_z 2 with flip1 and flip3 ticked gives 8 x 2 + 1 + 4 = 21; rotate_z 3 with
    // all flips gives the last row, 31.
    return 8 * o + (flip1 ? 1 : 0) + (flip2 ? 2 : 0) + (flip3 ? 4 : 0);
}

void apply_orientation_row(int row) {
    // An out-of-range row is clamped to 0..31 instead of being read past the table.
    const OrientationRow& r = kTable[static_cast<std::size_t>(std::clamp(row, 0, kOrientationRows - 1))];
    // Marks the settings as table-derived; logger_orientation_settings_after_load re-applies the
    // row only while this is 1, and the sign buttons, the axis combos and the override button set
    // it back to 0.
    vl_orientation_auto = 1;
    mag_heading_combo1_val = r.mag[0];
    mag_heading_combo2_val = r.mag[1];
    mag_heading_combo3_val = r.mag[2];
    mag_heading_pitch_combo_val = r.pitch;
    mag_heading_roll_combo_val = r.roll;
    // CB1_pitch_channel_val follows the pitch axis, as the pitch combo handler also keeps it.
    CB1_pitch_channel_val = r.pitch;
    // Sign k of the row (k counted from 1) goes to compass_k_neg_val; sign_home is never null for
    // these five.
    for (int k = 1; k <= 5; ++k) *sign_home(k) = r.signs[static_cast<std::size_t>(k - 1)];
    mag_compass_final_roll_invert_cb_val = true;
    mag_compass_final_pitch_invert_cb_val = false;
    // The boxes take the new values as snapshots, so the loop does not treat them as user edits.
    show_in_window("mag_heading_combo1", r.mag[0]);
    show_in_window("mag_heading_combo2", r.mag[1]);
    show_in_window("mag_heading_combo3", r.mag[2]);
    show_in_window("mag_heading_pitch_combo", r.pitch);
    show_in_window("mag_heading_roll_combo", r.roll);
    show_in_window("mag_compass_final_roll_invert_cb", 1);
    show_in_window("mag_compass_final_pitch_invert_cb", 0);
}

void orientation_scene_apply_button_actual() {
    // Missing controls read as 0, so with none set this picks row 0 (no rotation, no flips).
    const int o = given_value("orientation_scene_VL_orient", 0);
    const bool f1 = given_value("orientation_scene_VL_flip1_cb", 0) != 0;
    const bool f2 = given_value("orientation_scene_VL_flip2_cb", 0) != 0;
    const bool f3 = given_value("orientation_scene_VL_flip3_cb", 0) != 0;
    apply_orientation_row(orientation_row_index(o, f1, f2, f3));
    copy_orientation_settings_old_to_new();
    recompute_heading();
}

void logger_orientation_settings_after_load() {
    // Hand-made settings (flag 0) are left as loaded, and unlike the Apply button no heading is
    // computed here.
    if (!vl_orientation_auto) return;
    apply_orientation_row(orientation_row_index(given_value("orientation_scene_VL_orient", 0),
                                                given_value("orientation_scene_VL_flip1_cb", 0) != 0,
                                                given_value("orientation_scene_VL_flip2_cb", 0) != 0,
                                                given_value("orientation_scene_VL_flip3_cb", 0) != 0));
    copy_orientation_settings_old_to_new();
}

void neg_button(int which) {
    int* sign = sign_home(which);
    // Numbers outside 1 to 5 change nothing and keep the table flag.
    if (!sign) return;
    // A sign changed by hand means the settings no longer match a table row; the sign then flips
    // between 1 and -1, and any value other than 1 becomes 1.
    vl_orientation_auto = 0;
    *sign = *sign == 1 ? -1 : 1;
    orientation_vl_rev_roll = 0;
    copy_orientation_settings_old_to_new();
    recompute_heading();
}
void neg1_button() { neg_button(1); }
void neg2_button() { neg_button(2); }
void neg3_button() { neg_button(3); }
void neg4_button() { neg_button(4); }
void neg5_button() { neg_button(5); }

bool orientation_axis_combo_changed(std::string_view name, int index) {
    // Matches the name against the five combo names; any other name gives nullptr and the function
    // returns false without touching any state.
    int* home = name == "mag_heading_combo1"        ? &mag_heading_combo1_val
                : name == "mag_heading_combo2"      ? &mag_heading_combo2_val
                : name == "mag_heading_combo3"      ? &mag_heading_combo3_val
                : name == "mag_heading_pitch_combo" ? &mag_heading_pitch_combo_val
                : name == "mag_heading_roll_combo"  ? &mag_heading_roll_combo_val
                                                    : nullptr;
    if (!home) return false;
    *home = std::clamp(index, 0, 2);
    // The index was clamped to 0..2 just above; a pitch axis chosen by hand also becomes
    // CB1_pitch_channel_val, as in apply_orientation_row.
    if (home == &mag_heading_pitch_combo_val) CB1_pitch_channel_val = *home;
    // The clamped index is written back, so a box given 5 shows 2.
    show_in_window(name, *home);
    vl_orientation_auto = 0;
    copy_orientation_settings_old_to_new();
    recompute_heading();
    return true;
}

int orientation_sign(int which) {
    const int* sign = sign_home(which);
    // 0 for a number outside 1 to 5, which is never a valid sign.
    return sign ? *sign : 0;
}

void Compass_offset_set_button_actual() {
    GivenText& box = orientation_controls.orientation_scene_VL_compass_offset_tb;
    const BoxNumber b = read_box_number(box.get(), 0.0, -1e9, 1e9);
    heading_correction_val = b.value;
    box = b.text;
    // The int copy truncates toward zero: 12.9 becomes 12 and -12.9 becomes -12.
    orientation_scene_VL_compass_offset_tb_val = static_cast<int>(b.value);
    magnetic_heading_correction = true;
    orientation_vl_rev_roll = 0;
    copy_orientation_settings_old_to_new();
    recompute_heading();
}

std::string offset_mirror_text(double value) {
    // NaN or infinity is shown as 0, that is "00000".
    if (!std::isfinite(value)) value = 0;
    // Clamped to +/-99999 and truncated toward zero, so -0.7 becomes 0 and loses its sign, giving
    // "00000".
    const long long whole = static_cast<long long>(std::trunc(std::clamp(value, -99999.0, 99999.0)));
    std::string digits = std::to_string(std::llabs(whole));
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    // The minus overwrites the first padding zero instead of widening the text: -123.7 gives
    // "123", then "00123", then "-0123".
    if (whole < 0) digits[0] = '-';
    return digits;
}

void copy_orientation_settings_old_to_new() {
    // The record takes copies of the globals, so each handler calls this after changing them for
    // the panel to show the change.
    CONTROLS& c = controls;
    c.compass_axis_signs = {compass_1_neg_val, compass_2_neg_val, compass_3_neg_val, compass_4_neg_val,
                            compass_5_neg_val};
    c.heading_axis_choice = {mag_heading_combo1_val, mag_heading_combo2_val, mag_heading_combo3_val,
                             mag_heading_pitch_combo_val, mag_heading_roll_combo_val};
    c.final_pitch_invert = mag_compass_final_pitch_invert_cb_val;
    c.final_roll_invert = mag_compass_final_roll_invert_cb_val;
    c.compass_offset_text = offset_mirror_text(heading_correction_val);
    // The window's boxes show the same settings (after a settings file, too).
    show_in_window("mag_heading_combo1", mag_heading_combo1_val);
    show_in_window("mag_heading_combo2", mag_heading_combo2_val);
    show_in_window("mag_heading_combo3", mag_heading_combo3_val);
    show_in_window("mag_heading_pitch_combo", mag_heading_pitch_combo_val);
    show_in_window("mag_heading_roll_combo", mag_heading_roll_combo_val);
    show_in_window("mag_compass_final_pitch_invert_cb", mag_compass_final_pitch_invert_cb_val ? 1 : 0);
    show_in_window("mag_compass_final_roll_invert_cb", mag_compass_final_roll_invert_cb_val ? 1 : 0);
}

AccOffsetPositions acc_offsets_between(const ChannelMatrix& data, std::int64_t from, std::int64_t to) {
    AccOffsetPositions out;
    // The range is cut to the recording; an empty or reversed range runs no loop, leaves both
    // extremes 0 and gives position 250.
    from = std::max<std::int64_t>(0, from);
    to = std::min(to, data.points());
    for (int k = 0; k < 3; ++k) {
        // A missing row also leaves the extremes at 0, giving position 250 (0 g) for that axis.
        const std::int32_t* row = data.row(ch::acc_decoded_x + k);
        std::int64_t lo = 0, hi = 0;  // the extremes start at 0
        if (row)
            for (std::int64_t i = from; i < to; ++i) {
                // Because both extremes start at 0, a row running 1000 to 3000 gives lo 0, hi 3000
                // and mid 1500 rather than 2000.
                lo = std::min<std::int64_t>(lo, row[i]);
                hi = std::max<std::int64_t>(hi, row[i]);
            }
        // Integer midpoint truncated toward zero: lo -3 and hi 0 give -1.
        const std::int64_t mid = (lo + hi) / 2;
        // With 4096 counts per g and one step per 0.001 g, mid 512 gives 512 / 4096 x 1000 + 250 =
        // 375; mid 4096 gives 1250, which is clamped to 500 and flagged.
        const long long position = static_cast<long long>(static_cast<double>(mid) / 4096.0 * 1000.0 + 250.0);
        out.position[static_cast<std::size_t>(k)] = static_cast<int>(std::clamp<long long>(position, 0, 500));
        // The flag tests the unclamped position, so a position of exactly 0 or 500 is not flagged.
        out.clamped[static_cast<std::size_t>(k)] = position < 0 || position > 500;
    }
    return out;
}

void calculate_acc_offsets(UiPort* ui) {
    if (graph_data.empty()) return;
    // Slider values count from Left_extreme_value, so a and b are point indices; either white line
    // may be the left one.
    const std::int64_t a = Left_extreme_value + values_slider_value;
    const std::int64_t b = Left_extreme_value + values2_slider_value;
    if (a == b) return;
    const AccOffsetPositions p = acc_offsets_between(graph_data, std::min(a, b), std::max(a, b));
    constexpr std::string_view bars[3] = {"accx_offset_slider", "accy_offset_slider", "accz_offset_slider"};
    ControlStore* store = given_controls();
    for (std::size_t k = 0; k < 3; ++k)
        if (store && store->has(bars[k])) store->set_value(bars[k], p.position[k]);
    // The warning needs a UiPort; with null the bars are still set without a message.
    if (p.any_clamped() && ui) {
        std::string axes;
        for (std::size_t k = 0; k < 3; ++k)
            if (p.clamped[k]) axes += std::string(axes.empty() ? "" : ", ") + "XYZ"[k];
        ui->show_message("The offset found for acceleration " + axes +
                             " lies outside -0.25 to 0.25 g; it was set to the nearest end of that range.",
                         "Auto-calibrate offsets", MessageIcon::warning);
    }
}

// The twelve names logger_orientation_click handles; the CB1 offset buttons only recompute the
// heading.
std::span<const std::string_view> logger_orientation_buttons() {
    static constexpr std::string_view kButtons[] = {
        "orientation_scene_apply_button", "compass_1_neg_button",      "compass_2_neg_button",
        "compass_3_neg_button",           "compass_4_neg_button",      "compass_5_neg_button",
        "CB1_pitch_offset_button",        "CB1_roll_offset_button",    "Compass_offset_set_button",
        "override_imported_heading_button", "acc_offsets_set",         "calibrate_offsets",
    };
    return kButtons;
}

// Buttons tested before the open check act with or without a loaded recording; the two offset
// buttons need one and otherwise give false.
bool logger_orientation_click(UiPort& ui, std::string_view b, bool open) {
    if (b == "orientation_scene_apply_button") orientation_scene_apply_button_actual();
    else if (b.starts_with("compass_") && b.ends_with("_neg_button")) neg_button(b[8] - '0');
    else if (b == "Compass_offset_set_button") Compass_offset_set_button_actual();
    else if (b == "CB1_pitch_offset_button" || b == "CB1_roll_offset_button") recompute_heading();
    else if (b == "override_imported_heading_button") {
        // The flag is cleared before recompute_heading so the heading calculation runs with it
        // cleared.
        do_not_calc_heading = false;
        vl_orientation_auto = 0;
        recompute_heading();
    } else if (!open) return false;  // the offsets work on a loaded recording
    else if (b == "acc_offsets_set") set_acc_offsets = 1;
    else if (b == "calibrate_offsets") calculate_acc_offsets(&ui);
    else return false;
    return true;
}

}  // namespace zark
