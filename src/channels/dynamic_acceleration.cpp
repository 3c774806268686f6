#include "channels/dynamic_acceleration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "channels/cumulative_heading.h"
#include "channels/dynamic_acceleration_lanes.h"
#include "channels/fly_wire.h"
#include "channels/later_steps.h"
#include "channels/load_trace.h"
#include "core/console_sink.h"
#include "core/notifications.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/geometry.h"
#include "core/point_blocks.h"
#include "core/smoothing.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "core/angle_tables.h"
#include "core/run_beside.h"
#include "orientation/state.h"

namespace zark {
namespace {

// Points of the split that the matrix really holds.
std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Channel `source` smoothed into `destination` over the split, as one of several.
SmoothedRow smoothing_of(int source, int destination, int width, int passes) {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return {nullptr, nullptr, passes, width};
    const std::int32_t* from = graph_data.row(source);
    // The moving average writes every point of the destination (0 where the
    // window does not fit).
    return {from, from ? graph_data.row_for_overwrite(destination, n) : nullptr, passes, width};
}

// Moving averages over the whole split, the rows side by side.
void smooth_rows(std::span<const SmoothedRow> rows) {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    ensure_smoothing_scratch();
    channel_smooth_int_rows(rows, 0, n, graph_data_temp_for_smoothing.data(), n);
}

// Moving average of one channel into another over the whole split.
void smooth_channel(int source, int destination, int width, int passes) {
    smooth_rows(std::array{smoothing_of(source, destination, width, passes)});
}

// ---- Acceleration offsets ----

// An offset box read as g: not a number gives 0, values beyond the track
// bar's range (+-0.25 g) are held to it; the box shows the value used.
double read_offset_box(GivenText& box) {
    const BoxNumber b = read_box_number(box.get(), 0.0, -0.25, 0.25);
    box = b.text;
    return b.value;
}

int slider_from_offset(double g) { return std::clamp(static_cast<int>(g * 1000.0 + 250.0), 0, 500); }

// Working acceleration: channels 0, 1, 2 = decoded 49, 50, 51 minus offset x 4096,
// in floating point, truncated.
void apply_acceleration_offsets(const std::array<double, 3>& offsets_g) {
    const std::int64_t n = loaded_split_points();
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* src = graph_data.row(ch::acc_decoded_x + k);
        if (!src) continue;
        std::int32_t* dst = graph_data.row_for_overwrite(ch::acc_x + k, n);
        if (!dst) continue;
        const double off = offsets_g[static_cast<std::size_t>(k)] * 4096.0;
        for_point_blocks(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i) dst[i] = to_channel(static_cast<double>(src[i]) - off);
        });
    }
}

void store_offset_scale_values(const std::array<double, 3>& offsets_g) {
    auto& c = channel_controls;
    const GivenText* scale_boxes[3] = {&c.acc_scale_x_tb, &c.acc_scale_y_tb, &c.acc_scale_z_tb};
    for (int k = 0; k < 3; ++k) {
        _2d_graphs_acc_mag_corrections_acc_offset_scale_vals[static_cast<std::size_t>(k)] =
            static_cast<float>(offsets_g[static_cast<std::size_t>(k)]);
        const auto scale_value = parse_number(scale_boxes[k]->get());
        _2d_graphs_acc_mag_corrections_acc_offset_scale_vals[static_cast<std::size_t>(k + 3)] =
            scale_value ? static_cast<float>(*scale_value) : 1.0f;
    }
}

