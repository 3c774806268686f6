// The histogram, node-to-node, ball, orientation-sphere and orientation-cell
// builders run over the loaded split for an instance of the list.
#include <algorithm>
#include <span>
#include <string>

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "platform/ui_port.h"
#include "vis/histograms.h"
#include "vis/instances.h"
#include "vis/marked_event_pie.h"
#include "vis/per_load_arrays.h"
#include "vis/spheres.h"
#include "vis/state.h"

namespace zark {

namespace {

// Returns the instance only when the index lies below the created count, capped at
// kMaxVisualisations; otherwise it returns null, so each wrapper below does nothing for a negative
// index or one past the live instances.
Visualisation* live(int visual_val) {
    if (visual_val < 0 || visual_val >= std::min(myVizCreated, kMaxVisualisations)) return nullptr;
    return &myViz[static_cast<std::size_t>(visual_val)];
}

// Reads a named control's value, falling back when no control store is set (headless use) or the
// store lacks that control.
int control_value(std::string_view name, int fallback) {
    const ControlStore* c = vis_controls();
    return c != nullptr && c->has(name) ? c->value(name) : fallback;
}

// False unless a control store is set, has the control, and reports it checked.
bool control_checked(std::string_view name) {
    const ControlStore* c = vis_controls();
    return c != nullptr && c->has(name) && c->checked(name);
}

// The per-load cell selection flags, or an empty span when the arena is not ready or the array
// does not exist, so callers then loop over nothing.
std::span<bool> single_view_selection() {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(vis_arrays::sky_sphere_selected)) return {};
    return arena.get<bool>(vis_arrays::sky_sphere_selected);
}

// Progress of a cell computation, stoppable from its "Cancel".
std::function<bool(int)> cell_progress(UiPort* ui) {
    // Without a UI the builders get an empty callback. Otherwise the lambda returns the UI's
    // answer; for example, 40 shows "40 % complete" out of 100.
    if (ui == nullptr) return {};
    return [ui](int percent) { return ui->show_stoppable_progress(percent, 100, std::to_string(percent) + " % complete"); };
}

}  // namespace

// The builder sees the instance before this one (null for index 0) and every created instance,
// clamped to 0 … kMaxVisualisations.
void create_1d2d_hist_new_vis(int visual_val) {
    Visualisation* v = live(visual_val);
    if (v == nullptr) return;
    HistogramContext ctx;
    ctx.previous = visual_val > 0 ? &myViz[static_cast<std::size_t>(visual_val - 1)] : nullptr;
    ctx.instances = std::span<const Visualisation>(myViz.data(), static_cast<std::size_t>(std::clamp(myVizCreated, 0, kMaxVisualisations)));
    const HistogramOutcome out = create_1d2d_hist_new_vis(*v, dot_plot_inputs_from_load(), ctx);
    // The announcement goes out before the Marked Event pie is rebuilt from the newly written
    // events.
    if (out.marked_events_changed) {
        notifications().announce(Notice::marked_events_changed);
        create_marked_events_new_vis();
    }
}

void determine_3d_hist_graph_arrays_new_vis(int visual_val) {
    Visualisation* v = live(visual_val);
    if (v == nullptr) return;
    // The builder returns how many points fell outside the histogram; the message is picked by
    // whether the instance's range is locked.
    const std::int64_t outside = determine_3d_hist_graph_arrays_new_vis(*v, dot_plot_inputs_from_load());
    // One message for the build, however many points fell outside.
    if (outside > 0 && vis_ui_port() != nullptr)
        vis_ui_port()->show_message(v->hist_lock_range ? kHist3dOutOfBoundsLockedMessage : kHist3dOutOfBoundsMessage);
}

void create_node_to_node_new_vis(int visual_val) {
    if (Visualisation* v = live(visual_val)) create_node_to_node_new_vis(*v, dot_plot_inputs_from_load());
}

void calculate_opengl_ball_array_new_vis(int visual_val) {
    if (Visualisation* v = live(visual_val)) calculate_opengl_ball_array_new_vis(*v, dot_plot_inputs_from_load());
}

