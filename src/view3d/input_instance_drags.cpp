/*
 * Applies pointer moves and presses to the engaged visualisation instance and to main-window
 * controls: turning rotation bars for older views, steering a type 11 instance's wind vector and
 * selecting its turning-point markers, moving colourmap designer stops, setting selection bands on
 * a type 16 instance's parallel axes, placing an exclusion sphere or manual node in the three-view
 * boxes, and rotating the GPS view. which_3d_engaged is 1-based, so instance k sits at myViz[k −
 * 1], and 0 means none. The pointer deltas are measured against mouse_x/y_location_store, so they
 * must run before anything overwrites it with the current event. For type 12,
 * rotation_correction_drag_start has to run at the press, before any
 * rotation_correction_drag_step.
 */
#include "view3d/input_instance_drags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/per_load_arrays.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/state.h"
#include "settings/state.h"
#include "core/control_store.h"
#include "view3d/arcball.h"
#include "view3d/control_places.h"
#include "view3d/input_hover.h"
#include "view3d/input_pending.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "vis/dot_plot.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "view3d/per_load_arrays.h"

namespace zark {

namespace {

// Gives null when no instance is engaged or the index passes the created count; a negative `type`
// accepts any type. For example, which_3d_engaged 3 with type 16 gives &myViz[2] only if that
// instance's vis_type is 16.
Visualisation* engaged_of_type(std::int32_t type) {
    if (which_3d_engaged < 1 || which_3d_engaged > std::min(myVizCreated, kMaxVisualisations)) return nullptr;
    Visualisation& v = myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
    return type < 0 || v.vis_type == type ? &v : nullptr;
}

// Turns a rotation bar of the main window by `delta` steps, wrapping within
// its range (a turn past one end comes in at the other).
void turn_bar(std::string_view name, int delta) {
    if (!input_services().controls) return;
    ControlStore& c = *input_services().controls;
    if (!c.has(name) || delta == 0) return;
    ControlState& s = c.at(name);
    // The span is worked out in long long, so a wide minimum-to-maximum range can't overflow int.
    // Wrapping moves by the span itself, so the minimum and maximum count as one position: with 0
    // … 360, value 358 and delta 5 gives 363, then 3.
    const long long span = static_cast<long long>(s.maximum) - s.minimum;
    long long v = static_cast<long long>(s.value) + delta;
    // A zero or negative span skips wrapping and passes the raw sum on.
    if (span > 0) {
        while (v > s.maximum) v -= span;
        while (v < s.minimum) v += span;
    }
    c.set_value(name, static_cast<int>(v));
}

// ---- dialogs ----

struct ValueDialog {
    // Both point at global flags. `open` is nonzero while the dialog shows; `value_box` is nonzero
    // while its value entry box is open.
    std::int32_t* open;
    std::int32_t* value_box;
};

// The limits and dead-reckoning value dialogs, each with its value box.
std::span<const ValueDialog> value_dialogs() {
    // The array is static, so the returned span stays valid after the call.
    static const ValueDialog dialogs[] = {
        {&which_3d_view_1d2d_hist_limits, &which_3d_view_1d2d_hist_limits_box},
        {&which_3d_view_2d3d_limits, &which_3d_view_2d3d_limits_box},
        {&which_3d_view_dr_threshold_coeff, &which_3d_view_dr_threshold_coeff_box},
        {&which_3d_dr_define_long_lat_alt, &which_3d_dr_define_long_lat_alt_box},
        {&which_3d_dr_define_min_alt, &which_3d_dr_define_min_alt_box},
    };
    return dialogs;
}

// Moves the open dialogs whose value box is closed to the pointer; returns
// whether one was open.
bool move_open_dialogs(const PointerUnits& p) {
    // All five dialogs share one position, which_3d_limits_dialog_x/y. A single open dialog whose
    // value box is closed is enough to move it; a dialog with its value box open doesn't count by
    // itself.
    bool moved = false;
    for (const ValueDialog& d : value_dialogs())
        if (*d.open != 0 && *d.value_box == 0) moved = true;
    if (moved) {
        which_3d_limits_dialog_x = p.xv;
        which_3d_limits_dialog_y = p.yv;
    }
    return moved;
}

// ---- turning points ----

// "dd/mm/yy" and "hh:mm:ss" of data point i of the split (empty outside it).
void date_time_labels(std::int64_t i, std::string& date, std::string& time) {
    date.clear();
    time.clear();
    // An index outside the split's points leaves both strings empty rather than reading past
    // graph_data.
    if (graph_data.empty() || i < 0 || i >= graph_data.points()) return;
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", graph_data.at(ch::day, i), graph_data.at(ch::month, i),
                  graph_data.at(ch::year, i));
    date = text;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", graph_data.at(ch::hour, i), graph_data.at(ch::minute, i),
                  graph_data.at(ch::second, i));
    time = text;
}

