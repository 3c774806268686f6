// GPS speed channels: 153, the speed between fixes held over the points from
// one fix to the next, and 154, its moving sum over a window divided by the
// window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zark {

// Speed between fixes, m/s x 4096, from the fix number of each point (1-based,
// 0 before the first fix), the fixes' longitudes and latitudes (degrees) and
// times (seconds). Fixes pair as (r, r + step), (r + 2 step, r + 3 step) ...;
// each speed covers the points from the first fix of its pair to the last.
// A pair whose two fixes carry the same time gives no speed (its points keep 0).
void gps_speed_channel(const std::int32_t* fix_number, std::int64_t n, const std::vector<double>& longitude,
                       const std::vector<double>& latitude, const std::vector<double>& time, int step,
                       std::int32_t* dest);

// Moving sum of the speed over `window` points, divided by the window (whole
// numbers). Even window: i - W/2 ... i + W/2 - 1 for i up to n - W/2 - 1; odd:
// i - W/2 ... i + W/2 for i up to n - W/2 - 2; other points 0.
void smooth_gps_speed(const std::int32_t* speed, std::int64_t n, int window, std::int32_t* dest);

// ---- Handlers over the loaded split ----
inline int gps_mean_velocity_window_slider_val = 3;  // 3 to 10000
inline int gps_vel_stepping_slider_val = 1;          // 1 to 50

// Channel 153 from the synced GPS fixes, then the smoothing.
void calculate_gps_mean_vel();
// Channel 154 from 153.
void smooth_gps_vel();
// "Set" of the GPS window: box (3 when not a whole number, held to 3 ... 10000)
// into box and slider, then the smoothing.
void gps_mean_velocity_window_button_Click();
// "Set" of the GPS step: box (1 ... 50, anything else 1) into box and slider,
// then the speed.
void gps_vel_stepping_set_button_Click();

// The window of the GPS page's median filter from its box: 7 when not a whole
// number, an even value raised by one, then held to 3 ... 199.
int gps_median_window_from_text(std::string_view text);
// The running medians of pressure and magnetometer (channels 52 to 55) again,
// with the window of the GPS page's median box, which is written back into
// that box, its slider and the pressure page's median window.
void gps_mean_velocity_median_filter_actual();

}  // namespace zark
