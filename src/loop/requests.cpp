// The requests the update block acts on: flags raised by handlers of other
// subsystems (the view, speech, the view-sync link, the slide, captures...),
// in the block's order. A request that starts an update block is cleared here
// when its work is done, so a raised flag never keeps the loop updating.
#include <algorithm>
#include <array>
#include <string>

#include "analyses/analysis_pages.h"
#include "analyses/state.h"
#include "audio/state.h"
#include "channels/fly_wire.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/bookmark_raw_export.h"
#include "export/by_day.h"
#include "export/export_all.h"
#include "markers/split_window.h"
#include "export/save.h"
#include "export/state.h"
#include "import/state.h"
#include "loop/link_session.h"
#include "loop/gps_plate_pass.h"
#include "loop/loop_pending.h"
#include "loop/slide.h"
#include "loop/state.h"
#include "loop/update_context.h"
#include "loop/update_rules.h"
#include "markers/state.h"
#include "orientation/heading.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "settings/tdo_file.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

// The follower's exchange, once its reader saw the server's 65.
void view_limit_exchange(UpdateContext& u) {
    link_session().receive_view_limits(u.c);
    main_data_array_updated = 0;
    copying_across = false;
}

void stream_bytes(UpdateContext&) { link_session().send_marked_event(); }

void rose_interrogation(UpdateContext& u) {
    rose_interrogation_step();
    u.frame();
    which_3d_continuous_update = 0;
    values_slider_movement_only = true;
}

void tick_all(ControlStore& c, std::initializer_list<std::string_view> names, bool on) {
    for (std::string_view n : names) c.set_checked(n, on);
}

// Spoken commands. Every code is cleared, including those with no action
// (so a command without one cannot keep the loop updating).
void speech_command(UpdateContext& u) {
    ControlStore& c = u.c;
    const int code = speech_response_val;
    speech_response_val = 0;
    switch (code) {
        case 1:
            if (u.ports.go_3d_function) u.ports.go_3d_function();
            break;
        case 2: case 3: c.set_checked("CB1", code == 3); break;
        case 4: case 5: c.set_checked("CB2", code == 5); break;
        case 6: case 7: c.set_checked("CB3", code == 7); break;
        case 8: case 9: c.set_checked("CB4", code == 9); break;
        case 10: case 11: c.set_checked("CB6", code == 11); break;
        case 13: case 19:
            tick_all(c, {"opengl_display_raw", "opengl_display_second_mag_sphere_norm", "opengl_sphere", "opengl_sphere2"},
                     code == 19);
            break;
        case 14:
            tick_all(c, {"opengl_ball_cb", "opengl_ball_colour_cb", "opengl_ball_data_full_cb",
                         "opengl_ball_full_range_colour_cb"},
                     true);
            c.set_value("opengl_ball_which", 0);
            c.set_value("opengl_ball_height", 6);
            c.set_value("opengl_ball_colour", 6);
            break;
        case 20: c.set_checked("opengl_ball_cb", false); break;
        case 15: case 16: c.set_value("opengl_ball_height", code == 15 ? 6 : 7); break;
        case 17: case 18: c.set_value("opengl_ball_colour", code == 17 ? 6 : 7); break;
        case 21: slide_click_function(c); break;
        default: break;  // 12 ("dubai plot") and unknown codes: nothing to do
    }
}

// The automatic rotation started ("Rotate", `autorotate_clicked`): every
// auto-rotate box of the views that the window has is ticked; the snapshot
// at the end of the pass takes them into their globals.
void autorotate_clicked(ControlStore& c) {
    for (std::string_view box :
         {"opengl_osphere_autorotate", "opengl_tortuosity_autorotate", "opengl_ball_autorotate",
          "opengl_solid_sphere_position_autorotate", "opengl_main_spheres_autorotate", "opengl_gps_autorotate",
          "opengl_autospin", "opengl_urchin_autorotate", "opengl_box4_3d_dot_autorotate", "opengl_1d2d_autorotate",
          "opengl_box4_1d2d_histplot_autorotate", "opengl_even_select_3d_graph_rot_autorotate",
          "opengl_sky_flat_rotate_autorotate"})
        if (c.has(box)) c.set_checked(box, true);
}

void speech_rotation(UpdateContext& u) {
    if (detected_speech_rotate) {
        detected_speech_rotate = 0;
        autorotate_clicked(u.c);
    }
    detected_speech_stop_rotate = 0;
}

void tracking(UpdateContext&) { rebuild_instance_by_type(which_3d_selected - 1, kRebuildSweep); }

void loader_polls(UpdateContext& u) {
    if (gps) gps_plate_pass(u);
    if (brain || brain_controls_moved(u.c)) brain_controls_checks(u.c);
    if (urchin || urchin_controls_moved(u.c)) urchin_controls_checks(u.c);
    if (vic || vicon_pending_click != 0) vicon_controls_checks(u.c, u.ports.image_windows);
    if (fly_wire_loaded) fly_wire_controls_checks();
}

