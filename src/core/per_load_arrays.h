// The per-load arrays: one declarative table (name, element type, size formula,
// condition, placement) and one arena that owns them.
//
// Sizes are products of the load's size symbols (split length E, instance
// limit V, recording length T, bookmark capacity B...) in 64-bit arithmetic.
// Large arrays are mapped straight from the system as fresh zero pages and
// small ones come from calloc, so pages are zeroed lazily by the system on
// first touch and an untouched array costs no resident memory. The arena frees the
// previous load's arrays before the next load allocates (no leak per load).
//
// Placement:
//  - load:         allocated whole by every load;
//  - per_instance: the array has one slice per visualisation instance (the V
//                  factor); a slice is allocated the first time its instance
//                  asks for it, so an instance holds only what its type uses;
//  - growable:     bookmark arrays; they start empty and grow on demand up to
//                  their capacity (the count with B).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zark {

enum class ElementType : std::uint8_t { f32, f64, i32, i16, byte, boolean };

std::size_t element_size(ElementType type);

// Size symbols, a bit each; an array's count is the product of its symbols and
// a constant.
enum SizeSymbol : std::uint16_t {
    kE = 1 << 0,               // split length (events_per_file, or max_events_in_one_day by days)
    kV = 1 << 1,               // instance limit (maxNumberOfVisualisations)
    kT = 1 << 2,               // data points of the whole recording (total_events)
    kB = 1 << 3,               // bookmark capacity (number_of_bookmarks)
    kF = 1 << 4,               // fields per bookmark (bookmark_fields)
    kD = 1 << 5,               // differential channels (differential_channels_how_many_val_def)
    kG = 1 << 6,               // GPS fixes loaded (GPS_coords)
    kBurst = 1 << 7,           // num_burst_chans
    kSplits = 1 << 8,          // number_of_splits_in_file
    kValues = 1 << 9,          // number_of_values
    kImageWidth = 1 << 10,     // image_width
    kChannels = 1 << 11,       // number_of_channels
    kMarkerChannels = 1 << 12, // time_series_markers_num_of_channels
};

struct SizeSymbols {
    std::int64_t E = 0, V = 0, T = 0, B = 0, F = 0, D = 0, G = 0;
    std::int64_t burst = 0, splits = 0, values = 0, image_width = 0, channels = 0, marker_channels = 0;
};

enum class ArrayCondition : std::uint8_t {
    always,
    network,         // only while the neural network is enabled (enable_network_cb)
    motion_capture,  // only when a motion-capture file is loaded (vic)
    fly_wire,        // only when fly-wire data are loaded (fly_wire_loaded)
};

enum class ArrayPlacement : std::uint8_t { load, per_instance, growable };

struct ArraySpec {
    std::string_view name;
    std::string_view message_name;  // the name shown when the allocation fails
    ElementType type;
    std::uint16_t symbols;          // SizeSymbol bits
    std::int64_t constant;
    ArrayCondition condition;
    ArrayPlacement placement;
    bool short_message;             // "Memory allocation error:  " alone, without the advice
};

