/*
 * Copies the main window's controls into their snapshot globals through a table that maps each
 * snapshot name to a typed pointer, then runs the side effects of the change. Each control row
 * names its snapshot and a transform. snapshot_value applies the transform, and assign converts
 * the result to the global's type. resync compares slider and FFT values with their globals before
 * the copy, because after it they are equal. Work in other subsystems is started through the
 * replaceable hooks in g_hooks.
 */
#include "app/resync.h"

#include <algorithm>
#include <map>
#include <string>

#include "audio/sonify.h"
#include "analyses/state.h"
#include "app/state.h"
#include "loop/trace.h"
#include "audio/state.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "display2d/state.h"
#include "export/state.h"
#include "gps/state.h"
#include "links/state.h"
#include "loop/loop_pending.h"
#include "loop/state.h"
#include "orientation/state.h"
#include "core/control_store.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

// Set to the defaults during static initialisation; set_resync_hooks replaces the whole set at
// once.
ResyncHooks g_hooks = default_resync_hooks();

// The variant alternative follows the global's type, so each bound global must be bool, int,
// int64_t, float or double.
template <class T> SnapshotTarget bind(T& global) { return SnapshotTarget{&global}; }

// Built once, on the first call. The keys are string literals, so the string_view keys stay valid
// for the life of the program.
const std::map<std::string_view, SnapshotTarget>& targets() {
    static const std::map<std::string_view, SnapshotTarget> table = {
        {"interpolate_cb_val", bind(interpolate_cb_val)},
        {"start_network_marked_events_cb_val", bind(start_network_marked_events_cb_val)},
        {"stay_on_top_val", bind(stay_on_top_val)},
        {"usb_comms_cb_val", bind(usb_comms_cb_val)},
        {"enable_network_cb_val", bind(enable_network_cb_val)},
        {"speech_enable_cb_val", bind(speech_enable_cb_val)},
        {"debug_console_fns_val", bind(debug_console_fns_val)},
        {"transmit_live_cb_val", bind(transmit_live_cb_val)},
        {"set_sampling_cb_val", bind(set_sampling_cb_val)},
        {"animate_val", bind(animate_val)},
        {"display_2d_traces_cb_val", bind(display_2d_traces_cb_val)},
        {"overlay_separate_val", bind(overlay_separate_val)},
        {"save_on_load_cb_val", bind(save_on_load_cb_val)},
        {"silent_save_val", bind(silent_save_val)},
        {"undersample_val", bind(undersample_val)},
        {"vicon_vl_vicon_link_cb_val", bind(vicon_vl_vicon_link_cb_val)},
        {"diffs_turning_points_mark_events_cb_val", bind(diffs_turning_points_mark_events_cb_val)},
        {"update_fft_graph", bind(update_fft_graph)},
        {"sliderscale1_val", bind(sliderscale1_val)},
        {"sliderscale2_val", bind(sliderscale2_val)},
        {"sliderscale2b_val", bind(sliderscale2b_val)},
        {"sliderscale2c_val", bind(sliderscale2c_val)},
        {"sliderscale3_val", bind(sliderscale3_val)},
        {"sliderscale4_val", bind(sliderscale4_val)},
        {"sliderscale5_val", bind(sliderscale5_val)},
        {"sliderscale6_val", bind(sliderscale6_val)},
        {"sliderscale7_val", bind(sliderscale7_val)},
        {"sliderscale8_val", bind(sliderscale8_val)},
        {"sliderscale6b_val", bind(sliderscale6b_val)},
        {"sliderscale6c_val", bind(sliderscale6c_val)},
        {"sliderscale6d_val", bind(sliderscale6d_val)},
        {"values_slider_value", bind(values_slider_value)},
        {"values2_slider_value", bind(values2_slider_value)},
        {"gridlines_value", bind(gridlines_value)},
        {"grid_range_value", bind(grid_range_value)},
        {"grid_lines_grad_value", bind(grid_lines_grad_value)},
        {"grad_thickness_value", bind(grad_thickness_value)},
        {"data_resolution_value", bind(data_resolution_value)},
        {"data_resolution_averaging_slider_val", bind(data_resolution_averaging_slider_val)},
        {"light_val_slider_val", bind(light_val_slider_val)},
        {"animal_labels_vert_slider_val", bind(animal_labels_vert_slider_val)},
        {"accx_offset_slider_val", bind(accx_offset_slider_val)},
        {"accy_offset_slider_val", bind(accy_offset_slider_val)},
        {"accz_offset_slider_val", bind(accz_offset_slider_val)},
        {"vedba_slider_val", bind(vedba_slider_val)},
        {"vedba_sm_1_val", bind(vedba_sm_1_val)},
        {"vedba_sm_2_val", bind(vedba_sm_2_val)},
        {"vedba_sm_3_val", bind(vedba_sm_3_val)},
        {"vedba_sm_4_val", bind(vedba_sm_4_val)},
        {"vedba_sm_5_val", bind(vedba_sm_5_val)},
        {"vedba_window_width_val", bind(vedba_window_width_val)},
        {"vedba_hist_bar_val", bind(vedba_hist_bar_val)},
        {"fly_accx_offset_slider_val", bind(fly_accx_offset_slider_val)},
        {"fly_accy_offset_slider_val", bind(fly_accy_offset_slider_val)},
        {"fly_accz_offset_slider_val", bind(fly_accz_offset_slider_val)},
        {"ppam_smoothed_slider_val", bind(ppam_smoothed_slider_val)},
        {"fft_sb_val", bind(fft_sb_val)},
        {"fft_slider_min_val", bind(fft_slider_min_val)},
        {"fft_slider_max_val", bind(fft_slider_max_val)},
        {"filter_low_val", bind(filter_low_val)},
        {"filter_high_val", bind(filter_high_val)},
        {"fft_loops_scale_val", bind(fft_loops_scale_val)},
        {"fft_scrape_vertical_multiplier_actual_val", bind(fft_scrape_vertical_multiplier_actual_val)},
        {"diff_amp_val", bind(diff_amp_val)},
        {"diff_amp_mag_val", bind(diff_amp_mag_val)},
        {"opengl_size_val", bind(opengl_size_val)},
        {"opengl_size_s2_val", bind(opengl_size_s2_val)},
        {"tort_data_scale_val", bind(tort_data_scale_val)},
        {"opengl_even_select_3d_graph_2D_trans_scale_val", bind(opengl_even_select_3d_graph_2D_trans_scale_val)},
        {"opengl_even_select_3d_graph_trans_scale_val", bind(opengl_even_select_3d_graph_trans_scale_val)},
        {"opengl_gs_angle_val", bind(opengl_gs_angle_val)},
        {"opengl_gs_angle2_val", bind(opengl_gs_angle2_val)},
        {"onion_hist_bins_val", bind(onion_hist_bins_val)},
        {"opengl_colourmap_red_1_slider_val", bind(opengl_colourmap_red_1_slider_val)},
        {"opengl_colourmap_red_2_slider_val", bind(opengl_colourmap_red_2_slider_val)},
        {"opengl_colourmap_red_3_slider_val", bind(opengl_colourmap_red_3_slider_val)},
        {"opengl_colourmap_red_4_slider_val", bind(opengl_colourmap_red_4_slider_val)},
        {"opengl_colourmap_red_5_slider_val", bind(opengl_colourmap_red_5_slider_val)},
        {"opengl_colourmap_red_6_slider_val", bind(opengl_colourmap_red_6_slider_val)},
        {"opengl_colourmap_red_7_slider_val", bind(opengl_colourmap_red_7_slider_val)},
        {"opengl_colourmap_green_1_slider_val", bind(opengl_colourmap_green_1_slider_val)},
        {"opengl_colourmap_green_2_slider_val", bind(opengl_colourmap_green_2_slider_val)},
        {"opengl_colourmap_green_3_slider_val", bind(opengl_colourmap_green_3_slider_val)},
        {"opengl_colourmap_green_4_slider_val", bind(opengl_colourmap_green_4_slider_val)},
        {"opengl_colourmap_green_5_slider_val", bind(opengl_colourmap_green_5_slider_val)},
        {"opengl_colourmap_green_6_slider_val", bind(opengl_colourmap_green_6_slider_val)},
        {"opengl_colourmap_green_7_slider_val", bind(opengl_colourmap_green_7_slider_val)},
        {"opengl_colourmap_blue_1_slider_val", bind(opengl_colourmap_blue_1_slider_val)},
        {"opengl_colourmap_blue_2_slider_val", bind(opengl_colourmap_blue_2_slider_val)},
        {"opengl_colourmap_blue_3_slider_val", bind(opengl_colourmap_blue_3_slider_val)},
        {"opengl_colourmap_blue_4_slider_val", bind(opengl_colourmap_blue_4_slider_val)},
        {"opengl_colourmap_blue_5_slider_val", bind(opengl_colourmap_blue_5_slider_val)},
        {"opengl_colourmap_blue_6_slider_val", bind(opengl_colourmap_blue_6_slider_val)},
        {"opengl_colourmap_blue_7_slider_val", bind(opengl_colourmap_blue_7_slider_val)},
        {"CB1_pitch_channel_val", bind(CB1_pitch_channel_val)},
        {"heading_heave_1g_correction_cb_val", bind(heading_heave_1g_correction_cb_val)},
        {"heading_heave_1g_correction_tb_val", bind(heading_heave_1g_correction_tb_val)},
        {"apply_median_filter_heading_mag_cb_val", bind(apply_median_filter_heading_mag_cb_val)},
        {"sky_channel", bind(sky_channel)},
        {"animal_x", bind(animal_x)},
        {"animal_y", bind(animal_y)},
        {"animal_z", bind(animal_z)},
        {"animal", bind(animal)},
    };
    return table;
}