void capture_pixels(UpdateContext& u) {
    if (u.ports.capture_view) u.ports.capture_view();
    opengl_captured = false;
    read_pixels_check = 0;
    read_pixels = false;
}

// The 3D view's opening animation, inside one pass: five frames from 2,697.
void opening_animation(UpdateContext& u) {
    while (opengl_auto_stretch_x_counter < 3600) {
        opengl_auto_stretch_x_counter += 200;
        if (opengl_initial_rotate_val > 1) --opengl_initial_rotate_val;
        u.frame();
    }
    opengl_auto_stretch_x = false;
    for (std::string_view bar : {"opengl_rotate_x", "opengl_rotate_y", "opengl_rotate_z", "opengl_rotate2_x",
                                 "opengl_rotate2_y", "opengl_rotate2_z"})
        u.c.set_value_and_snapshot(bar, 0);
    u.c.set_value("opengl_sphere_trans", 80);
    values_slider_movement_only = true;
}

// The batch run's step after a split load. The splits-list runs (the
// statistics run and the total-datapoint export among them), the bookmark
// run, the whole-file expression search and the run that saves a recording
// loaded by days are built; the whole-file time-series runs are not, so a
// request of theirs is dropped here and cannot keep the loop updating.
void load_and_save(UpdateContext& u) {
    if (bookmark_run_active()) {
        const SplitWindow loaded =
            SplitWindow::for_split(u.loaded_split, initial_events_per_file, target_events, total_events);
        bookmark_run_step(u.ui, u.c, [&loaded](UiPort& ui, ControlStore& c) {
            return export_bookmarks_of_loaded_split(ui, c, loaded);
        });
        return;
    }
    if (split_list_run_active()) {
        load_and_save_step(u.ui, u.c);
        return;
    }
    if (expression_run_active()) {
        expression_run_step(u.ui, u.c);
        return;
    }
    if (by_day_run_active()) {
        by_day_run_step(u.ui, u.c);
        return;
    }
    time_series_runs_pending();
    load_and_save_all_data = false;
}

// The split export a dead-reckoning instance asked for: its batch run starts here.
void continuous_dead_reckoning(UpdateContext& u) { start_continuous_dr_export(u.ui, u.c); }

// The scrape array has no producer in this program: "Enable Scrape" allocates
// nothing, and the views read the (empty) array as it is.
void scrape_memory(UpdateContext&) {}

void slide(UpdateContext& u) {
    slide_step(u.c);
    redraw_screen = true;
}

// "Set" offsets: the boxes in g (0 when unreadable or outside ±0.25) move the offset sliders.
void acc_offsets(UpdateContext& u) {
    const std::array<std::string_view, 3> boxes = {"acc_cor_x", "acc_cor_y", "acc_cor_z"};
    const std::array<std::string_view, 3> bars = {"accx_offset_slider", "accy_offset_slider", "accz_offset_slider"};
    for (std::size_t k = 0; k < 3; ++k)
        u.c.set_value(bars[k], acc_offset_slider_position(acc_offset_from_text(u.c.text(boxes[k]))));
    set_acc_offsets = 0;
    // Taken at once: the pass's snapshot of the sliders, taken after the
    // requests, would otherwise pass the moved sliders off as applied.
    acceleration_offsets_to_the_data();
    u.report.vedba_recomputed = true;
}

// One step of the white-line animation.
void white_line_animation(UpdateContext& u) {
    ControlStore& c = u.c;
    const int step = static_cast<int>(read_box_integer(c.text("animate_step"), 1, 1, 1 << 30).value);
    const int left_max = c.at("values_slider").maximum;
    const int right_max = c.at("values2_slider").maximum;
    if (values_slider_value < values2_slider_value) {
        determine_quaternion_at_left_white_line(c);
        c.set_value("values_slider", std::min(c.value("values_slider") + step, left_max));
        for (int i = 0; i < myVizCreated; ++i) {
            const Visualisation& v = myViz[static_cast<std::size_t>(i)];
            const bool follows = v.vis_active && v.follow_white_lines;
            if (follows && (v.vis_type == 1 || v.vis_type == 2 || v.vis_type == 6 || v.vis_type == 11))
                rebuild_instance_by_type(i, kRebuildSweep);
        }
    } else {
        c.set_value("values2_slider", std::min(c.value("values2_slider") + step, right_max));
    }
    const int left = c.value("values_slider"), right = c.value("values2_slider");
    if ((animate_mode == 0 && left >= right) || (animate_mode == 1 && right >= left) ||
        (left >= left_max && right >= right_max))
        animate_left_white_line = false;
    values_slider_movement_only = true;
}

