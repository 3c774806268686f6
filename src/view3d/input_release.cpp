/*
 * Handles the release of a mouse button over the 3D view and runs the work that presses left armed
 * for it. A left release clears the wizard's square and rod flags, toggles the height handles,
 * runs the one deferred rebuild, commits the drag, ends it, runs each armed row of kDeferredRows,
 * settles the engaged instance and draws a frame. A right release ends its drag and runs only the
 * 1D cut export. Any other button only ends the drag. Exports go through vis_export, which needs
 * both a window port and a control store.
 */
#include "view3d/input_release.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "export/state.h"
#include "gps/fixes.h"
#include "export/vis_exports.h"
#include "core/display_state.h"
#include "core/state.h"
#include "export/cascade_structure_file.h"
#include "markers/bookmarks.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "view3d/input_drag.h"
#include "view3d/arcball.h"
#include "view3d/input_services.h"
#include "view3d/pending_counter.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {

namespace {

void frame() { input_services().draw_frame(); }
void build(int index) { input_services().build_instance(index); }

// The exports and imports a release runs whose owners are not built yet:
// each only counts its call under its own name.
void pending(std::string_view name) { view3d_pending_counter().count(name); }
// These add to the same counter that input_pending reads, so input_pending_calls reports them by
// these names.
void export_butterfly_node_data_pending() { pending("export_butterfly_node_data"); }
void load_acc_mag_total_data_pending() { pending("load_acc_mag_total_data"); }

// ---- The visualisation exports of the engaged instance ----

// Runs one export with the window's controls and messages; without them
// (no window) nothing is written.
template <typename Run>
void vis_export(Run run) {
    UiPort* ui = vis_ui_port();
    // The control store set in the services wins; given_controls is used only when none was set
    // there.
    ControlStore* c = input_services().controls != nullptr ? input_services().controls : given_controls();
    if (ui == nullptr || c == nullptr) return;
    run(*ui, *c);
}

template <typename T>
std::span<const T> load_row(const ArraySpec& spec) {
    PerLoadArena& arena = per_load_arena();
    // If the arena is not ready, or it holds no such row, the result is an empty span, so the
    // export gets no data instead of failing.
    if (!arena.ready() || !arena.exists(spec)) return {};
    return arena.get<T>(spec);
}

// The dead-reckoning instance's track as the KML writes it, with the
// badges of the bookmark categories shown in the 2D view.
KmlTrack kml_track_of(const Visualisation& v) {
    KmlTrack t;
    t.track = v.dr_built.track;
    t.three_d = v.dr.three_d;
    t.clamp_to_ground = dr_kml_clamp;
    t.pseudo_altitude = dr_kml_pseudo_altitude;
    // Without bookmark badges switched on, the track goes out bare.
    if (!v.dr.bookmark_badges) return t;
    const DrBadges& b = v.dr_built.badges;
    for (std::size_t k = 0; k < b.category.size() && 2 * k < b.x.size(); ++k) {
        // Categories are stored one-based, so 1 maps to names[0]. Category 0, values past
        // kBookmarkCategories, and categories switched off in the 2D view are all skipped.
        const int category = b.category[k] - 1;
        if (category < 0 || category >= kBookmarkCategories) continue;
        if (!bookmark_categ_2d_enabled[static_cast<std::size_t>(category)]) continue;
        // The scene place goes back to map coordinates for x and y, while the badge keeps the
        // scene z as its height.
        const auto at = v.dr_built.mapping.from_scene(b.x[2 * k], b.y[2 * k], b.z[2 * k]);
        t.badges.push_back({bookmark_category_names[static_cast<std::size_t>(category)], at[0], at[1], b.z[2 * k]});
    }
    return t;
}

void act_roseplot_hist(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    vis_export([&](UiPort& ui, ControlStore& s) { which_3d_export_roseplot_hist_data(ui, s, *c.engaged); });
}
void act_cumu_freq(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    vis_export([&](UiPort& ui, ControlStore& s) { which_3d_export_1d2d_hist_cumu_freq(ui, s, *c.engaged); });
}
void act_convex_hull(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    vis_export([&](UiPort& ui, ControlStore& s) { which_3d_export_1d2d_hist_convex_hull(ui, s, *c.engaged); });
}
void act_3d_hist(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    console_out("Export histogram data " + std::to_string(c.engaged_index));
    console_out("Bins " + std::to_string(c.engaged->hist3d_bins));
    vis_export([&](UiPort& ui, ControlStore& s) { export_3d_hist_data_new_vis(ui, s, *c.engaged); });
}
void act_turning_points(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    TurningPointInputs in;
    // The graph, the current left/right window and the target events come from global state. The
    // three turning-point rows and the export track come from the per-load arena, and each is
    // empty when not loaded.
    in.data = &graph_data;
    in.left = Left_extreme_value;
    in.right = Right_extreme_value;
    in.points = target_events;
    in.detected = load_row<bool>(vis_arrays::turning_points_detected);
    in.angle = load_row<float>(vis_arrays::turning_points_detected_angle);
    in.r = load_row<float>(vis_arrays::turning_points);
    in.dr_export = load_row<double>(vis_arrays::new_3d_dr_array_export);
    in.marked_only = c.engaged->dr_turning_points_marked_only;
    vis_export([&](UiPort& ui, ControlStore& s) { export_dr_turning_point_summaries(ui, s, in); });
}
void act_node_to_node(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    // Here the console numbers the instance from one, while act_3d_hist above prints the
    // zero-based index.
    console_out("Export node-to-node pattern data from viz #" + std::to_string(c.engaged_index + 1));
    vis_export([&](UiPort& ui, ControlStore& s) { export_node_to_node_pattern_data_new_vis(ui, s, *c.engaged); });
}
void act_cluster_stats(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    vis_export([&](UiPort& ui, ControlStore& s) { export_3d_dotplot_cluster_stats_fn(ui, s, *c.engaged); });
}
void act_kml(const ReleaseContext& c) {
    // KML and correction exports apply only to dead-reckoning instances (type 11). The track is
    // assembled before the window port is looked up.
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    const KmlTrack t = kml_track_of(*c.engaged);
    vis_export([&](UiPort& ui, ControlStore& s) { export_dr_kml_data(ui, s, *c.engaged, t); });
}
void act_correction(const ReleaseContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 11) return;
    const GpsFixes& f = gps_fixes();
    const CorrectionFixTimes times{f.accum_time, f.day, f.month, f.year};
    vis_export([&](UiPort& ui, ControlStore& s) { export_dr_correction_data(ui, s, c.engaged->dr_built.corrections, times); });
}
void act_centripetal(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    vis_export([&](UiPort& ui, ControlStore& s) { which_3d_centripetal_export(ui, s, *c.engaged); });
}
void act_3d_point(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    const Visualisation& v = *c.engaged;
    PlotPointInputs in;
    // Only the drawn points go out: three values per point, cut to the buffer's size. A negative
    // point count gives none. For example, 100 points with a 250-value buffer yields 250 values.
    in.drawn = std::span<const double>(v.buffers.points).first(
        std::min<std::size_t>(v.buffers.points.size(), 3 * static_cast<std::size_t>(std::max(v.point_count, 0))));
    in.sphere_scale = v.sphere_scale;
    in.second_smoothing = v.second_smoothing_on;
    in.force = v.force_on;
    in.depth_speed = v.depth_speed_on;
    in.mass = v.depth_speed_coefficient;
    std::vector<float> gravity[3], depth, diff, pitch;
    // With second smoothing, each dot-plot event adds its gravity, depth, depth change and pitch.
    // Any index past the second-smoothing arrays reads as 0.
    if (v.second_smoothing_on) {
        in.raw_x = v.dotplot_values_x, in.raw_y = v.dotplot_values_y, in.raw_z = v.dotplot_values_z;
        const DotPlotInputs d = dot_plot_inputs_from_load();
        const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(d.points, 0));
        for (std::int32_t e : v.dotplot_events) {
            // A negative event index reads the arrays at 0.
            const std::size_t i = static_cast<std::size_t>(std::max(e, 0));
            for (std::size_t a = 0; a < 3; ++a)
                gravity[a].push_back(a * n + i < d.second.acc.size() ? d.second.acc[a * n + i] : 0.0f);
            // Depth is read from graph row 32 and scaled by 10.3 / 100000.
            depth.push_back(static_cast<float>(graph_data.at(32, e) / 100000.0 * 10.3));
            diff.push_back(i < d.second.depth_diff.size() ? d.second.depth_diff[i] : 0.0f);
            pitch.push_back(i < d.second.pitch.size() ? d.second.pitch[i] : 0.0f);
        }
        in.gravity_x = gravity[0], in.gravity_y = gravity[1], in.gravity_z = gravity[2];
        in.depth = depth, in.depth_diff = diff, in.pitch = pitch;
    }
    vis_export([&](UiPort& ui, ControlStore& s) { which_3d_3d_export(ui, s, in); });
}
void act_2d_hist(const ReleaseContext& c) {
    if (c.engaged == nullptr || c.engaged->vis_type != 4 || !c.engaged->hist_2d_on) return;
    // Ctrl alone sets the export's all flag. The export always receives every live instance, with
    // the count clamped to 0 … kMaxVisualisations.
    const bool all = ModPattern::only(kCtrlKey).matches(c.m);
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    vis_export([&](UiPort& ui, ControlStore& s) {
        which_3d_2d_hist_export(ui, s, std::span<const Visualisation>(myViz.data(), static_cast<std::size_t>(live)),
                                c.engaged_index, all);
    });
}
void act_1d_cut(const ReleaseContext& c) {
    if (c.engaged == nullptr) return;
    vis_export([&](UiPort& ui, ControlStore& s) { which_3d_1d_cut_export(ui, s, *c.engaged); });
}

