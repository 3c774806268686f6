// The lists of control_status.h.
#include "ui/control_status.h"

#include <algorithm>

namespace zark {
namespace {

constexpr ControlNote kHidden[] = {
    {"next_portion_cb", "request check box the loop reads: go to the next split"},
    {"close_app_cb", "request check box the loop reads: closing was confirmed"},
    {"mag_speed_smooth_tb", "width of the speed sensor smoothing, 10 unless set by a settings file"},
    {"kalman_filter_smoothed_heading_cb", "hidden switch: traces of the smoothed heading show the Kalman-filtered heading"},
    {"gps_mean_velocity_median_window_tb", "window of the median filter the loop runs when its hidden switch or slider changes"},
    {"show_vedba_smoothed_hist_cb", "shown once a scrape range between two different white lines is set"},
    {"estimated_sampling_freq_tb", "shown once an estimate of the sampling frequency exists"},
    {"estimated_sampling_freq_label", "shown with the estimated sampling frequency"},
    {"multi_header_cb", "ticked while a data multisession runs"},
    {"multi_button", "\"Stop multisession\": shown once a data multisession starts"},
};

constexpr std::string_view kViewSettings = "Not available yet: this 3D view setting is not built";
constexpr std::string_view kSingleView =
    "Not available yet: the single 3D view's spheres, points and ball are not built";
constexpr std::string_view kSingleHistogram =
    "Not available yet: the single 3D view's histogram, which reads the locked range boxes and the lock, is not built";
constexpr std::string_view kGpsTrack =
    "Not available yet: the 3D GPS track's fix range and several files at once are not built";
constexpr std::string_view kGpsEnviron =
    "Not available yet: colouring and searching the GPS track by environment values is not built";

// A control is listed when what it reaches today does nothing: a button with
// no handler, or a value that nothing reads.
constexpr ControlNote kUnbuilt[] = {
    // Start page.
    // GPS.
    // Input/Output.
    // 2D Display.
    {"overlay_separate", "Not available yet: the separate overlay window of the 2D traces is not built"},
    // 2D Sliders.
    {"slider_scale2b", "Not available yet: no 2D trace reads the second magnetometer scale"},
    {"animal_labels_vert_slider", "Not available yet: the animal labels of the 2D overlays are not built"},
    // 2D display and channel settings: a sky-sphere selection whose drawing waits.
    {"opengl_even_invert_select_pads_cb", "Not available yet: inverting the sky sphere's selected cells is not built"},
    // Logger orientation.
    {"heading_test_button", "Not available yet: the logger housing view is not built"},
    // 3D controls: GPS track and dead reckoning.
    {"multi_gps_enable_cb", kGpsTrack},
    {"gps_multi_plain_colour_red_tb", kGpsTrack},
    {"gps_multi_plain_colour_green_tb", kGpsTrack},
    {"gps_multi_plain_colour_blue_tb", kGpsTrack},
    {"GPS_left", kGpsTrack},
    {"GPS_right", kGpsTrack},
    {"GPS_slide", kGpsTrack},
    {"opengl_gps_rotate_x", kGpsTrack},
    {"opengl_gps_rotate_z", kGpsTrack},
    {"gps_environ_col_dyn_cb", kGpsEnviron},
    {"gps_environ_selecting_specific_behaviour_values_cb", kGpsEnviron},
    {"gps_environ_col_combo", kGpsEnviron},
    {"opengl_gps_colour", kGpsEnviron},
    // 3D controls: view settings whose readers wait for the single view and the overlays.
    {"display_axis_shapes_cb", "Not available yet: the 2D overlays that show the animal pictures are not built"},
    {"combo_data_set", "Not available yet: the white-line vector of the 3D view is not built"},
    {"opengl_pixel_size", kSingleView},
    {"opengl_sphere_trans", kSingleView},
    {"opengl_display_raw", kSingleView},
    {"opengl_display_second_mag_sphere_norm", kSingleView},
    {"opengl_even_sphere", kSingleView},
    {"opengl_box4_1d2d_histplot_x_R_start", kSingleHistogram},
    {"opengl_box4_1d2d_histplot_x_R_stop", kSingleHistogram},
    {"opengl_box4_1d2d_histplot_y_R_start", kSingleHistogram},
    {"opengl_box4_1d2d_histplot_y_R_stop", kSingleHistogram},
    {"opengl_2dhist_lock_range_cb", kSingleHistogram},
    {"opengl_even_sphere_gradient", kSingleView},
    {"opengl_even_sphere_toggle", kSingleView},
    {"opengl_ball_cb", kSingleView},
    {"opengl_ball_which", kSingleView},
    {"opengl_ball_height", kSingleView},
    {"opengl_ball_colour", kSingleView},
    {"opengl_size_s2", kViewSettings},
    {"opengl_even_select_3d_graph_2D_trans_scale", kViewSettings},
    {"opengl_even_select_3d_graph_trans_scale", kViewSettings},
    {"onion_hist_bins", kViewSettings},
};

}  // namespace

std::span<const ControlNote> hidden_controls() { return kHidden; }
std::span<const ControlNote> unbuilt_controls() { return kUnbuilt; }

const ControlNote* find_unbuilt(std::string_view name) {
    auto it = std::find_if(std::begin(kUnbuilt), std::end(kUnbuilt),
                           [name](const ControlNote& note) { return note.name == name; });
    return it == std::end(kUnbuilt) ? nullptr : it;
}

}  // namespace zark