// The first track point at or after data point dp (the track's own points
// carry their data point as an offset from the instance's range start), or
// the track's length when none is that late.
std::size_t track_index_at(const Visualisation& v, std::size_t track_points, std::int64_t dp) {
    // The scan stops at the reference buffer's length, so reference[i] stays in range. With
    // data_start_event 100, reference {0, 5, 10} and dp 104, it returns 1, because 105 ≥ 104.
    const std::size_t n = std::min(track_points, v.buffers.reference.size());
    for (std::size_t i = 0; i < n; ++i)
        if (v.buffers.reference[i] + v.data_start_event >= dp) return i;
    return track_points;
}

}  // namespace

// ------------------------------------------------------------------ pointer

void remember_pointer(const InputEvent& ev) {
    // Coordinates are rounded to the nearest whole pixel, the same form the delta code subtracts
    // from.
    mouse_x_location_store = static_cast<int>(std::lround(ev.x));
    mouse_y_location_store = static_cast<int>(std::lround(ev.y));
}

// ------------------------------------------------------------------ step 2

bool older_views_rotation(const InputEvent& ev) {
    // The deltas are taken before remember_pointer overwrites the store. The store is refreshed
    // even with no button held, so a drag's first step counts from the last hover position.
    const int dx = static_cast<int>(std::lround(ev.x)) - mouse_x_location_store;
    const int dy = static_cast<int>(std::lround(ev.y)) - mouse_y_location_store;
    remember_pointer(ev);
    if (ev.buttons == kNoButton || (dx == 0 && dy == 0)) return false;
    // Vertical motion turns both x bars and horizontal motion turns both z bars, keeping the two
    // sets in step.
    for (std::string_view bar : {"opengl_rotate_x", "opengl_rotate2_x"}) turn_bar(bar, dy);
    for (std::string_view bar : {"opengl_rotate_z", "opengl_rotate2_z"}) turn_bar(bar, dx);
    return true;
}

// ------------------------------------------------------------------ step 4

// ------------------------------------------------------------------ steps 5 and 7

bool wind_vector_drag(const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    // Needs Ctrl, the wind vector selected and a type 11 instance engaged.
    if (!m.ctrl || which_3d_dr_wind_vector_selected == 0) return false;
    Visualisation* e = engaged_of_type(11);
    if (e == nullptr) return false;
    const double u = box.pixels_per_unit();
    // The handle's view-unit offset becomes pixels through pixels_per_unit. The y offset enters
    // with the opposite sign to x, following the pixel axis direction.
    const WindRange w =
        wind_range_check(e->screen_slot_x + e->dr_wind_offset_x * u, e->screen_slot_y - e->dr_wind_offset_y * u, p.px, p.py);
    e->dr_wind_direction = w.bearing;
    // Speed scales range by the view height. A 200-pixel range in a 600-pixel view gives 200 × 3 /
    // 600 / 1000 = 0.001. The rebuild then refreshes the engaged instance's buffers so the vector
    // is drawn anew.
    e->dr_wind_speed = w.range * 3.0 / box.height / 1000.0;
    input_services().build_instance(which_3d_engaged - 1);
    return true;
}