// A plain message with an OK button, the window's stay-on-top cleared while it is up.
void message(const std::string& text) {
    UiPort* ui = vis_ui_port();
    if (ui == nullptr) return;
    // Stay-on-top is dropped while the box is up, then restored to the saved stay_on_top_val.
    ui->set_stay_on_top(false);
    ui->show_message(text);
    ui->set_stay_on_top(stay_on_top_val);
}

int combo_value(std::string_view name) {
    const ControlStore* c = given_controls();
    // -1 means there is no store or no such control; both bookmark actions then do nothing.
    return c != nullptr && c->has(name) ? c->value(name) : -1;
}

void act_delete_roseplot_first(const ReleaseContext&) {
    message("Please first delete the roseplot, and then delete the dead-reckoning visualisation");
}
void act_bookmarks_1(const ReleaseContext&) {
    const int item = combo_value("delete_bookmark_actions_combo");
    UiPort* ui = vis_ui_port();
    if (item < 0 || ui == nullptr) return;
    run_delete_bookmark_action(*ui, loaded_split_window(current_split), item);
}
void act_bookmarks_2(const ReleaseContext&) {
    const int item = combo_value("load_save_bookmark_action_combo");
    if (item >= 0) run_load_save_bookmark_action(item);
}
void act_bh_export(const ReleaseContext&) {
    UiPort* ui = vis_ui_port();
    ControlStore* controls = given_controls();
    if (ui != nullptr && controls != nullptr) export_bh_structure_data_new_vis(*ui, *controls, which_3d_engaged - 1);
}
void act_bh_import(const ReleaseContext&) {
    UiPort* ui = vis_ui_port();
    if (ui != nullptr && import_bh_structure_data_new_vis(*ui, which_3d_engaged - 1)) frame();
}
void act_sd_references(const ReleaseContext&) { export_butterfly_node_data_pending(); }
void act_total_track(const ReleaseContext&) {
    load_acc_mag_total_data_pending();
    // Even though the load only counts its call, the all-mag alignment is still marked not ready.
    which_3d_all_mag_alignment_ready = false;
}
void act_exclude_sphere(const ReleaseContext&) {
    message("Cannot use exclude or include spheres with scale mode other than 'Data defines limits'. Exclude/Include "
            "spheres have been disabled.");
}

