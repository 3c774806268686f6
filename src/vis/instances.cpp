/*
 * Keeps the visualisation instances in the fixed array myViz, where live instances always fill
 * indices 0 … myVizCreated − 1. Creation appends at myVizCreated, copying appends, and deletion
 * shifts later instances down. A type table maps each type code to a caption, a builder and a mask
 * of the callers allowed to rebuild it. rebuild_instance_by_type dispatches through that table for
 * the full sweep, the white-line sweep and manual Marked Events. The builders read their inputs
 * through dot_plot_inputs_from_load, which bundles load globals with the hooks (UI port, controls,
 * frame requester, console); the main window sets these, and they stay null or empty in headless
 * use. Announcements subscribed here route channel changes to the sweep and the GPS track.
 */
#include "vis/instances.h"

#include "vis/device_orientation.h"

#include "vis/colour_maps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/random15.h"
#include "core/text_number.h"
#include "core/state.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "core/control_store.h"
#include "gps/colours.h"
#include "vis/gps_track.h"
#include "vis/dead_reckoning_load.h"
#include "vis/pass_data.h"
#include "vis/state.h"
#include "vis/per_load_arrays.h"

namespace zark {

// ------------------------------------------------------------ pending builders


// ------------------------------------------------------------ type table

namespace {

// Shorthand caller masks for the table rows below.
constexpr std::uint32_t kSweep = kRebuildSweep;
constexpr std::uint32_t kBoth = kRebuildSweep | kRebuildManualMarked;
constexpr std::uint32_t kDesigner = kRebuildDesignerMap;

}  // namespace

// A function-local static returned by reference so entries can be replaced. Rows with a null
// builder never rebuild, and type 12 reuses the XYZ builder.
std::array<VisTypeEntry, 19>& vis_type_table() {
    static std::array<VisTypeEntry, 19> table = {{
        {0, "General vis", nullptr, 0},
        {1, "X or XY", &opengl_1d2d_dotplot_arrays_new_vis, kBoth | kDesigner},
        {2, "XYZ", &opengl_1d2d3d_dotplot_arrays_new_vis, kBoth | kDesigner},
        {3, "XYZ Norm'd + Height mod", &calculate_opengl_ball_array_new_vis, kBoth | kDesigner},
        {4, "1D/2D histogram", &create_1d2d_hist_new_vis, kBoth | kDesigner},
        {5, "Dubai plot", &sky_scraper_adjust_range_actual_function_new_vis, kSweep | kDesigner},
        {6, "Orientation sphere", &create_osphere_arrays_new_vis, kBoth | kDesigner},
        {7, "Rose plot", static_cast<VisBuilder>(&create_rose_plot_new_vis), kSweep},
        {8, "3D histogram", &determine_3d_hist_graph_arrays_new_vis, kBoth | kDesigner},
        {9, "GPS", static_cast<VisBuilder>(&create_gps_graph_arrays_new_vis), kSweep | kDesigner},
        {10, "Point compass", nullptr, 0},
        {11, "Dead reckoning", &create_dead_reckoned_arrays_new_vis, kBoth | kDesigner},
        {12, "Rotation correction", &opengl_1d2d3d_dotplot_arrays_new_vis, kBoth | kDesigner},
        {13, "Device orientation", nullptr, 0},
        {14, "Behavioural cascade", nullptr, 0},
        {15, "Full magnetometry", nullptr, 0},
        {16, "Parallel coordinates", static_cast<VisBuilder>(&create_parallel_coords), kSweep | kDesigner},
        {17, "Centripetal track", static_cast<VisBuilder>(&create_centripetal_vis), kSweep | kDesigner},
        {50, "Node-to-node", &create_node_to_node_new_vis, kBoth | kDesigner},
    }};
    return table;
}

// Any code with a table row counts as drawn, even when its builder is null.
bool vis_type_drawn(std::int32_t type) { return vis_type_entry(type) != nullptr; }

std::string vis_type_not_drawn_message(std::int32_t type) {
    const VisTypeEntry* e = vis_type_entry(type);
    // A code outside the table reads as "The chosen visualisation cannot be drawn…".
    const std::string name = e ? std::string(e->caption) : "chosen";
    return "The " + name + " visualisation cannot be drawn in this version, so no instance was added.";
}

// Linear search returning the first row with that code; codes absent from the table, such as 18 or
// 49, give null.
const VisTypeEntry* vis_type_entry(std::int32_t type) {
    for (const VisTypeEntry& e : vis_type_table()) {
        if (e.type == type) return &e;
    }
    return nullptr;
}

// False for an index out of range, an unknown type, a null builder, or a caller outside the mask.
// For example, a rose plot (type 7, mask kSweep) asked by kRebuildManualMarked does not rebuild.
bool rebuild_instance_by_type(int index, VisRebuildCaller caller) {
    if (index < 0 || index >= std::min(myVizCreated, kMaxVisualisations)) return false;
    const VisTypeEntry* e = vis_type_entry(myViz[static_cast<std::size_t>(index)].vis_type);
    if (e == nullptr || e->builder == nullptr || (e->callers & caller) == 0) return false;
    e->builder(index);
    return true;
}

// Only active instances that follow the white lines are visited. vis_rebuild is set for each of
// them even when no builder ran, for example type 10.
int rebuild_white_line_instances() {
    int rebuilt = 0;
    const int n = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < n; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (!v.vis_active || !v.follow_white_lines) continue;
        if (rebuild_instance_by_type(i, kRebuildSweep)) ++rebuilt;
        v.vis_rebuild = true;
    }
    return rebuilt;
}