// Shift with no button held makes the wind handle follow the pointer; Ctrl with a button held
// (wind_vector_drag) sets the vector itself.
bool wind_handle_follow(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    if (!m.shift || ev.buttons != kNoButton || which_3d_dr_wind_vector_selected == 0) return false;
    Visualisation* e = engaged_of_type(11);
    if (e == nullptr) return false;
    // The pointer's own view position, so the control sits under the pointer
    // whatever the window's proportions.
    e->dr_wind_offset_x = p.xv - e->screen_pos_x;
    e->dr_wind_offset_y = p.yv - e->screen_pos_y;
    return true;
}

// ------------------------------------------------------------------ step 10

bool move_colourmap_stop(std::span<float> locations, int control, double xv) {
    // There are three controls per stop: controls 1–3 map to stop 1 and 19–21 to stop 7. Stops 1
    // and 7 are the fixed ends, so only stops 2–6 move. Each stop owns six floats, seven stops
    // need 42, and its x is stored at offsets 0, 2 and 4.
    if (control < 1 || control > 21 || locations.size() < 42 || !std::isfinite(xv)) return false;
    const int stop = (control + 2) / 3;  // 1 … 7
    if (stop < 2 || stop > 6) return false;
    auto x_of = [&](int s) { return static_cast<double>(locations[static_cast<std::size_t>(6 * (s - 1))]); };
    // A stop keeps 0.03 from each neighbour. With neighbours at −1.0 and 0.0, xv 0.5 clamps to
    // −0.03. Neighbours closer than 0.06 leave no room.
    const double lo = x_of(stop - 1) + 0.03, hi = x_of(stop + 1) - 0.03;
    if (lo > hi) return false;  // no room between the neighbours
    const float x = static_cast<float>(std::clamp(xv, lo, hi));
    const std::size_t at = static_cast<std::size_t>(6 * (stop - 1));
    // An unchanged position returns false, so the caller skips the bar updates.
    if (locations[at] == x && locations[at + 2] == x && locations[at + 4] == x) return false;
    locations[at] = locations[at + 2] = locations[at + 4] = x;
    return true;
}

std::vector<int> colourmap_position_bars(std::span<const float> locations) {
    std::vector<int> bars;
    if (locations.size() < 42) return bars;
    for (int stop = 2; stop <= 6; ++stop) {
        const double x = locations[static_cast<std::size_t>(6 * (stop - 1))];
        // Maps x from −2 … 2 onto 0 … 999: x 0 gives 499.5, truncated to 499. Stops 2–6 give five
        // bars, named track1 … track5 by the caller.
        bars.push_back(static_cast<int>(std::clamp((x + 2) * 0.25 * 999, 0.0, 999.0)));
    }
    return bars;
}

bool colourmap_stop_drag(const PointerUnits& p) {
    // Acts only while the designer is on and a stop control is held.
    if (which_3d_enable_colourmap_designer == 0 || !which_3d_colourmap_controls_hold) return false;
    PerLoadArena& arena = per_load_arena();
    // The arena has to be ready and hold the array before get is called.
    if (!arena.ready() || !arena.exists(view3d_arrays::which_3d_colourmap_buttons_locations)) return false;
    const std::span<float> places = arena.get<float>(view3d_arrays::which_3d_colourmap_buttons_locations);
    if (!move_colourmap_stop(places, which_3d_colourmap_controls_val_selected, p.xv)) return false;
    const std::vector<int> bars = colourmap_position_bars(places);
    if (ControlStore* c = input_services().controls) {
        for (std::size_t k = 0; k < bars.size(); ++k) {
            const std::string name = "opengl_colourmap_horiz_track" + std::to_string(k + 1);
            if (c->has(name)) c->set_value(name, bars[k]);
        }
    }
    // The loop's next pass finds the moved bars and redraws the preview and
    // the instances that follow the designer, once for a whole drag's moves.
    return true;
}

// ------------------------------------------------------------------ step 11

