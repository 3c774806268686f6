/*
 * Carries out the ellipsoid magnetometer correction on the loaded split, keeping its working
 * readings in mag_calibration_work and the correction itself in program-wide globals. Stage 1
 * gathers the selected bookmark readings from the smoothed magnetometer with the offsets removed,
 * records each radius and the longest reading, colours them and runs stage 2. Stage 2 and the
 * angle scan refuse to run until stage 1 has set end_found. Their result goes into the ellipsoid
 * globals and the page's boxes, and the apply and replay steps read it back through
 * current_ellipsoid. Typed values move between the boxes, the globals and the panel's mirrored
 * texts, scaled by 4096.
 */
#include "orientation/mag_calibration_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "channels/dynamic_acceleration.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/fixed_point.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "markers/split_window.h"
#include "orientation/heading.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "settings/state.h"

namespace zark {
namespace {

// Shown by stage 1 both when no selected range lies in the split and when the selected ranges hold
// no reading after clipping.
constexpr char kNoBookmark[] =
    "Please Select at least one boookmark woithin this split with which to use for the offset correction by using "
    "Left-Alt + Right mouse-click";
// Shown at most once while mag_corr_insufficient_data_warning_given stays set; this file sets that
// flag but never clears it.
constexpr char kMoreData[] =
    "Please use more data to obtain a more complete sphere of mag data to complete this mag correction. The "
    "'corrected' right-hand side sphere of data will revert to the uncorrected left-hand sphere upon exit. Ellipsoid "
    "parameters cleared.";

// The points that can be indexed: the smaller of target_events and the matrix's point count, so no
// loop here reads past either.
std::int64_t loaded_points() { return std::min<std::int64_t>(target_events, graph_data.points()); }

// Each step is on when its control's value is nonzero; 1 is the fallback passed for each of the
// four.
EllipsoidSteps steps_from_controls() {
    EllipsoidSteps s;
    s.first_rotation = given_value("opengl_mag_find_method_1st_rot_cb", 1) != 0;
    s.second_rotation = given_value("opengl_mag_find_method_2nd_rot_cb", 1) != 0;
    s.reverse = given_value("opengl_mag_find_method_rev_cb", 1) != 0;
    s.resize = given_value("opengl_mag_find_method_resize_cb", 1) != 0;
    return s;
}

// Stage 1's far end turned by the two correction sliders, with 0 as the fallback. The angle scan
// sets the same sliders, so stage 2 sees the scan's best pair through this call.
MagVec turned_found_end() {
    return turn_far_end(mag_calibration_work.found_end, given_value("opengl_mag_find_method_xy_correct_slider", 0),
                        given_value("opengl_mag_find_method_xz_correct_slider", 0));
}

// The theta angles are not stored; current_ellipsoid derives them again from the far end, so they
// cannot drift away from it.
void store_ellipsoid(const Ellipsoid& e) {
    max_ellipse_x = e.far_end.x;
    max_ellipse_y = e.far_end.y;
    max_ellipse_z = e.far_end.z;
    ellipsoid_correction_angle = e.correction_angle;
    ellipsoid_squash_ratio = e.squash_ratio;
    ellipsoid_maxx = e.maxx;
    ellipsoid_maxy = e.maxy;
    ellipsoid_maxz = e.maxz;
    ellipsoid_ratio_xy = e.ratio_xy;
    ellipsoid_ratio_yz = e.ratio_yz;
    ellipsoid_ratio_xy_bool = e.ratio_xy_bool;
    ellipsoid_ratio_yz_bool = e.ratio_yz_bool;
}

// Seven significant digits: the boxes stay readable, and values typed back
// from them correct to a ten-millionth.
std::string box_text(double v) {
    // 32 bytes hold any %.7g double; the longest form, such as "-1.234567e+308", has fourteen
    // characters.
    char b[32];
    std::snprintf(b, sizeof b, "%.7g", v);
    return b;
}

// A typed value, 0 when the text is not a finite number.
double box_or_zero(std::string_view name) {
    // Empty text, text that is not a number, infinity and NaN all become 0.
    const auto v = parse_number(given_text(name, "0"));
    return v && std::isfinite(*v) ? *v : 0.0;
}

// The derived channels after the magnetometer changed: smoothed magnetometer,
// vector sums, running medians, normalised channels and the heading.
void refresh_after_correction() {
    // The same sequence as the offset step: smoothing marked as changed, then the vector sums, the
    // running medians, normalisation and the heading.
    mag_smoothing_changed = true;
    recalc_vedba();
    pressure_geomagnetism_median_filter();
    normalise_mag_data();
    calculate_magnetic_heading();
}

}  // namespace

// The theta pair is recomputed from the stored far end on every call rather than kept in a global.
Ellipsoid current_ellipsoid() {
    Ellipsoid e;
    e.far_end = {max_ellipse_x, max_ellipse_y, max_ellipse_z};
    far_end_angles(e.far_end, e.theta_xy, e.theta_yz);
    e.correction_angle = ellipsoid_correction_angle;
    e.squash_ratio = ellipsoid_squash_ratio;
    e.maxx = ellipsoid_maxx;
    e.maxy = ellipsoid_maxy;
    e.maxz = ellipsoid_maxz;
    e.ratio_xy = ellipsoid_ratio_xy;
    e.ratio_yz = ellipsoid_ratio_yz;
    e.ratio_xy_bool = ellipsoid_ratio_xy_bool;
    e.ratio_yz_bool = ellipsoid_ratio_yz_bool;
    return e;
}

namespace {
// The order is fixed: box k pairs with controls.ellipse_texts[k] in both copy directions.
constexpr std::string_view kEllipsoidBoxes[8] = {
    "geomag_ellipsoid_maxx_tb", "geomag_ellipsoid_maxy_tb",     "geomag_ellipsoid_maxz_tb",
    "geomag_max_ellipse_x_tb",  "geomag_max_ellipse_y_tb",      "geomag_max_ellipse_z_tb",
    "geomag_ellipsoid_ratio_xy_tb", "geomag_ellipsoid_ratio_yz_tb"};
}  // namespace

// Box to panel: the value times 4096, held to ±1e15 so llround cannot overflow, then mirrored.
// Example: a ratio of 0.75 becomes 3072, which is shown as "03072". The isfinite test catches a
// product that overflowed to infinity.
void copy_old_ellipsoid_values_to_new() {
    for (std::size_t k = 0; k < 8; ++k) {
        const double v = box_or_zero(kEllipsoidBoxes[k]) * 4096.0;
        controls.ellipse_texts[k] = mirror_string(std::isfinite(v) ? std::llround(std::clamp(v, -1e15, 1e15)) : 0);
    }
}

// Panel to box: "03072" unmirrors to 3072 and is shown as 0.75. Text that does not unmirror shows
// as 0.
void copy_new_mag_ellipsoids_to_old() {
    for (std::size_t k = 0; k < 8; ++k) {
        const auto v = unmirror_string(controls.ellipse_texts[k]);
        set_given_text(kEllipsoidBoxes[k], box_text(v ? static_cast<double>(*v) / 4096.0 : 0.0));
    }
}

// Writes the globals into the boxes and the two switches as 1 or 0.
void show_ellipsoid_values() {
    set_given_text("geomag_ellipsoid_maxx_tb", box_text(ellipsoid_maxx));
    set_given_text("geomag_ellipsoid_maxy_tb", box_text(ellipsoid_maxy));
    set_given_text("geomag_ellipsoid_maxz_tb", box_text(ellipsoid_maxz));
    set_given_text("geomag_max_ellipse_x_tb", box_text(max_ellipse_x));
    set_given_text("geomag_max_ellipse_y_tb", box_text(max_ellipse_y));
    set_given_text("geomag_max_ellipse_z_tb", box_text(max_ellipse_z));
    set_given_text("geomag_ellipsoid_ratio_xy_tb", box_text(ellipsoid_ratio_xy));
    set_given_text("geomag_ellipsoid_ratio_yz_tb", box_text(ellipsoid_ratio_yz));
    set_given_value("geomag_ellipsoid_ratio_xy_bool_cb", ellipsoid_ratio_xy_bool ? 1 : 0);
    set_given_value("geomag_ellipsoid_ratio_yz_bool_cb", ellipsoid_ratio_yz_bool ? 1 : 0);
}

// Returns false and leaves the readings untouched when nothing is loaded, when the offsets cannot
// be found, or when no range is selected. With the synthetic sphere shown, the current magxoff,
// magyoff and magzoff are used unchanged.
bool opengl_mag_find_r_button_actual(UiPort& ui, bool synthetic_sphere_shown) {
    MagCalibrationWork& w = mag_calibration_work;
    if (graph_data.empty() || target_events <= 0) return false;
    if (!synthetic_sphere_shown) {
        if (!determine_mag_centroid(ui)) return false;
        calculate_magnetic_heading();
    }
    // Cleared first, so any early return below leaves stage 2 and the scan refusing to run on
    // stale readings.
    w.end_found = false;
    const std::vector<MagRange> ranges = selected_correction_ranges();
    if (ranges.empty()) {
        ui.show_message(kNoBookmark);
        return false;
    }
    // The smoothed rows read below are the ones rebuilt here; the offsets are subtracted by hand
    // in the loop.
    reset_ch108_no_offsets();
    const std::int64_t n = loaded_points();
    const std::int32_t* s[3] = {graph_data.row(ch::mag_smoothed_x), graph_data.row(ch::mag_smoothed_y),
                                graph_data.row(ch::mag_smoothed_z)};
    const std::int32_t off[3] = {magxoff, magyoff, magzoff};
    w.points.clear();
    w.radius.clear();
    // Starts below any length, so the first reading always becomes found_end.
    double longest = -1;
    for (const MagRange& r : ranges) {
        // Each range is clipped to the loaded points. Example: with a smoothed x of 12288 and an x
        // offset of 4096, the reading's x is 2.0.
        for (std::int64_t i = std::max<std::int64_t>(r.first, 0); i <= std::min(r.last, n - 1); ++i) {
            const MagVec v{(s[0][i] - static_cast<double>(off[0])) / 4096.0,
                           (s[1][i] - static_cast<double>(off[1])) / 4096.0,
                           (s[2][i] - static_cast<double>(off[2])) / 4096.0};
            const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (len > longest) {
                longest = len;
                w.found_end = v;
            }
            w.points.push_back(v);
            w.radius.push_back(len);
        }
    }
    // The smoothed magnetometer without offsets served the selection; the
    // heading and the views read it with the offsets removed.
    reset_ch108();
    // Can be empty when every range clipped to nothing.
    if (w.points.empty()) {
        ui.show_message(kNoBookmark);
        return false;
    }
    // Both radius and points are filled in the same loop, so the minmax_element results point at
    // real elements here.
    const auto [lo, hi] = std::minmax_element(w.radius.begin(), w.radius.end());
    w.global_min = *lo;
    w.global_max = *hi;
    // These come from the first and last ranges in bookmark-table order and are split positions;
    // adding the split's first point turns them into recording positions.
    const std::int64_t split_first = ranges.front().first, split_last = ranges.back().last;
    const std::int64_t base = loaded_split_window(current_split).first_point;
    w.first_datapoint = base + split_first;
    w.last_datapoint = base + split_last;
    // Set only after every field above is filled, so stage 2 never sees half-built work.
    w.end_found = true;
    ellipsoid_colourise_by_range();
    update_second_ellipsoid_now(ui);
    return true;
}

// Example with the slider fallbacks (subtract 0, amplify 300, giving 3.0): a radius halfway
// between the minimum and maximum gets red 1.5. When every radius is equal, each reading gets red
// -subtract×amplify.
void ellipsoid_colourise_by_range() {
    MagCalibrationWork& w = mag_calibration_work;
    const double subtract = given_value("opengl_mag_find_method_ellipsoid_colour_subtract_slider", 0) / 100.0;
    const double amplify = given_value("opengl_mag_find_method_ellipsoid_colour_amplify_slider", 300) / 100.0;
    const double range = w.global_max - w.global_min;
    // Four floats per reading; green and blue stay 0.
    w.colour.assign(w.radius.size() * 4, 0.0f);
    for (std::size_t i = 0; i < w.radius.size(); ++i) {
        // One radius for every reading: none is further out than another.
        const double where = range > 0 ? (w.radius[i] - w.global_min) / range : 0.0;
        w.colour[i * 4] = static_cast<float>((where - subtract) * amplify);
        w.colour[i * 4 + 3] = 1.0f;
    }
}

void update_second_ellipsoid_now(UiPort& ui) {
    MagCalibrationWork& w = mag_calibration_work;
    if (!w.end_found || w.points.empty()) return;
    // w.corrected is passed in to hold stage 2's corrected copy.
    const Stage2Result r =
        update_second_ellipsoid(w.points, turned_found_end(), steps_from_controls(), current_ellipsoid(), w.corrected);
    w.mean_mag_dist = r.mean_mag_dist;
    // Incomplete sphere: the ellipsoid is reset to a default with squash 1. apply_ellipsoid is
    // cleared, so the apply step leaves the channels alone.
    if (!r.complete) {
        if (!mag_corr_insufficient_data_warning_given) ui.show_message(kMoreData);
        mag_corr_insufficient_data_warning_given = true;
        store_ellipsoid(Ellipsoid{});
        ellipsoid_squash_ratio = 1.0;
        apply_ellipsoid = false;
    } else {
        store_ellipsoid(r.ellipsoid);
        apply_ellipsoid = true;
    }
    show_ellipsoid_values();
}

AngleScan run_mag_angle_scan(UiPort& ui, const AngleScanOptions& options) {
    MagCalibrationWork& w = mag_calibration_work;
    if (!w.end_found || w.points.empty()) return {};
    // Both flags stay raised while the scan runs.
    ellipsoid_mag_variance = 1;
    ellipsoid_mag_variance_calculating = 1;
    // The workers read their own copy: the window's events run while they
    // scan (progress), and a new first stage may replace the readings.
    const std::vector<MagVec> points = w.points;
    const MagVec found_end = w.found_end;
    AngleScan scan = scan_correction_angles(points, found_end, steps_from_controls(), options);
    // The search map stays while it holds a scanned pair; a scan stopped
    // before its first pair leaves the angles as they were.
    ellipsoid_mag_variance = scan.runs > 0 ? 1 : 0;
    ellipsoid_mag_variance_calculating = 0;
    // A scan without a single run returns with the angles, sliders and results left as they were.
    if (scan.runs == 0) return scan;
    ellipsoid_min_var_x = scan.best_xy;
    ellipsoid_min_var_y = scan.best_xz;
    w.scan_results = scan.results;
    w.scan_display = scan.display;
    // Setting the sliders makes turned_found_end, in the stage 2 run below, use the best pair.
    set_given_value("opengl_mag_find_method_xy_correct_slider", scan.best_xy);
    set_given_value("opengl_mag_find_method_xz_correct_slider", scan.best_xz);
    update_second_ellipsoid_now(ui);
    return scan;
}

void opengl_mag_rotate_ellipse_button_actual(UiPort& ui) {
    if (graph_data.empty() || target_events <= 0) return;
    const std::int64_t n = loaded_points();
    // Without a complete ellipsoid the channels are left alone, but the lists below still grow and
    // the derived channels are still refreshed.
    if (apply_ellipsoid) {
        const std::int32_t off[3] = {magxoff, magyoff, magzoff};
        apply_ellipsoid_to_channels(graph_data, n, off, current_ellipsoid(), false);
        // Rebuilds the corrected rows and the vector sum from the magnetometer that was just
        // corrected.
        offset_corrected_channels(graph_data, 0, n, {magxoff, magyoff, magzoff});
    }
    show_ellipsoid_values();
    const MagCalibrationWork& w = mag_calibration_work;
    // The length of the selection in points, stored as 32 bits.
    tdo_time_list.push_back(static_cast<std::int32_t>(w.last_datapoint - w.first_datapoint));
    // Three offsets are appended for each time span, so tdo_offsets_list grows three entries per
    // tdo_time_list entry.
    for (const std::int32_t o : {magxoff, magyoff, magzoff}) tdo_offsets_list.push_back(o);
    ellipsoid_correction_required = apply_ellipsoid;
    refresh_after_correction();
    set_given_value("opengl_mag_find_method_enable_bookmark_selection_cb", 0);
    set_given_value("colour_by_bookmark_cb", 0);
    set_given_value("opengl_display_raw", 1);
    ui.show_message("Magnetic correction complete");
}

// Only the channels change here; the corrected rows and derived channels are left to the caller.
void apply_stored_ellipsoid_to_split() {
    if (graph_data.empty() || target_events <= 0) return;
    const std::int64_t n = loaded_points();
    const std::int32_t off[3] = {magxoff, magyoff, magzoff};
    apply_ellipsoid_to_channels(graph_data, n, off, current_ellipsoid(), true);
}

// The full replay: the channels, then the corrected rows and vector sum, then the derived
// channels.
void ellipsoid_correction_other_splits() {
    if (graph_data.empty() || target_events <= 0) return;
    apply_stored_ellipsoid_to_split();
    offset_corrected_channels(graph_data, 0, loaded_points(), {magxoff, magyoff, magzoff});
    refresh_after_correction();
}

// Example: key points at 1000 and 2000 with x centres 0.0 and 1.0, and a split at 1500 with 1000
// points. Local point 0 (t = 0.5) gets 2048 added, and points 500 to 999 each get 4096 added.
void add_magnetometer_key_points(std::int64_t first_point) {
    const auto& at = all_mag_loaded_select_short_list_by_event;
    const auto& cx = all_mag_loaded_select_short_list_which_3d_mag_synth_x;
    const auto& cy = all_mag_loaded_select_short_list_which_3d_mag_synth_y;
    const auto& cz = all_mag_loaded_select_short_list_which_3d_mag_synth_z;
    // Only as many key points as the shortest of the four lists are used.
    const std::size_t keys = std::min({at.size(), cx.size(), cy.size(), cz.size()});
    if (keys == 0 || graph_data.empty()) return;
    const std::int64_t n = loaded_points();
    std::int32_t* rows[6];
    for (int k = 0; k < 3; ++k) {
        rows[k] = graph_data.row(ch::mag_x + k);
        rows[k + 3] = graph_data.row(ch::mag_decoded_x + k);
        // A missing row returns before any write, so no row is left half changed.
        if (!rows[k] || !rows[k + 3]) return;
    }
    auto add = [&](std::int64_t i, double x, double y, double z) {
        const double v[3] = {x * 4096.0, y * 4096.0, z * 4096.0};
        // Rows k and k+3 get the same axis's addition; to_channel holds each sum to the channel
        // range.
        for (int k = 0; k < 6; ++k) rows[k][i] = to_channel(rows[k][i] + v[k % 3]);
    };
    for (std::size_t k = 0; k + 1 < keys; ++k) {
        const std::int64_t p0 = at[k], p1 = at[k + 1];
        // A pair whose positions do not increase is skipped, which avoids dividing by zero below.
        if (p1 <= p0) continue;
        // The interpolation is clipped to the split's own points [first_point, first_point + n).
        const std::int64_t a = std::max(p0, first_point), b = std::min(p1, first_point + n);
        for (std::int64_t p = a; p < b; ++p) {
            const double t = static_cast<double>(p - p0) / static_cast<double>(p1 - p0);
            add(p - first_point, cx[k] + (cx[k + 1] - cx[k]) * t, cy[k] + (cy[k + 1] - cy[k]) * t,
                cz[k] + (cz[k + 1] - cz[k]) * t);
        }
    }
    // After the last key point its centre is added as a constant; with a single key point only
    // this loop runs.
    const std::size_t last = keys - 1;
    for (std::int64_t p = std::max<std::int64_t>(at[last], first_point); p < first_point + n; ++p)
        add(p - first_point, cx[last], cy[last], cz[last]);
}

void apply_ellipsoid_values_actual() {
    ellipsoid_maxx = box_or_zero("geomag_ellipsoid_maxx_tb");
    ellipsoid_maxy = box_or_zero("geomag_ellipsoid_maxy_tb");
    ellipsoid_maxz = box_or_zero("geomag_ellipsoid_maxz_tb");
    max_ellipse_x = box_or_zero("geomag_max_ellipse_x_tb");
    max_ellipse_y = box_or_zero("geomag_max_ellipse_y_tb");
    max_ellipse_z = box_or_zero("geomag_max_ellipse_z_tb");
    ellipsoid_ratio_xy = box_or_zero("geomag_ellipsoid_ratio_xy_tb");
    ellipsoid_ratio_yz = box_or_zero("geomag_ellipsoid_ratio_yz_tb");
    ellipsoid_ratio_xy_bool = given_value("geomag_ellipsoid_ratio_xy_bool_cb", 0) != 0;
    ellipsoid_ratio_yz_bool = given_value("geomag_ellipsoid_ratio_yz_bool_cb", 0) != 0;
    ellipsoid_correction_required = true;
    show_ellipsoid_values();
    // A .raw recording is corrected in place now. Otherwise the split is reloaded, and the load
    // replays the stored correction.
    if (raw) {
        ellipsoid_correction_other_splits();
        return;
    }
    // A split value of at least 1 is requested even when current_split is 0.
    selecting_data_split_value = std::max(current_split, 1);
    load_new_data = true;
}

bool undo_magnetometer_corrections(UiPort& ui) {
    constexpr char kUndo[] = "Undo magnetometer corrections";
    if (!ui.ask_yes_no(kUndo, kUndo)) return false;
    // The eleven boxes show "0", and the offsets are then mirrored into the panel.
    for (const char* box : {"geomag_offset_x_tb", "geomag_offset_y_tb", "geomag_offset_z_tb", "geomag_ellipsoid_maxx_tb",
                            "geomag_ellipsoid_maxy_tb", "geomag_ellipsoid_maxz_tb", "geomag_max_ellipse_x_tb",
                            "geomag_max_ellipse_y_tb", "geomag_max_ellipse_z_tb", "geomag_ellipsoid_ratio_xy_tb",
                            "geomag_ellipsoid_ratio_yz_tb"})
        set_given_text(box, "0");
    copy_old_mag_offsets_to_new();
    max_ellipse_x = max_ellipse_y = max_ellipse_z = 0;
    magxoff = magyoff = magzoff = 0;
    ellipsoid_ratio_xy = ellipsoid_ratio_yz = 1;
    ellipsoid_ratio_xy_bool = ellipsoid_ratio_yz_bool = false;
    set_given_value("geomag_ellipsoid_ratio_xy_bool_cb", 0);
    set_given_value("geomag_ellipsoid_ratio_yz_bool_cb", 0);
    ellipsoid_correction_required = false;
    // The reload target is the split box when it holds a number of at least 1, cut to a whole
    // number ("2.7" gives 2). Otherwise it is max(current_split, 1).
    const auto split = parse_number(given_text("split_loaded_tb", "1"));
    selecting_data_split_value = split && *split >= 1 ? static_cast<std::int64_t>(*split) : std::max(current_split, 1);
    load_new_data = true;
    return true;
}

void which_3d_mag_synth_go(double scale, const MagVec& centre) {
    mag_calibration_work.synth_sphere = synthetic_sphere(scale, centre);
    // The counter follows the sphere's point count.
    synth_ellipsoid_points_ctr = static_cast<int>(mag_calibration_work.synth_sphere.size());
}

}  // namespace zark