int rebuild_all_instances(bool first_pass_pending) {
    if (first_pass_pending) return 0;
    int rebuilt = 0;
    const int n = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < n; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        // Each active instance takes the current window before its builder runs; built is set only
        // when a builder actually ran.
        if (!v.vis_active) continue;
        v.data_start_event = Left_extreme_value;
        v.data_stop_event = Right_extreme_value;
        if (rebuild_instance_by_type(i, kRebuildSweep)) {
            v.built = true;
            ++rebuilt;
        }
    }
    return rebuilt;
}

// ------------------------------------------------------------ builders over the load

namespace {

// Seeded once from the clock on first use, then shared by every k-means build.
Random15& kmeans_random() {
    static Random15 rng(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return rng;
}

// An empty span when the arena is not ready or the array is absent, so builders see no data rather
// than fail.
template <class T> std::span<T> load_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

}  // namespace

// These hooks are function-local statics returned by reference, so the window assigns them through
// the call itself.
UiPort*& vis_ui_port() {
    static UiPort* ui = nullptr;
    return ui;
}

const ControlStore*& vis_controls() {
    static const ControlStore* controls = nullptr;
    return controls;
}

std::function<void()>& vis_frame_requester() {
    static std::function<void()> f;
    return f;
}

DotPlotInputs dot_plot_inputs_from_load() {
    DotPlotInputs in;
    in.data = &graph_data;
    // Capped by both the load's target and the points actually held.
    in.points = std::min<std::int64_t>(target_events, graph_data.points());
    in.magxoff = magxoff;
    in.magyoff = magyoff;
    in.magzoff = magzoff;
    in.left_extreme = Left_extreme_value;
    in.right_extreme = Right_extreme_value;
    in.white_line_1 = values_slider_value;
    in.white_line_2 = values2_slider_value;
    in.sky_selected = load_array<bool>(vis_arrays::sky_sphere_selected);
    in.colour_bank = colourmap_bank_array();
    in.designer_map = colourmap_bank();
    in.marked_event_colours = marked_events_colours_array;
    in.second.acc = load_array<float>(vis_arrays::opengl_3d_graph_array_new_vis_second_smoothed_acc);
    in.second.pitch = load_array<float>(vis_arrays::opengl_3d_graph_array_new_vis_second_pitch_smoothed);
    in.second.depth_diff = load_array<float>(vis_arrays::opengl_3d_graph_array_new_vis_second_depth_diff);
    in.sampling_rate = global_sampling_freq;
    in.compass_4_neg_val = compass_4_neg_val;
    // The pitch options keep their DotPlotInputs defaults when a control is missing;
    // pitch_combo_first holds only for combo index 0.
    if (const ControlStore* controls = vis_controls()) {
        if (controls->has("mag_heading_pitch_combo"))
            in.pitch_combo_first = controls->value("mag_heading_pitch_combo") == 0;
        if (controls->has("mag_compass_final_pitch_invert_cb"))
            in.pitch_invert_checked = controls->checked("mag_compass_final_pitch_invert_cb");
    }
    in.temporary_array = load_array<std::int32_t>(vis_arrays::temporary_array);
    in.rng = &kmeans_random();
    // Takes the requester as it is at this call.
    in.draw_frame = vis_frame_requester();
    in.console = vis_console();
    in.ui = vis_ui_port();
    in.stay_on_top = stay_on_top_val;
    return in;
}

namespace {

// Same bounds rule as the builders' lookup: null for any index outside the live instances.
Visualisation* live_instance(int visual_val) {
    if (visual_val < 0 || visual_val >= std::min(myVizCreated, kMaxVisualisations)) return nullptr;
    return &myViz[static_cast<std::size_t>(visual_val)];
}

}  // namespace

void opengl_1d2d_dotplot_arrays_new_vis(int visual_val) {
    if (Visualisation* v = live_instance(visual_val)) opengl_1d2d_dotplot_arrays_new_vis(*v, dot_plot_inputs_from_load());
}

void opengl_1d2d3d_dotplot_arrays_new_vis(int visual_val) {
    Visualisation* v = live_instance(visual_val);
    if (v == nullptr) return;
    // The builder's k-means outcome decides the follow-up steps.
    apply_kmeans_outcome(visual_val, opengl_1d2d3d_dotplot_arrays_new_vis(*v, dot_plot_inputs_from_load()));
}

void apply_kmeans_outcome(int visual_val, const KmeansOutcome& outcome) {
    // Nothing happens unless k-means actually ran.
    if (!outcome.ran) return;
    if (outcome.clustering_switched_off) {
        // Too many excursion loops switched the clustering off.
        which_3d_selected = 0;
        which_3d_kmeans_cluster_ready = false;
    }
    // The consecutive histogram is built only if an instance exists after this one.
    if (outcome.build_next_as_histogram && live_instance(visual_val + 1) != nullptr)
        create_1d2d_hist_new_vis(visual_val + 1);
    if (outcome.marked_events_changed) {
        notifications().announce(Notice::marked_events_changed);
        create_marked_events_new_vis();  // the Marked Event pie
    }
    if (outcome.bitwise_changed)
        notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::bitwise)});
}

