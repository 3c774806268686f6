/*
 * Handles the buttons of the rotation correction page by reading and writing its controls in the
 * control store and then calling the rotation routines of orientation/rotation_correction.h.
 * Stored definitions are numbered from 1, while the combo list and the correction routines count
 * from 0, so most handlers convert with n - 1. Applying or undoing a stored rotation either turns
 * the loaded split at once or sets `load_new_data` so the split is read again and turned once by
 * its marks. The direct rotation turns a range of `graph_data` by the angles in the boxes, resets
 * the angle controls to zero and then refreshes the derived channels.
 */
#include "orientation/rotation_correction_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/control_store.h"
#include "core/state.h"
#include "core/text_number.h"
#include "markers/split_window.h"
#include "orientation/grm_file.h"
#include "orientation/mag_offsets.h"
#include "orientation/rotation_correction.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "settings/state.h"

namespace zark {

namespace {

// Combo of stored definition labels; its value is the 0-based selected row, and -1 after a reset.
constexpr std::string_view kList = "rotation_correction_set_orientation19_combo";
// Track bars hold tenths of a degree: a bar value of 125 is 12.5 degrees.
constexpr std::array<std::string_view, 3> kBars = {"opengl_rotate_selected_adjust_rotx", "opengl_rotate_selected_adjust_roty",
                                                   "opengl_rotate_selected_adjust_rotz"};
// Text boxes holding the angles in degrees; the direct rotation reads its angles from these, not
// from the bars.
constexpr std::array<std::string_view, 3> kBoxes = {"opengl_rotate_selected_adjust_rotx_tb",
                                                    "opengl_rotate_selected_adjust_roty_tb",
                                                    "opengl_rotate_selected_adjust_rotz_tb"};
// The second set of rotation boxes, which the page only fills or clears.
constexpr std::array<std::string_view, 3> kStadBars = {"opengl_rotate_selected_stad_rotx", "opengl_rotate_selected_stad_roty",
                                                       "opengl_rotate_selected_stad_rotz"};
constexpr std::array<std::string_view, 3> kStadBoxes = {"opengl_rotate_selected_stad_rotx_tb",
                                                        "opengl_rotate_selected_stad_roty_tb",
                                                        "opengl_rotate_selected_stad_rotz_tb"};
// Text box for the Marked Event value that both apply buttons read.
constexpr std::string_view kValueBox = "rotation_correction_apply_global_marked_events_tb";
constexpr std::string_view kNoneSelected = "No rotation matrices selected. Please create one first";
constexpr std::string_view kBadValue = "Marked Event value must be a whole number from 1-9 only";

// The selected definition (from 1), or 0 when none is selected.
int selected_definition(const ControlStore& c) {
    // With three definitions stored, row 2 gives definition 3; a row of -1 or one past the counter
    // gives 0, the no-selection value.
    const int index = c.value(kList);
    return index >= 0 && index < global_rotation_correction_counter ? index + 1 : 0;
}

// Only the whole numbers 1 to 9 are accepted, so "0", "10" or unreadable text all give nothing.
std::optional<int> marked_event_value(const ControlStore& c) {
    const auto v = parse_integer(c.text(kValueBox));
    if (!v || *v < 1 || *v > 9) return std::nullopt;
    return static_cast<int>(*v);
}

// Formats an angle for a box with one decimal, so a bar value of -45 shows as "-4.5".
std::string one_decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

void reload_current_split() {
    // Asks for the current split to be read again on the next pass; a current split below 1
    // selects split 1.
    selecting_data_split_value = std::max(1, current_split);
    load_new_data = true;
    redraw_screen = true;
}

}  // namespace

void store_this_orientation(ControlStore& c, UiPort& ui) {
    std::array<double, 3> angles{};
    // Angles come from the bars, so they carry one decimal, but the label below quotes the box
    // texts.
    for (std::size_t k = 0; k < 3; ++k) angles[k] = c.value(kBars[k]) / 10.0;
    // The number is taken before storing because storing increments the counter; with 4 stored,
    // the new one is 5.
    const int n = global_rotation_correction_counter + 1;
    // When the table is full nothing is added to the list either, so the list keeps one label per
    // definition.
    if (!store_rotation_definition(angles)) {
        ui.show_message("No more than " + std::to_string(kMaxRotationDefinitions) +
                        " rotations can be stored; this one was not stored.");
        return;
    }
    ControlState& list = c.at(kList);
    list.items.push_back("(" + std::to_string(n) + ")   " + c.text("rotation_correction_store_name_tb") +
                         " - X = " + c.text(kBoxes[0]) + ", Y = " + c.text(kBoxes[1]) + ", Z = " + c.text(kBoxes[2]));
    // Selects the new label, so Recall or Apply works on it without another choice.
    list.value = static_cast<int>(list.items.size()) - 1;
}

void recall_orientation(ControlStore& c) {
    const int n = selected_definition(c);
    if (n == 0) return;
    const std::array<double, 3> a = rotation_definition(n);
    for (std::size_t k = 0; k < 3; ++k) {
        // The bar position is the angle times ten, truncated: 12.34 degrees gives 123. It is then
        // clamped to the bar's range, while the box gets the unclamped angle.
        const int position = static_cast<int>(std::trunc(a[k] * 10));
        c.set_value(kBars[k], std::clamp(position, c.at(kBars[k]).minimum, c.at(kBars[k]).maximum));
        c.set_text(kBoxes[k], format_shortest(a[k]));
    }
}

// What both "Apply selected ..." buttons need: the typed Marked Event value,
// the chosen definition (1-based) and the loaded split; a message and nothing
// when the value is unreadable or no definition is chosen.
struct ApplyRequest {
    int value = 0;
    int definition = 0;
    CorrectionTarget target;
};

std::optional<ApplyRequest> apply_request(ControlStore& c, UiPort& ui) {
    const std::optional<int> v = marked_event_value(c);
    if (!v) {
        ui.show_message(std::string(kBadValue));
        return std::nullopt;
    }
    const int n = selected_definition(c);
    if (n == 0) {
        ui.show_message(std::string(kNoneSelected));
        return std::nullopt;
    }
    // A missing split refuses the request without a message, unlike the two checks above.
    ApplyRequest r{*v, n, loaded_split_correction_target()};
    if (r.target.split == nullptr) return std::nullopt;
    return r;
}

void apply_selected_to_marked_events(ControlStore& c, UiPort& ui) {
    const std::optional<ApplyRequest> r = apply_request(c, ui);
    if (!r) return;
    const int n = r->definition;
    const CorrectionTarget& t = r->target;
    // The correction routines take the 0-based index while `rotation_definition` takes the 1-based
    // number, hence n - 1 beside n.
    const CorrectionOutcome out = apply_orientation_correction_to_value(t, r->value, n - 1, rotation_definition(n));
    if (!out.applied) {
        // Refused when a point of that value is already rotated; the data are left unchanged.
        ui.show_message(out.message);
        return;
    }
    // Setting the flag lets later split loads turn their points by the marks as well.
    global_rotation_applied = true;
    refresh_after_rotation();
}

void apply_rotation_to_whole_dataset(ControlStore& c, UiPort& ui) {
    const std::optional<ApplyRequest> r = apply_request(c, ui);
    if (!r) return;
    const int n = r->definition;
    const CorrectionTarget& t = r->target;
    // Marks only; the split's data stay as they are until the reload below.
    mark_whole_recording(t, r->value, n - 1);
    global_rotation_applied = true;
    // Points of this split may carry another rotation already: the split is
    // read again and turned once, by the new marks.
    reload_current_split();
}

void undo_selected_rotation(ControlStore& c) {
    const CorrectionTarget t = loaded_split_correction_target();
    const int n = selected_definition(c);
    if (t.split == nullptr || n == 0) return;
    // `remove_orientation_corrections` reports whether any mark remains; once none do, the flag is
    // cleared so later loads stop re-applying rotations.
    if (!remove_orientation_corrections(t.rotation_whole, n - 1)) global_rotation_applied = false;
    reload_current_split();
}

void undo_all_rotations(ControlStore&) {
    const CorrectionTarget t = loaded_split_correction_target();
    if (t.split == nullptr) return;
    // The return value is ignored because, with every mark removed, none can remain.
    remove_orientation_corrections(t.rotation_whole, -1);
    global_rotation_applied = false;
    reload_current_split();
}

namespace {

// The direct rotation of the range in the boxes. Only the whole-split rotation
// of the settings file takes the magnetometer offsets out of the data (and
// keeps them to restore before the next split's rotation); a rotation from the
// page keeps them in the data, so the next split, read with its offsets,
// agrees with them.
void direct_rotation(ControlStore& c, bool whole_split_rotation) {
    // Nothing to rotate when no split is loaded or it has no points.
    if (graph_data.empty() || target_events <= 0) return;
    std::array<double, 3> angles{};
    // An unreadable box counts as 0 degrees, and angles are bounded to plus or minus a million.
    for (std::size_t k = 0; k < 3; ++k) angles[k] = read_box_number(c.text(kBoxes[k]), 0.0, -1e6, 1e6).value;
    // Start and stop are held to 0 .. target_events - 1, so a split of 1000 points allows at most
    // 999.
    const std::int64_t start = read_box_integer(c.text("opengl_rotate_selected_adjust_start"), 0, 0, target_events - 1).value;
    const std::int64_t stop = read_box_integer(c.text("opengl_rotate_selected_adjust_stop"), 0, 0, target_events - 1).value;
    const bool whole = whole_split_rotation;
    const std::array<std::int32_t, 3> off{magxoff, magyoff, magzoff};
    // Offsets go back into the data unless the rotation covers the whole split.
    rotate_range_sequential(graph_data, start, stop, angles, off, whole);
    if (whole) {
        // The data no longer hold the offsets: they are kept for the next split.
        magxoff_pres = magxoff;
        magyoff_pres = magyoff;
        magzoff_pres = magzoff;
        magxoff = magyoff = magzoff = 0;
        show_mag_offsets();
    }
    // The data now hold the rotation, so every angle control returns to zero and a second click
    // does not turn them again.
    for (std::size_t k = 0; k < 3; ++k) {
        c.set_value_and_snapshot(kBars[k], 0);
        c.set_text(kBoxes[k], "0");
        // The second set of boxes is reset only when the window has it.
        if (c.has(kStadBars[k])) {
            c.set_value_and_snapshot(kStadBars[k], 0);
            c.set_text(kStadBoxes[k], "0");
        }
    }
    set_acc_offsets = 1;
    refresh_after_rotation();
}

}  // namespace

// A page rotation keeps the magnetometer offsets in the data.
void opengl_rotate_selected_apply_actual(ControlStore& c) { direct_rotation(c, false); }

void opengl_rotate_selected_apply_whole_actual(ControlStore& c) {
    if (graph_data.empty() || target_events <= 0) return;
    // This flag lets `restore_offsets_before_whole_split_rotation` bring the saved offsets back
    // before later splits.
    rotate_correct_whole = 1;
    c.set_text("opengl_rotate_selected_adjust_start", "0");
    c.set_text("opengl_rotate_selected_adjust_stop", std::to_string(target_events - 1));
    // The stored whole-split angles go through the boxes because `direct_rotation` reads its
    // angles only from there.
    c.set_text(kBoxes[0], format_shortest(rotate_correct_x_val));
    c.set_text(kBoxes[1], format_shortest(rotate_correct_y_val));
    c.set_text(kBoxes[2], format_shortest(rotate_correct_z_val));
    // The range is 0 to target_events - 1, matching the start and stop boxes set above.
    direct_rotation(c, true);
}

void restore_offsets_before_whole_split_rotation(ControlStore&) {
    // Without a whole-split rotation in force the offsets were never taken out, so nothing is
    // restored.
    if (!rotate_correct_whole) return;
    // These are the offsets saved when the whole-split rotation zeroed them.
    magxoff = magxoff_pres;
    magyoff = magyoff_pres;
    magzoff = magzoff_pres;
    show_mag_offsets();
}

void rotation_range_from_white_lines(ControlStore& c, bool second_set) {
    const WhiteLines w = current_white_lines();
    const std::string_view start = second_set ? "opengl_rotate_selected_stad_start" : "opengl_rotate_selected_adjust_start";
    const std::string_view stop = second_set ? "opengl_rotate_selected_stad_stop" : "opengl_rotate_selected_adjust_stop";
    // Start takes the lower white line and stop the higher, so start never exceeds stop.
    c.set_text(start, std::to_string(w.lower()));
    c.set_text(stop, std::to_string(w.higher()));
    redraw_screen = true;
}

void rotation_track_bar_moved(ControlStore& c, std::string_view track_bar) {
    for (std::size_t k = 0; k < 3; ++k) {
        // A bar belongs to at most one set, so at most one box is written for a given name.
        if (kBars[k] == track_bar) c.set_text(kBoxes[k], one_decimal(c.value(kBars[k]) / 10.0));
        if (kStadBars[k] == track_bar) c.set_text(kStadBoxes[k], one_decimal(c.value(kStadBars[k]) / 10.0));
    }
}

void add_rotation_label(const std::string& label) {
    // The controls may be missing or lack the list, for example when a definition is stored from
    // the 3D view; the label is then dropped.
    ControlStore* c = given_controls();
    if (c && c->has(kList)) c->at(kList).items.push_back(label);
}

void reset_rotation_correction_page(ControlStore& c) {
    // The table is cleared even when the page's list is absent.
    clear_rotation_definitions();
    if (!c.has(kList)) return;
    c.at(kList).items.clear();
    // -1 makes `selected_definition` report no selection.
    c.at(kList).value = -1;
}

std::span<const std::string_view> rotation_correction_buttons() {
    static constexpr std::string_view kButtons[] = {
        "rotation_correction_store_button",        "rotation_correction_recall_button",
        "rotation_correction_apply_global_button", "rotation_correction_apply_whole_button",
        "rotation_correction_undo_selected_button", "rotation_correction_undo_all_button",
        "opengl_rotate_selected_adjust_set_button", "opengl_rotate_selected_apply",
        "opengl_rotate_selected_stad_set_button",
        "export_global_rotation_matrix_button",    "load_global_rotation_button",
    };
    // The array is static, so the returned span stays valid after the call.
    return kButtons;
}

bool rotation_correction_click(ControlStore& c, UiPort& ui, std::string_view b, bool open) {
    // Store, recall and export need no open recording; the remaining buttons report unhandled
    // while none is open.
    if (b == "rotation_correction_store_button") store_this_orientation(c, ui);
    else if (b == "rotation_correction_recall_button") recall_orientation(c);
    else if (b == "export_global_rotation_matrix_button") export_global_rotation_matrix_actual(c, ui);
    else if (!open) return false;  // the rest work on a loaded recording
    else if (b == "rotation_correction_apply_global_button") apply_selected_to_marked_events(c, ui);
    else if (b == "rotation_correction_apply_whole_button") apply_rotation_to_whole_dataset(c, ui);
    else if (b == "rotation_correction_undo_selected_button") undo_selected_rotation(c);
    else if (b == "rotation_correction_undo_all_button") undo_all_rotations(c);
    else if (b == "opengl_rotate_selected_adjust_set_button") rotation_range_from_white_lines(c, false);
    else if (b == "opengl_rotate_selected_stad_set_button") rotation_range_from_white_lines(c, true);
    else if (b == "opengl_rotate_selected_apply") opengl_rotate_selected_apply_actual(c);
    else if (b == "load_global_rotation_button") load_global_rotation_actual(c, ui);
    else return false;
    // True for every button handled here, whether or not its action completed.
    return true;
}

}  // namespace zark
