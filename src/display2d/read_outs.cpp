/*
 * Computes the read-outs at the two white lines m1 and m2, each being Left_extreme_value plus its
 * slider. It produces point values scaled by read_out_value, minimum, maximum and mean between the
 * lines, dates and times, positions, and the overlay rows of the 3D view.
 * update_text_value_boxes_with_slider_and_time_position does this in numbered steps, writing the
 * globals of display2d/state.h and a per-load arena array, then puts text into the ControlStore
 * when one is given. A ReadOutKey from key_now covers the window, the lines, each channel row's
 * write generation and the settings, so a repeat call with equal inputs returns at once.
 */
#include "display2d/read_outs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "channels/differentials.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "channels/white_line_statistics.h"
#include "core/calendar.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"
#include "import/per_load_arrays.h"
#include "import/state.h"
#include "orientation/state.h"
#include "vis/per_load_arrays.h"
#include "view3d/state.h"

namespace zark {
namespace {

// Number of readable points: graph_data's points capped at target_events and never below 0. Every
// index check in this file compares against it; for example, target_events 1000 with 800 points
// held gives 800.
std::int64_t points_held() { return std::max<std::int64_t>(0, std::min(target_events, graph_data.points())); }

// With keller == 1 the raw value is divided by 10000 when the metres switch is on and by 100000
// otherwise. Without keller and with the switch off it is v / 100000. Only the remaining case
// converts through the ground_pressure box value p0, giving 44330 × (1 − (v / 100000 / p0)^k), so
// v = 100000 × p0 gives 0.
double pressure_value(double v) {
    if (keller == 1) return v / (disp_press_metres_val ? 10000.0 : 100000.0);
    if (!disp_press_metres_val) return v / 100000.0;
    const BoxNumber p0 = read_box_number(channel_controls.ground_pressure.get(), 1000.0, 1e-9, 1e12);
    return (1.0 - std::pow((v / 100000.0) / p0.value, 0.19029495718363465)) * 44330.0;
}

// Returns an empty span when the arena is not ready or lacks the array, so reads through element()
// yield 0 at every index.
template <class T> std::span<const T> arena_span(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

// Bounds-checked read: an index below 0 or at or past the span's size yields 0.0, and so does
// every index of an empty span.
template <class T> double element(std::span<const T> a, std::int64_t at) {
    return at >= 0 && static_cast<std::size_t>(at) < a.size() ? static_cast<double>(a[static_cast<std::size_t>(at)])
                                                               : 0.0;
}

// Minimum, maximum and mean of f(i) over [a, b]; minimum and maximum start
// from the value at `first`.
struct Range {
    double min = 0, max = 0, mean = 0;
};
// min and max are seeded from f(first), so a point outside [a, b] could set them; the update
// always passes m1, which lies in [a, b]. The mean divides by b − a + 1, so callers pass a ≤ b.
// For values 2, 4, 9 over a = 3, b = 5 the result is min 2, max 9, mean 5.
template <class F> Range range_of(std::int64_t a, std::int64_t b, std::int64_t first, F f) {
    Range r;
    r.min = r.max = f(first);
    double sum = 0;
    for (std::int64_t i = a; i <= b; ++i) {
        const double v = f(i);
        sum += v;
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
    }
    r.mean = sum / static_cast<double>(b - a + 1);
    return r;
}

// The whole seconds padded to two digits, the fraction as the shortest decimal.
std::string seconds_text(int second, int millisecond) {
    const double s = second + millisecond / 1000.0;
    // format_fixed gives three decimals, then trailing zeros and a bare dot are cut. 5 s 250 ms
    // becomes "5.250", then "5.25", then padding makes "05.25". 7 s 0 ms ends as "07".
    std::string t = format_fixed(s, 3);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    const std::size_t dot = t.find('.');
    const std::size_t whole = dot == std::string::npos ? t.size() : dot;
    // Only non-negative values with fewer than two whole digits are padded.
    if (whole < 2 && s >= 0) t.insert(0, 2 - whole, '0');
    return t;
}

// Zero-padded to two digits, so 7 gives "07"; wider values print in full.
std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Years below 100 are read as 2000 onward, so 23 gives 2023; larger years stand as they are.
int full_year(int year) { return year < 100 ? year + 2000 : year; }

// What the last update was computed from.
struct ReadOutKey {
    // Every input flattened into doubles. The defaulted == compares element by element, so a
    // change in length also makes two keys unequal.
    std::vector<double> parts;
    bool operator==(const ReadOutKey&) const = default;
};

// Collects the window edges, both lines, the point counts, a data version, the display settings,
// the ground pressure text and the differential flags. A change to any of them makes the next
// update compute again.
ReadOutKey key_now(std::int64_t m1, std::int64_t m2) {
    ReadOutKey k;
    auto& p = k.parts;
    p = {static_cast<double>(Left_extreme_value), static_cast<double>(Right_extreme_value), static_cast<double>(m1),
         static_cast<double>(m2), static_cast<double>(target_events), static_cast<double>(graph_data.points())};
    // The data version: the write generation of every channel row.
    std::uint64_t version = 0;
    // Folds each channel's write generation into one number, multiplying by 1000003 at each step
    // with unsigned wrap-around, so a write to a row moves the key.
    for (int c = 0; c < graph_data.channels(); ++c) version = version * 1000003u + graph_data.row_generation(c);
    p.push_back(static_cast<double>(version));
    // Settings the values depend on.
    for (double s : {static_cast<double>(keller), disp_press_metres_val ? 1.0 : 0.0, static_cast<double>(magxoff),
                     static_cast<double>(magyoff), static_cast<double>(magzoff), static_cast<double>(obx_file),
                     static_cast<double>(num_burst_chans), static_cast<double>(current_split),
                     static_cast<double>(initial_events_per_file), static_cast<double>(file_sector_divisor),
                     static_cast<double>(which_3d_show_2d_trace), static_cast<double>(disp_press_val),
                     acc_vec_sum_disp_mean_min_max_cb_val ? 1.0 : 0.0, vedba_disp_mean_min_max_cb_val ? 1.0 : 0.0,
                     vesba_disp_mean_min_max_cb_val ? 1.0 : 0.0, pitchroll_disp_mean_min_max_cb_val ? 1.0 : 0.0,
                     static_cast<double>(smooth_Range), static_cast<double>(differentials.rows.size()),
                     static_cast<double>(reinterpret_cast<std::uintptr_t>(differentials.rows.data()))})
        p.push_back(s);
    // The ground pressure text enters character by character, so any edit to the box gives a new
    // key, even one that parses to the same number.
    const std::string p0 = channel_controls.ground_pressure.get();
    for (char ch : p0) p.push_back(static_cast<double>(ch));
    // One entry per shown flag, so toggling a differential or changing how many there are moves
    // the key.
    for (bool shown : differentials.shown) p.push_back(shown ? 1.0 : 0.0);
    return k;
}

// Counts the updates that got past the cache check; read_out_updates_computed returns it.
std::int64_t computed_count = 0;
// False until the first computed update and again after invalidate_read_outs. While it is false,
// last_key is not compared.
bool have_key = false;
ReadOutKey last_key;

}  // namespace

// An out-of-range point or channel gives 0. Otherwise channels are grouped by scale: fixed
// divisors, unscaled, axis offset subtracted then divided by 4096, channel 38 times 6.6 / 4096,
// channel 39 raw only for obx files, 7 and 32 through pressure_value, and every other channel over
// 4096. For example, v = 8192 on channel 0 gives 2.
double read_out_value(int c, std::int64_t i) {
    if (i < 0 || i >= points_held() || c < 0 || c >= graph_data.channels()) return 0.0;
    const double v = graph_data.at(c, i);
    switch (c) {
        case 140: case 61: case 67: case 68: return v / 500.0;
        case 6: case 175: case 33: return v / 100.0;
        case 173: case 174: case 176: case 177: return v / 100000.0;
        case 79: case 80: return v / 10000000.0;
        case 87: case 169: case 18: case 8: case 141: return v;
        // The offset is taken off before scaling, so v 5000 with magxoff 904 gives 4096 / 4096 =
        // 1.
        case 3: case 73: case 108: return (v - magxoff) / 4096.0;
        case 4: case 74: case 109: return (v - magyoff) / 4096.0;
        case 5: case 75: case 110: return (v - magzoff) / 4096.0;
        case 38: return v / 4096.0 * 6.6;
        case 39: return obx_file ? v : v / 4096.0;
        case 7: case 32: return pressure_value(v);
        default: return v / 4096.0;
    }
}

std::string time_of_day_text(int hour, int minute, int second, int millisecond) {
    return two(hour) + ":" + two(minute) + ":" + seconds_text(second, millisecond);
}

// Reads the seven time channels at point i and truncates each to int. There is no bounds check
// here; the update calls it only after its own range check.
LineTime line_time_at(std::int64_t i) {
    LineTime t;
    const auto at = [i](int c) { return static_cast<int>(graph_data.at(c, i)); };
    t.day = at(ch::day);
    t.month = at(ch::month);
    t.year = at(ch::year);
    t.hour = at(ch::hour);
    t.minute = at(ch::minute);
    t.second = at(ch::second);
    t.millisecond = at(ch::decimal_seconds);
    return t;
}

// The year is printed as stored, without full_year, so day 3, month 4, year 23 starts "03/04/23".
std::string date_time_text(const LineTime& t) {
    return two(t.day) + "/" + two(t.month) + "/" + std::to_string(t.year) + " " +
           time_of_day_text(t.hour, t.minute, t.second, t.millisecond);
}

std::string time_between_text(const LineTime& left, const LineTime& right) {
    const auto seconds = [](const LineTime& t) {
        // Absolute seconds from days_from_civil of the widened year; milliseconds are added
        // separately below.
        const std::int64_t days = calendar::days_from_civil(full_year(t.year), t.month, t.day);
        return days * 86400 + static_cast<std::int64_t>(t.hour) * 3600 + static_cast<std::int64_t>(t.minute) * 60 +
               t.second;
    };
    // A negative difference gets one day added. Left 23:59:59.500 and right 00:00:00.250 on the
    // same date give −86399250 ms, then 750 ms.
    std::int64_t ms = (seconds(right) - seconds(left)) * 1000 + (right.millisecond - left.millisecond);
    if (ms < 0) ms += 86400000;
    // A clock still earlier after the day's correction is shown from zero.
    ms = std::max<std::int64_t>(ms, 0);
    // Split into days, hours mod 24, minutes mod 60, seconds mod 60 and the millisecond part. For
    // example, 90061250 ms gives "1:01:01:01.25".
    const std::int64_t s = ms / 1000;
    const auto frac = static_cast<int>(ms % 1000);
    const std::int64_t days = s / 86400;
    const auto hours = static_cast<int>(s / 3600 % 24), minutes = static_cast<int>(s / 60 % 60);
    const auto secs = static_cast<int>(s % 60);
    return std::to_string(days) + ":" + two(hours) + ":" + two(minutes) + ":" + seconds_text(secs, frac);
}

std::int64_t split_first_point(std::int64_t split, std::int64_t e) {
    // Consecutive splits start half a length apart. With E = 1000, split 1 starts at 0, split 2 at
    // 500, split 3 at 1000 and split 4 at 1500.
    const std::int64_t base = ((split - 1) / 2) * e;
    return split % 2 == 0 ? base + e / 2 : base;
}

std::int64_t read_out_updates_computed() { return computed_count; }
// Only clears the flag; last_key keeps its contents until the next computed update overwrites it.
void invalidate_read_outs() { have_key = false; }

void update_text_value_boxes_with_slider_and_time_position(ControlStore* controls) {
    // The sliders are relative to the window, so adding the window's left edge makes both lines
    // absolute points of the split.
    const std::int64_t m1 = Left_extreme_value + values_slider_value;
    const std::int64_t m2 = Left_extreme_value + values2_slider_value;
    const std::int64_t held = points_held();
    // Returns before writing anything, so every output keeps the values of the last update that
    // passed this check.
    if (m1 < 0 || m2 < 0 || m1 >= target_events || m2 >= target_events || m1 >= held || m2 >= held) return;
    // Cache hit: the inputs equal the state the last computed update left behind.
    if (have_key && key_now(m1, m2) == last_key) return;
    ++computed_count;

    const auto v = [](int c, std::int64_t i) { return read_out_value(c, i); };
    // 1. Point values.
    accx_val_Text = v(0, m1), accy_val_Text = v(1, m1), accz_val_Text = v(2, m1);
    accx2_val_Text = v(0, m2), accy2_val_Text = v(1, m2), accz2_val_Text = v(2, m2);
    bat_val_Text = v(38, m1), bat2_val_Text = v(38, m2);
    light_val_Text = v(39, m1), light2_val_Text = v(39, m2);
    pam_Text = v(ch::ppam, m1), pam_Text2 = v(ch::ppam, m2);

    // 2. Statistics between the lines, whichever is on the left.
    const std::int64_t a = std::min(m1, m2), b = std::max(m1, m2);
    // A nonzero 3D trace selection forces every statistics block below on, whatever its check box
    // says.
    const bool in_3d = which_3d_show_2d_trace != 0;
    if (acc_vec_sum_disp_mean_min_max_cb_val || in_3d) {
        // The vector sum uses the raw channels 0 to 2 rather than read_out_value, and scales once
        // by 4096 after the square root.
        const Range r = range_of(a, b, m1, [](std::int64_t i) {
            const double x = graph_data.at(0, i), y = graph_data.at(1, i), z = graph_data.at(2, i);
            return std::sqrt(x * x + y * y + z * z) / 4096.0;
        });
        acc_vec_sum_min_Text = r.min, acc_vec_sum_max_Text = r.max, acc_vec_sum_mean_Text = r.mean;
    }
    const auto stats = [&](int c, double& mn, double& mx, double& mean) {
        const Range r = range_of(a, b, m1, [c](std::int64_t i) { return read_out_value(c, i); });
        mn = r.min, mx = r.max, mean = r.mean;
    };
    if (vedba_disp_mean_min_max_cb_val || in_3d) stats(ch::vedba_smoothed, vedba_sm_min_Text, vedba_sm_max_Text, vedba_sm_mean_Text);
    if (vesba_disp_mean_min_max_cb_val || in_3d) stats(ch::vesba_smoothed, vesba_sm_min_Text, vesba_sm_max_Text, vesba_sm_mean_Text);
    if (pitchroll_disp_mean_min_max_cb_val || in_3d) {
        stats(ch::pitch, pitch_min_Text, pitch_max_Text, pitch_mean_Text);
        stats(ch::roll, roll_min_Text, roll_max_Text, roll_mean_Text);
    }
    // The mean uses the raw pressure channel over a fixed divisor, without pressure_value's height
    // conversion, so the metres switch does not turn it into a height.
    if (disp_press_val) {
        const double divisor = keller == 1 ? 10000.0 : 100000.0;
        pressure_mean_Text =
            range_of(a, b, m1, [divisor](std::int64_t i) { return graph_data.at(ch::pressure, i) / divisor; }).mean;
    }

    // 3. Differential channels: values at the lines and means between them.
    const bool diffs_on =
        in_3d || (controls != nullptr && controls->has("differential_channels_display_on_overlay_cb") &&
                  controls->checked("differential_channels_display_on_overlay_cb"));
    // Number of complete differential rows, rows.size() / points; 0 when points is 0, so there is
    // no division by zero.
    const int processed = differentials.points > 0
                              ? static_cast<int>(differentials.rows.size() / static_cast<std::size_t>(differentials.points))
                              : 0;
    PerLoadArena& arena = per_load_arena();
    std::span<double> diff_values;
    // When the arena lacks this array, diff_values stays empty and the loop below writes nothing.
    if (arena.ready() && arena.exists(channels_arrays::differential_channels_left_right_whitelines_values))
        diff_values = arena.get<double>(channels_arrays::differential_channels_left_right_whitelines_values);
    if (diffs_on) {
        // Differential k owns four doubles starting at 4k: its value at m1, its value at m2, and
        // its mean and mean absolute value over [a, b]. The loop stops at the first k whose four
        // slots do not fit.
        for (int k = 0; k < processed && static_cast<std::size_t>(k) * 4 + 3 < diff_values.size(); ++k) {
            const std::span<const float> d = differentials.row(k);
            double* out = diff_values.data() + static_cast<std::size_t>(k) * 4;
            const bool shown = static_cast<std::size_t>(k) < differentials.shown.size() && differentials.shown[static_cast<std::size_t>(k)];
            // A hidden differential gets zeros at the lines, but its two means keep their previous
            // contents.
            if (!shown) {
                out[0] = out[1] = 0;
                continue;
            }
            out[0] = element(d, m1);
            out[1] = element(d, m2);
            double sum = 0, sum_abs = 0;
            for (std::int64_t i = a; i <= b; ++i) {
                sum += element(d, i);
                sum_abs += std::abs(element(d, i));
            }
            out[2] = sum / static_cast<double>(b - a + 1);
            out[3] = sum_abs / static_cast<double>(b - a + 1);
        }
    }

    // 4. The statistics of the derived channels between the lines.
    calculate_vedba_sum();

    // 5. Times.
    const LineTime t1 = line_time_at(m1), t2 = line_time_at(m2);
    // left and right pick the earlier point, so time_between_text gets the times in data order
    // whichever line lies further right.
    const LineTime& left = m1 <= m2 ? t1 : t2;
    const LineTime& right = m1 <= m2 ? t2 : t1;
    const std::string delta = time_between_text(left, right);
    trace_slider_time_extd = {date_time_text(t1), date_time_text(t2), delta};

    // 7. Positions (needed by the rows).
    const std::int64_t e = initial_events_per_file;
    // A current_split below 1 is treated as split 1. whole1 and whole2 are 1-based positions in
    // the whole recording; for example, split 2 with E = 1000 and m1 = 9 gives 510.
    const std::int64_t o = split_first_point(std::max(current_split, 1), e);
    const std::int64_t whole1 = o + m1 + 1, whole2 = o + m2 + 1;
    // Sectors are 0 when file_sector_divisor is not positive, so there is no division by zero.
    const std::int64_t sector1 = file_sector_divisor > 0 ? whole1 / file_sector_divisor : 0;
    const std::int64_t sector2 = file_sector_divisor > 0 ? whole2 / file_sector_divisor : 0;
    trace_position_Text = m1 + 1;
    trace2_position_Text = m2 + 1;
    trace_delta_Text = b - a;

    // 6. Overlay rows, item by item: three numbers are the two lines and their difference.
    const std::span<const float> burst = arena_span<float>(import_arrays::burst_data);
    const std::span<const double> dr = arena_span<double>(vis_arrays::new_3d_dr_array_export);
    const std::span<const bool> tp = arena_span<bool>(vis_arrays::turning_points_detected);
    const std::span<const float> tp_angle = arena_span<float>(vis_arrays::turning_points_detected_angle);
    const auto& codes = _3d_display_overlay_values_struct_values;
    constexpr std::size_t kFixedRows = 50, kBurstRowsFrom = 47;
    // Without overlay codes there are 50 fixed rows plus one per processed differential; with
    // codes there is one row per code.
    const std::size_t rows = codes.empty() ? kFixedRows + static_cast<std::size_t>(processed) : codes.size();
    auto& out = _3d_display_overlay_values_struct_variables_values;
    out.resize(rows);
    // Every row is cleared, so a row the layout does not fill stays empty instead of keeping old
    // numbers.
    for (auto& r : out) r.clear();
    std::size_t row = 0;
    // p3 appends both line values and y − x, p2 appends both values, and p1 appends one value, all
    // to the current row. next moves to the following row. c3 and c2 read a channel at m1 and m2
    // through read_out_value.
    const auto p3 = [&](double x, double y) {
        out[row].push_back(x);
        out[row].push_back(y);
        out[row].push_back(y - x);
    };
    const auto p2 = [&](double x, double y) {
        out[row].push_back(x);
        out[row].push_back(y);
    };
    const auto p1 = [&](double x) { out[row].push_back(x); };
    const auto c3 = [&](int c) { p3(v(c, m1), v(c, m2)); };
    const auto c2 = [&](int c) { p2(v(c, m1), v(c, m2)); };
    const auto d = [](std::int64_t x) { return static_cast<double>(x); };
    const auto next = [&] { ++row; };
    // 0 to 2: positions, times, sectors.
    p3(d(m1 + 1), d(m2 + 1)), p3(d(whole1), d(whole2)), p3(d(Left_extreme_value + 1), d(Right_extreme_value + 1)), next();
    p2(d(m1 + 1), d(m1 + 1)), p1(0), next();
    p2(d(sector1), d(sector2)), next();
    // 3 to 14: acceleration and its derived channels.
    c3(0), c3(1), c3(2), next();
    p1(mean_accxs_tb_Text), p1(mean_accys_tb_Text), p1(mean_acczs_tb_Text);
    p2(var_accx, stan_dev_accx), p2(var_accy, stan_dev_accy), p2(var_accz, stan_dev_accz), next();
    c2(ch::acc_vector_sum), p1(acc_vect_sum_plus_sum_mean_value_Text), p2(acc_vec_sum_min_Text, acc_vec_sum_max_Text);
    p1(acc_vec_sum_mean_Text), c2(158), next();
    c3(14), c3(15), c3(16), next();
    c2(ch::acc_vector_sum_smoothed), c2(159), p1(acc_sm_vect_sum_plus_sum_mean_value_Text), next();
    c3(ch::vedba), c3(ch::vedba_smoothed), next();
    p2(vedba_sum_Text, vedba_smoothed_sum_Text), p2(mean_vedba_tb_Text, mean_vedba_smoothed_tb_Text);
    p2(var_vedba, stan_dev_vedba), p2(vedba_sm_min_Text, vedba_sm_max_Text), p1(vedba_sm_mean_Text), next();
    c3(ch::vesba), c3(ch::vesba_smoothed), next();
    p2(vesba_sum_Text, mean_vesba_tb_Text), p2(var_vesba, stan_dev_vesba), c2(ch::speed_over_vedba);
    p2(vesba_sm_min_Text, vesba_sm_max_Text), p1(vesba_sm_mean_Text), next();
    c3(ch::odba), c3(ch::odba_smoothed), next();
    p2(odba_sum_Text, odba_sm_sum_Text), p2(mean_odba_tb_Text, mean_odba_sm_tb_Text), next();
    c3(ch::vesba_plus), c3(ch::vesba_plus_smoothed), p2(animal_stat_sum_Text, animal_sm_stat_sum_Text);
    p2(animal_stat_mean_tb_Text, animal_sm_stat_mean_tb_Text), p2(var_animal_stat, stan_dev_animal_stat), next();
    // 15 to 23: magnetometer, temperature, pressure, compass acceleration.
    c3(3), c3(4), c3(5), next();
    c3(108), c3(109), c3(110), next();
    c3(73), c3(74), c3(75), next();
    c3(ch::mag_vector_sum), c3(ch::mag_vector_sum_smoothed), next();
    c3(ch::temperature), next();
    c3(ch::pressure), p2(pressure_min_Text, pressure_max_Text), next();
    c3(ch::pressure_smoothed), p2(pressure_smoothed_min_Text, pressure_smoothed_max_Text), next();
    c3(ch::altitude_cm), next();
    c3(130), c3(131), c3(132), next();
    // 24 to 35: orientation and activity.
    c3(ch::heading), c3(ch::heading_smoothed), p2(compass_heading_mean_text, compass_heading_sm_mean_text), next();
    c3(ch::pitch), c3(ch::pitch_smoothed), next();
    p2(pitch_min_Text, pitch_max_Text), p1(pitch_mean_Text), next();
    c3(ch::roll), c3(ch::roll_smoothed), next();
    p2(roll_min_Text, roll_max_Text), p1(roll_mean_Text), next();
    c2(ch::aav), next();
    c3(ch::angular_velocity), next();
    c2(ch::marked_events), next();
    c3(ch::variance), c2(ch::variance_smoothed), next();
    c2(ch::ppam), c2(ch::ppam_smoothed), next();
    c2(163), c2(164), c2(165), next();
    c2(166), c2(167), c2(168), next();
    // 36 to 46: GPS, cascade, dead reckoning, analogue, battery, turning points, light, second sensors.
    c2(ch::gps_longitude), c2(ch::gps_latitude), c2(ch::gps_altitude), next();
    c2(ch::gps_fix), c3(ch::gps_speed), c3(ch::gps_speed_smoothed), c3(157), next();
    c2(ch::cascade_bits), next();
    // The dead-reckoning array holds four values per point, and the first three are taken at each
    // line; m1 = 2 reads entries 8, 9 and 10.
    for (int k = 0; k < 3; ++k) p2(element(dr, m1 * 4 + k), element(dr, m2 * 4 + k));
    next();
    c3(ch::analogue), c3(ch::analogue_smoothed), next();
    c3(ch::battery), next();
    // The turning-point flags arrive as 0 or 1 through element's conversion to double.
    p2(element(tp, m1), element(tp, m2)), p2(element(tp_angle, m1), element(tp_angle, m2)), next();
    c3(ch::light), next();
    c3(173), c3(174), next();
    c3(175), next();
    c3(176), c3(177), next();
    // Burst channels, then the differential channels.
    for (; row < rows; ++row) {
        if (row < kFixedRows) {
            const std::int64_t k = static_cast<std::int64_t>(row - kBurstRowsFrom);
            // Burst data is laid out channel by channel with target_events points each. Channels
            // beyond num_burst_chans give three zeros.
            if (k < num_burst_chans) p3(element(burst, k * target_events + m1), element(burst, k * target_events + m2));
            else p3(0, 0);
        } else {
            const std::span<const float> dk = differentials.row(static_cast<int>(row - kFixedRows));
            p3(element(dk, m1), element(dk, m2));
        }
    }

    // The inputs as the update leaves them: the statistics step takes its rows
    // for writing, which moves their write generations on.
    last_key = key_now(m1, m2);
    have_key = true;
    // Without a ControlStore only the globals and the overlay rows change; the cache key is
    // already stored by this point.
    if (controls == nullptr) return;
    ControlStore& c = *controls;
    // Controls missing from the store are skipped without error.
    const auto put = [&c](std::string_view name, std::string text) {
        if (c.has(name)) c.set_text(name, std::move(text));
    };
    put("trace_slider_time", time_of_day_text(t1.hour, t1.minute, t1.second, t1.millisecond));
    put("trace2_slider_time", time_of_day_text(t2.hour, t2.minute, t2.second, t2.millisecond));
    put("time_delta", delta);
    put("trace_position", std::to_string(trace_position_Text));
    put("trace2_position", std::to_string(trace2_position_Text));
    put("trace_delta", std::to_string(trace_delta_Text));
    put("accx_val", format_shortest(accx_val_Text));
    put("accy_val", format_shortest(accy_val_Text));
    put("accz_val", format_shortest(accz_val_Text));
    put("accx2_val", format_shortest(accx2_val_Text));
    put("accy2_val", format_shortest(accy2_val_Text));
    put("accz2_val", format_shortest(accz2_val_Text));
}

}  // namespace zark
