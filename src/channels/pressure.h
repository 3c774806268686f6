// The pressure channels of a split (smoothed pressure of both sensors and
// their difference, barometric altitude, the rates of pressure and altitude),
// the pressure range, the running medians of pressure and magnetometer, the
// smoothed magnetic speed sensor, and the handlers of the pressure controls.
//
// Channels (32-bit, see core/channel_catalogue.h): 7 pressure (sensor unit x
// 100000), 173 second pressure; 32 and 174 their moving averages, 176 = 32 -
// 174 and 177 its moving average, 33 altitude in cm, 34 and 35 the changes of
// 32 and 33 over the rate step; 52 to 55 running medians of 7, 3, 4 and 5;
// 120 to 122 speed sensor, 123 its magnitude, 124 and 150 to 152 smoothed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zark {

class ControlStore;

// ---- Pressure range of the split (calculate_mean_pressure) ----
inline std::int32_t pressure_min = 0, pressure_max = 0, pressure_centre = 0;
// The subtracted constant already taken off channel 7 of the split in memory
// (sensor unit), so "Set" takes off only what changed since.
inline double pressure_subtract_applied = 0;

// ---- Pure functions over rows ----
struct PressureRange {
    std::int32_t min = 0, max = 0, centre = 0;
};
// Extremes over points 0 .. n-2 (starting at point 0); centre = (max - min) / 2 + min.
PressureRange pressure_range(const std::int32_t* pressure, std::int64_t n);

// Barometric altitude in cm of a pressure channel value against the ground
// pressure p0 (sensor unit): (1 - (p / (p0 x 100000))^0.190295) x 4433000,
// truncated. 0 where p0 or p is not above 0 (no altitude is defined there).
std::int32_t altitude_cm(double pressure_channel, double p0);

// out[i] = row[i + step] - row[i] for i in [0, n - step); the last `step`
// points keep their values. A step below 1 counts as 1.
void rate_over_step(const std::int32_t* row, std::int64_t n, std::int64_t step, std::int32_t* out);

// Speed sensor: magnitude[i] = trunc(sqrt(sum(((axis_k[i] - offset_k) / 4096)^2)) x 4096).
std::int32_t speed_magnitude(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t xoff, std::int32_t yoff,
                             std::int32_t zoff);
// dest cleared, then dest[i] = integer sum of src over i - w/2 .. i + w/2 divided
// by 2(w/2) + 1, for i from w/2 to n - w/2 - 1.
void centred_box_mean(const std::int32_t* src, std::int64_t n, int width, std::int32_t* dest);

// ---- Whole-split steps (read their widths from the control store) ----
void calculate_mean_pressure();
void smooth_pressure();
// Running medians of width `width` of pressure and the three magnetometer
// axes into their median channels (52 to 55) over the split.
void median_filter_channels(int width);
// The median channels from the width in the median filter box (the box
// shows what was taken), without the normalised magnetometer: a load
// normalises once, after the offsets and the new split's smoothing it may
// read (pressure_geomagnetism_median_filter in orientation/mag_offsets.h
// normalises after them). False when no split is loaded (nothing filtered).
bool pressure_geomagnetism_median_filter_at_load();
void create_smooth_mag_speed_channel();
// After a split is read: the subtracted constant taken off channel 7, then the range.
void pressure_offset_at_load();

// ---- Handlers of the pressure controls ----
void pressure_smoothing_set_actual();
void pressure_smoothing_set_Click();
void ground_pressure_set_button_Click();
void pressure_ground_air_set_button_Click();
void pressure_subtract_set_button_Click();
// The pressure of the split in memory (channel 7) with pressure_subtract_tb_val
// taken off: only its change since the load or the last call is subtracted.
void pressure_subtract_to_loaded_split();
void pressure_is_depth_not_barometric_cb_CheckedChanged();
void depth_is_metres_not_pressure_cb_CheckedChanged();
void mag_speed_smooth_set_Click();
// "Set" beside the median window: the loop runs the median filter at its next pass.
void median_filter_set_Click();
// The pressure check boxes' handlers, by name; false for another control.
bool pressure_check_box_changed(std::string_view name);

}  // namespace zark
