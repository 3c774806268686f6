#include "channels/pressure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "analyses/state.h"
#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "channels/median_filter.h"
#include "channels/median_network.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "core/smoothing.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "orientation/state.h"

namespace zark {
namespace {

constexpr double kChannelPerUnit = 100000.0;  // channel 7 holds the sensor unit x 100000
constexpr int kPressurePassesRow = 3;         // trace row whose passes the pressure smoothing uses
constexpr int kDifferenceTraceRow = 32;       // trace row of channel 177: width in element 5, passes in 31

std::int64_t split_points() { return std::min<std::int64_t>(target_events, graph_data.points()); }

void clear(std::int32_t* r, std::int64_t n) {
    if (r) std::fill(r, r + n, 0);
}

// The ground pressure p0 in the sensor's unit: a number, 1000 when the box holds none.
double ground_pressure_p0() {
    const BoxNumber p0 = read_box_number(channel_controls.ground_pressure.get(), 1000.0, -1e12, 1e12);
    if (!p0.was_number) channel_controls.ground_pressure = p0.text;
    return p0.value;
}

// The rate step in points: a whole number, 1 when the box holds none or a value below 1.
std::int64_t rate_step() {
    const auto typed = parse_integer(given_text("alt_press_delta_step_tb", "40"));
    if (typed && *typed >= 1) return *typed;
    set_given_text("alt_press_delta_step_tb", "1");
    return 1;
}

void after_pressure_channels_changed() {
    if (calc_differentials) request_later_step(LaterStep::differential_refresh);
    request_later_step(LaterStep::pressure_trace_buffers);
    request_later_step(LaterStep::rebuild_visualisations);
    request_later_step(LaterStep::redraw);
}

}  // namespace

PressureRange pressure_range(const std::int32_t* p, std::int64_t n) {
    PressureRange r;
    if (!p || n <= 0) return r;
    r.min = r.max = p[0];
    // Every point but the last; blocks of points take their own extremes on
    // threads, which are then combined (the order does not matter).
    const std::int64_t end = n - 1;
    const int blocks = point_blocks_for(end, kPointsPerThread);
    std::vector<std::pair<std::int32_t, std::int32_t>> part(static_cast<std::size_t>(blocks), {p[0], p[0]});
    run_chunks(blocks, [&](int c) {
        std::int32_t lo = p[0], hi = p[0];
        for (std::int64_t i = chunk_begin(end, blocks, c); i < chunk_begin(end, blocks, c + 1); ++i) {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
        }
        part[static_cast<std::size_t>(c)] = {lo, hi};
    });
    for (const auto& [lo, hi] : part) {
        r.min = std::min(r.min, lo);
        r.max = std::max(r.max, hi);
    }
    r.centre = static_cast<std::int32_t>((static_cast<std::int64_t>(r.max) - r.min) / 2 + r.min);
    return r;
}

std::int32_t altitude_cm(double p, double p0) {
    if (!(p0 > 0) || !(p > 0)) return 0;
    return to_channel((1.0 - std::pow(p / (p0 * kChannelPerUnit), 0.190295)) * 4433000.0);
}

namespace {

// a - b held to the channel's range: the difference of two channel values is
// exact in double, so this is what to_channel gives for it.
inline std::int32_t held_difference(std::int32_t a, std::int32_t b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// out[i] = row[i + step] - row[i] for the points [b, e).
void rate_over_step_range(const std::int32_t* row, std::int64_t step, std::int64_t b, std::int64_t e,
                          std::int32_t* out) {
    for (std::int64_t i = b; i < e; ++i) out[i] = held_difference(row[i + step], row[i]);
}

// alt[i] = altitude_cm(sm[i], p0) for the points [b, e). Smoothed pressure
// holds one value over runs of points and spans few counts: the altitude is
// worked out once per count of the block's range, in a table, where those
// counts are fewer than the changes of value along the block, and otherwise
// once per change of value.
void altitudes_of_block(const std::int32_t* sm, std::int64_t b, std::int64_t e, double p0, std::int32_t* alt) {
    if (b >= e) return;
    std::int32_t lo = sm[b], hi = sm[b];
    std::int64_t changes = sm[b] != 0 ? 1 : 0;  // the first point is compared with 0, as below
    for (std::int64_t i = b + 1; i < e; ++i) {
        lo = std::min(lo, sm[i]);
        hi = std::max(hi, sm[i]);
        changes += sm[i] != sm[i - 1] ? 1 : 0;
    }
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    if (span < changes) {
        thread_local std::vector<std::int32_t> table;
        if (table.size() < static_cast<std::size_t>(span)) table.resize(static_cast<std::size_t>(span));
        for (std::int64_t k = 0; k < span; ++k)
            table[static_cast<std::size_t>(k)] = altitude_cm(static_cast<double>(lo + k), p0);
        for (std::int64_t i = b; i < e; ++i) alt[i] = table[static_cast<std::size_t>(sm[i] - lo)];
        return;
    }
    std::int32_t last_pressure = 0, last_altitude = altitude_cm(0, p0);
    for (std::int64_t i = b; i < e; ++i) {
        if (sm[i] != last_pressure) last_pressure = sm[i], last_altitude = altitude_cm(sm[i], p0);
        alt[i] = last_altitude;
    }
}

}  // namespace

void rate_over_step(const std::int32_t* row, std::int64_t n, std::int64_t step, std::int32_t* out) {
    step = std::max<std::int64_t>(step, 1);
    for_point_blocks(0, n - step, kPointsPerThread,
                     [&](std::int64_t b, std::int64_t e) { rate_over_step_range(row, step, b, e, out); });
}

std::int32_t speed_magnitude(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t xoff, std::int32_t yoff,
                             std::int32_t zoff) {
    const double a = (static_cast<double>(x) - xoff) / 4096.0;
    const double b = (static_cast<double>(y) - yoff) / 4096.0;
    const double c = (static_cast<double>(z) - zoff) / 4096.0;
    return to_channel(std::sqrt(a * a + b * b + c * c) * 4096.0);
}

void centred_box_mean(const std::int32_t* src, std::int64_t n, int width, std::int32_t* dest) {
    clear(dest, n);
    const std::int64_t half = std::max(width, 1) / 2;
    const std::int64_t count = 2 * half + 1;
    if (count > n) return;
    std::int64_t sum = 0;
    for (std::int64_t k = 0; k < count; ++k) sum += src[k];
    for (std::int64_t i = half;; ++i) {
        dest[i] = static_cast<std::int32_t>(sum / count);
        if (i + half + 1 >= n) break;
        sum += src[i + half + 1] - static_cast<std::int64_t>(src[i - half]);
    }
}

void calculate_mean_pressure() {
    const PressureRange r = pressure_range(graph_data.row(ch::pressure), split_points());
    pressure_min = r.min;
    pressure_max = r.max;
    pressure_centre = r.centre;
}

void smooth_pressure() {
    const std::int64_t n = split_points();
    // The second sensor's rows are read only; the smoothed rows are written
    // over the whole split.
    const std::int32_t* p = std::as_const(graph_data).row(ch::pressure);
    const std::int32_t* p2 = std::as_const(graph_data).row(173);
    std::int32_t* sm = graph_data.row_for_overwrite(ch::pressure_smoothed, n);
    // Without a second sensor (its row never written, so all 0) its smoothed
    // row is 0 too: it is left as it reads unless something wrote it.
    const bool second_sensor = graph_data.row_written(173) || graph_data.row_written(174);
    std::int32_t* sm2 = second_sensor ? graph_data.row_for_overwrite(174, n) : nullptr;
    const std::int32_t* sm2_values = std::as_const(graph_data).row(174);
    std::int32_t* diff = graph_data.row(176);
    std::int32_t* diff_sm = graph_data.row_for_overwrite(177, n);
    // The altitude and both rates are written over the whole split below
    // (their edges and ends 0).
    std::int32_t* alt = graph_data.row_for_overwrite(ch::altitude_cm, n);
    std::int32_t* rate_p = graph_data.row_for_overwrite(34, n);
    std::int32_t* rate_alt = graph_data.row_for_overwrite(35, n);
    if (n <= 0 || !p || !sm) return;
    RecomputeScope scope;
    ensure_smoothing_scratch();
    const int w = std::max(1, given_value("pressure_smoothing_slider", 7));
    const double p0 = ground_pressure_p0();
    const int passes = smoothing_passes(kPressurePassesRow);
    std::int32_t* scratch = graph_data_temp_for_smoothing.data();
    // The smoothing writes every point of the row (its edges 0); without
    // its scratch buffer it writes nothing and the row reads 0.
    if (!scratch) clear(sm, n);
    // Both sensors' rows side by side.
    const SmoothedRow smoothings[] = {{p, sm, passes, w}, {p2, sm2, passes, w}};
    channel_smooth_int_rows(smoothings, 0, n, scratch, n);
    // The difference and the altitude over the smoothed points, and in the
    // same pass the pressure's rate, which reads the smoothed row only.
    const std::int64_t s = rate_step();
    const std::int64_t rate_end = n - s;
    for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t from, std::int64_t to) {
        const std::int64_t b = std::max<std::int64_t>(from, w / 2), e = std::min<std::int64_t>(to, n - w / 2);
        if (diff && sm2_values)
            for (std::int64_t i = b; i < e; ++i) diff[i] = held_difference(sm[i], sm2_values[i]);
        if (alt) altitudes_of_block(sm, b, e, p0, alt);
        if (rate_p) rate_over_step_range(sm, s, from, std::min(to, rate_end), rate_p);
    });
    // The points outside the smoothed stretch, and past the last whole rate
    // step, hold 0 as after a fresh load, whatever an earlier width or step
    // wrote there.
    const std::int64_t edge = std::min<std::int64_t>(w / 2, n);
    const auto clear_edges = [n, edge, w](std::int32_t* r) {
        std::fill(r, r + edge, 0);
        std::fill(r + std::max<std::int64_t>(n - w / 2, edge), r + n, 0);
    };
    if (diff && sm2_values) clear_edges(diff);
    if (alt) clear_edges(alt);
    if (rate_p) std::fill(rate_p + std::clamp<std::int64_t>(rate_end, 0, n), rate_p + n, 0);
    if (diff && diff_sm) {
        const auto& row = _3d_2d_amp_offs_sliders[kDifferenceTraceRow];
        channel_smooth_int(diff, 0, n, static_cast<int>(row[31]), static_cast<int>(row[5]), diff_sm, scratch, n);
    }
    if (rate_alt && alt) {
        rate_over_step(alt, n, s, rate_alt);
        std::fill(rate_alt + std::clamp<std::int64_t>(n - std::max<std::int64_t>(s, 1), 0, n), rate_alt + n, 0);
    }
    after_pressure_channels_changed();
}

