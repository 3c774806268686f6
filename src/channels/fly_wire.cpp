/*
 * Keeps the fly-wire accelerometer channels in graph_data: rows 96 to 101 hold decoded values,
 * rows 90 to 95 hold those plus a per-axis offset, and rows 102 to 107 hold a sliding mean of 90
 * to 95. The offset boxes (go_fly_accel_offset_set) and the offset track bars
 * (fly_wire_controls_checks) take one path: positions go into applied_positions and the sensor
 * copies, then fly_apply_offsets, calc_smooth_fly and a redraw request. calc_smooth_fly also
 * refills the 3D view's vector and colour arrays when fly-wire data are loaded. A second path
 * smooths the flywire1 and flywire2 vector lists, keeps the points that carry a marked event, and
 * applies the offset and scale boxes.
 */
#include "channels/fly_wire.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <string>

#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "import/state.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

// Sensor s, axis c uses row base + 3s + c. For example, sensor 1's z axis is offset row 95,
// decoded row 101 and smoothed row 107.
constexpr int kOffsetChannel = 90;   // 90 to 95: decoded plus offset
constexpr int kDecodedChannel = 96;  // 96 to 101: as decoded
constexpr int kSmoothedChannel = 102;  // 102 to 107
constexpr const char* kOffsetBoxes[3] = {"fly_accel_offset_x", "fly_accel_offset_y", "fly_accel_offset_z"};
constexpr const char* kOffsetSliders[3] = {"fly_accx_offset_slider", "fly_accy_offset_slider", "fly_accz_offset_slider"};

// The tables are indexed directly. Callers keep sensor at 0 or 1, as chosen_sensor gives, and axis
// at 0 to 2, as the axis loops give.
int* sensor_copy(int sensor, int axis) {
    static int* const copies[2][3] = {{&fly1xoffset_val, &fly1yoffset_val, &fly1zoffset_val},
                                      {&fly2xoffset_val, &fly2yoffset_val, &fly2zoffset_val}};
    return copies[sensor][axis];
}
int* sensor_tdo(int sensor, int axis) {
    static int* const tdo[2][3] = {{&tdo_fly1_accx, &tdo_fly1_accy, &tdo_fly1_accz},
                                   {&tdo_fly2_accx, &tdo_fly2_accy, &tdo_fly2_accz}};
    return tdo[sensor][axis];
}

// Track-bar positions the offset channels were last worked out from.
std::array<int, 3> applied_positions{25, 25, 25};

// A combo value of 1 picks sensor 1. Any other value, or a missing combo, picks sensor 0.
int chosen_sensor(const ControlStore& c) {
    return c.has("fly_accel_offset_select") && c.value("fly_accel_offset_select") == 1 ? 1 : 0;
}

// Sliding-window mean of one list of x, y, z vectors over points [10, n - 11].
void smooth_vectors(const std::vector<float>& in, std::vector<float>& out) {
    // n counts whole x, y, z vectors. With n below 21 nothing is written beyond the resize.
    const std::size_t n = in.size() / 3;
    out.resize(in.size(), 0.0f);
    if (n < 21) return;
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        // Point i's window is the 20 values i-10 ... i+9. For example, with n = 21 only point 10
        // is written, as the mean of points 0 to 19.
        for (std::size_t j = 0; j < 20; ++j) sum += in[j * 3 + c];  // window of point 10: 0 ... 19
        for (std::size_t i = 10; i + 11 <= n; ++i) {
            out[i * 3 + c] = static_cast<float>(sum / 20.0);
            // Adding point i+10 and dropping point i-10 moves the window from i to i+1 in constant
            // time.
            if (i + 10 < n) sum += static_cast<double>(in[(i + 10) * 3 + c]) - in[(i - 10) * 3 + c];
        }
    }
}

// A missing store or box gives 0, and so does text that is not a number.
float box_float(const ControlStore* c, const std::string& name) {
    if (!c || !c->has(name)) return 0.0f;
    return static_cast<float>(parse_number(c->text(name)).value_or(0.0));
}

}  // namespace

// Examples: "0.1" gives 0.1 x 100 + 25 = 35, "0.123" gives 37.3, truncated to 37, "-0.25" gives 0,
// and "0.3" or a NaN gives 25.
int fly_offset_slider_position(std::string_view box_text) {
    const double g = parse_number(box_text).value_or(0.0);
    if (!std::isfinite(g) || g < -0.25 || g > 0.25) return 25;
    return static_cast<int>(g * 100 + 25);
}