// Returns true when the working acceleration was recomputed.
bool update_acceleration_offsets() {
    auto& c = channel_controls;
    GivenValue* sliders[3] = {&c.accx_offset_slider, &c.accy_offset_slider, &c.accz_offset_slider};
    int* snapshots[3] = {&accx_offset_slider_val, &accy_offset_slider_val, &accz_offset_slider_val};
    GivenText* boxes[3] = {&c.acc_cor_x, &c.acc_cor_y, &c.acc_cor_z};
    bool changed = false;
    std::array<double, 3> offsets{};

    bool sliders_at_snapshots = true;
    for (int k = 0; k < 3; ++k) sliders_at_snapshots = sliders_at_snapshots && (*sliders[k] == *snapshots[k]);

    if (sliders_at_snapshots && !reload_set_accel_mag_offsets) {
        // Typed offsets move the sliders.
        bool moved = false;
        for (int k = 0; k < 3; ++k) {
            offsets[static_cast<std::size_t>(k)] = read_offset_box(*boxes[k]);
            const int s = slider_from_offset(offsets[static_cast<std::size_t>(k)]);
            if (s != *sliders[k]) moved = true;
            *sliders[k] = s;
            // The snapshots follow, so the next recomputation does not take
            // the same change again as a slider move.
            *snapshots[k] = s;
        }
        if (moved) {
            console_out(" Accel correction");
            store_offset_scale_values(offsets);
            apply_acceleration_offsets(offsets);
            changed = true;
            console_out(" Exit Accel correction");
        }
    } else {
        // A slider moved (or offsets were reloaded): the boxes follow the sliders.
        console_out(" Accel correction");
        for (int k = 0; k < 3; ++k) {
            *sliders[k] = std::clamp(sliders[k]->get(), 0, 500);
            offsets[static_cast<std::size_t>(k)] = (*sliders[k] - 250) / 1000.0;
            *boxes[k] = format_shortest(offsets[static_cast<std::size_t>(k)]);
            *snapshots[k] = *sliders[k];
        }
        reload_set_accel_mag_offsets = false;
        store_offset_scale_values(offsets);
        apply_acceleration_offsets(offsets);
        changed = true;
        console_out(" Exit Accel correction");
    }

    if (col_file || c.load_goose_ECG_data || load_and_split_by_day_max_events) {
        for (int k = 0; k < 3; ++k) offsets[static_cast<std::size_t>(k)] = read_offset_box(*boxes[k]);
        apply_acceleration_offsets(offsets);
        changed = true;
    }
    return changed;
}

// ---- VeDBA family ----

// The rows and settings of one VeDBA family pass, taken on the calling
// thread; the arithmetic (run_vedba_family) touches only these rows.
struct VedbaFamilyPass {
    std::int64_t first = 0, last = 0;  // computed points: [first, last)
    std::int64_t back = 0, ahead = 0;  // window reach behind and ahead of a point
    VedbaFamilyRows rows{};
    bool with_gps = false;
    const std::int32_t* fix = nullptr;
    const std::int32_t* speed = nullptr;
    std::int32_t* speed_per_vedba = nullptr;
};