void median_filter_channels(int width) {
    const std::int64_t n = split_points();
    if (n <= 0) return;
    constexpr int kSources[4] = {ch::pressure, ch::mag_x, ch::mag_y, ch::mag_z};
    const std::int32_t* src[4];
    std::int32_t* dest[4];
    for (int k = 0; k < 4; ++k) {
        src[k] = graph_data.row(kSources[k]);
        // Every point of the median rows is written.
        dest[k] = graph_data.row_for_overwrite(ch::pressure_median + k, n);
    }
    // Long rows: the four at the same time (each row is read and written by
    // its own median only), each along one thread while the network's few
    // nanoseconds a point make that the quickest, else over its share of the
    // threads.
    const int threads = point_blocks_for(n, kPointsPerThread);
    if (threads < 4) {
        for (int k = 0; k < 4; ++k)
            if (src[k] && dest[k]) running_median(src[k], n, width, dest[k]);
        return;
    }
    const int blocks = std::max(width, 1) / 2 <= kNetworkWidestHalf ? 1 : threads / 4;
    run_chunks(4, [&](int k) {
        if (src[k] && dest[k]) running_median(src[k], n, width, dest[k], blocks);
    });
}

namespace {

bool median_filters_from_box() {
    apply_median_filter = false;
    const MedianWindow w = median_window_from_text(channel_controls.median_filter_window.get());
    channel_controls.median_filter_window = w.text;
    const std::int64_t n = split_points();
    if (n <= 0) return false;
    RecomputeScope scope;
    median_filter_channels(w.width);
    mag_smoothing_changed = true;
    request_later_step(LaterStep::pressure_trace_buffers);  // the medians' traces
    request_later_step(LaterStep::mag_trace_buffers);
    request_later_step(LaterStep::rebuild_visualisations);
    request_later_step(LaterStep::redraw);
    return true;
}

}  // namespace