// Each row pairs a flag that some press arms with the action the release runs. run_release_rows
// visits the rows in this order, so when several are armed their actions run in table order.
const ReleaseRow kDeferredRows[] = {
    {"which_3d_roseplot_export_histogram_ready_go", &which_3d_roseplot_export_histogram_ready_go, act_roseplot_hist},
    {"which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go",
     &which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go, act_delete_roseplot_first},
    {"which_3d_export_1d2d_export_1d_graph_and_cumu_freq_go", &which_3d_export_1d2d_export_1d_graph_and_cumu_freq_go,
     act_cumu_freq},
    {"which_3d_1d2d_find_convex_hull_ready_export_go", &which_3d_1d2d_find_convex_hull_ready_export_go, act_convex_hull},
    {"export_3d_hist_data_new_vis_go", &export_3d_hist_data_new_vis_go, act_3d_hist},
    {"export_turning_point_summaries_from_dr_go", &export_turning_point_summaries_from_dr_go, act_turning_points},
    {"bookmarks_action1_go", &bookmarks_action1_go, act_bookmarks_1},
    {"bookmarks_action2_go", &bookmarks_action2_go, act_bookmarks_2},
    {"export_node_to_node_pattern_go", &export_node_to_node_pattern_go, act_node_to_node},
    {"export_bh_structure_go", &export_bh_structure_go, act_bh_export},
    {"import_bh_structure_go", &import_bh_structure_go, act_bh_import},
    // The press on the sphere that offers the standard-deviation references
    // arms this flag; the release runs the export.
    {"export_butterfly_sd_data_new_vis_go", &export_butterfly_sd_data_new_vis_go, act_sd_references},
    {"export_3d_dotplot_cluster_stats_go", &export_3d_dotplot_cluster_stats_go, act_cluster_stats},
    {"export_dr_kml_data_new_vis_go", &export_dr_kml_data_new_vis_go, act_kml},
    {"export_dr_gps_correction_bearing_and_range_go", &export_dr_gps_correction_bearing_and_range_go, act_correction},
    {"export_dr_total_track_go", &export_dr_total_track_go, act_total_track},
    {"which_3d_centripetal_export_ready_go", &which_3d_centripetal_export_ready_go, act_centripetal},
    {"cannot_use_exclude_sphere_message", &cannot_use_exclude_sphere_message, act_exclude_sphere},
    {"which_3d_mouse_export_3d_point_ready_go", &which_3d_mouse_export_3d_point_ready_go, act_3d_point},
    {"which_3d_1d2d_hist_export_ready_go", &which_3d_1d2d_hist_export_ready_go, act_2d_hist},
};