void export_bookmarks(UpdateContext& u) {
    const SplitWindow loaded =
        SplitWindow::for_split(u.loaded_split, initial_events_per_file, target_events, total_events);
    export_all_bookmarks_as_raw(u.ui, u.c, loaded, bookmark_export_in_range_and_category != 0);
    // A run over several splits keeps the category choice until it ends.
    if (!bookmark_run_active()) bookmark_export_in_range_and_category = 0;
    export_all_bookmarks_as_raw_val = 0;
    saving_bookmarks_notification = 0;
}

void bookmark_notification(UpdateContext&) {
    if (!bookmark_table.empty()) saving_bookmarks_notification = 0;
}

void redraw(UpdateContext& u) {
    redraw_screen = false;
    u.force_full_redraw = true;
}

void median_filters(UpdateContext&) { pressure_geomagnetism_median_filter(); }

void load_flags(UpdateContext&) {
    first_load = false;
    reset_graphics = 0;
}

// Other requests that start an update block and have no work of their own here.
void settle_view_requests(UpdateContext&) {
    if (update_2d_hist_after_passthru) update_2d_hist_after_passthru_3d_first = 0;
    if (top_banner_bar_counter_val > 0) --top_banner_bar_counter_val;
    combo_panel_current_val = combo_panel_select_val;
}

// "Set" on the save page: the resolution box sets the data-resolution bar.
void sampling(UpdateContext& u) {
    ControlStore& c = u.c;
    c.set_checked_and_snapshot("set_sampling_cb", false);
    set_sampling_cb_val = false;
    const ResolutionSetting r = resolution_position_from_text(c.text("data_resolution_textbox"));
    c.set_value_and_snapshot("data_resolution", r.position);
    data_resolution_value = c.value("data_resolution");
    c.set_text("data_resolution_textbox", r.text);
}

// The save page's range boxes stay exclusive; their snapshots and the in-view
// panel's range flags follow them.
void save_range_boxes(UpdateContext& u) { check_for_save_request_checkboxes(u.c); }

const std::vector<UpdateEntry>& requests() {
    using C = const UpdateContext&;
    static const std::vector<UpdateEntry> table = {
        {"view-sync exchange", {}, +[](C) { return main_data_array_updated == 1; }, view_limit_exchange},
        {"Marked Events stream", {}, +[](C) { return animate_left_white_line && slide_network_server != 0; },
         stream_bytes},
        {"rose interrogation", {}, +[](C) { return which_3d_continuous_update > 0; }, rose_interrogation},
        {"speech command", {}, +[](C) { return speech_response_val > 0; }, speech_command},
        {"speech rotation", {}, +[](C) { return detected_speech_rotate != 0 || detected_speech_stop_rotate != 0; },
         speech_rotation},
        {"tracking", {}, +[](C) { return which_3d_tracking_enabled && which_3d_selected > 0; }, tracking},
        {"loader polls", {}, +[](C u) {
             return gps || brain || urchin || vic || fly_wire_loaded || vicon_pending_click != 0 ||
                    brain_controls_moved(u.c) || urchin_controls_moved(u.c);
         }, loader_polls},
        {"pixel capture", {}, +[](C) { return read_pixels_check != 0 || read_pixels || opengl_captured; },
         capture_pixels},
        {"opening animation", {}, +[](C) { return opengl_auto_stretch_x; }, opening_animation},
        {"continuous dead reckoning", {}, +[](C) { return dr_continuous_export_request.pending; },
         continuous_dead_reckoning},
        {"load and save", {}, +[](C) { return load_and_save_all_data; }, load_and_save},
        {"scrape memory", {}, +[](C) { return enable_scrape_memory_cb_val; }, scrape_memory},
        {"slide", {}, +[](C) { return slide_skyscraper != 0 && !slide_skyscraper_pause_button; }, slide},
        {"acceleration offsets", {}, +[](C) { return set_acc_offsets == 1; }, acc_offsets},
        {"white-line animation", {}, +[](C) { return animate_left_white_line; }, white_line_animation},
        {"bookmark export", {}, +[](C) { return export_all_bookmarks_as_raw_val == 1; }, export_bookmarks},
        {"bookmark notification", {}, +[](C) { return saving_bookmarks_notification != 0; }, bookmark_notification},
        {"redraw", {}, +[](C) { return redraw_screen; }, redraw},
        {"median filters", {}, +[](C) { return apply_median_filter; }, median_filters},
        {"load flags", {}, +[](C) { return first_load || reset_graphics != 0; }, load_flags},
        {"view requests", {},
         +[](C) {
             return (update_2d_hist_after_passthru && update_2d_hist_after_passthru_3d_first) ||
                    top_banner_bar_counter_val > 0 || combo_panel_select_val != combo_panel_current_val;
         },
         settle_view_requests},
        {"sampling", {}, +[](C u) { return u.c.checked("set_sampling_cb"); }, sampling},
        {"save range boxes", {}, +[](C u) { return save_range_boxes_changed(u.c); }, save_range_boxes},
    };
    return table;
}

}  // namespace

std::span<const UpdateEntry> update_requests() { return requests(); }

}  // namespace zark