bool pressure_geomagnetism_median_filter_at_load() { return median_filters_from_box(); }

void create_smooth_mag_speed_channel() {
    const std::int64_t n = split_points();
    std::int32_t* axes[3] = {graph_data.row(120), graph_data.row(121), graph_data.row(122)};
    std::int32_t* magnitude = graph_data.row(123);
    std::int32_t* smoothed = graph_data.row_for_overwrite(124, n);
    if (n <= 0 || !axes[0] || !axes[1] || !axes[2] || !magnitude || !smoothed) return;
    for (std::int64_t i = 0; i < n; ++i)
        magnitude[i] = speed_magnitude(axes[0][i], axes[1][i], axes[2][i], magspdxoff, magspdyoff, magspdzoff);
    const auto typed = parse_integer(given_text("mag_speed_smooth_tb", "10"));
    const int w = typed && *typed >= 1 && *typed <= 50 ? static_cast<int>(*typed) : 10;
    if (!typed || *typed < 1 || *typed > 50) set_given_text("mag_speed_smooth_tb", "10");
    centred_box_mean(magnitude, n, w, smoothed);
    for (int k = 0; k < 3; ++k) {
        std::int32_t* dest = graph_data.row_for_overwrite(150 + k, n);
        if (dest) centred_box_mean(axes[k], n, w, dest);
    }
    std::copy(smoothed, smoothed + n, magnitude);
    request_later_step(LaterStep::redraw);
}