// The height handles of the 2D traces' panel: a release on one switches its
// height mode and clears the flag its press raised.
void height_handles(const Modifiers& m) {
    // The white-lines handle toggles its own mode and switches the marked-events and bookmarks
    // modes off. Handles later in this function can still switch theirs back on.
    if (buttons.white_lines_height_hover) {
        which_3d_white_lines_adjust_height = which_3d_white_lines_adjust_height ? 0 : 1;
        which_3d_marked_events_adjust_height = 0;
        which_3d_bookmarks_adjust_height = 0;
        which_3d_2d_white_lines_height_ready = false;
    }
    // The marked-events handle acts only without Ctrl or Alt, and only if its press raised the
    // ready flag.
    if (buttons.me_height_hover && !m.ctrl && !m.alt && which_3d_2d_marked_events_height_ready) {
        which_3d_marked_events_adjust_height = which_3d_marked_events_adjust_height ? 0 : 1;
        which_3d_2d_marked_events_height_ready = false;
    }
    if (buttons.bookmarks_height_hover) {
        which_3d_bookmarks_adjust_height = which_3d_bookmarks_adjust_height ? 0 : 1;
        which_3d_2d_bookmarks_height_ready = false;
    }
}

// The rebuild a press left for the release, by the instance's type (the type
// table of the builders); a rotation-correction instance first takes the
// count of stored corrections.
void deferred_rebuild() {
    // The flag is cleared first, so each armed press rebuilds once. An index that no longer names
    // a live instance builds nothing.
    if (my_viz_mouse_up_prepare == 0) return;
    my_viz_mouse_up_prepare = 0;
    const int index = my_viz_mouse_up_prepare_instance;
    if (index < 0 || index >= myVizCreated) return;
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    // Type 12 records the global correction count before it is built.
    if (v.vis_type == 12) v.stored_corrections = global_rotation_correction_counter;
    build(index);
}

