/*
 * Connects the pure dead-reckoning builder to the loaded split and to the process-wide
 * visualisation slots. create_dead_reckoned_arrays_new_vis reads the fixes and channel rows into
 * DrInputs, builds the track into the instance's dr_built and copies its counts and labels onto
 * the instance. It then refreshes, in order, the other files' fixes, the turning-point markers,
 * the export array in the per-load arena and the next slot's rose plot. The continuous run reads
 * its carry from that export array before posting a request for the split loop. The curtain
 * shading is kept in a function-local static and worked out at its first read.
 */
#include "vis/dead_reckoning_load.h"

#include <algorithm>

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/fixes.h"
#include "gps/state.h"
#include "import/state.h"
#include "markers/marker_channels.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "platform/ui_port.h"
#include "vis/dead_reckoning_other_files.h"
#include "vis/dead_reckoning_outputs.h"
#include "vis/instances.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {

namespace {

// Gives the instance only when the index lies below both the created count and the fixed capacity
// and its type is 11; otherwise nullptr, on which every caller below stops early.
Visualisation* live_dr_instance(int vis) {
    if (vis < 0 || vis >= std::min(myVizCreated, kMaxVisualisations)) return nullptr;
    Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    return v.vis_type == 11 ? &v : nullptr;
}

// A function-local static, so the labels outlive each rebuild; dr_show_turning_points replaces
// them and show_turning_points_label hands them out.
std::vector<std::int32_t>& turning_point_labels() {
    static std::vector<std::int32_t> labels;
    return labels;
}

}  // namespace

// With no per-file counts the whole table is used, otherwise only the first file's count (a
// negative count reads as 0), never more than the table holds: counts {40, 25} over a table of 65
// give 40 fixes. A fix beyond a shorter height or data-point column gets height 0 and data point
// −1.
std::vector<DrFix> dr_fixes_loaded() {
    const GpsFixes& g = gps_fixes();
    const std::size_t n = std::min<std::size_t>(g.file_counts.empty() ? g.size() : static_cast<std::size_t>(std::max(g.first_file_count(), 0)), g.size());
    const std::span<const double> lon = g.longitudes(), lat = g.latitudes(), height = g.heights();
    const std::span<const std::int64_t> at = g.data_points();
    std::vector<DrFix> fixes(n);
    for (std::size_t k = 0; k < n; ++k) {
        fixes[k].longitude = lon[k];
        fixes[k].latitude = lat[k];
        fixes[k].height = k < height.size() ? height[k] : 0.0;
        fixes[k].data_point = k < at.size() ? at[k] : -1;
    }
    return fixes;
}

DrInputs dr_inputs_from_load(const Visualisation& v, std::span<const DrFix> fixes) {
    DrInputs in;
    DrChannels& ch = in.channels;
    // The shorter of target_events and the matrix's columns, so the builder never reads past
    // either.
    ch.points = std::min<std::int64_t>(target_events, graph_data.points());
    const ChannelMatrix& m = graph_data;
    ch.vedba = m.row(9);
    ch.vedba_smoothed = m.row(111);
    ch.pitch = m.row(67);
    ch.heading = m.row(69);
    ch.pressure = m.row(32);
    ch.marked_event = m.row(87);
    ch.fix_number = m.row(19);
    ch.vesba_plus = m.row(66);
    ch.ppam = m.row(162);
    ch.timing = {m.row(ch::second), m.row(ch::minute), m.row(ch::hour), m.row(ch::decimal_seconds),
                 m.row(ch::day),    m.row(ch::month),  m.row(ch::year)};
    ch.bookmark_category = m.row(ch::behaviour_category);
    in.fixes = fixes;
    in.start = v.data_start_event;
    in.stop = v.data_stop_event;
    // The white line as a data point: the slider's value offset by the left extreme.
    in.white_line = Left_extreme_value + values_slider_value;
    // The ground pressure box; a text that is no number reads (and becomes) 1000.
    const BoxNumber p0 = read_box_number(channel_controls.ground_pressure, 1000.0, 1e-9, 1e12);
    if (!p0.was_number) channel_controls.ground_pressure = "1000";
    in.ground_pressure = p0.was_number ? p0.value : 1000.0;
    const DotPlotInputs maps = dot_plot_inputs_from_load();
    // The designer map gives at most its first 3000 values; otherwise the bank is read as
    // 3000-value maps, a negative index reading as 0. Index 2 takes values 6000 … 8999 when the
    // bank holds at least 9000; an index whose map runs past the bank leaves colour_map empty.
    if (v.use_designer_map) {
        in.colour_map = maps.designer_map.first(std::min<std::size_t>(3000, maps.designer_map.size()));
    } else {
        const std::size_t at = static_cast<std::size_t>(std::max(v.colour_map_index, 0)) * 3000;
        if (at + 3000 <= maps.colour_bank.size()) in.colour_map = maps.colour_bank.subspan(at, 3000);
    }
    in.marked_event_colours = std::span<const std::array<std::int32_t, 3>>(marked_events_colours_array).first(10);
    in.colour_by_channel = v.colour_by_channel;
    in.mono_position = v.colour_position;
    in.by_marked_events = v.marked_events_only;
    in.wind_direction = v.dr_wind_direction;
    in.wind_speed = v.dr_wind_speed;
    return in;
}