void create_osphere_arrays_new_vis(int visual_val) {
    Visualisation* v = live(visual_val);
    if (v == nullptr) return;
    // The heading combos default to 0, 1, 2 and pitch 0, roll 1 when no controls are set.
    OsphereOptions opt;
    opt.abs_diff = control_checked("opengl_osphere_abs_diff_hdg_pitch_cb");
    const int m1 = control_value("mag_heading_combo1", 0), m2 = control_value("mag_heading_combo2", 1),
              m3 = control_value("mag_heading_combo3", 2), p1 = control_value("mag_heading_pitch_combo", 0),
              r1 = control_value("mag_heading_roll_combo", 1);
    // The lambda captures the combo indices by value at build start. Heading, pitch and roll are
    // scratch values that are thrown away; only q and the returned flag reach the builder.
    opt.quaternion = [=](std::int64_t i, std::array<float, 4>& q) {
        float h = 0, p = 0, r = 0;
        return determine_quaternion_at_left_white_line(i, h, p, r, m1, m2, m3, p1, r1, q);
    };
    create_osphere_arrays_new_vis(*v, dot_plot_inputs_from_load(), opt);
}

void create_osphere_array_colour_new_vis(int visual_val) {
    if (Visualisation* v = live(visual_val)) create_osphere_array_colour_new_vis(*v, dot_plot_inputs_from_load());
}

void calculate_dubai_new_vis(int visual_val) {
    Visualisation* v = live(visual_val);
    if (v == nullptr) return;
    // The resolution is raised to at least 1, normalised, and stored back, so a later layer
    // adjustment builds the same grid from the stored value.
    v->dubai_resolution = orientation_grid_resolution(std::max(v->dubai_resolution, 1));
    const OrientationCellGrid grid = build_orientation_cells(v->dubai_resolution);
    // Holds index + 1 while cells are computed (0 means none). delete_visualisation refuses to
    // remove a Dubai instance while this is non-zero, so it is reset once the call returns.
    which_3d_dubai_plot_processing = visual_val + 1;
    UiPort* ui = vis_ui_port();
    const bool done = calculate_dubai_new_vis(*v, grid, dot_plot_inputs_from_load(), cell_progress(ui));
    // The progress is hidden whether the computation finished or was cancelled.
    if (ui != nullptr) ui->hide_progress();
    which_3d_dubai_plot_processing = 0;
    // The instance counts as built and attempted even after a cancel; only sky_data_valid records
    // whether the cells completed.
    v->built = true;
    v->sky_cells_attempted = true;
    sky_data_valid = done ? 1 : 0;
    notifications().announce(Notice::redraw_wanted);
}

void sky_scraper_adjust_range_actual_function_new_vis(int visual_val) {
    Visualisation* v = live(visual_val);
    if (v == nullptr) return;
    // Uses the resolution stored by calculate_dubai_new_vis without normalising it again.
    const OrientationCellGrid grid = build_orientation_cells(v->dubai_resolution);
    which_3d_dubai_plot_processing = visual_val + 1;
    sky_scraper_adjust_range_actual_function_new_vis(*v, grid, dot_plot_inputs_from_load());
    which_3d_dubai_plot_processing = 0;
}

SkySphereView& sky_sphere_view() {
    // One view shared by every caller, created on first use.
    static SkySphereView view;
    return view;
}

bool calculate_sky_sphere() {
    // Defaults to −1 without controls, which returns false; an index that is chosen is clamped to
    // 0 … 8.
    const int source = control_value("sky_scraper_vector_select", -1);
    if (source < 0) return false;  // no source chosen
    // Grid resolution defaults to 20 when the control is absent.
    const OrientationCellGrid grid = build_orientation_cells(control_value("opengl_solid_sphere_resolution", 20));
    UiPort* ui = vis_ui_port();
    std::vector<std::string> lines;
    const bool done = calculate_sky_sphere(sky_sphere_view(), grid, dot_plot_inputs_from_load(), std::clamp(source, 0, 8),
                                           single_view_selection(), cell_progress(ui), &lines);
    if (ui != nullptr) ui->hide_progress();
    // The builder's console lines are forwarded only after the computation returns, and only when
    // a console is set.
    if (vis_console())
        for (const std::string& l : lines) vis_console()(l);
    sky_data_valid = done ? 1 : 0;
    // The layers over the view window (zero when cancelled).
    sky_scraper_adjust_range_actual_function();
    return done;
}

void sky_scraper_adjust_range_actual_function() {
    // The layers cover the whole window from Left_extreme_value to Right_extreme_value.
    const DotPlotInputs in = dot_plot_inputs_from_load();
    sky_scraper_adjust_range_actual_function(sky_sphere_view(), in, Left_extreme_value, Right_extreme_value,
                                             control_checked("opengl_even_sphere_by_marked_events_cb"));
}

void invert_sky_sphere_selection() {
    // Flips every cell flag, then runs the full rebuild sweep so instances reflect the new
    // selection; with no arena the sweep still runs.
    for (bool& b : single_view_selection()) b = !b;
    rebuild_all_instances();
}

}  // namespace zark