std::function<void(std::string_view)>& vis_console() {
    static std::function<void(std::string_view)> console;
    return console;
}

// ------------------------------------------------------------ instances

int visualisation_limit() { return std::clamp(maxNumberOfVisualisations, 1, kMaxVisualisations); }

// A snapshot of the load globals; the menu position, radial, lidar, selector and sphere fields
// keep their defaults, so callers set them.
CreationContext creation_context_from_globals(std::uint32_t seed) {
    CreationContext c;
    c.view_width = opengl_3d_width_val;
    c.view_height = opengl_3d_height_val;
    c.split_loaded = current_split;
    c.device_model = device_orientation_selection_value;
    c.gps_coords = GPS_coords;
    c.left_extreme = Left_extreme_value;
    c.right_extreme = Right_extreme_value;
    c.target_events = target_events;
    c.seed = seed;
    return c;
}

namespace {

// Outside the radial menu every type starts at 0.7; from it, for example, a histogram (type 4)
// starts at 0.5.
float creation_scale(std::int32_t type, bool radial_open) {
    if (!radial_open) return 0.7f;
    switch (type) {
    case 3: case 8: case 9: case 10: case 11: return 0.35f;
    case 4: case 7: return 0.5f;
    case 13: return 0.15f;
    case 16: return 0.25f;
    case 17: return 0.1f;
    default: return 0.7f;
    }
}

// The guide sphere's radius by type; a value above 1 still counts as 1 in instance_half_extent.
float creation_sphere_scale(std::int32_t type) {
    switch (type) {
    case 3: case 6: case 7: case 8: case 10: return 1.0f;
    case 13: return 1.5f;
    case 14: case 50: return 3.0f;
    case 15: return 5.0f;
    default: return 0.5f;
    }
}

}  // namespace