int dr_rose_plot_slot_after(int vis) {
    const int next = vis + 1;
    return (vis >= 0 && next < std::min(myVizCreated, kMaxVisualisations)) ? next : -1;
}

void create_dead_reckoned_arrays_new_vis(int vis) {
    Visualisation* v = live_dr_instance(vis);
    if (v == nullptr || !v->vis_active || dr_continuous_export_economise_on_redraw_vis != 0) return;
    // The range follows the two sliders in ascending order: sliders 500 and 200 with left extreme
    // 0 give 200 … 500.
    if (v->follow_white_lines) {
        v->data_start_event = Left_extreme_value + std::min(values_slider_value, values2_slider_value);
        v->data_stop_event = Left_extreme_value + std::max(values_slider_value, values2_slider_value);
    }
    // During a continuous run the split number is left as the run set it.
    if (!dr_continuous_calc_export_to_split_x_running) v->dr.split_number = current_split;
    // The bookmarks' categories into channel 72, where the badges find them.
    populate_behaviour_channel72_with_bookmark_categories(loaded_split_window(current_split));
    // Kept alive through the build: the inputs hold only a span over these fixes.
    const std::vector<DrFix> fixes = dr_fixes_loaded();
    const DrInputs in = dr_inputs_from_load(*v, fixes);
    v->dr_built = build_dead_reckoning(in, v->dr);
    if (v->dr.show_speed_graph)
        v->dr_built.speed_graph = dr_vedba_gps_speed_graph(in.channels, graph_data.row(154), in.start, in.stop,
                                                           v->dr.threshold[0], v->dr.speed_graph_zero_baseline);
    const DrResult& r = v->dr_built;
    v->dr.point_count = r.point_count;
    v->dr.correction_count = static_cast<std::int32_t>(r.corrections.size());
    v->point_count = r.point_count;
    v->start_label = r.start_label;
    v->stop_label = r.stop_label;
    v->white_line_point = r.white_line_point;
    v->track_white_line = v->dr.show_white_line;
    v->built = true;
    v->first_build_done = true;
    // These steps read dr_built and the built flag set just above; dr_show_turning_points returns
    // early unless built is true.
    dr_other_files_for_instance(vis);
    dr_show_turning_points(vis);
    dr_main_array_and_transfer_long_lat_alt(vis);
    if (const int rose = dr_rose_plot_slot_after(vis); rose >= 0) create_rose_plot_new_vis(rose);
}

// All five outputs are emptied first, so a dead or unbuilt instance leaves no markers. The
// detected flags come from the per-load arena when present, else none, and are cut to
// target_events.
void dr_show_turning_points(int vis) {
    show_turning_points_x.clear();
    show_turning_points_y.clear();
    show_turning_points_z.clear();
    show_turning_points_at_dp.clear();
    turning_point_labels().clear();
    const Visualisation* v = live_dr_instance(vis);
    if (v == nullptr || !v->built) return;
    const std::span<const bool> detected = per_load_arena().exists(vis_arrays::turning_points_detected)
                                               ? std::span<const bool>(per_load_arena().get<bool>(vis_arrays::turning_points_detected))
                                               : std::span<const bool>();
    const std::int64_t points = std::min<std::int64_t>(target_events, static_cast<std::int64_t>(detected.size()));
    DrTurningPoints t = dr_turning_point_markers(detected.first(static_cast<std::size_t>(std::max<std::int64_t>(points, 0))),
                                                 v->dr_built, v->data_start_event, v->data_stop_event);
    show_turning_points_x = std::move(t.x);
    show_turning_points_y = std::move(t.y);
    show_turning_points_z = std::move(t.z);
    show_turning_points_at_dp = std::move(t.at_dp);
    turning_point_labels() = std::move(t.label);
}

