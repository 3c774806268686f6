// One pass of the interactive loop once a split is loaded: the per-pass steps
// (events, animations, the 3D frame), the change test, and the update block.
#include <algorithm>
#include <climits>
#include <chrono>
#include <string>

#include "loop/link_session.h"
#include "vis/device_orientation.h"
#include "analyses/analysis_pages.h"
#include "loop/trace.h"
#include "audio/state.h"
#include "core/notifications.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gps/colours.h"
#include "gps/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "channels/timing_tools.h"
#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "loop/gps_plate_pass.h"
#include "loop/loop_pending.h"
#include "loop/state.h"
#include "loop/update_context.h"
#include "loop/update_rules.h"
#include "platform/ui_port.h"
#include "core/control_store.h"
#include "vis/colour_maps.h"
#include "vis/gps_track.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "vis/transitions.h"

namespace zark {
namespace {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Read-out check boxes at the white lines: a change clears the read-out selection.
constexpr std::string_view kReadouts[] = {
    "disp_accel", "disp_accel_sm", "disp_raw_ident", "disp_bitwise", "disp_marked_events", "disp_acc_CH", "disp_mag",
    "acc_vec_sum_disp_mean_min_max_cb", "vedba_disp_mean_min_max_cb", "vesba_disp_mean_min_max_cb",
    "pitchroll_disp_mean_min_max_cb", "disp_mag_norm", "disp_mag_smooth", "disp_mag_vec_sum", "disp_dr_data",
    "disp_temp", "disp_behav_cascade", "disp_pitch", "disp_odba", "disp_odba_sm", "disp_acc_sm_amp", "disp_press",
    "disp_press_sm", "disp_alt_press", "disp_anlg", "disp_aav", "disp_anlg_sm", "disp_spdmag", "disp_vedba",
    "disp_vesba", "disp_anim", "disp_acc_dyn", "disp_fft", "disp_fft_search", "disp_battery", "disp_light",
    "fix_long_lat_alt_cb", "disp_finger", "disp_cyto", "disp_heading", "disp_cumulative_heading_cb", "disp_ang_vel",
    "disp_pam", "disp_gps_mean_vel", "disp_gps_ground_speed"};

bool never_spins(int type) { return type == 4 || type == 7 || type == 9 || type == 11 || type == 12; }

bool any_instance_spins() {
    for (int i = 0; i < myVizCreated; ++i) {
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (v.vis_active && v.auto_spin_on) return true;
    }
    return false;
}

// The request flags of the change test, in its order; the name of the first raised.
const char* raised_request() {
    if (gps_graph_clicked) return "gps_graph_clicked";
    if (reset_graphics == 1) return "reset_graphics";
    if (set_split_enabled) return "set_split_enabled";
    if (first_load) return "first_load";
    if (apply_median_filter) return "apply_median_filter";
    if (redraw_screen) return "redraw_screen";
    if (saving_bookmarks_notification) return "saving_bookmarks_notification";
    if (export_all_bookmarks_as_raw_val == 1) return "export_all_bookmarks_as_raw_val";
    if (animate_left_white_line) return "animate_left_white_line";
    if (set_acc_offsets == 1) return "set_acc_offsets";
    if (slide_skyscraper) return "slide_skyscraper";
    if (opengl_captured) return "opengl_captured";
    if (update_2d_hist_after_passthru && update_2d_hist_after_passthru_3d_first)
        return "update_2d_hist_after_passthru_3d_first";
    if (load_and_save_all_data) return "load_and_save_all_data";
    if (opengl_auto_stretch_x) return "opengl_auto_stretch_x";
    if (read_pixels) return "read_pixels";
    if (detected_speech_rotate) return "detected_speech_rotate";
    if (detected_speech_stop_rotate) return "detected_speech_stop_rotate";
    if (speech_response_val > 0) return "speech_response_val";
    if (top_banner_bar_counter_val > 0) return "top_banner_bar_counter_val";
    if (which_3d_continuous_update > 0) return "which_3d_continuous_update";
    if (main_data_array_updated == 1) return "main_data_array_updated";
    if (dolphin_animate) return "dolphin_animate";
    if (keypressed) return "keypressed";
    if (combo_panel_select_val != combo_panel_current_val) return "combo_panel_select_val";
    if (gps_plate_clicks_waiting()) return "gps_plate_click";
    return nullptr;
}

}  // namespace

bool PassReport::ran_step(std::string_view name) const {
    return std::find(ran.begin(), ran.end(), name) != ran.end();
}

// The view moved the white lines (a drag or a click on its traces): the main
// window's track bars take their places, so the change test sees the move and
// the next snapshot keeps the lines where the view put them.
void AnalysisLoop::track_bars_follow_white_lines() {
    if (!white_lines_from_view_.take()) return;
    ControlStore& c = ports_.controls;
    const auto bar = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    c.set_value("values_slider", bar(values_slider_value));
    c.set_value("values2_slider", bar(values2_slider_value));
}

PassOutcome AnalysisLoop::interactive_pass() {
    track_bars_follow_white_lines();
    per_pass_steps();
    const std::string reason = change_test();
    if (reason.empty()) return PassOutcome::idle;
    report_.update_block = true;
    report_.reason = reason;
    update_block();
    // What the update block changed is shown by the view's next frame.
    notifications().announce(Notice::redraw_wanted);
    return PassOutcome::updated;
}

void AnalysisLoop::per_pass_steps() {
    ControlStore& c = ports_.controls;
    // The behavioural cascade's first message closes after 5 seconds.
    if (which_3d_behav_cascade_first_message_go) {
        const std::int64_t now = now_ms();
        if (cascade_message_since_ms_ < 0) cascade_message_since_ms_ = now;
        if (now - cascade_message_since_ms_ > 5000) {
            // The frame shows the message while the flag is up: the next one leaves it out.
            which_3d_behav_cascade_first_message_go = false;
            notifications().announce(Notice::redraw_wanted);
            cascade_message_since_ms_ = -1;
        }
    } else {
        cascade_message_since_ms_ = -1;
    }
    // Sky-sphere (Dubai plot) instances not yet computed, while no new-instance menu is open.
    if (!my_viz_mouse_up_prepare) {
        for (int i = 0; i < myVizCreated; ++i) {
            const Visualisation& v = myViz[static_cast<std::size_t>(i)];
            if (v.vis_active && v.vis_type == 5 && !v.sky_cells_attempted) calculate_dubai_new_vis(i);
        }
    }
    // A split read again for the scale factors or the magnetometer's Y repair:
    // the window noted before the load comes back.
    if (acc_scale_set_button_clicked || clean_mag_y_data_val_switch) {
        const std::int64_t last = std::max<std::int64_t>(target_events - 1, 0);
        const std::int64_t left = std::clamp<std::int64_t>(static_cast<std::int64_t>(acc_scale_set_extreme_left), 0, last);
        Left_extreme_value = left;
        Right_extreme_value = std::clamp<std::int64_t>(acc_scale_set_extreme_right, std::min(left + 1, last), last);
        redraw_screen = true;
    }
    if (acc_scale_set_button_clicked) {
        acc_scale_set_button_clicked = 0;
        // The window returns to its third page, "2D Display".
        notifications().announce(Announcement{Notice::tab_page_wanted, 2});
    }
    clean_mag_y_data_val_switch = 0;
    if (best_guess_frequency_possible && !best_guess_frequency_done) {
        determine_actual_sampling_frequency();
        best_guess_frequency_done = true;
    }
    values_slider_movement_only = false;
    const bool view_open = ports_.view_open ? ports_.view_open() : render3d;
    if (view_open && ports_.render_timer) ports_.render_timer(true);
    if (ports_.service_trace_windows) ports_.service_trace_windows();
    if (toggle_overlay) {
        reset_graphics = 1;
        toggle_overlay = false;
    }
    if (c.has("save_data_button")) c.set_enabled("save_data_button", !c.checked("save_on_load_cb"));
    ports_.ui.pump_events();
    const Thickness t = line_thickness_from_text(c.text("line_thickness_tb"));
    c.set_text("line_thickness_tb", t.text);
    thickness_value = t.value;

    // Instance animation.
    for (int i = 0; i < myVizCreated; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (never_spins(v.vis_type)) v.auto_spin_on = false;
    }
    if (any_instance_spins()) {
        ++which_3d_new_rotation_slow_counter;
        if (which_3d_new_rotation_slow_counter > 1) {
            for (int i = 0; i < myVizCreated; ++i) {
                const Visualisation& v = myViz[static_cast<std::size_t>(i)];
                if (v.vis_active && v.auto_spin_on && ports_.spin_instance) ports_.spin_instance(i);
            }
            notifications().announce(Notice::redraw_wanted);
        }
    }
    // Point compasses take heading, pitch and roll at the value slider, and
    // the instances still gliding after a rebuild take one more step.
    compass_heading_checked = false;
    determine_HPR();
    check_3d_transitions();
    // The engaged device-orientation figure steps through its animation frames.
    if (dolphin_animate && which_3d_engaged > 0 && which_3d_engaged <= myVizCreated) {
        Visualisation& v = myViz[static_cast<std::size_t>(which_3d_engaged - 1)];
        if ((v.vis_type == 13 || v.vis_type == 10) && animate_device_figure(v, device_animal_meshes.size())) {
            values_slider_movement_only = true;
            notifications().announce(Notice::redraw_wanted);
        }
    }
    if (which_3d_show_2d_trace) GLpersp = false;
    if (which_3d_new_rotation_slow_counter > 1) which_3d_new_rotation_slow_counter = 0;
    // The 3D view decides whether the frame draws, and then has shown every
    // change asked for so far.
    if (ports_.frame) ports_.frame();
}

std::string AnalysisLoop::change_test() const {
    const ControlStore& c = ports_.controls;
    if (!first_draw_undersample) return "first drawing";
    if (const int i = c.first_changed_polled(); i >= 0) return std::string(c.polled_name(static_cast<std::size_t>(i)));
    if (const char* flag = raised_request()) return flag;
    // The side analyses' pages: a click on "vicon" waits, or a control their
    // checks follow moved.
    if (vicon_pending_click != 0) return "vicon_pending_click";
    if (urchin_controls_moved(c) || brain_controls_moved(c)) return "analysis controls";
    if (ports_.window_size) {
        const std::pair<int, int> size = ports_.window_size();
        if (size != size_seen_) {
            const auto [w, h] = size;
            const bool view_open = ports_.view_open ? ports_.view_open() : render3d;
            if (view_open &&
                (h != opengl_3d_height_val + (full_opengl ? 50 : 260) || w != opengl_3d_width_val + 40))
                return "window size";
            if (w != form_size_width || h != form_size_height) return "window size";
        }
    }
    return {};
}

void AnalysisLoop::update_block() {
    ControlStore& c = ports_.controls;
    // What the change test saw: the reactions run for these, and changes made
    // while the block runs are left for the next pass.
    const std::size_t n = c.polled_count();
    std::vector<char> changed(n, 0);
    std::vector<int> observed(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        observed[i] = c.polled(i).value;
        changed[i] = c.polled(i).differs_from_snapshot() ? 1 : 0;
    }
    UpdateContext u{c, ports_.ui, ports_, report_, loaded_split_, changed, observed};

    // 1. Read-out selection.
    bool readouts = false;
    for (std::string_view name : kReadouts) readouts = readouts || u.was_changed(name);
    if (readouts) {
        std::fill(values_selected.begin(), values_selected.begin() + std::min<int>(number_of_values, 101), 0);
        values_slider_movement_only = true;
        u.ran("read-out selection");
    }
    trace_update_block(values_slider_movement_only);
    // 2. The render timer waits until the next pass.
    if (ports_.render_timer) ports_.render_timer(false);
    ++update_loop_value;
    // 3. A key noted by the 3D view.
    if (keypressed) {
        // The view applies it while the pointer is over it; without a view it is dropped.
        if (ports_.key_entry) ports_.key_entry();
        keypressed = 0;
        keypressed_dec = keypressed_del = keypressed_back = keypressed_sub = 0;
        u.ran("keyboard");
    }
    // 4. A new instance chosen from the view's radial menu.
    if (my_viz_mouse_up_prepare) {
        my_viz_mouse_up_prepare = 0;
        if (myVizCreated < maxNumberOfVisualisations) {
            CreateVisualisationArgs args;
            args.which_3d_main_menu_selected = my_viz_mouse_up_prepare_type;
            const int index = create_new_visualisation(args, creation_context_from_globals(
                                                                  static_cast<std::uint32_t>(update_loop_value)));
            if (index >= 0) rebuild_instance_by_type(index, kRebuildSweep);
        }
        u.ran("new instance");
    }
    // 5. Reactions of the changed controls, then the requests.
    std::vector<char> handled(n, 0);
    for (const UpdateEntry& entry : update_reactions()) {
        bool any = false;
        for (std::string_view name : entry.controls) any = any || u.was_changed(name);
        if (!any) continue;
        for (std::string_view name : entry.controls) {
            const int i = c.polled_index(name);
            if (i < 0) continue;
            c.polled(static_cast<std::size_t>(i)).snapshot = observed[static_cast<std::size_t>(i)];
            handled[static_cast<std::size_t>(i)] = 1;
        }
        entry.run(u);
        u.ran(entry.name);
    }
    // Every other changed control: a display-only change, or a full redraw.
    for (std::size_t i = 0; i < n; ++i) {
        if (!changed[i] || handled[i]) continue;
        c.polled(i).snapshot = observed[i];
        if (c.polled_row(i).display_only) values_slider_movement_only = true;
        else redraw_screen = true;
    }
    for (const UpdateEntry& entry : update_requests()) {
        if (!entry.requested(u)) continue;
        entry.run(u);
        u.ran(entry.name);
    }
    // 6. VeDBA level.
    if (u.was_changed("vedba_slider") || u.was_changed("vedba_hist_bar") || u.was_changed("set_vedba_level_cb")) {
        const BoxInteger width = read_box_integer(c.text("textBox1"), 80, 2, 450);
        c.set_text("textBox1", width.text);
        c.set_value_and_snapshot("vedba_slider", static_cast<int>(width.value));
        c.set_checked_and_snapshot("set_vedba_level_cb", false);
        const BoxInteger mag = read_box_integer(c.text("magnetometer_smoothing_tb"), magnetometer_smoothing_val, 2, 500);
        c.set_text("magnetometer_smoothing_tb", mag.text);
        magnetometer_smoothing_val = static_cast<int>(mag.value);
        vedba_slider_val = smooth_Range = static_cast<int>(width.value);
        acc_smoothing_level_adjusted = true;
        recalc_vedba();
        report_.vedba_recomputed = true;
        if (c.checked("transmit_live_cb")) link_session().transmit_data_actual(false);
        u.ran("VeDBA level");
    }
    // 7. Snapshot of every control.
    if (ports_.resync) ports_.resync(c);
    if (ports_.window_size) size_seen_ = ports_.window_size();
    // 8. 2D redraw, unless only the GPS view changed.
    // A redraw asked for by work of this block (a recomputation) is this redraw.
    const bool full = u.force_full_redraw || redraw_screen || !values_slider_movement_only;
    redraw_screen = false;
    report_.display_only = !full;
    if (gps_update_only) {
        gps_update_only = false;
    } else {
        report_.full_redraw = full;
        if (full && ports_.clear_2d_traces) ports_.clear_2d_traces(false);
        if (ports_.window_read_outs) ports_.window_read_outs();
        if ((update_fft_graph || fft_max_min_change_only) && ports_.fft_hist_window) ports_.fft_hist_window();
        fft_max_min_change_only = false;
        if (ports_.draw_2d_traces) ports_.draw_2d_traces(full);
        first_draw_undersample = true;
        ports_.ui.pump_events();
        if (slide_skyscraper || sync_2d_3d_cb_val) u.frame();
    }
    // 9. First pass after a split change.
    if (first_loading_of_new_split && !c.checked("next_portion_cb")) first_pass_after_split_change();
    // 10. Closing confirmed.
    if (u.was_changed("close_app_cb")) exit_app = 1;
}

void AnalysisLoop::first_pass_after_split_change() {
    ControlStore& c = ports_.controls;
    first_loading_of_new_split = false;
    if (!animate_val) return;
    // The six trace scales zoom in to their stored values.
    constexpr std::string_view kScales[] = {"slider_scale1", "slider_scale2", "slider_scale3",
                                            "slider_scale4", "slider_scale5", "slider_scale6"};
    int stored[6];
    for (int k = 0; k < 6; ++k) stored[k] = c.value(kScales[k]);
    const int resolution = c.value("data_resolution");
    c.set_value("data_resolution", 100);
    for (int step = 60; step >= 12; step -= 2) {
        for (int k = 0; k < 6; ++k)
            c.set_value(kScales[k], std::max(1, static_cast<int>(stored[k] / (step / 10.0))));
        if (ports_.draw_2d_traces) ports_.draw_2d_traces(true);
        ports_.ui.pump_events();
    }
    if (ports_.clear_2d_traces) ports_.clear_2d_traces(false);
    for (int k = 0; k < 6; ++k) c.set_value(kScales[k], stored[k]);
    c.set_value("data_resolution", resolution);
    if (ports_.resync) ports_.resync(c);
    report_.ran.emplace_back("zoom-in");
}

bool AnalysisLoop::animating() const {
    if (!open_) return false;
    return any_instance_spins() || which_3d_continuous_update > 0 || animate_left_white_line ||
           (slide_skyscraper && !slide_skyscraper_pause_button) || dolphin_animate || opengl_auto_stretch_x ||
           which_3d_behav_cascade_first_message_go || transitions_under_way();
}

bool AnalysisLoop::pass_wanted() const {
    if (!open_ || analysis_loop_busy) return false;
    return request_pending() || white_lines_from_view_.stale() || !change_test().empty() || animating();
}

void AnalysisLoop::text_box_changed(std::string_view name) {
    ControlStore& c = ports_.controls;
    if (name == "line_thickness_tb") {
        const Thickness t = line_thickness_from_text(c.text(name));
        c.set_text(name, t.text);
        thickness_value = t.value;
        redraw_screen = true;
    } else if (name == "shape_mag_val" || name == "shape_spacing") {
        redraw_screen = true;
    } else if (name == "gps_v_col_opacity_tb") {
        // The track's colours carry the opacity: worked out again and shown.
        if (GPS_coords > 0) {
            create_colour_channel_gps_data(c, {colourmap_bank_array(), colourmap_bank()});
            recolour_gps_tracks();
            notifications().announce(Notice::redraw_wanted);
        }
    } else if (name == "form_transparency") {
        const Transparency t = transparency_from_text(c.text(name));
        c.set_text(name, t.text);
        if (ports_.set_opacity) ports_.set_opacity(t.opacity);
        ports_.ui.pump_events();
    }
}

}  // namespace zark