VedbaFamilyPass prepare_vedba_family() {
    const std::int64_t n = loaded_split_points();
    vedba_first_set = true;
    VedbaFamilyPass pass;
    const int w = std::max(vedba_window_width_val, 1);
    const std::int64_t half = w / 2;
    pass.back = half;
    pass.ahead = (w % 2 == 0) ? half - 1 : half;
    const std::int64_t first = half, last = n - half;
    // These rows hold 0 wherever the window does not fit, and the pass
    // writes every other point. (The smoothed ODBA that follows writes its
    // row whole.)
    for (int c : {ch::vedba, ch::dynamic_x, ch::dynamic_y, ch::dynamic_z, ch::odba, ch::vesba, ch::vesba_plus, 41, 42,
                  43}) {
        std::int32_t* r = graph_data.row_for_overwrite(c, n);
        if (!r || n <= 0) continue;
        if (first >= last) {
            std::fill(r, r + n, 0);
        } else {
            std::fill(r, r + first, 0);
            std::fill(r + last, r + n, 0);
        }
    }
    if (n <= 0 || first >= last) return pass;  // nothing to compute: first == last == 0
    pass.first = first;
    pass.last = last;

    const float cw[3] = {vedba_component_x_cb_val ? 1.0f : 0.0f, vedba_component_y_cb_val ? 1.0f : 0.0f,
                         vedba_component_z_cb_val ? 1.0f : 0.0f};
    const float ow[3] = {odba_component_x_cb_val ? 1.0f : 0.0f, odba_component_y_cb_val ? 1.0f : 0.0f,
                         odba_component_z_cb_val ? 1.0f : 0.0f};
    const float vw[3] = {vesba_component_x_cb_val ? 1.0f : 0.0f, vesba_component_y_cb_val ? 1.0f : 0.0f,
                         vesba_component_z_cb_val ? 1.0f : 0.0f};
    const int acc_rows[3] = {ch::acc_x, ch::acc_y, ch::acc_z};
    const int dynamic_rows[3] = {ch::dynamic_x, ch::dynamic_y, ch::dynamic_z};
    VedbaFamilyRows& rows = pass.rows;
    for (int k = 0; k < 3; ++k) {
        rows.acc[k] = graph_data.row(acc_rows[k]);
        rows.dynamic[k] = graph_data.row(dynamic_rows[k]);
        rows.squared[k] = graph_data.row(41 + k);
        rows.vedba_weight[k] = cw[k];
        rows.odba_weight[k] = ow[k];
        rows.vesba_weight[k] = vw[k];
    }
    rows.vedba = graph_data.row(ch::vedba);
    rows.odba = graph_data.row(ch::odba);
    rows.vesba = graph_data.row(ch::vesba);
    rows.animal_g = graph_data.row(ch::vesba_plus);
    rows.width = static_cast<float>(w);
    rows.narrow_window = w <= (1 << 20);
    // The GPS rows are only read, and the speed per VeDBA only written, with
    // GPS: without it none of them is taken for writing (and so none is
    // cleared at the next load).
    pass.with_gps = (gps == 1);
    if (pass.with_gps) {
        pass.fix = std::as_const(graph_data).row(ch::gps_fix);
        pass.speed = std::as_const(graph_data).row(ch::gps_speed);
        pass.speed_per_vedba = graph_data.row(ch::speed_over_vedba);
    }
    return pass;
}

