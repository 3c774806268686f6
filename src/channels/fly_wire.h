// Channels of the accelerometers on flexible leads (fly-wires): per-sensor
// offsets, their smoothing with the VeDBA window, the 3D view's vectors and
// colours, and the smoothing and adjustment of the two-stream form.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zark {

// Track-bar position of one offset box: a number within -0.25 ... 0.25 g gives
// (int)(g x 100 + 25), a number outside gives 25 (no offset), text that is not
// a number counts as 0 g.
int fly_offset_slider_position(std::string_view box_text);
// The offset of a track-bar position in channel units (4096 = 1 g), truncated.
std::int32_t fly_offset_units(int position);

// The offset channels of sensor `sensor` (0 or 1): channels 90 + 3s + c =
// decoded 96 + 3s + c plus the offset of position[c], over the split.
void fly_apply_offsets(int sensor, const std::array<int, 3>& positions);

// "Set" of "Fly_wire accelerometer offsets" (and the settings loader): the
// three boxes into the sensor's track bars, copies and offset channels, then
// the smoothing and a graphics reset. The sensor is the combo's choice.
void go_fly_accel_offset_set();
// "Reset": "0" into the three boxes, then as "Set".
void fly_offsets_reset();

// Smoothing of channels 90 to 95 into 102 to 107 with the VeDBA window `width`
// (sliding sums: the cost does not grow with the window).
void calc_smooth_fly_rows(std::span<const std::int32_t* const> in, std::span<std::int32_t* const> out,
                          std::int64_t points, int width);
// The same over the loaded split with vedba_slider_val, then the display
// copies when fly-wire data are loaded.
void calc_smooth_fly();

// The colour-scale limits the fly-wire colours are spread over (0 to 255).
struct FlyColourLimits {
    double minimum = 0;
    double maximum = 255;
};
// Per-channel statistics of channels 90 to 101 over the split.
struct FlyChannelStats {
    std::array<std::int32_t, 12> minimum{};
    std::array<std::int32_t, 12> maximum{};
    std::array<double, 12> range{};  // (max - min) / 4096; 0.5 where the channel is constant
};
// Fills pass_fly_data (4 sets x points x 3, set-major) and fly_colour_data
// (4 sets x points x 4) and returns the statistics.
FlyChannelStats transfer_to_fly_pass_data(std::span<double> pass, std::span<double> colour, std::int64_t points,
                                          FlyColourLimits limits);
// The same into the per-load arrays over the loaded split.
void transfer_to_fly_pass_data();

// Two-stream form: 20-point mean of each list (x, y, z per point) into its copy
// for points 10 ... n - 11, then the vectors of the points in [left, right)
// with a Marked Event into the filtered lists (bounded by the lists' length),
// then the adjustment.
void smooth_flywire();
// The twelve offset and scale boxes applied to the filtered lists.
struct FlyAdjustment {
    std::array<float, 6> offset{};  // sensor 1 x, y, z, sensor 2 x, y, z
    std::array<float, 6> scale{};
};
FlyAdjustment read_fly_adjustment_boxes();
void flywire_acc_offsets_set_actual();

// The analysis loop's per-pass check: nothing is done (and nothing costs more
// than a few compares) unless an offset track bar moved or a trace box or bar
// of the "Fly_wire" window changed (that only asks for a redraw).
void fly_wire_controls_checks();

}  // namespace zark
