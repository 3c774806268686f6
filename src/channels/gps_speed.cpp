/*
 * Builds two GPS speed channels: the speed between fixes, from the fix-number row and the fix
 * lists, and a sliding mean of it. It also has button handlers that read, bound and write back the
 * window, stepping and median-filter settings before recomputing. calculate_gps_mean_vel always
 * ends with smooth_gps_vel, so a stepping change refreshes both channels, while a window change
 * redoes only the smoothing.
 */
#include "channels/gps_speed.h"

#include <algorithm>
#include <utility>

#include "channels/later_steps.h"
#include "channels/median_filter.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/fixed_point.h"
#include "core/split_points.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/geodesy.h"
#include "gps/state.h"

namespace zark {
// Speed is the distance between fix r and fix fq divided by their time difference, times 4096, and
// it fills points p ... q inclusive. Traced with step 1 and point fix numbers 1, 1, 2, 2, 3, 4:
// points 0 to 2 get fixes 1→2, then r becomes 3 and points 2 to 5 get fixes 3→4.
void gps_speed_channel(const std::int32_t* fix_number, std::int64_t n, const std::vector<double>& longitude,
                       const std::vector<double>& latitude, const std::vector<double>& time, int step,
                       std::int32_t* dest) {
    std::fill(dest, dest + std::max<std::int64_t>(n, 0), 0);
    const std::int64_t s = std::max(step, 1);
    const auto fixes = static_cast<std::int64_t>(std::min({longitude.size(), latitude.size(), time.size()}));
    std::int64_t p = 0;
    while (p < n && fix_number[p] <= 0) ++p;
    // With no positive fix number, the whole channel stays 0.
    if (p >= n) return;
    std::int64_t r = fix_number[p];
    for (;;) {
        std::int64_t q = p;
        while (q < n && fix_number[q] < r + s) ++q;
        // Once no later point reaches r + s, the remaining points keep 0.
        if (q >= n) return;
        const std::int64_t fq = fix_number[q];
        // Fix numbers are 1-based indices into the lists. A number outside them skips that segment
        // and leaves its points at 0.
        if (r >= 1 && r <= fixes && fq >= 1 && fq <= fixes) {
            const auto a = static_cast<std::size_t>(r - 1), b = static_cast<std::size_t>(fq - 1);
            const double dt = time[b] - time[a];
            if (dt != 0.0) {  // two fixes at one time give no speed
                const double metres = long_lat_to_distance(longitude[a], latitude[a], longitude[b], latitude[b]);
                const std::int32_t v = to_channel(metres / dt * 4096.0);
                std::fill(dest + p, dest + q + 1, v);
            }
        }
        r = fq + s;
        p = q;
    }
}

// Window 5 gives back 2 and ahead 2 over points 2 to n-3. Window 4 gives back 2 and ahead 1 over
// points 2 to n-3. Each mean truncates toward zero, and every other point stays 0.
void smooth_gps_speed(const std::int32_t* speed, std::int64_t n, int window, std::int32_t* dest) {
    if (n <= 0) return;
    std::fill(dest, dest + n, 0);
    const std::int64_t w = std::max(window, 1), half = w / 2;
    const std::int64_t back = half, ahead = (w % 2 == 0) ? half - 1 : half;
    const std::int64_t first = half, last = (w % 2 == 0) ? n - half : n - half - 1;  // [first, last)
    std::int64_t sum = 0;
    for (std::int64_t i = first; i < last; ++i) {
        if (i == first)
            for (std::int64_t j = i - back; j <= i + ahead; ++j) sum += speed[j];
        else
            sum += static_cast<std::int64_t>(speed[i + ahead]) - speed[i - back - 1];
        dest[i] = static_cast<std::int32_t>(sum / w);
    }
}

void calculate_gps_mean_vel() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    const GpsFixes& f = gps_fixes();
    gps_speed_channel(std::as_const(graph_data).row(ch::gps_fix_number), n, f.longitude, f.latitude, f.accum_time,
                      gps_vel_stepping_slider_val, graph_data.row_for_overwrite(ch::gps_speed_between_fixes, n));
    smooth_gps_vel();
}

void smooth_gps_vel() {
    const std::int64_t n = loaded_split_points();
    if (n <= 0) return;
    smooth_gps_speed(std::as_const(graph_data).row(ch::gps_speed_between_fixes), n,
                     gps_mean_velocity_window_slider_val, graph_data.row_for_overwrite(ch::gps_speed_smoothed, n));
    request_later_step(LaterStep::rebuild_visualisations);
    request_later_step(LaterStep::redraw);
}

void gps_mean_velocity_window_button_Click() {
    const auto v = parse_integer(given_text("gps_mean_velocity_window_tb", "3"));
    // A non-number gives 3. Numbers are clamped, so "1" becomes 3 and "20000" becomes 10000.
    const int w = v ? static_cast<int>(std::clamp<std::int64_t>(*v, 3, 10000)) : 3;
    set_given_text("gps_mean_velocity_window_tb", std::to_string(w));
    set_given_value("gps_mean_velocity_window_slider", w);
    gps_mean_velocity_window_slider_val = w;
    smooth_gps_vel();
}

void gps_vel_stepping_set_button_Click() {
    const auto v = parse_integer(given_text("gps_vel_stepping_tb", "1"));
    // Unlike the window, an out-of-range stepping is not clamped but reset: 60 or 0 gives 1.
    const int s = (v && *v >= 1 && *v <= 50) ? static_cast<int>(*v) : 1;
    set_given_text("gps_vel_stepping_tb", std::to_string(s));
    set_given_value("gps_vel_stepping_slider", s);
    gps_vel_stepping_slider_val = s;
    calculate_gps_mean_vel();
}

// An even value goes up by one before clamping to 3 ... 199. So 8 gives 9, 200 gives 199, -4 gives
// 3, and a non-number gives 7.
int gps_median_window_from_text(std::string_view text) {
    const auto v = parse_integer(text);
    if (!v) return 7;
    std::int64_t w = *v;
    if (w % 2 == 0) ++w;
    return static_cast<int>(std::clamp<std::int64_t>(w, 3, 199));
}

void gps_mean_velocity_median_filter_actual() {
    const int w = gps_median_window_from_text(given_text("gps_mean_velocity_median_window_tb", "7"));
    set_given_text("gps_mean_velocity_median_window_tb", std::to_string(w));
    set_given_value("gps_mean_velocity_median_window_slider", w);
    // The window is stored before the check for loaded points, so a setting made with no data
    // loaded is still kept.
    channel_controls.median_filter_window = std::to_string(w);
    if (loaded_split_points() <= 0) return;
    RecomputeScope scope;
    median_filter_channels(w);
    request_later_step(LaterStep::redraw);
}

}  // namespace zark