void run_vedba_family(const VedbaFamilyPass& pass) {
    if (pass.first >= pass.last) return;
    const VedbaFamilyRows& rows = pass.rows;
    const std::int32_t* const* a = rows.acc;
    const std::int64_t back = pass.back, ahead = pass.ahead;
    // Exact 64-bit window sums, slid along each piece of points (pieces run
    // on threads, each starting its own sums), a run of points at a time;
    // the arithmetic of each run then goes over it in vector registers.
    for_point_pieces(pass.first, pass.last, kPointsPerThread / 4, [&](std::int64_t block_begin, std::int64_t block_end) {
        constexpr std::int64_t kRun = 1024;
        std::int64_t run_sums[3][kRun];
        const std::int64_t* const sums[3] = {run_sums[0], run_sums[1], run_sums[2]};
        std::int64_t sum[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (std::int64_t j = block_begin - back; j <= block_begin + ahead; ++j) sum[k] += a[k][j];
        for (std::int64_t b = block_begin; b < block_end; b += kRun) {
            const std::int64_t e = std::min(b + kRun, block_end);
            // One axis after another: each sum is a chain of its own. Past
            // the piece's first point, point i's window takes in point
            // i + ahead and lets go of point i - 1 - back.
            for (int k = 0; k < 3; ++k) {
                std::int64_t i = b;
                if (i == block_begin) run_sums[k][i++ - b] = sum[k];
                sum[k] = slide_window_sum(e - i, a[k] + i + ahead, a[k] + i - 1 - back, sum[k], run_sums[k] + (i - b));
            }
            vedba_family_points(rows, b, e, sums);
            if (pass.with_gps) {
                for (std::int64_t i = b; i < e; ++i)
                    if (pass.fix[i] == 4095 && rows.vedba[i] != 0)
                        pass.speed_per_vedba[i] =
                            saturate(static_cast<std::int64_t>(pass.speed[i]) * 4096 / rows.vedba[i]);
            }
        }
    });
}

// ---- Vector sums and force power ----

// The rows and settings of the vector sums, taken on the calling thread;
// the arithmetic (run_vector_sums) touches only these rows.
struct VectorSumsPass {
    std::int64_t n = 0;
    VectorSumRows rows{};
    bool force_power = false;
    double mass = 0, velocity = 0;
    int post_smooth = 0;
};

VectorSumsPass prepare_vector_sums() {
    VectorSumsPass pass;
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return pass;
    pass.n = n;
    VectorSumRows& r = pass.rows;
    const bool ax[3] = {acc_vec_sum_consists_x_val, acc_vec_sum_consists_y_val, acc_vec_sum_consists_z_val};
    for (int k = 0; k < 3; ++k) {
        r.smoothed[k] = graph_data.row(ch::acc_smoothed_x + k);
        r.working[k] = graph_data.row(ch::acc_x + k);
        r.weight[k] = ax[k] ? 1.0 : 0.0;
    }
    // Every point of these rows is written.
    r.sum_smoothed = graph_data.row_for_overwrite(ch::acc_vector_sum_smoothed, n);
    r.sum_working = graph_data.row_for_overwrite(ch::acc_vector_sum, n);
    r.fold_smoothed = graph_data.row_for_overwrite(159, n);
    r.fold_working = graph_data.row_for_overwrite(158, n);
    pass.force_power = vecsum_force_power_cb_val;
    pass.mass = std::max(0.01, static_cast<double>(vecsum_force_power_mass));
    pass.velocity = std::max(0.01, static_cast<double>(vecsum_force_power_velocity));
    pass.post_smooth = std::clamp(vecsum_force_power_post_smooth, 2, 100);
    return pass;
}

void run_vector_sums(const VectorSumsPass& pass) {
    const std::int64_t n = pass.n;
    if (n <= 0) return;
    const VectorSumRows& r = pass.rows;
    for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) { vector_sum_points(r, b, e); });
    if (!pass.force_power) return;

    // Force power: from the smoothed vector sum reflected about 1 g, then
    // smoothed into the smoothed vector sum's row, whose reflection is that
    // of 0.
    std::vector<std::int32_t> power(static_cast<std::size_t>(n));
    const double mass = pass.mass, velocity = pass.velocity;
    for_point_pieces(0, n, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            const std::int64_t f = static_cast<std::int64_t>(r.fold_smoothed[i]) - 4096;
            power[static_cast<std::size_t>(i)] = to_channel(mass * 9.81 * velocity * static_cast<double>(f));
            r.sum_smoothed[i] = 0;
            r.fold_smoothed[i] = fold_about_1g(0);
        }
    });
    std::int32_t* sum_smoothed = r.sum_smoothed;
    const std::int64_t h = pass.post_smooth / 2;
    if (n > 2 * h) {
        std::int64_t s = 0;
        for (std::int64_t j = -h; j <= h - 1; ++j) s += power[static_cast<std::size_t>(h + j)];
        for (std::int64_t i = h; i < n - h; ++i) {
            if (i > h) s += static_cast<std::int64_t>(power[static_cast<std::size_t>(i + h - 1)]) -
                            power[static_cast<std::size_t>(i - h - 1)];
            sum_smoothed[i] = saturate(s);
        }
    }
    for (std::int64_t i = 0; i < n; ++i) sum_smoothed[i] = static_cast<std::int32_t>(sum_smoothed[i] / (2 * h));
}

void compute_vector_sums() { run_vector_sums(prepare_vector_sums()); }

// Block length of the activity in points; 0 when no usable block results.
std::int64_t activity_block() {
    auto& c = channel_controls;
    const auto seconds = parse_integer(c.activity_tb);
    const std::int64_t period = seconds ? *seconds : 60;
    const auto typed_freq = parse_number(c.freq_det_val.get());
    const std::int64_t freq = typed_freq ? static_cast<std::int64_t>(*typed_freq) : global_sampling_freq;
    if (period <= 0 || freq <= 0) return 0;
    return period * freq;
}

}  // namespace

int smoothing_passes(int row) {
    if (row < 0 || row >= static_cast<int>(_3d_2d_amp_offs_sliders.size())) return 0;
    return std::max(0, static_cast<int>(_3d_2d_amp_offs_sliders[static_cast<std::size_t>(row)][31]));
}

void ensure_smoothing_scratch() {
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(0, target_events));
    if (graph_data_temp_for_smoothing.size() < 3 * n) graph_data_temp_for_smoothing.resize(3 * n);
    if (f_graph_data_temp_for_smoothing.size() < n) f_graph_data_temp_for_smoothing.resize(n);
}

