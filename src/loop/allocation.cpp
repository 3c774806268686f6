/*
 * Gathers the per-load table from the logic subsystems' rows, in kLogicParts order, followed by
 * the view's, reads the size symbols from the load's globals, and has the per-load arena allocate
 * every array, writing start contents as each one is made. allocate_memory_to_arrays first resets
 * the sector buffer and skip length and derives the split count from the "xfiles" box, which the
 * size symbols then read. A failed array ends it with that array's message and exit_app set. The
 * remaining functions reset the lists filled at load and put the combo boxes at their load
 * positions.
 */
#include "loop/allocation.h"

#include <algorithm>
#include <vector>

#include "analyses/per_load_arrays.h"
#include "analyses/state.h"
#include "loop/trace.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "core/text_number.h"
#include "expressions/per_load_arrays.h"
#include "expressions/state.h"
#include "gps/per_load_arrays.h"
#include "gps/state.h"
#include "import/per_load_arrays.h"
#include "import/state.h"
#include "loop/state.h"
#include "markers/per_load_arrays.h"
#include "markers/state.h"
#include "orientation/per_load_arrays.h"
#include "core/control_store.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

// The logic subsystems' rows; the view's come from the caller.
constexpr const PerLoadPart& (*kLogicParts[])() = {
    &import_arrays::part, &channels_arrays::part, &markers_arrays::part, &orientation_arrays::part,
    &vis_arrays::part,    &gps_arrays::part,      &expressions_arrays::part, &analyses_arrays::part,
};

// Sizes below 1 become 1: 0 or −5 gives 1.
std::int64_t at_least_one(std::int64_t v) { return v < 1 ? 1 : v; }

}  // namespace

// With 10-byte records, 512 / 10 = 51 records fill 510 bytes, so 2 are skipped; 512 or any divisor
// of 512 gives 0. The range check also keeps 0 out of the division.
int sector_skip_length(int length) {
    if (length < 1 || length > 512) return 0;
    return 512 - (512 / length) * length;
}

// Each logic part's row is fetched in kLogicParts order, and the view's rows follow in the order
// they were handed in, before PerLoadTable receives them.
PerLoadTable per_load_table(std::span<const PerLoadPart> view_parts) {
    std::vector<PerLoadPart> parts;
    for (const auto part : kLogicParts) parts.push_back(part());
    parts.insert(parts.end(), view_parts.begin(), view_parts.end());
    return PerLoadTable(parts);
}

SizeSymbols current_size_symbols() {
    SizeSymbols s;
    // While loading by days, the split length comes from max_events_in_one_day, otherwise from
    // events_per_file; a 0 there still sizes arrays of one.
    s.E = at_least_one(load_and_split_by_day_max_events ? max_events_in_one_day : events_per_file);
    // The instance count is kept within 1 … kMaxVisualisations.
    s.V = std::clamp<std::int64_t>(maxNumberOfVisualisations, 1, kMaxVisualisations);
    // Counts below 0 become 0 here; F is taken as it stands.
    s.T = std::max<std::int64_t>(total_events, 0);
    s.B = std::max<std::int64_t>(number_of_bookmarks, 0);
    s.F = bookmark_fields;
    s.D = std::max<std::int64_t>(differential_channels_how_many_val_def, 0);
    s.G = std::max<std::int64_t>(GPS_coords, 0);
    s.burst = std::max<std::int64_t>(num_burst_chans, 0);
    s.splits = at_least_one(number_of_splits_in_file);
    s.values = std::max<std::int64_t>(number_of_values, 0);
    s.image_width = at_least_one(image_width);
    s.channels = std::max<std::int64_t>(number_of_channels, 0);
    s.marker_channels = std::max<std::int64_t>(time_series_markers_num_of_channels, 0);
    return s;
}

bool allocate_memory_to_arrays(UiPort& ui, ControlStore& controls, std::span<const PerLoadPart> view_parts) {
    trace_step("allocate_memory_to_arrays");
    // Cleared first, so a failed allocation leaves it false.
    split_loaded_arrays_created = false;
    memblock.assign(512, 0);  // a fresh sector buffer; the old one is released by the vector
    skip_length = sector_skip_length(byte_length);
    // The recording is n split lengths long; the splits overlap by half a length.
    const std::optional<std::int64_t> n = parse_integer(controls.text("xfiles"));
    // An empty or unreadable box counts as 1, and the count is kept within 1 … 1,000,000.
    const std::int64_t whole_lengths = std::clamp<std::int64_t>(n.value_or(1), 1, 1'000'000);
    // n lengths overlapping by half a length give 2n − 1 splits, so 3 gives 5. This must be set
    // before current_size_symbols reads it below.
    number_of_splits_in_file = static_cast<int>(2 * whole_lengths - 1);

    ArrayConditions conditions;
    // The load's switches, handed to the arena beside the sizes.
    conditions.network = enable_network_cb_val;
    conditions.motion_capture = vic;
    conditions.fly_wire = fly_wire_loaded != 0;

    PerLoadArena& arena = per_load_arena();
    const PerLoadTable table = per_load_table(view_parts);
    // The arena calls back once for each array it makes, so each owner's start contents are
    // written as its array appears. A non-null result is the spec that could not be allocated.
    const ArraySpec* failed = arena.allocate(table, current_size_symbols(), conditions,
                                             [&](const ArraySpec& spec) { table.write_start_contents(arena, spec); });
    if (failed != nullptr) {
        // The message names the failed array, and events are pumped so that it is shown before the
        // function returns.
        ui.show_message(per_load_failure_message(*failed));
        ui.pump_events();
        exit_app = 1;
        return false;
    }
    split_loaded_arrays_created = true;
    return true;
}