// One id per per-load array, in table order.
enum class PerLoad : std::uint16_t {
    opengl_3d_graph_array_new_vis_second_depth_diff,
    turning_points,
    turning_points_detected_angle,
    turning_points_export,
    turning_points_detected_angle_export,
    opengl_3d_graph_array_new_vis_second_pitch_smoothed,
    cos_heading,
    sin_heading,
    kmeans_dist,
    kmeans_dist_x,
    kmeans_dist_y,
    kmeans_dist_z,
    differential_channels_array_smoothing_temp,
    opengl_3d_dotplot_array_radius,
    burst_data,
    turning_points_detected,
    turning_points_detected_export,
    bookmark_mark_bookmarked_data,
    temporary_integer_channel,
    parallel_coordinates_temp_marked_events,
    temporary_array,
    turning_point_array,
    kmeans_prev_node_tag,
    graph_data_temp_for_smoothing,
    f_graph_data_temp_for_smoothing,
    tort_sweep_calc_array,
    opengl_3d_graph_array_new_vis_second_smoothed_acc,
    aav_temp_array,
    pass_data_angle_dots,
    new_3d_dr_array_export,
    pass_data,
    colour_data_angle_dots,
    pass_fly_data,
    fly_colour_data,
    dr_correction_hairs_3d,
    new_3d_data_array_dr_height_map_colour,
    dr_correction_hairs_3d_colour,
    new_3d_data_array_dr_stack_colour,
    new_3d_data_colour_array,
    vedba_gps_spd_plot_data_colour,
    new_3d_temp_data_array_origin,
    new_3d_temp_data_array,
    kmeans_node_tag,
    new_3d_data_array_info,
    new_3d_data_array_reference,
    new_3d_data_array,
    new_3d_dr_timing_array,
    vedba_gps_spd_plot_data,
    new_3d_data_array_dr_stack,
    new_3d_data_array_dr_height_map,
    new_3d_data_array_dr_alternate_height,
    which_3d_delta_to_clear_board,
    dubai_max_array_new_vis,
    dubai_min_array_new_vis,
    opengl_3d_graph_array_new_vis_temp_origin,
    opengl_3d_graph_array_new_vis_temp,
    opengl_3d_graph_array_new_vis,
    sky_sphere_new_vis,
    sky_sphere_log_new_vis,
    sky_sphere_selected_new_vis,
    sky_sphere_log_bool_new_vis,
    behavioural_cascade_array,
    global_rotation_matrix,
    global_bitwise_matrix,
    global_rotation_matrix_marked_event_value,
    bookmarked_values,
    bookmarked_values_temp,
    bookmarked_values_sorted,
    bookmarked_values_spare,
    bookmark_selected_mag_correction,
    bookmark_export_all_raw_done,
    bookmarked_values_order,
    bookmarked_values_order_sorted,
    bookmark_enabled_yesno,
    bookmark_category,
    bookmark_enabled_yesno_sorted,
    bookmark_category_sorted,
    bookmark_colour,
    bookmark_colour_sorted,
    new_3d_data_array_gps,
    new_3d_data_array_shadow_gps,
    dr_bearing_range_error_data,
    new_3d_data_array_gps_colour,
    dr_bearing_range_error_data_colour,
    differential_channels_array_offset_slider,
    differential_channels_array_channels,
    differential_channels_array_divisor,
    differential_channels_array_amplitude_slider,
    differential_channels_array_smoothing_slider,
    differential_channels_array_absolute,
    differential_channels_coeffs,
    differential_channels_coeffs_viewed,
    differential_channels_coeffs_viewed_temp,
    differential_channels_array_channels_colours,
    differential_channels_left_right_whitelines_values,
    mag_sphere_synth,
    alpha_numeric_draw_list,
    parallel_coordinates_hist,
    _2d_graphs_acc_mag_corrections_acc_offset_scale_ready,
    _2d_graphs_acc_mag_corrections_acc_offset_scale_vals,
    _3d_2d_smoothing_channels,
    colourscheme_2d_array,
    colourscheme_2d_array_defaults,
    font_array_data,
    font_2dhist_axis_font_list,
    _3d_2d_channels_enabled,
    shs_orientation_array,
    turning_point_hist_array,
    horiz_lines,
    which_3d_colourname_name_chars,
    which_3d_colourname_name_chars_ascii,
    which_3d_name_instance_chars,
    which_3d_name_instance_chars_ascii,
    time_series_edge_eqns_forward,
    time_series_edge_eqns_forward_range,
    expression_build_expression_values_backtrack,
    expression_build_expression_string_backtrack,
    expression_build_conditional_stack,
    expression_build_opcode_stack,
    expression_build_opcode_stack_precedence,
    vedba_smooth_hist_array,
    acc_onion,
    split_list,
    pitch_heading_temp,
    osphere_array,
    osphere_array_colour,
    osphere_array_colour_full,
    ball_data,
    ball_data_full_norm,
    ball_colour_data,
    ball_colour_data_full_norm,
    opengl_3d_dotplot_array,
    opengl_3d_dotplot_array_col,
    opengl_3d_dotplot_array_full_norm,
    opengl_3d_dotplot_array_col_full_norm,
    opengl_1d2d_dotplot_array,
    opengl_1d2d_dotplot_array_col,
    opengl_1d2d_dotplot_array_full_norm,
    opengl_1d2d_dotplot_array_col_full_norm,
    cumulative_heading,
    time_series_edge_eqns_forward_end_stop,
    expression_build_condition_stack,
    expression_build_bookmark_or_marked_events_in_store,
    bookmark_categ_2d_enabled,
    bookmark_category_enable,
    global_rotation_matrix_xyz,
    new_3d_cog_array_colour,
    new_3d_cog_array,
    which_3d_colourmap_buttons_locations,
    which_3d_colourmap_buttons_value_0_255,
    time_histogram,
    differential_selected_list_diff_values,
    differential_actual_diff_values,
    differential_selected_list_items,
    median_array,
    font_2dhist_axis_font_jump_list,
    marked_events_colours_array,
    wlzcb_list,
    ellipsoid_panel,
    vl_3d_drawing_array,
    vl_3d_drawing_array_rot,
    vl_3d_drawing_array_colour,
    opengl_new_3d_mouse_and_buttons_array,
    opengl_new_3d_mouse_and_buttons_array_left,
    opengl_new_3d_mouse_and_buttons_array_middle,
    opengl_new_3d_mouse_and_buttons_array_right,
    differential_new_channel,
    differential_selected_list_used,
    vis_xy_loc_coords_en,
    bookmark_header_parameters,
    differential_process_selected_store,
    differential_process_selected_store_temp,
    time_series_store,
    brain_data_thresholds,
    fft_integral,
    fft_integral_normalised,
    time_series_etne_stop,
    time_series_etne_tb_val,
    time_series_etne_stop_store,
    time_series_etne_tb_val_store,
    brain_data_connections_amount,
    time_series_etne_en_store,
    time_series_etne_en,
    time_series_markers,
    differential_channels_remember_selected,
    brain_data,
    brain_data_connections,
    brain_data_link_age,
    brain_data_weights,
    expression_build_expression_values,
    expression_build_start_codes,
    expression_build_original_start_codes,
    expression_build_stop_codes,
    expression_build_original_stop_codes,
    expression_build_stack,
    opengl_3d_graph_array_size,
    opengl_3d_graph_array_colour,
    opengl_3d_graph_array_size_full_norm,
    opengl_3d_graph_array_colour_full_norm,
    expression_build_bookmark_store,
    expression_build_original_bookmark_store,
    opengl_box3_XY_sliding_time_graph_array,
    opengl_box3_XY_sliding_time_graph_array_full_norm,
    two_vec_array,
    wlvector_data,
    mag_heading_array,
    opengl_3d_dotplot_graph_array_max_min,
    opengl_3d_dotplot_graph_array_max_min_full_norm,
    opengl_3d_graph_array_max_min,
    opengl_3d_graph_array_hist_max_min,
    file_recovery_pair,
    centroids_time_and_pressure_array,
    centroids_array_col,
    centroids_array,
    values_highlight,
    values_font_size,
    bookmark_categ_colour_array,
    values_selected,
    behaviour_selected,
    radius_range_channels,
    radius_range_div,
    timer_average,
    timer_average_curve,
    averaging_multiplier,
    histogram_array,
    opengl_2d_hist_max,
    opengl_2d_hist_max2,
    opengl_2d_hist_max3,
    vis_xy_loc_coords,
    main_array,
    opengl_hist_colour,
    vicon_data,
    pixels,
    opengl_hist,
    opengl_hist2,
    opengl_hist3,
    loops_length_list,
    font_jump,
    tort_2d_array,
    tort_2d_array_average,
    alpha_numeric_draw_list_strips,
    strip_counter,
    wlcolour,
    maxminarray,
    sky_sphere,
    sky_sphere_log,
    dubai_vectors,
    sky_sphere_log_bool,
    sky_sphere_ring_count,
    facet_array,
    sky_sphere_selected,
    tortuosity_histogram_array,
    opengl_1d2d_hist_graph_array,
    opengl_1d2d_hist_graph_array_full_norm,
    opengl_1d2d_hist_graph_array_log,
    opengl_1d2d_hist_graph_array_log_full_norm,
    opengl_1d2d_hist_min_max,
    opengl_1d2d_hist_min_max_full_norm,
    opengl_1d2d_dotplot_array_max_min,
    opengl_1d2d_dotplot_array_max_min_full_norm,
    opengl_3d_graph_array_size_full_max_min,
    opengl_3d_graph_array_size_max_min,
    opengl_3d_graph_array_colour_full_max_min,
    opengl_3d_graph_array_colour_max_min,
    vis_xy_rot_coords,
    xrot_mat,
    yrot_mat,
    zrot_mat,
    vis_xy_loc_coords_d,
    opengl_3d_graph_array_full_max_min,
    colourmap_bank,
    jet_array,
    colourmap_bank_array,
    colourmap_gen_values,
    opengl_3d_graph_array_col,
    opengl_3d_graph_array_col_full_norm,
    opengl_3d_graph_array_store,
    opengl_3d_graph_array_store_full_norm,
    min_array,
    max_array,
    min_array_d,
    max_array_d,
    array_range,
    count_
};