namespace {

int vedba_smoothing_width() { return std::max(vedba_smooth_value, 2); }

// Largest and smallest of the smoothed VeDBA `r` of width w over the points
// its window reaches (lo > hi when there are none). On the calling thread
// alone: it runs beside the magnetometer's passes, which have the others.
CountRange smoothed_vedba_range(const std::int32_t* r, int w, std::int64_t n) {
    return r ? count_range_here(r + w / 2, n - 2 * (w / 2)) : CountRange{};
}

void store_smoothed_vedba_range(const CountRange& range) {
    const bool any = range.span() > 0;
    vedba_smoothed_max_val = (any ? range.hi : 0) / 4096.0;
    vedba_smoothed_min_val = (any ? range.lo : 0) / 4096.0;
}

// What follows a new smoothed VeDBA: PPAM, its range and the differentials.
void after_vedba_smoothed(int w) {
    request_later_step(LaterStep::ppam);
    store_smoothed_vedba_range(smoothed_vedba_range(graph_data.row(ch::vedba_smoothed), w, loaded_split_points()));
    if (calc_differentials) request_later_step(LaterStep::differential_refresh);
}

SmoothedRow animal_g_smoothing() {
    return smoothing_of(ch::vesba_plus, ch::vesba_plus_smoothed, animal_g_smoothing_val,
                        smoothing_passes(passes_row::animal_g));
}
SmoothedRow vesba_smoothing() {
    return smoothing_of(ch::vesba, ch::vesba_smoothed, vesba_smoothing_val, smoothing_passes(passes_row::vesba));
}
SmoothedRow vedba_smoothing() {
    return smoothing_of(ch::vedba, ch::vedba_smoothed, vedba_smoothing_width(), smoothing_passes(passes_row::vedba));
}
SmoothedRow odba_smoothing() {
    return smoothing_of(ch::odba, ch::odba_smoothed, std::max(odba_smooth_value, 2), smoothing_passes(passes_row::odba));
}

}  // namespace

void calc_smooth_vedba() {
    smooth_rows(std::array{vedba_smoothing()});
    after_vedba_smoothed(vedba_smoothing_width());
}

void calc_smooth_odba() { smooth_rows(std::array{odba_smoothing()}); }

void calculate_vesba_smoothing() { smooth_rows(std::array{vesba_smoothing()}); }

void calculate_animal_g_smoothing() { smooth_rows(std::array{animal_g_smoothing()}); }

void smooth_analogue_channel() {
    smooth_channel(ch::analogue, ch::analogue_smoothed, analogue_smoothing_slider_val,
                   smoothing_passes(passes_row::analogue));
    request_later_step(LaterStep::analogue_trace_buffer);
}

namespace {

// Smooths the decoded magnetometer (134 to 136) into 108 to 110, with the
// given offsets subtracted first.
void smooth_magnetometer(const std::array<std::int64_t, 3>& offsets) {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    ensure_smoothing_scratch();
    const int w = std::max(magnetometer_smoothing_val, 1);
    const int passes = smoothing_passes(passes_row::magnetometer);
    std::array<SmoothedRow, 3> rows{};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* decoded = graph_data.row(ch::mag_decoded_x + k);
        std::int32_t* smoothed = graph_data.row_for_overwrite(ch::mag_smoothed_x + k, n);  // written whole
        // The moving average clears the row first, so its edge of w/2 points
        // at each end holds 0. The offset comes off each value as the
        // average reads it.
        rows[static_cast<std::size_t>(k)] = {decoded, smoothed, passes, w, offsets[static_cast<std::size_t>(k)]};
    }
    channel_smooth_int_rows(rows, 0, n, graph_data_temp_for_smoothing.data(), n);
}

}  // namespace

void reset_ch108() {
    RecomputeScope scope;
    const auto trial = pending::last_trial_mag_offsets();
    {
        LoadTraceSpan span("smooth_magnetometer");
        smooth_magnetometer({static_cast<std::int64_t>(magxoff) + trial[0],
                             static_cast<std::int64_t>(magyoff) + trial[1],
                             static_cast<std::int64_t>(magzoff) + trial[2]});
    }
    LoadTraceSpan span("heading_pass");
    notifications().announce(Notice::heading_wanted);
}