void clear_lists_filled_at_load() {
    bh_ring_structure_colour.clear();
    _3d_2d_overlay_display_select_list_selected_integer.clear();
}

void initialise_combo_boxes(ControlStore& controls) {
    trace_step("initialise_combo_boxes");
    struct Start {
        const char* name;
        int index;
    };
    // These are applied after kFirstItem, so a name that appears in both lists ends on the index
    // given here.
    static constexpr Start kNonZero[] = {
        {"ppam_combo", 39},
        {"combo_data_set_norm_raw_or_smooth", 1},
        {"expression_build_left_white_line_channel_combo", 2},
        {"opengl_fft_separate_loops_combo", 2},
        {"combo_data_set2", 1},
        {"mag_heading_combo1", 0},
        {"mag_heading_combo2", 1},
        {"mag_heading_combo3", 2},
        {"mag_heading_roll_combo", 1},
        {"xcorr_data_window_channely_combo", 1},
        {"tortuosity_calculation_select", 1},
        {"fft_scrape_line_type", 2},
        {"opengl_facets_combo", 3},
        {"combo_data_set", 2},
    };
    static constexpr const char* kFirstItem[] = {
        "load_save_bookmark_action_combo", "delete_bookmark_actions_combo", "save_tab_type_of_save_combo",
        "sound_channel_combo", "opengl_even_sphere_by_marked_events_combo", "variance_combo",
        "opengl_osphere_col_by_combo", "opengl_osphere_col_map_combo", "opengl_osphere_line_type_combo",
        "expression_builder_adjust_values_eqn_snippet_combo", "expression_builder_adjust_values_eqn_select_combo",
        "opengl_mag_find_method_combo", "orientation_scene_VL_orient", "clock_layout_combo",
        "opengl_gps_elevation_colourmap_combo", "expression_build_fft_channel_combo",
        "time_series_expression_builder_bookmark_category_combo", "bookmark_category_combo",
        "expression_build_bookmark_categories_combo", "expression_build_combochannel_button",
        "expression_build_variance_channel_combo", "expression_build_left_white_line_channel_inout_combo",
        "colourscheme_2d", "opengl_ball_colour", "opengl_ball_draw_type", "opengl_ball_which", "opengl_ball_height",
        "two_vec_diff_select_combo", "opengl_flywire_dataset_linetype", "mag_heading_pitch_combo",
        "cyto_peak_det_channel_combo", "opengl_gps_colourmap", "gps_environ_col_combo",
        "xcorr_data_window_channelx_combo", "xcorr_snippet_list_channel", "opengl_gps_plot_type",
        "opengl_tort_colourmap", "opengl_rotate_selected_linetype", "opengl_rotate_selected_dataset",
        "combo_line_type2", "opengl_urchin_colourmap_select", "opengl_3dhist_colourmap_select",
        "opengl_3d_dotplot_plot_type", "opengl_1d2d_dotplot_plot_type", "opengl_dubai_toppad_colourmap",
        "opengl_dubai_colourmap", "opengl_1d2d_dotplot_colourmap", "opengl_3d_dotplot_colourmap",
        "opengl_ball_colourmap", "opengl_colourmap_combo", "opengl_2dhist_colourmap_select",
        "opengl_box4_1d2d_histplot_x", "opengl_box4_1d2d_histplot_y", "opengl_box4_2d_dotplot_col",
        "opengl_box4_3d_dotplot_colour", "opengl_box4_2d_dotplot_x", "opengl_box4_2d_dotplot_y",
        "opengl_box4_3d_dotplot_x", "opengl_box4_3d_dotplot_y", "opengl_box4_3d_dotplot_z",
        "opengl_even_select_3d_graph_combo_x", "opengl_even_select_3d_graph_combo_y",
        "opengl_even_select_3d_graph_combo_z", "sky_scraper_colour_select", "sky_scraper_amp_select",
        "sky_scraper_vector_select", "fft_scrape_source", "fft_combo_channel", "realtime_vector_or_dataset_combo",
        "acc_mag_trace_source", "opengl_flywire_dataset", "fly_accel_offset_select", "opengl_gsphere_source",
        "urchin_select", "urchins_select", "urchin_positive", "urchin_negative", "opengl_distance_selection",
        "opengl_colour_source", "combo_line_type", "bookmark_enabled", "perspective_x", "perspective_y",
        "perspective_z", "animal_select", "opengl_colour_x", "opengl_colour_y", "opengl_colour_z", "gps_combo",
    };
    for (const char* name : kFirstItem) controls.set_value(name, 0);
    for (const Start& start : kNonZero) controls.set_value(start.name, start.index);
    // The GPS colour box starts on its second item when elevation data is loaded.
    controls.set_value("opengl_gps_colour", elevation_data_loaded ? 1 : 0);
    controls.at("differential_channels_channels_view_cbl").items.clear();
    controls.set_enabled("centroid_combo", false);
}

}  // namespace zark