// Inverse of the slider mapping. Position 35 gives 0.1 x 4096 = 409.6, truncated to 409, and
// position 24 gives -40.96, truncated toward zero to -40.
std::int32_t fly_offset_units(int position) {
    return static_cast<std::int32_t>((position - 25) / 100.0 * 4096);
}

// The sensor's tdo value is stored even when no points are loaded. A missing decoded or offset row
// leaves that axis's channel unchanged.
void fly_apply_offsets(int sensor, const std::array<int, 3>& positions) {
    const std::int64_t n = loaded_split_points();
    for (int axis = 0; axis < 3; ++axis) {
        const std::int32_t off = fly_offset_units(positions[axis]);
        *sensor_tdo(sensor, axis) = off;
        if (n == 0) continue;
        const std::int32_t* in = std::as_const(graph_data).row(kDecodedChannel + 3 * sensor + axis);
        std::int32_t* out = graph_data.row(kOffsetChannel + 3 * sensor + axis);
        if (!in || !out) continue;
        for (std::int64_t i = 0; i < n; ++i) out[i] = in[i] + off;
    }
}

void go_fly_accel_offset_set() {
    ControlStore* c = given_controls();
    if (!c) return;
    const int sensor = chosen_sensor(*c);
    std::array<int, 3> pos{};
    for (int axis = 0; axis < 3; ++axis) {
        // A missing box reads as empty text, which counts as 0 g and gives position 25.
        pos[axis] = fly_offset_slider_position(c->has(kOffsetBoxes[axis]) ? c->text(kOffsetBoxes[axis]) : "");
        if (c->has(kOffsetSliders[axis])) c->set_value_and_snapshot(kOffsetSliders[axis], pos[axis]);
        *sensor_copy(sensor, axis) = pos[axis];
    }
    // Recording the positions here matters: the next fly_wire_controls_checks compares the sliders
    // set just above against these, so it does not treat them as a move and apply the offsets
    // again.
    applied_positions = pos;
    RecomputeScope scope;
    fly_apply_offsets(sensor, pos);
    calc_smooth_fly();
    request_later_step(LaterStep::redraw);
}

// The boxes take "0" before Set runs, so Set reads 0 g, position 25 and a zero offset on every
// axis.
void fly_offsets_reset() {
    if (ControlStore* c = given_controls())
        for (const char* box : kOffsetBoxes)
            if (c->has(box)) c->set_text(box, "0");
    go_fly_accel_offset_set();
}

// Width is at least 2. h = width / 2 and the divisor is 2h, so point i's window is i-h ... i+h-1.
// For example, width 5 gives h 2, divisor 4 and window i-2 ... i+1. Only points h to points-h-1
// are written; every other point stays 0, and the whole row stays 0 when points < 2h+1.
void calc_smooth_fly_rows(std::span<const std::int32_t* const> in, std::span<std::int32_t* const> out,
                          std::int64_t points, int width) {
    width = std::max(width, 2);
    const std::int64_t h = width / 2;
    const std::int64_t lo = -(width / 2);
    const std::int64_t divisor = h - lo;
    for (std::size_t k = 0; k < in.size() && k < out.size(); ++k) {
        const std::int32_t* src = in[k];
        std::int32_t* dst = out[k];
        if (!src || !dst) continue;
        std::fill(dst, dst + points, 0);
        if (points < 2 * h + 1) continue;
        // Window of point i: i + lo ... i + h - 1.
        std::int64_t sum = 0;
        // The first window, for point h, covers points 0 to 2h-1.
        for (std::int64_t j = h + lo; j < h + h; ++j) sum += src[j];
        for (std::int64_t i = h; i <= points - h - 1; ++i) {
            // Integer division truncates toward zero, so -7 / 4 gives -1.
            dst[i] = static_cast<std::int32_t>(sum / divisor);
            if (i + h < points) sum += static_cast<std::int64_t>(src[i + h]) - src[i + lo];
        }
    }
}

void calc_smooth_fly() {
    const std::int64_t n = loaded_split_points();
    if (n > 0) {
        std::array<const std::int32_t*, 6> in{};
        std::array<std::int32_t*, 6> out{};
        for (int k = 0; k < 6; ++k) {
            out[k] = graph_data.row(kSmoothedChannel + k);
            in[k] = std::as_const(graph_data).row(kOffsetChannel + k);
        }
        calc_smooth_fly_rows(in, out, n, vedba_slider_val);
    }
    // When no points are loaded, the transfer returns at once with empty statistics.
    if (fly_wire_loaded) transfer_to_fly_pass_data();
}