// bool targets become true for any non-zero value, for example -0.5 gives true. Integer targets
// truncate toward zero, so 2.7 gives 2.
void assign(const SnapshotTarget& target, double value) {
    std::visit(
        [value](auto* global) {
            using T = std::remove_pointer_t<decltype(global)>;
            if constexpr (std::is_same_v<T, bool>) {
                *global = value != 0;
            } else {
                *global = static_cast<T>(value);
            }
        },
        target);
}

// An empty hook is skipped, so resync runs with any subset of hooks set.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

// Only the white-line rebuild is set here; the other hooks stay empty and do nothing.
ResyncHooks default_resync_hooks() {
    ResyncHooks h;
    h.rebuild_white_line_instances = [] { rebuild_white_line_instances(); };
    return h;
}

void set_resync_hooks(ResyncHooks hooks) { g_hooks = std::move(hooks); }

// Points into the static table, which never changes after it is built, so the pointer stays valid;
// an unknown name gives nullptr.
const SnapshotTarget* find_snapshot_target(std::string_view snapshot_name) {
    const auto& table = targets();
    const auto it = table.find(snapshot_name);
    return it == table.end() ? nullptr : &it->second;
}

std::optional<double> snapshot_value(ControlStore& controls, std::string_view control) {
    ControlState& state = controls.at(control);
    const ControlRow* row = state.row;
    // A control without a row has no snapshot, and its global is left unchanged.
    if (row == nullptr) return std::nullopt;
    const double v = state.value;
    switch (row->transform) {
        // Rows marked none are skipped here as well as in resync's loop.
        case SnapshotTransform::none: return std::nullopt;
        case SnapshotTransform::copy:
        case SnapshotTransform::as_double:
        case SnapshotTransform::as_float: return v;
        // With a factor of 10, a value of 25 gives 2.5; multiply turns the same numbers into 250.
        case SnapshotTransform::divide: return v / row->factor;
        case SnapshotTransform::multiply: return v * row->factor;
        case SnapshotTransform::negate: return -v;
        // The row's factor is passed as the fallback value, and the box's text is replaced by the
        // text that read_box_number accepted, so the box shows what the global receives.
        case SnapshotTransform::text_number: {
            const BoxNumber box = read_box_number(state.text, row->factor, -1e300, 1e300);
            state.text = box.text;
            return box.value;
        }
        case SnapshotTransform::fft_multiplier: {
            // Index 0 to 4 selects the scale: index 3 gives 10.0. Any other index gives nullopt
            // and keeps the previous scale.
            static constexpr double kFactors[5] = {0.01, 0.1, 1.0, 10.0, 100.0};
            if (state.value < 0 || state.value > 4) return std::nullopt;
            return kFactors[state.value];
        }
    }
    // Reached only when the transform is none of the listed cases.
    return std::nullopt;
}