double instance_half_extent(const Visualisation& v) {
    constexpr double kHalfCubeDiagonal = 0.8660254037844386;
    // Example: scale 0.5 with sphere 1.5 gives 0.5 × 1 = 0.5; with sphere 0.5 it gives 0.5 × 0.866
    // ≈ 0.433.
    const double sphere = std::clamp(static_cast<double>(v.sphere_scale), 0.0, 1.0);
    return std::fabs(static_cast<double>(v.vis_scale)) * std::max(kHalfCubeDiagonal, sphere);
}

void keep_instance_inside_view(Visualisation& v, std::int32_t width, std::int32_t height) {
    // The view is 3 units high. For 1111 × 600, half_w = 1.5 × 1111 / 600 ≈ 2.78.
    const double half_h = 1.5, half_w = 1.5 * std::max(width, 1) / std::max(height, 1);
    const double r = instance_half_extent(v);
    // A non-finite centre, or an extent at least the half-size, centres the axis at 0; otherwise
    // the centre is clamped so the edges stay inside. For example, r = 0.433 keeps y within
    // ±1.067.
    auto inside = [r](float c, double half) {
        if (!std::isfinite(c) || r >= half) return 0.0f;
        return static_cast<float>(std::clamp(static_cast<double>(c), r - half, half - r));
    };
    v.screen_pos_x = inside(v.screen_pos_x, half_w);
    v.screen_pos_y = inside(v.screen_pos_y, half_h);
}

namespace {

// Inverse of the view mapping: 3 units span the height in pixels. For example, w 1111, h 600 and
// pos (1.0, 0.5) give slot x 200 + 555 = 755 and slot y 600 − (100 + 300) = 200.
void screen_slot_of(Visualisation& v, std::int32_t w, std::int32_t h) {
    const std::int32_t hh = std::max(h, 1);
    v.screen_slot_x = static_cast<std::int32_t>(v.screen_pos_x * hh / 3.0 + w / 2);
    v.screen_slot_y = static_cast<std::int32_t>(hh - (v.screen_pos_y * hh / 3.0 + hh / 2));
}

}  // namespace

