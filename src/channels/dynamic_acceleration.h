// The acceleration-derived channels of the loaded split: working acceleration,
// static and dynamic acceleration, VeDBA, ODBA, VeSBA, animal g, the vector
// sums and force power, activity, their smoothed copies, and the smoothed
// magnetometer that feeds the heading.
//
// Everything works on the rows of graph_data over target_events points and
// reads its settings from the globals of channels/state.h. Not re-entrant;
// user-interface thread only.
#pragma once

#include <cstdint>

namespace zark {

// Recomputes what the request flags (vedba_changed, acc_smoothing_level_adjusted,
// mag_smoothing_changed, vedba_first_set) and the acceleration offsets ask for.
void recalc_vedba();

// One smoothed channel each: 9 -> 111, 57 -> 128, 28 -> 65, 47 -> 66, 8 -> 141.
void calc_smooth_vedba();
void calc_smooth_odba();
void calculate_vesba_smoothing();
void calculate_animal_g_smoothing();
void smooth_analogue_channel();

// Smoothed magnetometer (channels 134 to 136 into 108 to 110) with the
// hard-iron and trial offsets removed, then heading, pitch and roll (asked
// for on the registry: Notice::heading_wanted).
void reset_ch108();
// The same smoothing without offsets and without the heading.
void reset_ch108_no_offsets();

// Times recalc_vedba has run the arithmetic of the acceleration's rows on a
// thread beside the magnetometer's smoothing and heading.
int acceleration_beside_runs();

// Activity (channel 146): VeDBA summed over blocks of activity_tb seconds.
void calculate_activity();
// "Recalculate activity": the activity alone, then the differential refresh and a redraw.
void activity_set_button_Click();

// Number of smoothing passes held in element 31 of row `row` of
// _3d_2d_amp_offs_sliders (0 when the row does not exist).
int smoothing_passes(int row);

// Makes sure the moving-average scratch rows hold a split of target_events points.
void ensure_smoothing_scratch();

// Rows of _3d_2d_amp_offs_sliders whose passes each smoothing uses.
namespace passes_row {
inline constexpr int acceleration = 0, magnetometer = 1, vedba = 4, vesba = 5, odba = 6, animal_g = 7,
                     analogue = 13, compass_acceleration = 20;
}

}  // namespace zark