float parallel_limit_snap(double v) {
    // Values within 0.012 of ±1 snap to exactly ±1, so a band can reach the axis ends despite
    // pointer jitter.
    if (v > 0.988) return 1.0f;
    if (v < -0.988) return -1.0f;
    return static_cast<float>(v);
}

namespace {
// The selected band of an axis moves to `value` keeping its width, stopping
// at the axis's lower end.
void move_parallel_band(float& upper, float& lower, double value) {
    // Only the lower end is held back. With upper 0.5, lower 0.2 and value −0.9, lower would be
    // −1.2, so it becomes −1 and upper −0.7.
    const float width = upper - lower;
    upper = static_cast<float>(value);
    lower = upper - width;
    if (lower < -1.0f) {
        lower = -1.0f;
        upper = -1.0f + width;
    }
}
}  // namespace

bool parallel_axis_drag(Visualisation& v, int axis, double value, std::uint32_t buttons, const Modifiers& m) {
    // Axis 2k is the upper limit and 2k + 1 the lower, so axis < 100 keeps the indices below 200.
    if (axis < 0 || axis >= 100 || !std::isfinite(value)) return false;
    float& upper = v.parallel_selection_limits[static_cast<std::size_t>(2 * axis)];
    float& lower = v.parallel_selection_limits[static_cast<std::size_t>(2 * axis + 1)];
    const bool left = (buttons & kLeftButton) != 0, right = (buttons & kRightButton) != 0;
    bool changed = false;
    // Without Alt, left sets the upper limit and right the lower, each pushing the other so lower
    // ≤ upper. Both held collapse the band to one value. With Alt, left slides the band and right
    // does nothing.
    if (!m.alt) {
        if (left) {
            upper = parallel_limit_snap(value);
            if (lower > upper) lower = upper;
            changed = true;
        }
        if (right) {
            lower = parallel_limit_snap(value);
            if (upper < lower) upper = lower;
            changed = true;
        }
    } else if (left) {
        move_parallel_band(upper, lower, value);
        changed = true;
    }
    return changed;
}

// Acts on a press, using the pressed button rather than the held set. It needs an axis already
// marked hovered by parallel_axes_move, and no menu or selection open. Values are written
// unsnapped.
bool parallel_axis_press(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    Visualisation* e = engaged_of_type(16);
    if (e == nullptr || !e->parallel_axis_hovered || which_3d_menu_menu != 0 || which_3d_selected != 0) return false;
    const int axis = e->parallel_axis_hovered_number;
    if (axis < 0 || axis >= std::min(e->parallel_axis_count, 100) || e->vis_scale == 0) return false;
    // Pointer height above the instance centre in units of vis_scale. With screen_pos_y 0.2, scale
    // 0.5 and yv 0.45, it gives 0.5.
    const double v = (p.yv - e->screen_pos_y) / e->vis_scale;
    if (!std::isfinite(v)) return false;
    float& upper = e->parallel_selection_limits[static_cast<std::size_t>(2 * axis)];
    float& lower = e->parallel_selection_limits[static_cast<std::size_t>(2 * axis + 1)];
    if (ev.button == kLeftButton && !m.alt) {
        upper = static_cast<float>(v);
    } else if (ev.button == kLeftButton) {
        move_parallel_band(upper, lower, v);
    } else if (ev.button == kRightButton) {
        lower = static_cast<float>(v);
    } else {
        return false;
    }
    // Recomputes the instance's line intensities against the new limits.
    parallel_coordinates_intensity_adjust(which_3d_engaged - 1);
    return true;
}