int create_new_visualisation(const CreateVisualisationArgs& args, const CreationContext& ctx) {
    const std::int32_t type = args.which_3d_main_menu_selected;
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    // Only one parallel-coordinates instance may exist.
    if (type == 16) {
        for (int i = 0; i < live; ++i) {
            if (myViz[static_cast<std::size_t>(i)].vis_type == 16) return -1;
        }
    }
    // Every creation path stops at the load's instance limit (never past 18).
    if (live >= visualisation_limit()) return -1;
    const int index = live;
    myVizCreated = live + 1;

    // The slot starts clean: nothing of a deleted instance's data remains.
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    v = Visualisation{};

    // Draws identifiers from 0 … 9 999 999 with the context seed until none of the earlier
    // instances has the same one.
    Random15 rng(ctx.seed);
    for (;;) {
        v.vis_ident = rng.next() % 10000000;
        bool unique = true;
        for (int i = 0; i < index; ++i) unique = unique && myViz[static_cast<std::size_t>(i)].vis_ident != v.vis_ident;
        if (unique) break;
    }

    notifications().announce(Notice::instance_created);
    v.vis_type = type;
    ++which_3d_visual_counter;
    v.data_start_event = ctx.left_extreme;
    // The stop is capped at the last target event.
    v.data_stop_event = std::min<std::int64_t>(ctx.right_extreme, ctx.target_events - 1);
    const VisTypeEntry* entry = vis_type_entry(type);
    v.vis_name = entry != nullptr ? std::string(entry->caption) : std::string("General vis");
    if (type == 7 && args.bearing_error_roseplot) v.vis_name = "Bearing error";
    v.vis_active = true;
    v.vis_in_use = true;
    v.vis_scale = creation_scale(type, ctx.radial_selector_open);
    // Made from the radial menu it stands at rest; otherwise its points glide
    // out from where the origin copy holds them over the loop's next passes.
    v.transition_progress = ctx.radial_selector_open ? 100 : 0;
    v.sphere_scale = creation_sphere_scale(type);
    // A continuous dead-reckoning run ends at the split loaded at creation until the wheel moves it.
    if (type == 11) v.dr.continuous_target_split = std::max(current_split, 1);

    // Channel defaults by type are applied first; type 13, then the sphere request, then explicit
    // axes override them in turn, so a later step wins.
    switch (type) {
    case 1: case 2: case 4: case 8: case 12: v.channel_x = 5; break;
    case 3: case 5: v.channel_x = 0; break;
    default: v.channel_x = 1; break;
    }
    v.channel_y = type == 5 ? 0 : (type == 3 ? 23 : 7);
    v.channel_z = 9;
    v.channel_colour = 22;
    if (type == 13) {
        v.channel_x = 0; v.channel_y = 1; v.channel_z = 2;
    }
    switch (ctx.sphere_request) {
    case 1: v.channel_x = 11; v.channel_y = 15; v.channel_z = 19; break;
    case 2: v.channel_x = 10; v.channel_y = 14; v.channel_z = 18; break;
    case 3: v.channel_x = 4; v.channel_y = 6; v.channel_z = 8; break;
    default: break;
    }
    if (args.assign_axes) {
        v.channel_x = args.assign_axis_1;
        v.channel_y = args.assign_axis_2;
        v.channel_z = args.assign_axis_3;
    }
    v.y_axis_on = args.y_axis_enabled;
    v.kmeans_consecutive = args.kmeans_is_consecutive_visual;
    // The filter stays 0 unless a Marked Event was asked for, and is then clamped to 0 … 10.
    v.marked_events_filter = args.marked_events_tf ? std::clamp(args.marked_events_val, 0, 10) : 0;
    v.parallel_axes = {};
    const std::int32_t axes[] = {4, 6, 8, 10, 12, 14};
    std::copy(std::begin(axes), std::end(axes), v.parallel_axes.begin());
    // Nine channel pairs start as 0 … 1 data limits and −0.5 … 0.5 axis limits.
    for (int p = 0; p < 9; ++p) {
        v.channel_limits[2 * p] = 0.0;
        v.channel_limits[2 * p + 1] = 1.0;
        v.axis_limits[2 * p] = -0.5;
        v.axis_limits[2 * p + 1] = 0.5;
    }
    v.gps_count = ctx.gps_coords;
    v.gps_start = 0;
    // The last fix index, or 0 when no fixes are loaded.
    v.gps_stop = std::max(ctx.gps_coords - 1, 0);
    v.device_model = ctx.device_model;
    device_orientation_defaults(v);
    v.bearing_error_link = args.bearing_error_roseplot;
    // myVizCreated already counts the new instance, so this is the index of the instance just
    // before it.
    if (args.bearing_error_roseplot) v.daughter_of = std::max(myVizCreated - 2, 0);
    v.auto_spin_on = v.second_spin_on = ctx.new_selector_menu_found;

    // Position from the menu click.
    if (!ctx.new_selector_menu_found) {
        // The click maps to view units, with the pixels cancelling to (x − W/2) / H × 3. For
        // example, 1111 × 600 and a click at (855, 150) give (1.5, 0.75). Through the selector
        // menu the position keeps its reset value.
        const double w = std::max(ctx.view_width, 1), h = std::max(ctx.view_height, 1);
        v.screen_pos_x = static_cast<float>(((ctx.menu_x - ctx.view_width / 2) / w) * (w / h) * 3.0);
        v.screen_pos_y = static_cast<float>(-((ctx.menu_y - ctx.view_height / 2) / h) * 3.0);
    }
    // Opened where the click was, but whole: an instance near an edge moves in.
    keep_instance_inside_view(v, ctx.view_width, ctx.view_height);
    screen_slot_of(v, ctx.view_width, ctx.view_height);

    v.cluster_names.reserve(200);
    // Names "Cluster #1" … "Cluster #200" up front.
    for (int n = 1; n <= 200; ++n) v.cluster_names.push_back("Cluster #" + std::to_string(n));
    v.split_loaded = ctx.split_loaded;
    v.split_loaded_set = ctx.split_loaded != 0;

    // These flags ask the next mouse-up to build the new instance; the creation itself builds
    // nothing.
    my_viz_mouse_up_prepare = 1;
    my_viz_mouse_up_prepare_instance = index;
    my_viz_mouse_up_prepare_type = type;
    // The new instance becomes the engaged one (1-based).
    which_3d_engaged = myVizCreated;
    _2d_graphs_controllable = 0;
    opengl_window_enter = 0;

    // Fade in, one frame per step, unless the radial selector is open.
    if (!ctx.lidar && !ctx.radial_selector_open) {
        // 0, 0.05, … 0.65: fourteen frames.
        for (int step = 0; step < 14; ++step) {
            // Each step draws a frame when a requester is set; without one the loop still runs and
            // leaves vis_scale at the last step's value.
            v.vis_scale = 0.05f * static_cast<float>(step);
            if (vis_frame_requester()) vis_frame_requester()();
        }
    }
    opengl_window_enter = 1;
    // Every orientation cell is selected again, so the new instance's
    // builder sees every data point.
    const std::span<bool> cells = load_array<bool>(vis_arrays::sky_sphere_selected);
    // With no arena the span is empty and nothing is filled.
    std::fill(cells.begin(), cells.end(), true);
    return index;
}