// Statistics cover rows 90 to 101. The four sets drawn are offset sensor 0 (90), offset sensor 1
// (93), smoothed sensor 0 (102) and smoothed sensor 1 (105). Each colour component is (v - min) /
// range spread over the limits, and alpha is fixed at 0.4.
FlyChannelStats transfer_to_fly_pass_data(std::span<double> pass, std::span<double> colour, std::int64_t points,
                                          FlyColourLimits limits) {
    FlyChannelStats st;
    if (points <= 0) return st;
    for (int k = 0; k < 12; ++k) {
        const std::int32_t* r = std::as_const(graph_data).row(kOffsetChannel + k);
        // A missing row leaves its minimum, maximum and range at zero.
        if (!r) continue;
        const auto [mn, mx] = std::minmax_element(r, r + points);
        st.minimum[k] = *mn;
        st.maximum[k] = *mx;
        const double range = (static_cast<double>(*mx) - *mn) / 4096.0;
        // A constant channel would divide by zero: its colours sit at the scale's foot.
        st.range[k] = range > 0 ? range : 0.5;
    }
    const auto n = static_cast<std::size_t>(points);
    // If the arrays are too small, the statistics are still returned but neither array is written.
    if (pass.size() < 12 * n || colour.size() < 16 * n) return st;
    // With the default limits 0 and 255, span is 1 and foot is 0. A value at the channel's minimum
    // then gets colour 0, and one a full range above it gets 1.
    const double span = (limits.maximum - limits.minimum) / 255.0;
    const double foot = limits.minimum / 255.0;
    constexpr int kSetChannel[4] = {90, 93, 102, 105};
    for (int s = 0; s < 4; ++s) {
        for (int c = 0; c < 3; ++c) {
            const std::int32_t* r = std::as_const(graph_data).row(kSetChannel[s] + c);
            const int stat = 3 * s + c;  // sets 2 and 3 take the statistics of 96 to 101
            const double m = st.minimum[stat] / 4096.0;
            const double range = st.range[stat];
            for (std::size_t i = 0; i < n; ++i) {
                // A missing row is drawn as zeros.
                const double v = r ? r[i] / 4096.0 : 0.0;
                pass[(s * n + i) * 3 + c] = v;
                colour[(s * n + i) * 4 + c] = (v - m) / range * span + foot;
            }
        }
        for (std::size_t i = 0; i < n; ++i) colour[(s * n + i) * 4 + 3] = 0.4;
    }
    return st;
}

void transfer_to_fly_pass_data() {
    auto& arena = per_load_arena();
    // Nothing is written unless both per-load arrays already exist.
    if (!arena.exists(vis_arrays::pass_fly_data) || !arena.exists(vis_arrays::fly_colour_data)) return;
    transfer_to_fly_pass_data(arena.get<double>(vis_arrays::pass_fly_data), arena.get<double>(vis_arrays::fly_colour_data),
                              loaded_split_points(), {double(opengl_colour_min), double(opengl_colour_max)});
}

void smooth_flywire() {
    // The copies are refilled first, so the filtered lists below always come from the current
    // smoothing.
    smooth_vectors(flywire1, flywire1_copy);
    smooth_vectors(flywire2, flywire2_copy);
    flywire1_copy_filtered.clear();
    flywire2_copy_filtered.clear();
    const std::int64_t n1 = static_cast<std::int64_t>(flywire1_copy.size() / 3);
    const std::int64_t n2 = static_cast<std::int64_t>(flywire2_copy.size() / 3);
    const std::int64_t stop = std::min(Right_extreme_value, loaded_split_points());
    // Points run from max(0, left extreme) up to the smaller of the right extreme and the loaded
    // points. The checks against n1 and n2 keep each read inside its own copy list.
    for (std::int64_t p = std::max<std::int64_t>(0, Left_extreme_value); p < stop; ++p) {
        if (graph_data.at(ch::marked_events, p) <= 0) continue;
        if (p < n1) flywire1_copy_filtered.insert(flywire1_copy_filtered.end(), &flywire1_copy[p * 3], &flywire1_copy[p * 3] + 3);
        if (p < n2) flywire2_copy_filtered.insert(flywire2_copy_filtered.end(), &flywire2_copy[p * 3], &flywire2_copy[p * 3] + 3);
    }
    flywire_acc_offsets_set_actual();
}