bool parallel_axes_move(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    Visualisation* e = engaged_of_type(16);
    if (e == nullptr) return false;
    const int count = std::clamp(e->parallel_axis_count, 0, 100);
    const double scale = e->vis_scale;
    // Axes sit one scale apart, centred on screen_pos_x. Four axes fall at −1.5, −0.5, 0.5 and 1.5
    // scales; three at −1, 0 and 1.
    const double first = count % 2 == 0 ? 0.5 : 0.0;
    // Hover is cleared on every move, so leaving the axes clears it. It is refreshed even with no
    // button held, in which case the function returns false.
    e->parallel_axis_hovered = false;
    int axis = -1;
    for (int k = 0; k < count; ++k) {
        const double x = (first + k - count / 2) * scale + e->screen_pos_x;
        // Hit zone: within 0.1 scale sideways and one scale vertically of the centre. Where zones
        // overlap, the later axis wins.
        if (std::abs(p.xv - x) < 0.1 * scale && std::abs(p.yv - e->screen_pos_y) < scale) {
            e->parallel_axis_hovered = true;
            e->parallel_axis_hovered_number = k;
            axis = k;
        }
    }
    if (axis < 0 || which_3d_menu_menu != 0 || which_3d_selected != 0 || ev.buttons == kNoButton) return false;
    const double value = (p.yv - e->screen_pos_y) / scale;
    if (!parallel_axis_drag(*e, axis, value, ev.buttons, m)) return false;
    parallel_coordinates_intensity_adjust(which_3d_engaged - 1);
    return true;
}

// ------------------------------------------------------------------ step 12

bool three_view_placement(const ViewBox& box, const PointerUnits& p, const Modifiers& m) {
    Visualisation* e = engaged_of_type(-1);
    // While the boxes themselves are being moved (persp_box_move_button nonzero), nothing is
    // placed.
    if (e == nullptr || !e->three_views_on || which_3d_persp_box_move_button != 0) return false;
    // Shift alone moves the exclusion sphere, when exclusion is on with neither auto centroid nor
    // manual placement. Shift or Ctrl+Shift moves the manual node, when clustering uses manual
    // placement.
    const bool shift_alone = ModPattern::only(kShiftKey).matches(m);
    const bool sphere = shift_alone && e->exclusion_on && !e->auto_centroid && !e->manual_node_placement;
    const bool node = (shift_alone || ModPattern::only(kCtrlKey | kShiftKey).matches(m)) && e->clustering_on &&
                      e->manual_node_placement;
    if (!sphere && !node) return false;
    // node_scale divides the placed values to give the half values, so it must be finite and
    // positive.
    if (!(e->node_scale > 0) || !std::isfinite(e->node_scale)) return false;  // no half values to give
    int k = -1;
    // The first of the three boxes that holds the pointer is used.
    for (int b = 0; b < 3 && k < 0; ++b)
        if (pixel_rect(box, three_view_box(e->screen_pos_x, e->screen_pos_y, e->persp_box_x, e->persp_box_y, b))
                .contains(p.px, p.py))
            k = b;
    if (k < 0) return false;
    // Box 1 shows X against Y, box 2 X against Z, box 3 Z against Y.
    static constexpr int kAcross[3] = {0, 0, 2}, kUp[3] = {1, 2, 1};
    static constexpr double kDown[3] = {0.33, 1.05, 1.77};
    const double bx = e->persp_box_x + e->screen_pos_x - 0.33, by = e->persp_box_y + e->screen_pos_y;
    const int a = kAcross[k], u = kUp[k];
    // Pointer position against the box's origin, less the axis's view offset at 0.33 per unit;
    // kDown lines up the three stacked boxes vertically. With a zero offset, a pointer at
    // persp_box_x + screen_pos_x gives across 0.33.
    const double across = p.xv - (bx + 0.33 + e->view_offset[static_cast<std::size_t>(a)] * 0.33) + 0.33;
    const double up = p.yv - (by + e->view_offset[static_cast<std::size_t>(u)] * 0.33) + kDown[k];
    // The axis not shown in the box keeps its current value.
    std::array<double, 3> value{}, half{};
    if (sphere) {
        value = {e->centroid_x, e->centroid_y, e->centroid_z};
        half = {e->half_centroid_x, e->half_centroid_y, e->half_centroid_z};
    } else {
        value = e->manual_coord;
        half = e->manual_coord_half;
    }
    value[static_cast<std::size_t>(a)] = across;
    value[static_cast<std::size_t>(u)] = up;
    half[static_cast<std::size_t>(a)] = across / e->node_scale;
    half[static_cast<std::size_t>(u)] = up / e->node_scale;
    if (e->vis_type == 1) value[2] = half[2] = 0;  // an X or XY plot has no Z
    if (!sphere) {
        e->manual_coord = value;
        e->manual_coord_half = half;
        return true;
    }
    e->centroid_x = value[0], e->centroid_y = value[1], e->centroid_z = value[2];
    e->half_centroid_x = half[0], e->half_centroid_y = half[1], e->half_centroid_z = half[2];
    // For type 2, the share inside the sphere is recomputed only when the points buffer holds
    // three values per point. The k-means check runs for cluster modes below 2, applied to the
    // instance's own index.
    if (e->vis_type == 2) {
        // The share inside the sphere, over the points the builder stored.
        if (e->point_count >= 0 && e->buffers.points.size() >= 3 * static_cast<std::size_t>(e->point_count))
            opengl_1d2d3d_dotplot_arrays_new_vis_det_sphere_percentage(*e);
        if (e->cluster_mode < 2) {
            apply_kmeans_outcome(static_cast<int>(e - myViz.data()), _1d2d3d_dotplot_kmeans_check(*e, dot_plot_inputs_from_load()));
        }
    }
    return true;
}