DeleteResult delete_visualisation(int visual_val) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    if (visual_val < 0 || visual_val >= live) return DeleteResult::no_such_instance;
    Visualisation& v = myViz[static_cast<std::size_t>(visual_val)];
    // A dead-reckoning instance linked to a bearing-error rose is kept, and a warning flag is
    // raised.
    if (v.vis_type == 11 && v.bearing_error_link) {
        which_3d_warn_user_delete_linked_roseplot_first_before_delete_dr_vis_go = true;
        return DeleteResult::refused_linked_rose;
    }
    // No live instance keeps a link to the deleted one.
    for (int i = 0; i < live; ++i) {
        Visualisation& o = myViz[static_cast<std::size_t>(i)];
        if (i == visual_val) continue;
        // Clears links on any instance that points at the deleted one, or that the deleted one
        // points at while it is linked.
        if (o.linked_partner_ident == v.vis_ident || o.linked_mother_ident == v.vis_ident ||
            (v.is_linked && (v.linked_partner_ident == o.vis_ident || v.linked_mother_ident == o.vis_ident))) {
            o.link_mode = false;
            o.is_linked = false;
            o.linked_partner_ident = 0;
            o.linked_mother_ident = 0;
        }
    }
    // A Dubai instance cannot go while its cells are being computed.
    if (v.vis_type == 5 && which_3d_dubai_plot_processing) return DeleteResult::refused_dubai_processing;
    // The instance before the selected one loses its child link.
    const bool has_previous = which_3d_engaged > 1 && which_3d_engaged - 2 < live;
    if (v.vis_type == 7 && has_previous) {
        myViz[static_cast<std::size_t>(which_3d_engaged - 2)].bearing_error_link = false;
    }
    if (v.kmeans_consecutive && has_previous) {
        myViz[static_cast<std::size_t>(which_3d_engaged - 2)].kmeans_has_child = false;
    }

    // The later instances move down with every array they own.
    for (int i = visual_val; i + 1 < live; ++i) {
        // Moving rather than copying shifts the owned arrays; the freed last slot is then reset.
        myViz[static_cast<std::size_t>(i)] = std::move(myViz[static_cast<std::size_t>(i + 1)]);
    }
    myViz[static_cast<std::size_t>(live - 1)] = Visualisation{};

    myVizCreated = std::max(live - 1, 0);
    which_3d_tracking_enabled = false;
    which_3d_delete_ready = false;
    which_3d_selected_reset_ready1_hold = false;
    // The selection drops by one but stays at least 1 while instances remain; 2D graphs become
    // controllable again when none are engaged.
    which_3d_engaged -= 1;
    if (which_3d_engaged < 0) which_3d_engaged = 0;
    if (myVizCreated > 0 && which_3d_engaged == 0) which_3d_engaged = 1;
    if (myVizCreated == 0 || which_3d_engaged == 0) _2d_graphs_controllable = 1;
    return DeleteResult::deleted;
}