const std::vector<std::int32_t>& show_turning_points_label() { return turning_point_labels(); }

// The range's first data point is the origin when the export is written in metres.
void dr_main_array_and_transfer_long_lat_alt(int vis) {
    const Visualisation* v = live_dr_instance(vis);
    if (v == nullptr) return;
    const std::span<double> a = per_load_arena().get<double>(vis_arrays::new_3d_dr_array_export);
    dr_main_array_and_transfer_long_lat_alt(v->dr_built, v->data_start_event, v->dr.metres_labels, a);
}

void dr_clear_main_array(int) { dr_clear_main_array(per_load_arena().get<double>(vis_arrays::new_3d_dr_array_export)); }

// The export array is one per load, shared by all instances; it is handed out once any live
// instance in use has built.
std::span<const double> dr_export_positions() {
    for (int vis = 0; vis < std::min(myVizCreated, kMaxVisualisations); ++vis) {
        const Visualisation* v = live_dr_instance(vis);
        if (v != nullptr && v->vis_in_use && v->built) return per_load_arena().get<double>(vis_arrays::new_3d_dr_array_export);
    }
    return {};
}


// With continuous_run the export array is rebuilt and the entry at event_75_percent read; its
// fourth double is 0 only at the sentinel before the track's first point. Otherwise the stored
// range and carry are left as they are and only the request is posted.
bool continuous_calc_and_export_to_split_x_dr(int vis, bool continuous_run) {
    Visualisation* v = live_dr_instance(vis);
    if (v == nullptr) return false;
    const std::span<double> a = per_load_arena().get<double>(vis_arrays::new_3d_dr_array_export);
    if (continuous_run) {
        dr_main_array_and_transfer_long_lat_alt(vis);
        // The carry is the track's position at 75% of the split: a track
        // ending before it, or starting after it, has none to hand on.
        const std::int64_t at = event_75_percent;
        const bool has_position =
            at >= 0 && 4 * static_cast<std::size_t>(at) + 3 < a.size() && a[4 * static_cast<std::size_t>(at) + 3] != 0;
        if (v->data_stop_event < event_75_percent || !has_position) {
            if (UiPort* ui = vis_ui_port()) ui->show_message(kDrContinuousMessage);
            return false;
        }
        const double* e = a.data() + 4 * static_cast<std::size_t>(at);
        v->dr.carry_long = e[0];
        v->dr.carry_lat = e[1];
        v->dr.carry_alt = e[2];
        v->dr.carry_event = static_cast<std::int32_t>(at);
    }
    // Set before the rebuild below so that the build does not overwrite the split number.
    dr_continuous_calc_export_to_split_x_running = true;
    // The run may go on to the recording's last split, the shorter one at its
    // end included (2 x total / split length - 1 leaves that one out when the
    // recording is not a whole number of split lengths).
    const int most = std::max(number_of_splits_in_file, 1);
    Left_extreme_value = 0;
    // The whole split, 0 … target_events − 1, or 0 … 0 when the split is empty.
    Right_extreme_value = std::max<std::int64_t>(target_events - 1, 0);
    if (continuous_run) {
        v->data_start_event = Left_extreme_value;
        v->data_stop_event = Right_extreme_value;
        create_dead_reckoned_arrays_new_vis(vis);
    }
    // The loop starts the split export of the run from here to the last split.
    v->dr.split_number = static_cast<std::int32_t>(std::max(current_split, 1));
    // The target split is clamped to 1 … most: a target of 12 in a recording of 9 splits gives 9.
    dr_continuous_export_request = {true, continuous_run, vis,
                                    std::min(most, std::max(v->dr.continuous_target_split, 1))};
    return true;
}

namespace {
// The shading's length, whether its values match it, and the values themselves.
struct Undulation {
    std::int64_t points = 0;  // the length asked for at the last creation
    bool worked_out = false;
    ShadingValues values;
};
Undulation& undulation() {
    static Undulation u;
    return u;
}
}  // namespace

// Only records the current split length and drops the old values; they are recomputed at the next
// read.
void create_new_3d_undulation_array() {
    Undulation& u = undulation();
    u.points = events_per_file;
    u.worked_out = false;
    ShadingValues().swap(u.values);
}

// The reference holds until the next create_new_3d_undulation_array and recompute.
const ShadingValues& new_3d_undulation_array() {
    Undulation& u = undulation();
    if (!u.worked_out) {
        u.values = undulation_values(u.points);
        u.worked_out = true;
    }
    return u.values;
}

}  // namespace zark