// ------------------------------------------------------------------ step 16

std::vector<float> turning_point_badge(std::span<const double> track_xyz, std::size_t first, std::size_t last) {
    // Centres the segment's x–y extent on the origin and scales its larger side to 0.6; a single
    // point or a flat span gives all zeros. With x 0 … 2 and y 0 … 1, the factor is 0.3 and point
    // (2, 1) becomes (0.3, 0.15). The output interleaves x and y, and `last` is clamped to the
    // final point.
    std::vector<float> badge;
    const std::size_t points = track_xyz.size() / 3;
    if (points == 0 || first >= points) return badge;
    last = std::min(last, points - 1);
    if (last < first) return badge;
    double min_x = std::numeric_limits<double>::infinity(), max_x = -min_x, min_y = min_x, max_y = -min_x;
    for (std::size_t i = first; i <= last; ++i) {
        const double x = track_xyz[3 * i], y = track_xyz[3 * i + 1];
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    const double extent = std::max(max_x - min_x, max_y - min_y);
    const double mid_x = (min_x + max_x) / 2, mid_y = (min_y + max_y) / 2;
    const double factor = extent > 0 && std::isfinite(extent) ? 0.6 / extent : 0.0;
    badge.reserve(2 * (last - first + 1));
    for (std::size_t i = first; i <= last; ++i) {
        badge.push_back(static_cast<float>((track_xyz[3 * i] - mid_x) * factor));
        badge.push_back(static_cast<float>((track_xyz[3 * i + 1] - mid_y) * factor));
    }
    return badge;
}

bool turning_point_marker_hover(const PointerUnits& p) {
    Visualisation* e = engaged_of_type(11);
    // The markers are hit where they are drawn: seen from above, which the
    // track is while its turning points are interrogated.
    if (e == nullptr || !e->dr_turning_points || !e->dr_tp_interrogate) return false;
    // The three marker arrays run in parallel, so only their common length is read.
    const std::size_t markers = std::min({show_turning_points_x.size(), show_turning_points_y.size(),
                                          show_turning_points_at_dp.size()});
    for (std::size_t k = 0; k < markers; ++k) {
        const double dx = p.xv - (e->screen_pos_x + show_turning_points_x[k] * e->vis_scale);
        const double dy = p.yv - (e->screen_pos_y + show_turning_points_y[k] * e->vis_scale);
        // Squared distance 0.001 gives a hit radius of about 0.032 view units.
        if (dx * dx + dy * dy >= 0.001) continue;
        const std::int32_t dp = show_turning_points_at_dp[k];
        // Hovering the marker already selected returns false, so labels and badge aren't rebuilt.
        if (e->dr_tp_selected == static_cast<std::int32_t>(k) && e->dr_tp_selected_dp == dp) return false;
        e->dr_tp_selected = static_cast<std::int32_t>(k);
        e->dr_tp_selected_dp = dp;
        date_time_labels(dp, e->dr_tp_date_label, e->dr_tp_time_label);
        // The track from this marker to the next one (the last marker: to the
        // track's end).
        const std::size_t track_points =
            std::min(e->buffers.points.size() / 3, static_cast<std::size_t>(std::max(e->point_count, 0)));
        const std::span<const double> track(e->buffers.points.data(), 3 * track_points);
        const std::size_t first = track_index_at(*e, track_points, dp);
        std::size_t last = track_points == 0 ? 0 : track_points - 1;
        if (k + 1 < markers) last = std::min(last, track_index_at(*e, track_points, show_turning_points_at_dp[k + 1]));
        turning_point_badge_plot = turning_point_badge(track, first, last);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ step 21

int wrap_gps_rotation(long long value) {
    // Values above 5400 drop by whole 3600s until at most 5400, so 5401 becomes 1801; negatives
    // rise until at least 0, so −10 becomes 3590. The text boxes show the value divided by 10.
    if (value > 5400) value -= ((value - 5400 + 3599) / 3600) * 3600;
    if (value < 0) value += ((-value + 3599) / 3600) * 3600;
    return static_cast<int>(value);
}

bool instance_side_drags(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    if (ev.buttons == kNoButton) return false;
    bool changed = false;
    if (ModPattern::only(kShiftKey).matches(m)) changed = move_open_dialogs(p) || changed;
    if (gps_view_3d_val) {
        // Measured from the stored pointer, which this function doesn't refresh.
        const long long dx = std::lround(ev.x) - mouse_x_location_store;
        const long long dy = std::lround(ev.y) - mouse_y_location_store;
        if (dx != 0 || dy != 0) {
            // Vertical motion drives the x rotation and horizontal motion the z rotation.
            opengl_gps_rotate_x_val = wrap_gps_rotation(opengl_gps_rotate_x_val + dy);
            opengl_gps_rotate_z_val = wrap_gps_rotation(opengl_gps_rotate_z_val + dx);
            // The main window's track bars follow the view.
            if (ControlStore* c = input_services().controls) {
                if (c->has("opengl_gps_rotate_x")) c->set_value("opengl_gps_rotate_x", opengl_gps_rotate_x_val);
                if (c->has("opengl_gps_rotate_z")) c->set_value("opengl_gps_rotate_z", opengl_gps_rotate_z_val);
            }
            con_gps_boxes.opengl_gps_rotate_x_tb = format_shortest(opengl_gps_rotate_x_val / 10.0);
            con_gps_boxes.opengl_gps_rotate_z_tb = format_shortest(opengl_gps_rotate_z_val / 10.0);
            changed = true;
        }
    }
    return changed;
}

// ------------------------------------------------------------------ press

bool instance_press_placements(const InputEvent& ev, const PointerUnits& p, const Modifiers& m) {
    // A left press with Shift alone moves open dialogs to the pointer, and only then puts the main
    // menu at the press pixel.
    if (ev.button != kLeftButton || !ModPattern::only(kShiftKey).matches(m)) return false;
    if (!move_open_dialogs(p)) return false;
    which_3d_main_menu_x = static_cast<std::int32_t>(std::lround(ev.x));
    which_3d_main_menu_y = static_cast<std::int32_t>(std::lround(ev.y));
    return true;
}

// ------------------------------------------------------------------ type 12

void rotation_correction_drag_start(Visualisation& v) {
    // Snapshots the rotations at the press; every later step builds from this snapshot.
    if (v.vis_type == 12) v.rot_corr_press_rotations = v.rot_corr_rotations;
}

void rotation_correction_drag_step(Visualisation& v) {
    if (v.vis_type != 12) return;
    // Each of the three rotations is rebuilt from the press snapshot and the current arcball step,
    // so the steps don't compound from move to move.
    for (std::size_t k = 0; k < 3; ++k)
        quatnext(v.rot_corr_rotations[k].data(), v.rot_corr_press_rotations[k].data(), v.ab_step.data());
}

}  // namespace zark