void resync(ControlStore& controls) {
    trace_step("resync", TraceColour::green);

    // Line thickness of the traces: a whole number of at least 1, else 1.
    const BoxInteger thickness = read_box_integer(controls.text("line_thickness_tb"), 1, 1, 1000);
    // The box is rewritten with the accepted text so that it and thickness_value agree.
    controls.set_text("line_thickness_tb", thickness.text);
    thickness_value = static_cast<int>(thickness.value);
    gps_graph_clicked = false;

    // These comparisons must come before the snapshot loop: afterwards sliderscale1_val and the
    // FFT globals already hold the control values, and no change could be seen.
    if (controls.value("slider_scale1") != sliderscale1_val && vicon_vl_vicon_link_cb_val) {
        call(g_hooks.redraw_motion_capture_trace);
    }
    if (controls.value("fft_slider_min") != fft_slider_min_val || controls.value("fft_slider_max") != fft_slider_max_val) {
        // Only ever set here, never cleared.
        fft_max_min_change_only = true;
    }
    // The white-line positions before the copy, used below to tell whether the lines moved.
    const std::int64_t old_left = values_slider_value;
    const std::int64_t old_right = values2_slider_value;

    for (const ControlRow& row : controls.rows()) {
        // Rows without a snapshot name, names missing from the table, and transforms that give
        // nullopt all leave their global as it was.
        if (row.snapshot.empty() || row.transform == SnapshotTransform::none) continue;
        const SnapshotTarget* target = find_snapshot_target(row.snapshot);
        if (target == nullptr) continue;
        const std::optional<double> value = snapshot_value(controls, row.name);
        if (value) assign(*target, *value);
    }

    // The filter sliders count tenths of a hertz: a value of 25 shows as 2.5 Hz.
    controls.set_text("filter_low_tb", format_shortest(controls.value("filter_low") / 10.0) + " Hz");
    controls.set_text("filter_high_tb", format_shortest(controls.value("filter_high") / 10.0) + " Hz");
    // Runs after the copy, so with 2D traces off, overlay_separate is forced on in both the
    // control and the global, whatever was snapshotted.
    if (!controls.checked("display_2d_traces_cb")) {
        controls.set_checked_and_snapshot("overlay_separate", true);
        overlay_separate_val = true;
    }

    // White lines.
    const bool moved = values_slider_value != old_left || values2_slider_value != old_right;
    if (moved) {
        values_slider_movement_only = true;
        white_lines_changed = true;
        call(g_hooks.rebuild_white_line_instances);
        // Turning-point marking takes precedence; the devices are oriented only when it is off,
        // the new system is enabled and the hook is set.
        if (diffs_turning_points_mark_events_cb_val) {
            call(g_hooks.find_turning_points);
        } else if (opengl_new_system_enable && g_hooks.orient_devices_at_left_line) {
            // The data point is counted from the left extreme: Left_extreme_value 1000 and slider
            // 250 give 1250.
            g_hooks.orient_devices_at_left_line(Left_extreme_value + values_slider_value);
        }
        // The Sound page's read-outs follow the white lines while "Enable sound" is ticked.
        if (controls.checked("sound_live_cb")) sound_check_range(controls, graph_data, kLiveSoundRate);
    }

    // VeDBA smoothing range from the typed box, 2 to 450; the box and the track bar follow.
    const BoxInteger range = read_box_integer(controls.text("textBox1"), controls.value("vedba_slider"), 2, 450);
    // The box falls back to the slider's current value. The accepted number is written back to the
    // box, the slider and both globals, so all four agree.
    controls.set_text("textBox1", range.text);
    controls.set_value("vedba_slider", static_cast<int>(range.value));
    vedba_slider_val = static_cast<int>(range.value);
    smooth_Range = static_cast<int>(range.value);
}

}  // namespace zark