int which_3d_copy_instance(int visual_val) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    if (visual_val < 0 || visual_val >= live) return -1;
    // Needs two free slots: with limit 18, a copy is refused once 17 exist.
    if (live >= visualisation_limit() - 1) return -1;
    myViz[static_cast<std::size_t>(live)] = myViz[static_cast<std::size_t>(visual_val)];
    myViz[static_cast<std::size_t>(live)].vis_name += " (Copy)";
    myVizCreated = live + 1;
    return live;
}

ManualMarkedEvent manual_create_marked_events_selected(std::string_view box_text, bool system_3d_on) {
    ManualMarkedEvent out;
    // Text that is not a number gives 1, and values are kept within 0 … 9; the box shows the
    // corrected text.
    const BoxInteger typed = read_box_integer(box_text, 1, 0, 9);
    out.value = static_cast<std::int32_t>(typed.value);
    out.box_text_after = typed.text;
    // White lines are offsets from the left extreme and may be in either order. For example, left
    // 1000 with sliders 50 and 20 writes events 1020 … 1050.
    const std::int64_t first = Left_extreme_value + std::min(values_slider_value, values2_slider_value);
    const std::int64_t last = Left_extreme_value + std::max(values_slider_value, values2_slider_value);
    for (std::int64_t i = first; i <= last; ++i) graph_data.set(ch::marked_events, i, out.value);
    notifications().announce({Notice::marked_events_changed, -1, first, last});
    create_marked_events_new_vis();
    // Instances are rebuilt only when the 3D system is on, and only types whose mask holds
    // kRebuildManualMarked.
    if (system_3d_on) {
        const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
        for (int i = 0; i < live; ++i) {
            if (rebuild_instance_by_type(i, kRebuildManualMarked)) ++out.rebuilt;
        }
    }
    return out;
}

void calculate_xy_object_position_initial(std::int32_t width, std::int32_t height) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    const double w = std::max(width, 1), h = std::max(height, 1);
    for (int i = 0; i < live; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        // Uses its own horizontal scale, unlike screen_slot_of.
        v.screen_pos_x = static_cast<float>(((v.screen_slot_x - width / 2) * (100.0 / w)) / 1.5 / 10.0);
        v.screen_pos_y = static_cast<float>(-((v.screen_slot_y - height / 2) / h) * 3.0);
    }
}

void calculate_xy_object_position(std::int32_t width, std::int32_t height) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    // Recomputes every live instance's pixel slot from its view position.
    for (int i = 0; i < live; ++i) screen_slot_of(myViz[static_cast<std::size_t>(i)], width, height);
}

