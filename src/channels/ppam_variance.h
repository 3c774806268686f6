// PPAM (channel 162: smoothed VeDBA minus a cubic of a chosen channel, and its
// smoothed copy 170) and the running variance of a chosen channel (156, and
// its smoothed copy 171).
//
// Both read their input from a list of channels: the first four entries are
// vector lengths of three channels (the magnetometer's without its hard-iron
// offsets), the rest one channel each over its divisor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "channels/activity_inputs.h"

namespace zark {


// The 64 PPAM inputs and the 55 variance inputs, in list order.
std::span<const ActivityInput> ppam_inputs();
std::span<const ActivityInput> variance_inputs();

// The input's value at every point of the loaded split (0 where a channel is
// missing). `magnetometer_offsets` are subtracted from channels 3 to 5 before
// their vector length is taken.
std::vector<double> activity_input_values(const ActivityInput& in, std::int64_t n);

struct PpamSettings {
    double minimum = -89;         // lowest input that uses the cubic
    double below_minimum = 0;     // value subtracted below the minimum
    double a = 0, b = 0, c = 0, d = 0;  // a x^3 + b x^2 + c x + d
};

// dest = (vedba_smoothed / 4096 - cubic(x)) x 4096 where x >= minimum,
// otherwise (vedba_smoothed / 4096 - below_minimum) x 4096.
void ppam_channel(const std::int32_t* vedba_smoothed, const double* x, std::int64_t n, const PpamSettings& s,
                  std::int32_t* dest);

// Running variance of x into dest (x 4096, truncated): the window of point i is
// i - W/2 ... i + W/2 - 1 over its 2 x (W/2) points; points closer than W/2 to
// an end are 0. A width below 2 counts as 2.
void variance_channel(const double* x, std::int64_t n, int width, std::int32_t* dest);

// ---- Handlers over the loaded split ----

inline bool ppam_invert_cb_val = false;
inline int variance_smoothing_slider_val = 20;

namespace passes_row {
inline constexpr int variance_smoothed = 11, ppam_smoothed = 29;
}

// Reads the PPAM boxes (each 0 when not a number, the boxes rewritten) and
// the input combo, writes channel 162, then smooths it.
void calculate_pam_actual();
// How many times calculate_pam_actual() has computed channels 162 and 170;
// it does not when nothing it reads or writes changed since it last did.
std::uint64_t ppam_computation_count();
// Width from ppam_smoothing_tb (5 when not a whole number, held to 2 ... 200)
// into box and slider; channel 162 smoothed into 170.
void ppam_smoothing_actual();
// Width from variance_width_tb (20 when not a whole number of at least 2,
// written back); channel 156 from the variance combo's input, then smoothed.
void create_user_variance_channel_actual();
// The width create_user_variance_channel_actual() would take from its box now
// (the box left as it is).
int variance_width_in_box();
// Makes the working rows of `count` chunks of the variance of that width
// ready (their pages mapped) ahead of a first load, on the calling thread and
// the pool.
void make_variance_rows_ready(int count, int width);
// Channel 156 smoothed into 171 with variance_smoothing_slider_val.
void variance_channel_smoothing();
// "Set" of the variance smoothing: a whole number from 2 to 300 is taken,
// above 300 gives 300, anything else 2; into slider and box, then the smoothing.
void variance_smoothing_set_button_Click();

// The PPAM display scale box changed: pam_amplitude_scale_tb_val = its whole
// number (1 when it is not one), then a redraw.
void pam_amplitude_scale_tb_TextChanged();
// Runs the handler when `name` is that box; false for another control.
bool ppam_box_changed(std::string_view name);

// Differential row `row` as a PPAM input (combo entries from 64 on), in its
// physical unit; 0 at every point when no such row has been processed.
std::vector<double> ppam_differential_input(int row, std::int64_t n);

}  // namespace zark