void pressure_offset_at_load() {
    pressure_subtract_applied = 0;
    if (std::int32_t* p = graph_data.row(ch::pressure); p && pressure_subtract_tb_val != 0) {
        const std::int64_t n = split_points();
        const double subtract = pressure_subtract_tb_val;
        for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i) p[i] = to_channel(p[i] - subtract * kChannelPerUnit);
        });
        pressure_subtract_applied = pressure_subtract_tb_val;
    }
    calculate_mean_pressure();
}

void pressure_smoothing_set_actual() {
    const auto typed = parse_integer(given_text("pressure_smoothing_tb", "7"));
    const std::int64_t w = typed ? *typed : 2;
    if (w < 2 || w > 2000) return;  // a width outside the track bar's range is ignored
    if (ControlStore* store = given_controls(); store && store->has("pressure_smoothing_slider"))
        store->set_value_and_snapshot("pressure_smoothing_slider", static_cast<int>(w));
    set_given_text("pressure_smoothing_tb", std::to_string(w));
    smooth_pressure();
    set_given_value("pressure_smooth_set_cb", 1);
}

void pressure_smoothing_set_Click() { pressure_smoothing_set_actual(); }

void ground_pressure_set_button_Click() { smooth_pressure(); }

void pressure_ground_air_set_button_Click() {
    RecomputeScope scope;
    pressure_smoothing_set_actual();
    smooth_pressure();
}

void pressure_subtract_to_loaded_split() {
    std::int32_t* p = graph_data.row(ch::pressure);
    if (!p) return;
    // Only the change since the last "Set" (or the load) is taken off, so
    // setting the same value again changes nothing.
    const double delta = pressure_subtract_tb_val - pressure_subtract_applied;
    if (delta == 0) return;
    const std::int64_t n = split_points();
    for (std::int64_t i = 0; i < n; ++i) p[i] = to_channel(p[i] - delta * kChannelPerUnit);
    pressure_subtract_applied = pressure_subtract_tb_val;
}

void pressure_subtract_set_button_Click() {
    const BoxNumber v = read_box_number(given_text("pressure_subtract_tb", "0"), 0.0, -1e4, 1e4);
    set_given_text("pressure_subtract_tb", v.text);
    pressure_subtract_tb_val = v.value;
    if (number_of_files > 1) {
        // The split is read again and the load takes the value off.
        selecting_data_split_value = std::max(1, current_split);
        load_new_data = true;
        return;
    }
    if (!graph_data.row(ch::pressure)) return;
    pressure_subtract_to_loaded_split();
    if (cyto || fly_wire_loaded || undersampled_raw) return;
    RecomputeScope scope;
    smooth_pressure();
    calculate_mean_pressure();
}

void pressure_is_depth_not_barometric_cb_CheckedChanged() {
    if (given_value("pressure_is_depth_not_barometric_cb", 0) != 0) {
        pressure_is_depth_not_barometric_cb_val = true;
        if (!calc_mini_pressure_on_load) keller = 1;
        pressure_string = "Pressure bar";
    } else {
        pressure_is_depth_not_barometric_cb_val = false;
        keller = 0;
        set_given_value("depth_is_metres_not_pressure_cb", 0);
        depth_is_metres_not_pressure = 0;
        pressure_string = "Pressure mbar";
    }
    request_later_step(LaterStep::redraw);
}

void depth_is_metres_not_pressure_cb_CheckedChanged() {
    const bool metres = given_value("depth_is_metres_not_pressure_cb", 0) != 0 &&
                        given_value("pressure_is_depth_not_barometric_cb", 0) != 0;
    depth_is_metres_not_pressure = metres ? 1 : 0;
    pressure_string = metres ? "Depth m" : "Pressure bar";
    request_later_step(LaterStep::redraw);
}

void mag_speed_smooth_set_Click() { create_smooth_mag_speed_channel(); }

void median_filter_set_Click() { apply_median_filter = true; }

bool pressure_check_box_changed(std::string_view name) {
    if (name == "pressure_is_depth_not_barometric_cb") pressure_is_depth_not_barometric_cb_CheckedChanged();
    else if (name == "depth_is_metres_not_pressure_cb") depth_is_metres_not_pressure_cb_CheckedChanged();
    else return false;
    return true;
}

}  // namespace zark