inline constexpr std::size_t kPerLoadArrayCount = static_cast<std::size_t>(PerLoad::count_);

// Every row, indexed by PerLoad.
std::span<const ArraySpec> per_load_table();
const ArraySpec& array_spec(PerLoad id);
std::optional<PerLoad> find_per_load_array(std::string_view name);

// Element count of the whole array for the given symbols; nullopt when the
// product overflows 64 bits or a symbol is negative. For per_instance arrays
// this is the count over all V instances.
std::optional<std::int64_t> element_count(const ArraySpec& spec, const SizeSymbols& s);
// Element count of one instance's slice of a per_instance array.
std::optional<std::int64_t> instance_element_count(const ArraySpec& spec, const SizeSymbols& s);

// The message shown when an array cannot be allocated.
std::string per_load_failure_message(const ArraySpec& spec);

struct ArrayConditions {
    bool network = false;
    bool motion_capture = false;
    bool fly_wire = false;
};

class PerLoadArena {
public:
    // Decides, for tests, that allocating `name` with `bytes` bytes fails.
    using Refuse = std::function<bool(std::string_view name, std::uint64_t bytes)>;

    PerLoadArena() = default;
    PerLoadArena(const PerLoadArena&) = delete;
    PerLoadArena& operator=(const PerLoadArena&) = delete;
    ~PerLoadArena() { release(); }

