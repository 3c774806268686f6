#include "loop/post_load.h"

#include "vis/colour_maps.h"
#include "analyses/analysis_pages.h"
#include "analyses/state.h"
#include "audio/state.h"
#include "audio/wave_file.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cmath>
#include <utility>

#include "core/notifications.h"
#include "channels/differential_page.h"
#include "channels/dynamic_acceleration.h"
#include "channels/fly_wire.h"
#include "channels/timing_tools.h"
#include "channels/gps_speed.h"
#include "channels/ppam_variance.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/geometry.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/colours.h"
#include "gps/load.h"
#include "gps/state.h"
#include "import/mag_interpolation.h"
#include "import/per_load_arrays.h"
#include "import/state.h"
#include "import/text_loaders.h"
#include "import/time_base.h"
#include "analyses/state.h"
#include "links/state.h"
#include "loop/state.h"
#include "markers/split_refresh.h"
#include "markers/split_window.h"
#include "orientation/logger_orientation.h"
#include "orientation/rotation_correction_page.h"
#include "orientation/compass_acceleration.h"
#include "orientation/heading.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "core/control_store.h"
#include "vis/gps_track.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "core/per_load_arrays.h"

namespace zark {
namespace {
// Heading passes counted before the load's VeDBA step (see "magnetic_heading").
std::uint64_t heading_passes_before_vedba = 0;

using Ctx = PostLoadContext;

std::int64_t loaded_split_number(const ControlStore& controls) {
    return std::max<std::int64_t>(1, parse_integer(controls.text("split_loaded_tb")).value_or(1));
}

void scale_rows(const int* rows, int count, double factor) {
    for (int k = 0; k < count; ++k) {
        std::int32_t* r = graph_data.row(rows[k]);
        if (!r) continue;
        const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
        for (std::int64_t i = 0; i < n; ++i) r[i] = to_channel(r[i] * factor);
    }
}

// Recordings that store no time of their own get a synthetic time table.
bool needs_synthetic_timing() {
    return dual_keller || col_file || finger_acc || csv || acc_pressure || cap_file || cat_file ||
           (zark_file && zark_file_no_timing_present);
}

// The time table is transferred into the split for every kind of recording
// except these, which carry their time channels themselves.
bool takes_time_transfer() {
    return !(finger_acc || raw || old || cyto || realtime_wireless || csv || acc_pressure || lidar);
}

// Points of the split whose first burst channel holds a trigger value (above
// 55,555,552 as a float) get the Marked Event 1 in channel 87; the others keep
// theirs. Nothing happens without burst channels.
void mark_burst_triggers() {
    PerLoadArena& arena = per_load_arena();
    if (num_burst_chans <= 0 || !arena.exists(import_arrays::burst_data)) return;
    const std::span<const float> burst = arena.get<float>(import_arrays::burst_data);
    std::int32_t* marks = graph_data.row(ch::marked_events);
    if (marks == nullptr) return;
    const std::int64_t n = std::min<std::int64_t>(target_events, static_cast<std::int64_t>(burst.size()) / num_burst_chans);
    for (std::int64_t i = 0; i < n; ++i)
        if (burst[static_cast<std::size_t>(i)] > 55555552.0f) marks[i] = 1;
}

// ---- Named no-ops: each stands in for work of a subsystem not built yet ----

}  // namespace

void apply_acceleration_scale_factors() {
    GivenText* boxes[3] = {&channel_controls.acc_scale_x_tb, &channel_controls.acc_scale_y_tb,
                           &channel_controls.acc_scale_z_tb};
    for (int axis = 0; axis < 3; ++axis) {
        const BoxNumber b = read_box_number(*boxes[axis], 1.0, -1e9, 1e9);
        *boxes[axis] = b.text;
        if (b.value == 1.0) continue;
        const int rows[2] = {ch::acc_x + axis, ch::acc_decoded_x + axis};
        scale_rows(rows, 2, b.value);
    }
}

void acceleration_median_filter() {
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    std::vector<std::int32_t> source;
    for (int axis = 0; axis < 3; ++axis) {
        std::int32_t* decoded = graph_data.row(ch::acc_decoded_x + axis);
        std::int32_t* working = graph_data.row(ch::acc_x + axis);
        if (!decoded || !working) continue;
        source.assign(decoded, decoded + n);
        for (std::int64_t i = 0; i < n; ++i) {
            std::int32_t value = 0;
            if (i >= 3 && i <= n - 4) {
                std::array<std::int32_t, 7> w;
                std::copy(source.begin() + (i - 3), source.begin() + (i + 4), w.begin());
                std::nth_element(w.begin(), w.begin() + 3, w.end());
                value = w[3];
            }
            decoded[i] = value;
            working[i] = value;
        }
    }
}

void repair_magnetometer_y() {
    std::int32_t* x = graph_data.row(ch::mag_x);
    std::int32_t* y = graph_data.row(ch::mag_y);
    std::int32_t* z = graph_data.row(ch::mag_z);
    std::int32_t* y_decoded = graph_data.row(ch::mag_decoded_y);
    if (!x || !y || !z || !y_decoded) return;
    const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
    for (std::int64_t i = 0; i < n; ++i) {
        if (y[i] >= -10000) continue;
        const double xs = (x[i] - static_cast<double>(magxoff)) / 4096.0;
        const double zs = (z[i] - static_cast<double>(magzoff)) / 4096.0;
        double ys = -std::sqrt(0.297025 - xs * xs - zs * zs);
        if (std::isnan(ys)) ys = 0;
        const std::int32_t value = to_channel(ys * 4096.0 + magyoff);
        y[i] = value;
        y_decoded[i] = value;
    }
}

std::int64_t total_loaded_after(std::int64_t v, std::int64_t e0, std::int64_t n, std::int64_t t) {
    if (n <= 1 || v >= 2 * n - 1) return t;
    std::int64_t covered = ((v - 1) / 2 + 1) * e0;
    if (v % 2 == 0) covered += e0 / 2;
    return std::min(covered, t);
}

std::vector<PostLoadStep> make_post_load_chain() {
    std::vector<PostLoadStep> c;
    auto real = [&c](std::string name, std::function<void(Ctx&)> f) { c.push_back({std::move(name), std::move(f), false}); };

    real("pre_enter_main_loop", [](Ctx&) { pre_enter_main_loop = true; });
    real("fly_wire_copies", [](Ctx&) {
        // The smoothed copies of the two-stream form start as zeros the
        // length of the raw streams; the smoothing overwrites them.
        if (!new_flywire_2) return;
        flywire1_copy.assign(flywire1.size(), 0.0f);
        flywire2_copy.assign(flywire2.size(), 0.0f);
        smooth_flywire();
    });
    real("acceleration_scale_factors", [](Ctx&) { apply_acceleration_scale_factors(); });
    real("magnetometer_y_repair", [](Ctx&) {
        if (clean_mag_y_data_val) repair_magnetometer_y();
    });
    real("divide_acceleration_by_scale", [](Ctx&) {
        if (!(zark_file || obx_file || qev_file) || scale_acc_to_use == 0.0) return;
        const int rows[6] = {ch::acc_x, ch::acc_y, ch::acc_z, ch::acc_decoded_x, ch::acc_decoded_y, ch::acc_decoded_z};
        scale_rows(rows, 6, 1.0 / scale_acc_to_use);
    });
    // Column text and the accelerometer CSV set: acceleration x 4096 over the
    // "Divide acc column data by this value:" number (9.81 when not a number).
    real("divide_column_acceleration", [](Ctx& x) {
        if (!(col_file || csv)) return;
        const double divisor = column_divisor(x.controls.text("scale_column_acc_tb"));
        const std::int64_t n = std::min<std::int64_t>(target_events, graph_data.points());
        for (int c : {ch::acc_x, ch::acc_y, ch::acc_z, ch::acc_decoded_x, ch::acc_decoded_y, ch::acc_decoded_z}) {
            std::int32_t* row = graph_data.row(c);
            for (std::int64_t i = 0; row && i < n; ++i) row[i] = static_cast<std::int32_t>(row[i] / divisor);
        }
    });
    real("acceleration_median_filter", [](Ctx&) {
        if (apply_accel_median_filter_val) acceleration_median_filter();
    });
    real("mini_pressure_start", [](Ctx&) {
        if (!calc_mini_pressure_on_load || target_events <= 20) return;
        std::int32_t* p = graph_data.row(ch::pressure);
        for (int i = 0; p && i < 20; ++i) p[i] = p[20];
    });
    real("clear_channel_113", [](Ctx&) {
        // A row nothing has written since the matrix was cleared reads 0 already.
        if (!graph_data.row_written(113)) return;
        if (std::int32_t* r = graph_data.row_for_overwrite(113, graph_data.points())) std::fill(r, r + graph_data.points(), 0);
    });
    real("sd_card_reset_message", [](Ctx& x) {
        if (!sd_card_resets_detected) return;
        x.ui.show_message(
            "SD Card power fails detected in this split. To view time, enable SD card markers in 2D sliders/Metric "
            "tab: " +
            std::to_string(sd_card_resets_count) + " fails");
    });
    // The smoothed analogue input (141) at the smoothing width in force, so
    // its trace and saved column hold values from the first pass on.
    real("smooth_analogue_channel", [](Ctx&) {
        if (graph_data.row_written(ch::analogue)) smooth_analogue_channel();
    });
    // Held magnetometer samples of sector layouts become straight-line blends.
    real("magnetometer_interpolation", [](Ctx&) { interpolate_loaded_split(); });
    // While the whole-split rotation is in force, the offsets it took out come back first.
    real("restore_stored_mag_offsets", [](Ctx& x) { restore_offsets_before_whole_split_rotation(x.controls); });
    // A recording with audio triggers has its sound files loaded once.
    real("audio_file_sequence", [](Ctx& x) {
        if (!audio_triggers_present || audio_files_sequential_loaded) return;
        audio_sequential_files_load(x.ui);
        audio_files_sequential_loaded = true;
    });
    // The audio triggers inside the visible window become channel 178.
    real("audio_triggers_channel", [](Ctx& x) {
        const std::int64_t split = parse_integer(x.controls.text("split_loaded_tb")).value_or(1);
        create_audio_triggers_channel(audio_triggers, audio_triggers_present,
                                      split_start(std::max<std::int64_t>(1, split), initial_events_per_file));
    });
    real("magnetometer_key_points", [](Ctx& x) {
        if (!all_mag_offsets_complete) return;
        add_magnetometer_key_points(parse_integer(x.controls.text("split_loaded_tb")).value_or(0) *
                                    initial_events_per_file / 2);
    });
    // Heading, pitch and roll read the compass acceleration (130 to 132).
    real("smooth_acc_for_compass_heading", [](Ctx&) { smooth_acc_for_compass_heading(); });
    // Settings chosen from the mounting table follow the table's row.
    real("logger_orientation_settings", [](Ctx&) { logger_orientation_settings_after_load(); });
    real("magnetometer_copies", [](Ctx&) {
        const std::int32_t* from[3];
        std::int32_t* to[3];
        for (int k = 0; k < 3; ++k) {
            from[k] = std::as_const(graph_data).row(ch::mag_x + k);
            to[k] = graph_data.row_for_overwrite(125 + k, graph_data.points());
        }
        for_point_blocks(0, graph_data.points(), kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
            for (int k = 0; k < 3; ++k)
                if (from[k] && to[k]) std::copy(from[k] + b, from[k] + e, to[k] + b);
        });
        event_25_percent = initial_events_per_file / 4;
        event_75_percent = 3 * event_25_percent;
    });
    real("ellipsoid_correction", [](Ctx&) {
        if (ellipsoid_correction_required) apply_stored_ellipsoid_to_split();
    });
    real("redraw_and_current_split", [](Ctx& x) {
        redraw_screen = true;
        Left_extreme_value = 0;
        current_split = static_cast<int>(parse_integer(x.controls.text("split_loaded_tb")).value_or(0));
    });
    real("synthetic_timing", [](Ctx& x) {
        if (!needs_synthetic_timing() || synthetic_timing_created) return;
        const auto t = static_cast<std::size_t>(std::max<std::int64_t>(total_events, 0));
        if (day_counter_info.points() != static_cast<std::int64_t>(t)) day_counter_info.assign(static_cast<std::int64_t>(t));
        if (marked_events_global.size() != static_cast<std::int64_t>(t)) marked_events_global.assign(static_cast<std::int64_t>(t));
        create_synthetic_timing();
        synthetic_timing_created = true;
        (void)x;
    });
    // The time channels and the whole-recording channels 87, 161 and 169 of the split.
    real("transfer_timing", [](Ctx& x) {
        if (takes_time_transfer()) transfer_day_counter_and_create_accumulated_seconds(x.controls, 0);
    });
    real("decimal_seconds", [](Ctx&) {
        if (raw) calculate_decimal_seconds_raw();
        else calculate_decimal_seconds();
    });
    real("split_number_and_total_loaded", [](Ctx& x) {
        const std::int64_t v = parse_integer(x.controls.text("split_loaded_tb")).value_or(0) + 1;
        x.controls.set_text("split_loaded_tb", std::to_string(v));
        // The split in memory as the box now shows it, counted from 1: the
        // view places new bookmarks and finds the one under the pointer by it.
        current_split = static_cast<int>(v);
        total_loaded = total_loaded_after(v, initial_events_per_file, number_of_files, total_events);
        if (thirty_two_gb_card) set_start_date(x.controls);
    });
    real("markers_after_split_load", [](Ctx& x) {
        markers_after_split_load(SplitWindow::for_split(loaded_split_number(x.controls), initial_events_per_file,
                                                        target_events, total_events));
        x.controls.set_enabled("convertnow", false);
    });
    // The subtracted constant taken off the pressure, then its range; not for
    // undersampled own recordings.
    real("pressure_offset_and_mean", [](Ctx&) {
        if (!undersampled_raw) pressure_offset_at_load();
    });
    real("resync", [](Ctx& x) {
        if (x.resync) x.resync(x.controls);
    });
    // The normalised magnetometer follows in the offsets step (raw or median
    // source, whose inputs are final here) or after the new split's
    // smoothing (a smoothed source, whose rows read 0 until then, so a
    // normalisation here would write nothing).
    real("pressure_and_geomag_filters", [](Ctx&) {
        if (!undersampled_raw) {
            pressure_geomagnetism_median_filter_at_load();
            smooth_pressure();
        }
        if (mag_speed_sensor) create_smooth_mag_speed_channel();
    });
    // Channels 145, 158 and 159 are written by recalc_vedba in the magnetometer-offsets step.
    // The colour-map bank from the built-in rules and the stored maps' blocks
    // (which live from start-up, so a reload keeps them), then the designer's
    // preview from the bars and the instances that follow it. The view's
    // stroke font is its own, made once when the view starts.
    real("font_and_colour_maps", [](Ctx& x) {
        colourmap_generate_main_array(static_cast<int>(x.controls.at("opengl_colourmap_combo").items.size()));
        colour_map_designer() = designer_block_from_bars(x.controls);
        redraw_colourmap_bands_assign_to_colourmap();
        // "NW en?": the random network of 100,000 points is made with the load.
        if (enable_network_cb_val) generate_network_at_load(x.controls);
    });
    // The window's bars to the whole split; the angular-velocity step takes the
    // sampling frequency (40 when unreadable, at most the bar's maximum).
    real("slider_bars", [](Ctx& x) {
        if (x.reset_slider_bars) x.reset_slider_bars();
        ControlStore& c = x.controls;
        if (!c.has("angular_velocity_stepping_slider") || !c.has("freq_det_val")) return;
        ControlState& bar = c.at("angular_velocity_stepping_slider");
        const BoxInteger f = read_box_integer(c.text("freq_det_val"), 40, INT32_MIN, INT32_MAX);
        c.set_value("angular_velocity_stepping_slider", static_cast<int>(std::clamp<std::int64_t>(f.value, bar.minimum, bar.maximum)));
    });
    // Channels 83 to 85 and 137 from the offsets; the normalised channels
    // from the working or median magnetometer (the smoothed one follows).
    real("magnetometer_offsets_and_normalise", [](Ctx&) {
        offset_corrected_channels(graph_data, 0, std::min<std::int64_t>(target_events, graph_data.points()),
                                  {magxoff, magyoff, magzoff});
        if (!normalise_reads_smoothed()) normalise_mag_data();
    });
    real("recalc_vedba", [](Ctx&) {
        vedba_first_set = false;
        // The split's acceleration was just read: its smoothed copy
        // (channels 14 to 16) is computed afresh too.
        acc_smoothing_level_adjusted = true;
        // The new split's smoothed magnetometer (108 to 110), which the heading reads.
        mag_smoothing_changed = true;
        heading_passes_before_vedba = magnetic_heading_passes();
        // The split's acceleration was just decoded without offsets: the
        // offsets in force (the sliders) are applied to it again, and their
        // boxes show them, as after offsets are reloaded.
        reload_set_accel_mag_offsets = true;
        recalc_vedba();
        reload_set_accel_mag_offsets = false;
    });
    // The normalised channels of a source read from the smoothed magnetometer
    // (or its median mode) need the new split's smoothing; in median mode the
    // heading reads them.
    real("normalise_smoothed_magnetometer", [](Ctx& x) {
        if (!normalise_reads_smoothed()) return;
        normalise_mag_data();
        if (x.controls.has("apply_median_filter_heading_mag_cb") && x.controls.checked("apply_median_filter_heading_mag_cb"))
            calculate_magnetic_heading();
    });
    // recalc_vedba computes the heading from the new smoothed magnetometer
    // unless the split is undersampled raw data; a second pass over the same
    // inputs would write the same values again.
    real("magnetic_heading", [](Ctx&) {
        if (magnetic_heading_passes() == heading_passes_before_vedba) calculate_magnetic_heading();
    });
    real("instance_event_ranges", [](Ctx&) {
        for (auto& vis : myViz) {
            if (!vis.vis_active) continue;
            vis.data_start_event = Left_extreme_value;
            vis.data_stop_event = Right_extreme_value;
        }
        // Several GPS files: each file's fixes inside the new window.
        if (multi_gps_files_count > 1) sync_multi_gps_to_extremes();
    });
    // Once the split sync has run, every split load synchronises again.
    real("gps_sync", [](Ctx& x) {
        if (gps == 1 && gps_resync_done) sync_gps_button_actual(x.controls);
    });
    real("first_load", [](Ctx&) { first_load = true; });
    // A new split: the selected differentials are computed again over it.
    real("differential_channels", [](Ctx&) { differential_channels_after_load(); });
    // The whole-split rotation of the settings file, run again on the new split.
    real("stored_rotation", [](Ctx& x) {
        if (rotate_correct_whole) opengl_rotate_selected_apply_whole_actual(x.controls);
    });
    // The first load turns the view's instance system on.
    real("enable_3d_system", [](Ctx& x) {
        if (x.enable_3d_system) x.enable_3d_system();
    });
    // PPAM, the variance and the GPS speed of the new split, and the GPS
    // track's colours from the values at the split's fix numbers.
    real("ppam_variance_gps_speed", [](Ctx& x) {
        calculate_pam_actual();
        create_user_variance_channel_actual();
        if (GPS_coords > 0) {
            calculate_gps_mean_vel();
            create_colour_channel_gps_data(x.controls, {colourmap_bank_array(), colourmap_bank()});
            recolour_gps_tracks();
        }
    });
    // The Marked Event pie of the new split (counted while the view is open,
    // and once at start).
    real("marked_event_visualisation", [](Ctx&) { create_marked_events_new_vis(); });
    // The 2D traces drawn in the 3D view keep float copies of the channels.
    real("trace_buffers", [](Ctx& x) {
        if (x.prepare_view_traces) x.prepare_view_traces();
    });
    real("open_3d_view", [](Ctx& x) {
        if (!first_ever_open3d) {
            if (x.open_3d_view) x.open_3d_view();
            // The view opens on the 2D traces of the split.
            which_3d_show_2d_trace = 1;
            _2d_graphs_controllable = 1;
        }
        first_ever_open3d = true;
        pre_enter_main_loop = false;
    });
    real("build_instances", [](Ctx&) { rebuild_all_instances(); });
    // A burst trigger of the first burst channel marks its point with the
    // Marked Event 1.
    real("burst_marked_events", [](Ctx&) { mark_burst_triggers(); });
    // The view's Marked Event strip follows at its next frame.
    real("marked_events_into_3d_traces", [](Ctx&) { notifications().announce(Notice::marked_events_changed); });
    return c;
}

std::vector<std::string> post_load_noop_names() {
    std::vector<std::string> names;
    for (const auto& s : make_post_load_chain())
        if (s.noop) names.push_back(s.name);
    return names;
}

}  // namespace zark