void reset_ch108_no_offsets() { smooth_magnetometer({0, 0, 0}); }

namespace {

// The rows of an activity pass, taken on the calling thread (nothing to do
// when `activity` is null).
struct ActivityPass {
    std::int64_t n = 0, block = 0;
    const std::int32_t* vedba = nullptr;
    std::int32_t* activity = nullptr;
};

ActivityPass prepare_activity() {
    const std::int64_t n = loaded_split_points();
    const std::int64_t b = activity_block();
    if (b < 1) return {};
    const std::int32_t* vedba = graph_data.row(ch::vedba);
    std::int32_t* activity = graph_data.row(ch::activity);
    if (!vedba || !activity) return {};
    return {n, b, vedba, activity};
}

void run_activity(const ActivityPass& pass) {
    if (!pass.activity) return;
    const std::int64_t n = pass.n, b = pass.block;
    const std::int32_t* vedba = pass.vedba;
    std::int32_t* activity = pass.activity;
    // Whole blocks of b points (a last part block stays as it was); groups
    // of blocks run on threads, each block summed in point order. Blocks of
    // at most 2^22 points are summed in integers (activity_blocks), which
    // the double sum equals there.
    const std::int64_t blocks = n > b ? (n - 1) / b : 0;
    const bool exact = b <= (std::int64_t{1} << 22);
    for_point_blocks(0, blocks, std::max<std::int64_t>(1, kPointsPerThread / b), [&](std::int64_t first, std::int64_t end) {
        if (exact) return activity_blocks(vedba + first * b, activity + first * b, end - first, b);
        for (std::int64_t start = first * b; start < end * b; start += b) {
            double s = 0;
            for (std::int64_t i = start; i < start + b; ++i) s += vedba[i];
            const std::int32_t v = to_channel(s);
            std::fill(activity + start, activity + start + b, v);
        }
    });
}

// What recalc_vedba recomputes from the working acceleration: its
// smoothing, the VeDBA family, the family's smoothings and the activity.
// Every row is taken, every setting read and every request made on the
// calling thread (prepare_acceleration_branch); run_acceleration_branch
// does the arithmetic alone, on these rows only, and may run on another
// thread beside the magnetometer's recomputation, which neither reads nor
// writes any of them.
struct AccelerationBranch {
    std::int64_t n = 0;  // points of the split
    std::vector<SmoothedRow> acc_smoothing;  // empty unless asked for
    bool family = false;
    VedbaFamilyPass vedba_family;
    std::vector<SmoothedRow> family_smoothings;
    // The smoothed VeDBA whose range (over the points its window reaches)
    // sets vedba_smoothed_max_val and _min_val; null when not recomputed.
    const std::int32_t* vedba_smoothed = nullptr;
    int vedba_width = 0;
    bool range_wanted = false;
    CountRange vedba_range{};
    ActivityPass activity;
    // The vector sums, when they run after the rest on the branch's thread.
    bool vector_sums = false;
    VectorSumsPass sums;
};

// Takes the rows and makes the requests of the acceleration branch, in the
// order recalc_vedba has always made them, with the console lines around.
AccelerationBranch prepare_acceleration_branch(bool acc_changed) {
    AccelerationBranch branch;
    const std::int64_t n = loaded_split_points();
    branch.n = n;
    if (acc_smoothing_level_adjusted || acc_changed) {
        vedba_slider_val = channel_controls.vedba_slider;
        channel_controls.textBox1 = std::to_string(vedba_slider_val);
        smooth_Range = vedba_slider_val;
        if (n > 0) {
            ensure_smoothing_scratch();
            const int passes = smoothing_passes(passes_row::acceleration);
            branch.acc_smoothing = {smoothing_of(ch::acc_x, ch::acc_smoothed_x, vedba_slider_val, passes),
                                    smoothing_of(ch::acc_y, ch::acc_smoothed_y, vedba_slider_val, passes),
                                    smoothing_of(ch::acc_z, ch::acc_smoothed_z, vedba_slider_val, passes)};
        }
        request_later_step(LaterStep::normalise_acc_data);
        request_later_step(LaterStep::white_line_fill_buffers);
    }
    if (!vedba_first_set || vedba_changed || acc_changed) {
        console_out(" Enter calc VeDBA etc as acc or vedba changed");
        branch.family = true;
        branch.vedba_family = prepare_vedba_family();
        if (n > 0) {
            // The four smoothings of the family read and write rows of their own.
            const bool with_vedba = !undersampled_raw;
            ensure_smoothing_scratch();
            branch.family_smoothings = {animal_g_smoothing(), vesba_smoothing()};
            if (with_vedba) {
                branch.family_smoothings.push_back(vedba_smoothing());
                branch.family_smoothings.push_back(odba_smoothing());
                // What follows a new smoothed VeDBA (after_vedba_smoothed).
                request_later_step(LaterStep::ppam);
                branch.vedba_smoothed = graph_data.row(ch::vedba_smoothed);
                branch.vedba_width = vedba_smoothing_width();
                branch.range_wanted = true;
                if (calc_differentials) request_later_step(LaterStep::differential_refresh);
            }
        }
        branch.activity = prepare_activity();
        request_later_step(LaterStep::acc_trace_buffers);
        console_out(" Exit calc VeDBA etc as acc or vedba changed");
    }
    return branch;
}

bool acceleration_branch_has_work(const AccelerationBranch& branch) {
    return !branch.acc_smoothing.empty() || branch.family;
}

// A smoothing of more than one pass works in graph_data_temp_for_smoothing,
// which the magnetometer's and the heading's smoothings use too (the branch's
// rows never read their own destination, the other use of that room).
bool acceleration_branch_uses_scratch(const AccelerationBranch& branch) {
    const auto many_passes = [](const SmoothedRow& r) { return r.passes > 1; };
    return std::any_of(branch.acc_smoothing.begin(), branch.acc_smoothing.end(), many_passes) ||
           std::any_of(branch.family_smoothings.begin(), branch.family_smoothings.end(), many_passes);
}

int beside_runs = 0;

void run_acceleration_branch(AccelerationBranch& branch, std::int32_t* scratch) {
    const std::int64_t n = branch.n;
    if (!branch.acc_smoothing.empty()) {
        LoadTraceSpan span("acc_smoothing");
        channel_smooth_int_rows(branch.acc_smoothing, 0, n, scratch, n);
    }
    if (!branch.family) return;
    {
        LoadTraceSpan span("vedba_family");
        run_vedba_family(branch.vedba_family);
    }
    if (!branch.family_smoothings.empty()) {
        LoadTraceSpan span("family_smoothings");
        channel_smooth_int_rows(branch.family_smoothings, 0, n, scratch, n);
    }
    LoadTraceSpan span("range_activity");
    if (branch.range_wanted) branch.vedba_range = smoothed_vedba_range(branch.vedba_smoothed, branch.vedba_width, branch.n);
    run_activity(branch.activity);
}

// The branch's work, then the vector sums when they come with it.
void run_acceleration_branch_and_sums(AccelerationBranch& branch, std::int32_t* scratch) {
    LoadTraceSpan span("acceleration_branch");
    run_acceleration_branch(branch, scratch);
    if (!branch.vector_sums) return;
    LoadTraceSpan sums("vector_sums");
    run_vector_sums(branch.sums);
}

// The globals the branch's arithmetic sets, once it has finished.
void finish_acceleration_branch(const AccelerationBranch& branch) {
    if (branch.range_wanted) store_smoothed_vedba_range(branch.vedba_range);
}

}  // namespace

