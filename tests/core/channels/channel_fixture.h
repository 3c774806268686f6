// A loaded split for the derived-channel and heading tests: the channel matrix
// of a given length and every global these subsystems read at its start value.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "export/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "links/state.h"
#include "orientation/state.h"
#include "ui/control_table.h"

namespace zark::testing_support {

// Sets every global that the derived-channel and heading code reads back to one start value. Each
// test then begins from the same state, whatever the test before it changed. A global that these
// subsystems start to read should also be reset here.
inline void reset_derived_channel_globals() {
    graph_data_temp_for_smoothing.clear();
    f_graph_data_temp_for_smoothing.clear();
    vedba_window_width_val = 80;
    vedba_slider_val = 20;
    vedba_smooth_value = odba_smooth_value = vesba_smoothing_val = animal_g_smoothing_val = 7;
    magnetometer_smoothing_val = 10;
    analogue_smoothing_slider_val = 20;
    vec_sum_smooth_val = 20;
    vedba_changed = acc_smoothing_level_adjusted = mag_smoothing_changed = vedba_first_set = false;
    calc_differentials = true;
    vecsum_force_power_cb_val = false;
    vecsum_force_power_mass = vecsum_force_power_velocity = 1.0f;
    vecsum_force_power_post_smooth = 2;
    vedba_component_x_cb_val = vedba_component_y_cb_val = vedba_component_z_cb_val = true;
    odba_component_x_cb_val = odba_component_y_cb_val = odba_component_z_cb_val = true;
    vesba_component_x_cb_val = vesba_component_y_cb_val = vesba_component_z_cb_val = true;
    acc_vec_sum_consists_x_val = acc_vec_sum_consists_y_val = acc_vec_sum_consists_z_val = true;
    accx_offset_slider_val = accy_offset_slider_val = accz_offset_slider_val = 250;
    reload_set_accel_mag_offsets = false;
    global_sampling_freq = 800;
    // The controls the channels read live in the store the logic is given.
    given_controls() = &main_controls();
    // This runs after given_controls is pointed at the main store. The store the channel logic
    // reads is therefore the one that was just reset.
    main_controls().reset_to_start();
    channel_controls = ChannelControls{};
    // The tests use slot 31 of each row as a pass count: the reference test sets it in rows 0, 1,
    // 4 and 7. Setting it to 1 here starts every row at one pass.
    for (auto& r : _3d_2d_amp_offs_sliders) r[31] = 1.0f;

    compass_1_neg_val = compass_2_neg_val = compass_3_neg_val = -1;
    compass_4_neg_val = compass_5_neg_val = 1;
    mag_heading_combo1_val = 0, mag_heading_combo2_val = 1, mag_heading_combo3_val = 2;
    mag_heading_pitch_combo_val = 0, mag_heading_roll_combo_val = 1;
    mag_compass_final_pitch_invert_cb_val = mag_compass_final_roll_invert_cb_val = false;
    heading_correction_val = old_heading_correction_val = 0;
    magnetic_heading_correction = false;
    apply_median_filter_heading_mag_cb_val = heading_heave_1g_correction_cb_val = false;
    heading_heave_1g_correction_tb_val = 0.2;
    lq = true;
    do_not_calc_heading = false;
    heading_or_magnetometry_present = true;
    angular_velocity_stepping_slider_val = 100;
    cumulative_heading_cb_val = false;
    magxoff = magyoff = magzoff = 0;
    orientation_controls = OrientationControls{};

    Left_extreme_value = Right_extreme_value = values_slider_value = values2_slider_value = 0;
    white_lines_changed = gps_ptp_values_sliders = false;
    smooth_Range = 20;
    disp_heading_val = true;
    disp_press_metres_val = false;
    realtime_wireless = false;
    load_and_save_all_data = false;
    load_and_split_by_day_max_events = false;
    raw = undersampled_raw = col_file = 0;
    gps = 0;
    keller = 0;
    calc_mini_pressure_on_load = 0;
    fly_wire_loaded = 0;
    GPS_coords = 0;
    opengl_new_system_enable = false;
    // Zeroes the later-step counters, so a test counts only the redraws and other later steps that
    // its own calls asked for.
    reset_later_step_counts();
}

// A split of `points` data points, all channels 0.
inline void load_empty_split(std::int64_t points) {
    // The globals are reset before the old matrix is released and a new one is allocated. A test
    // that tunes settings must therefore do so after this call, or the reset wipes them.
    reset_derived_channel_globals();
    graph_data.release();
    // In a void helper, ASSERT_TRUE returns only from this function on failure. The calling test
    // keeps running, but gtest has already marked it failed.
    ASSERT_TRUE(graph_data.allocate(points));
    target_events = points;
}

// Writes the same value at every point of one channel, across the length of the split that is
// currently loaded.
inline void fill(int channel, std::int32_t value) {
    for (std::int64_t i = 0; i < graph_data.points(); ++i) graph_data.set(channel, i, value);
}

}  // namespace zark::testing_support