    // Frees the previous load's arrays, then allocates every `load` array whose
    // condition holds and prepares the per-instance and growable ones. On the
    // first failure everything of this load is freed again and the failing
    // array is returned; nothing is half-allocated afterwards.
    // `after_each` runs right after an array is allocated (to write its start contents).
    std::optional<PerLoad> allocate(const SizeSymbols& symbols, const ArrayConditions& conditions,
                                    const std::function<void(PerLoad)>& after_each = {});
    void release();

    void set_refuse(Refuse refuse) { refuse_ = std::move(refuse); }

    bool ready() const { return ready_; }
    const SizeSymbols& symbols() const { return symbols_; }
    bool exists(PerLoad id) const;   // allocated (load), or prepared (per_instance, growable)

    // A `load` array (or a growable one, at its current size).
    template <class T> std::span<T> get(PerLoad id) {
        Slot& slot = checked<T>(id);
        return {static_cast<T*>(slot.data), static_cast<std::size_t>(slot.count)};
    }

    // One instance's slice of a per_instance array, allocated (zeroed) on first
    // use. An empty span when the allocation fails or the instance is out of range;
    // `failed` then names the array.
    template <class T> std::span<T> instance(PerLoad id, int instance_index) {
        checked<T>(id);
        void* data = instance_slice(id, instance_index);
        if (data == nullptr) return {};
        return {static_cast<T*>(data), static_cast<std::size_t>(*instance_element_count(array_spec(id), symbols_))};
    }
    bool instance_allocated(PerLoad id, int instance_index) const;

    // Grows a growable array to at least `count` elements (new elements zero),
    // up to its capacity; false past the capacity or when memory runs out.
    bool grow(PerLoad id, std::int64_t count);
    std::int64_t capacity(PerLoad id) const;

    // Bytes currently obtained from the allocator (what a naive reservation would
    // touch is larger; resident memory is smaller still, pages being lazy).
    std::uint64_t reserved_bytes() const { return reserved_bytes_; }

private:
    struct Slot {
        void* data = nullptr;
        std::int64_t count = 0;      // elements available at data
        std::int64_t capacity = 0;   // growable: the most elements allowed
        std::vector<void*> slices;   // per_instance
        bool prepared = false;
    };

    template <class T> Slot& checked(PerLoad id) {
        const ArraySpec& spec = array_spec(id);
        if (sizeof(T) != element_size(spec.type)) throw std::logic_error("element type mismatch: " + std::string(spec.name));
        return slots_[static_cast<std::size_t>(id)];
    }
    void* instance_slice(PerLoad id, int instance_index);
    void* obtain(const ArraySpec& spec, std::int64_t count);
    void give_back(void* data);

    // Blocks taken straight from the system as fresh zero pages, with their sizes.
    std::unordered_map<void*, std::size_t> mapped_;

    std::vector<Slot> slots_ = std::vector<Slot>(kPerLoadArrayCount);
    SizeSymbols symbols_;
    Refuse refuse_;
    std::uint64_t reserved_bytes_ = 0;
    bool ready_ = false;
};

// The arena holding the current load's arrays (the program's one arena).
PerLoadArena& per_load_arena();

}  // namespace zark