int which_3d_clear_the_board(int type, int spare, int mother, std::int32_t width, std::int32_t height) {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    // Nothing happens with no instances or a type outside 0 … 2.
    if (live == 0 || type < 0 || type > 2) return 0;
    struct Step { float dx, dy, ds; bool moves; };
    std::vector<Step> steps(static_cast<std::size_t>(live));
    const int selected = which_3d_engaged - 1;
    for (int i = 0; i < live; ++i) {
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        float tx, ty = 0.8f, ts;
        // Targets sit in a row at y 0.8. For example, three instances go to x −1.4, 0 and 1.4 at
        // scale 1/3, while a lone one goes to the centre at 0.5.
        if (live == 1) {
            tx = 0.0f;
            ts = 0.5f;
        } else {
            tx = static_cast<float>(i * 2.8 / (live - 1) - 1.4);
            ts = 1.0f / static_cast<float>(live);
        }
        // Linked instances stay put, except a type-2 spare or mother; the selected instance stays
        // put in type 2.
        bool moves = !v.is_linked;
        if (type == 2) {
            if (i == spare) { tx = 0.0f; ty = 0.0f; ts = 0.7f; moves = true; }
            else if (i == mother) { tx = -1.5f; ty = 0.0f; ts = 0.7f; moves = true; }
            else if (i == selected) moves = false;
        }
        // Type 1 keeps each x and scale, so only y moves.
        if (type == 1) {
            tx = v.screen_pos_x;
            ts = v.vis_scale;
        }
        // Each frame adds 1/25 of the distance, so after 25 frames the targets are reached.
        steps[static_cast<std::size_t>(i)] = {(tx - v.screen_pos_x) / 25.0f, (ty - v.screen_pos_y) / 25.0f,
                                              (ts - v.vis_scale) / 25.0f, moves};
    }
    for (int f = 0; f < 25; ++f) {
        for (int i = 0; i < live; ++i) {
            const Step& s = steps[static_cast<std::size_t>(i)];
            if (!s.moves) continue;
            Visualisation& v = myViz[static_cast<std::size_t>(i)];
            v.screen_pos_x += s.dx;
            v.screen_pos_y += s.dy;
            v.vis_scale += s.ds;
        }
        if (vis_frame_requester()) vis_frame_requester()();
    }
    calculate_xy_object_position(width, height);
    return 25;
}

bool rose_interrogation_step() {
    if (which_3d_continuous_update == 0) return false;
    const int index = which_3d_continuous_update - 1;
    // which_3d_continuous_update is a 1-based index; 0 means no animation.
    if (index < 0 || index >= std::min(myVizCreated, kMaxVisualisations) ||
        myViz[static_cast<std::size_t>(index)].vis_type != 7) {
        which_3d_continuous_update = 0;  // the instance it named is gone
        return false;
    }
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    const int target = v.rose_interrogate ? 100 : 0;
    const int now = std::clamp(v.rose_interrogate_value, 0, 100);
    // Moves 7 toward the target without passing it. For example, 95 toward 100 gives 100, which
    // ends the animation.
    v.rose_interrogate_value = target > now ? std::min(target, now + 7) : std::max(target, now - 7);
    if (v.rose_interrogate_value == target) which_3d_continuous_update = 0;
    return true;
}

void gps_sub_track_and_colours() {
    // Returns at once with no fixes; the colours need controls.
    if (GPS_coords <= 0) return;
    create_sub_gps_array();
    if (const ControlStore* c = vis_controls()) {
        create_colour_channel_gps_data(*c, {colourmap_bank_array(), colourmap_bank()});
        recolour_gps_tracks();
    }
}

// Each subscription lasts only while the caller keeps the returned handles. Pass data is chosen by
// the announcement's group, acceleration or magnetometer.
std::vector<Notifications::Subscription> subscribe_visualisations(Notifications& n) {
    std::vector<Notifications::Subscription> subs;
    subs.push_back(n.subscribe(Notice::acc_magnitude_wanted, [](const Announcement&) { normalise_acc_data(); }));
    subs.push_back(n.subscribe(Notice::pass_data_wanted, [](const Announcement& a) {
        if (a.group == static_cast<int>(ChannelGroup::acc)) transfer_acc_data_to_pass_data();
        else if (a.group == static_cast<int>(ChannelGroup::mag)) transfer_mag_data_to_pass_data();
    }));
    subs.push_back(n.subscribe(Notice::instances_rebuild_wanted, [](const Announcement&) { rebuild_all_instances(); }));
    subs.push_back(n.subscribe(Notice::gps_track_wanted, [](const Announcement&) { gps_sub_track_and_colours(); }));
    return subs;
}

}  // namespace zark