// A missing or non-numeric box gives 0. A scale of 0 therefore makes that axis's adjusted values
// all 0.
FlyAdjustment read_fly_adjustment_boxes() {
    FlyAdjustment a;
    const ControlStore* c = given_controls();
    static const char* const kOffsets[6] = {"flywire1_x_offset_tb", "flywire1_y_offset_tb", "flywire1_z_offset_tb",
                                            "flywire2_x_offset_tb", "flywire2_y_offset_tb", "flywire2_z_offset_tb"};
    static const char* const kScales[6] = {"flywire1_x_scale_tb", "flywire1_y_scale_tb", "flywire1_z_scale_tb",
                                           "flywire2_x_scale_tb", "flywire2_y_scale_tb", "flywire2_z_scale_tb"};
    for (int k = 0; k < 6; ++k) {
        a.offset[k] = box_float(c, kOffsets[k]);
        a.scale[k] = box_float(c, kScales[k]);
    }
    return a;
}

void flywire_acc_offsets_set_actual() {
    const FlyAdjustment a = read_fly_adjustment_boxes();
    // The lists interleave x, y, z, so i % 3 picks the axis and 3 * sensor selects that sensor's
    // six-entry slice of the boxes.
    const auto adjust = [&a](const std::vector<float>& in, std::vector<float>& out, int sensor) {
        out.assign(in.size(), 0.0f);
        for (std::size_t i = 0; i < in.size(); ++i) {
            const int k = 3 * sensor + static_cast<int>(i % 3);
            out[i] = (in[i] - a.offset[k]) * a.scale[k];
        }
    };
    adjust(flywire1_copy_filtered, flywire1_copy_filtered_adjusted, 0);
    adjust(flywire2_copy_filtered, flywire2_copy_filtered_adjusted, 1);
    // The save lists keep their own length; they take as much as the filtered lists hold.
    const auto refresh = [&a](const std::vector<float>& in, std::vector<float>& save, int sensor) {
        // Only the first min(filtered, save) entries are rewritten; the rest of the save list
        // keeps its old values.
        const std::size_t n = std::min(in.size(), save.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int k = 3 * sensor + static_cast<int>(i % 3);
            save[i] = (in[i] - a.offset[k]) * a.scale[k];
        }
    };
    refresh(flywire1_copy_filtered, flywire1_copy_save, 0);
    refresh(flywire2_copy_filtered, flywire2_copy_save, 1);
}

void fly_wire_controls_checks() {
    ControlStore* c = given_controls();
    if (!c) return;
    // The "Fly_wire" window's trace boxes and bars only redraw it.
    static constexpr const char* kDisplayOptions[] = {
        "flywire_1_x_cb",    "flywire_1_y_cb",    "flywire_1_z_cb",    "flywire_2_x_cb",         "flywire_2_y_cb",
        "flywire_2_z_cb",    "flywire_1_x_sm_cb", "flywire_1_y_sm_cb", "flywire_1_z_sm_cb",      "flywire_2_x_sm_cb",
        "flywire_2_y_sm_cb", "flywire_2_z_sm_cb", "slider_scale_flywire", "slider_separate_flywire", "slider_offset_flywire"};
    // These statics persist across passes. The first pass only records the values (seen is false),
    // so start-up never asks for a redraw.
    static std::array<int, std::size(kDisplayOptions)> shown{};
    static bool seen = false;
    std::array<int, std::size(kDisplayOptions)> now{};
    for (std::size_t k = 0; k < now.size(); ++k) now[k] = c->has(kDisplayOptions[k]) ? c->value(kDisplayOptions[k]) : 0;
    if (seen && now != shown) redraw_screen = true;
    shown = now;
    seen = true;
    // Without the first offset slider the offset work is skipped, though the redraw check above
    // has already run.
    if (!c->has(kOffsetSliders[0])) return;
    std::array<int, 3> pos{};
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        pos[axis] = c->value(kOffsetSliders[axis]);
        moved = moved || pos[axis] != applied_positions[axis];
    }
    if (!moved) return;
    const int sensor = chosen_sensor(*c);
    applied_positions = pos;
    for (int axis = 0; axis < 3; ++axis) {
        *sensor_copy(sensor, axis) = pos[axis];
        // The box shows the position as g. For example, position 35 shows 0.1 and position 25
        // shows 0.
        if (c->has(kOffsetBoxes[axis])) c->set_text(kOffsetBoxes[axis], format_shortest((pos[axis] - 25) / 100.0));
    }
    RecomputeScope scope;
    fly_apply_offsets(sensor, pos);
    calc_smooth_fly();
    request_later_step(LaterStep::redraw);
}

}  // namespace zark