// The engaged instance keeps the turn the live drag showed; its linked
// instances take the same values unless Alt alone was held.
void commit_drag(const ReleaseContext& c) {
    Visualisation* e = c.engaged;
    if (e == nullptr || e->drag_mode == 0) return;
    // Mode 1 turned x and z, and any other mode turned y. The press angles take the shown angles,
    // so the next drag starts from this turn.
    if (e->drag_mode == 1) {
        e->press_angle_z = e->view_angle_z;
        e->press_angle_x = e->view_angle_x;
    } else {
        e->press_angle_y = e->view_angle_y;
    }
    // Linked instances copy all three angles and the drag anchors, and their own drags end. Alt
    // alone leaves them untouched.
    if (!ModPattern::only(kAltKey).matches(c.m)) {
        for (int i = 0; i < myVizCreated; ++i) {
            Visualisation& v = myViz[static_cast<std::size_t>(i)];
            if (&v == e || !v.is_linked || !linked_with(*e, v)) continue;
            v.view_angle_x = v.press_angle_x = e->view_angle_x;
            v.view_angle_y = v.press_angle_y = e->view_angle_y;
            v.view_angle_z = v.press_angle_z = e->view_angle_z;
            v.drag_start_x = e->drag_start_x;
            v.drag_start_y = e->drag_start_y;
            v.drag_last_x = e->drag_last_x;
            v.drag_last_y = e->drag_last_y;
            v.drag_mode = 0;
        }
    }
    e->drag_mode = 0;
}

// After the actions: the engaged instance's turn counts as the user's; a rose
// plot being interrogated by one Marked Event value returns to the plan view.
void settle_engaged(const ReleaseContext& c) {
    Visualisation* e = c.engaged;
    if (e == nullptr) return;
    // The turn counts as applied unless a reset is waiting or something is selected.
    if (!which_3d_reset_ready && which_3d_selected == 0) e->rotation_applied = true;
    if (e->vis_type == 7 && e->rose_interrogate && e->marked_events_filter < 10) {
        // The shared arcball matrices and the instance's own rotations go back to identity, and
        // its offset and both angle sets go to zero.
        ab_next = ab_last = ab_quat = kIdentity16;
        e->view_rotation = e->drag_rotation = e->ab_step = kIdentity16;
        e->rotation_applied = false;
        e->view_offset = {};
        e->view_angle_x = e->view_angle_y = e->view_angle_z = 0;
        e->press_angle_x = e->press_angle_y = e->press_angle_z = 0;
    }
}

}  // namespace

std::span<const ReleaseRow> deferred_release_rows() { return kDeferredRows; }

std::function<void(std::string_view)>& release_trace() {
    // One trace serves the whole program and is empty by default. Once set, it receives each run
    // row's name before that row's action, plus the 1D cut name on a right release.
    static std::function<void(std::string_view)> trace;
    return trace;
}

int run_release_rows(std::span<const ReleaseRow> rows, const ReleaseContext& ctx) {
    int ran = 0;
    for (const ReleaseRow& row : rows) {
        if (!row.flag.get()) continue;
        // The flag is cleared before the action runs, so an action that arms its own flag again
        // leaves it for the next release. The return value counts the rows run.
        row.flag.set(false);
        if (release_trace()) release_trace()(row.name);
        row.act(ctx);
        ++ran;
    }
    return ran;
}

void panel1_MouseUp(const InputEvent& ev) {
    // Translation stops on every release, even with the instance system off.
    which_3d_translating = 0;
    if (!opengl_new_system_enable) return;
    ReleaseContext c;
    c.ev = ev;
    c.m = decode_modifiers(ev.modifiers);
    // An engaged number out of range leaves engaged null, and each action that needs the instance
    // then does nothing.
    if (which_3d_engaged >= 1 && which_3d_engaged <= myVizCreated) {
        c.engaged_index = which_3d_engaged - 1;
        c.engaged = &myViz[static_cast<std::size_t>(c.engaged_index)];
    }
    mouse_down_selected = 0;
    mouse_down_sliders = 0;
    if (ev.button == kRightButton) {
        // The right button ends its drags and runs only the 1D cut export.
        drag_end(ev);
        if (which_3d_1d_cut_export_ready_go) {
            which_3d_1d_cut_export_ready_go = false;
            if (release_trace()) release_trace()("which_3d_1d_cut_export_ready_go");
            act_1d_cut(c);
        }
        return;
    }
    if (ev.button != kLeftButton) {
        drag_end(ev);
        return;
    }
    // The wizard's square stays lit only while the left button is held in it.
    which_3d_mag_corr_bm_selection_in_square = 0;
    max_ellipse_rod_adjust = 0;
    height_handles(c.m);
    // The rebuild and the drag commit run before drag_end and the rows, so the exports see the
    // rebuilt instance and its committed angles.
    deferred_rebuild();
    commit_drag(c);
    drag_end(ev);
    run_release_rows(kDeferredRows, c);
    // Settling comes after the rows, so the exports see the rose plot's turned view before it is
    // reset.
    settle_engaged(c);
    frame();
}

}  // namespace zark