void calculate_activity() { run_activity(prepare_activity()); }

int acceleration_beside_runs() { return beside_runs; }

void activity_set_button_Click() {
    RecomputeScope scope;
    calculate_activity();
    request_later_step(LaterStep::differential_refresh);
    request_later_step(LaterStep::redraw);
}

void recalc_vedba() {
    RecomputeScope scope;
    console_out(" Enter recalc_vedba");
    calc_differentials = false;
    if (fly_wire_loaded) calc_smooth_fly();
    magnetometer_smoothing_val = channel_controls.magnetometer_smoothing;

    bool acc_changed = false;
    // Whether the vector sums are recomputed, and whether that is done.
    const auto sums_wanted = [&acc_changed] {
        return acc_changed || mag_smoothing_changed || acc_smoothing_level_adjusted || vedba_changed;
    };
    bool sums_done = false;
    if (!undersampled_raw) {
        // Acceleration offsets.
        acc_changed = update_acceleration_offsets();

        // Acceleration smoothing, the VeDBA family, its smoothings and the
        // activity: rows, requests and console lines now, arithmetic below.
        AccelerationBranch acc = prepare_acceleration_branch(acc_changed);

        // The magnetometer smoothing and the heading it feeds read and write
        // none of the acceleration branch's rows (nor it theirs): with
        // threads to spare the acceleration's arithmetic runs on a thread
        // beside them, and both have finished before what follows, which
        // reads both. Smoothings of several passes share their working room
        // with the magnetometer's, and keep to one after the other.
        const bool beside = mag_smoothing_changed && acceleration_branch_has_work(acc) &&
                            !acceleration_branch_uses_scratch(acc) && point_block_threads() > 1;
        std::int32_t* const scratch = graph_data_temp_for_smoothing.data();
        if (!beside) run_acceleration_branch(acc, scratch);
        // The vector sums read only the acceleration's rows: beside the
        // magnetometer they follow the branch on its thread, unless the
        // heading reads the vector sum row (to take the heave out) while
        // they would write it; the heading then runs again after them.
        if (beside && sums_wanted() && !heading_heave_1g_correction_cb_val) {
            acc.vector_sums = true;
            acc.sums = prepare_vector_sums();
        }

        // Magnetometer smoothing.
        if (mag_smoothing_changed) {
            const auto magnetometer = [] {
                console_out(" Enter mag_smoothing_changed");
                if (raw) {
                    for (int k = 0; k < 3; ++k) {
                        const std::int32_t* src = graph_data.row(ch::mag_x + k);
                        std::int32_t* dst = graph_data.row(ch::mag_decoded_x + k);
                        std::copy(src, src + loaded_split_points(), dst);
                    }
                }
                reset_ch108();
                request_later_step(LaterStep::mag_pass_data);
                request_later_step(LaterStep::mag_trace_buffers);
                console_out(" Exit mag_smoothing_changed");
            };
            if (beside) {
                run_beside([&acc, scratch] { run_acceleration_branch_and_sums(acc, scratch); }, magnetometer);
                ++beside_runs;
            } else {
                magnetometer();
            }
        }
        finish_acceleration_branch(acc);
        sums_done = acc.vector_sums;
    }

    // Vector sums.
    calc_differentials = true;
    if (sums_wanted()) {
        mag_smoothing_changed = false;
        request_later_step(LaterStep::acc_pass_data);
        if (const auto f = parse_number(channel_controls.freq_det_val.get()); f && *f >= 1)
            global_sampling_freq = static_cast<int>(*f);
        if (!sums_done) compute_vector_sums();
        // The heading's heave correction reads the acceleration's vector sum,
        // which is new only now (the heading above read the sums as they
        // stood, 0 on a fresh split): with it ticked, the heading is worked
        // out again over the new sums.
        if (heading_heave_1g_correction_cb_val && !undersampled_raw) notifications().announce(Notice::heading_wanted);
        request_later_step(LaterStep::rebuild_visualisations);
    }

    if (!undersampled_raw && GPS_coords > 0) request_later_step(LaterStep::gps_subrange_and_colour);

    vedba_changed = false;
    acc_smoothing_level_adjusted = false;
    if (cumulative_heading_cb_val) {
        if (load_and_save_all_data) {
            values_slider_value = 0;
            values2_slider_value = Right_extreme_value - Left_extreme_value;
        }
        calculate_cumulative_heading_percentage();
    }
    console_out(" Exit recalc_vedba");
}

}  // namespace zark
