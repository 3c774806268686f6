// The dot-plot builders: the X or XY plot (type 1) and the XYZ plot (types 2
// and 12) turn the data points of an instance's range into a cloud of points
// coloured by a channel or by one colour of a map, and the XYZ plot can
// cluster the cloud (k-means with an exclusion sphere, or density neighbours).
//
// The builders read everything through DotPlotInputs, so that they can run on
// any channel matrix; dot_plot_inputs_from_load() (instances.h) fills it from
// the loaded recording.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_matrix.h"
#include "core/random15.h"
#include "core/vis_channel_table.h"
#include "vis/state.h"

namespace zark {

class UiPort;

// Rows of the visualisation channel table.
inline constexpr int kVisRowTime1d2d = 48;     // X or XY plot: time on X
inline constexpr int kVisRowSpecial = 50;      // XYZ plot: time on X, heading circle on Y
inline constexpr int kVisColourRowMarked = 49; // XYZ colour: Marked Event colour
inline constexpr int kVisColourRowTime = 50;   // XYZ colour: time


// The node colours (r, g, b, alpha 1) of cluster nodes 1 to 50; components
// above 1 are kept as they are.
const std::array<float, 4 * kMaxClusterNodes>& kmeans_node_colour();

// Second-smoothing arrays of the split (3 × points, points, points floats).
struct SecondSmoothing {
    std::span<float> acc;           // x, y, z channel-major (`..._second_smoothed_acc`)
    std::span<float> pitch;         // (`..._second_pitch_smoothed`)
    std::span<float> depth_diff;    // (`..._second_depth_diff`)
};

struct DotPlotInputs {
    ChannelMatrix* data = nullptr;          // the split's channels
    std::int64_t points = 0;                // data points of the split (`target_events`)
    std::int32_t magxoff = 0, magyoff = 0, magzoff = 0;
    // Visible window and white lines (offsets from the window's left edge).
    std::int64_t left_extreme = 0, right_extreme = 0;
    std::int64_t white_line_1 = 0, white_line_2 = 0;
    // Orientation-cell selection (one flag per cell); empty = every cell.
    std::span<const bool> sky_selected;
    // Colour maps: 1000 RGB entries (0 to 1) per map.
    std::span<const double> colour_bank;    // `colourmap_bank_array`
    std::span<const double> designer_map;   // `colourmap_bank`
    std::span<const std::array<std::int32_t, 3>> marked_event_colours;  // 0-255
    // Differential channels: `count` rows of `points` floats.
    std::span<const float> differential;
    std::int32_t differential_count = 0;
    SecondSmoothing second;
    double sampling_rate = 0;               // `freq_det_val`
    // Pitch correction: the heading-pitch combo at its first item, the
    // pitch-invert box and the sign of `compass_4_neg_val`.
    bool pitch_combo_first = true;
    bool pitch_invert_checked = false;
    double compass_4_neg_val = 1;
    // Saved copy of channel 87 when clusters replace the Marked Events.
    std::span<std::int32_t> temporary_array;
    Random15* rng = nullptr;                // k-means start nodes
    UiPort* ui = nullptr;                   // messages (none when null)
    bool stay_on_top = true;                // the main window's setting, restored after a message
    std::function<void()> draw_frame;       // live k-means and its last frame
    std::function<void(std::string_view)> console;  // console lines (none when empty)
};

// Whether data point i passes the instance's filters (orientation cell,
// cascade address, Marked Event).
bool dot_plot_point_passes(const Visualisation& v, const DotPlotInputs& in, std::int64_t i);

// Value of row k (0 to 47, or 48/49 of the XYZ plot's 51-row form) at data
// point i, in physical units; hard-iron offsets removed from the magnetometer.
double vis_channel_value(const DotPlotInputs& in, int k, std::int64_t i, bool xyz_form);

// "hh:mm:ss.mmm dd/mm/yy" of data point i.
std::string dot_plot_time_label(const ChannelMatrix& data, std::int64_t i);

void opengl_1d2d_dotplot_arrays_new_vis(Visualisation& v, const DotPlotInputs& in);
void opengl_1d2d_dotplot_arrays_col_new_vis(Visualisation& v, const DotPlotInputs& in);
struct KmeansOutcome;
// Builds the XYZ plot, then clusters it; returns what the k-means asks of the
// rest of the program (nothing when it did not run).
KmeansOutcome opengl_1d2d3d_dotplot_arrays_new_vis(Visualisation& v, const DotPlotInputs& in);
void opengl_1d2d3d_dotplot_colour_arrays_new_vis(Visualisation& v, const DotPlotInputs& in);

void second_smoothed_acc_loop(const Visualisation& v, const DotPlotInputs& in);
void second_pitch_smoothing(const Visualisation& v, const DotPlotInputs& in);  // ends with second_depth_diff
void second_depth_diff(const Visualisation& v, const DotPlotInputs& in);

void opengl_1d2d3d_dotplot_arrays_new_vis_det_sphere_percentage(Visualisation& v);

// Clustering position of data point `event_number` (each axis already × 0.5);
// `raw` receives the values before normalisation.
std::array<double, 3> get_channel_axes(const Visualisation& v, const DotPlotInputs& in, int mode,
                                       std::int64_t event_number, int axis_1, int axis_2, int axis_3,
                                       bool subtract_smoothed_acc, std::array<double, 3>* raw = nullptr);

// What the k-means asks of the rest of the program after it ran.
inline constexpr int kMaxExcursionLoops = 9999;
inline constexpr const char* kTooManyLoopsMessage =
    "Too many loops (exceeds 9999). Please turn off Distant Loops control and reduce dataset presented to "
    "this vis. Clustering disabled.";

struct KmeansOutcome {
    bool ran = false;
    bool clustering_switched_off = false;   // too many excursion loops: clear the menu selection
    bool build_next_as_histogram = false;   // `kmeans_consecutive`
    bool marked_events_changed = false;     // channel 87 written
    bool bitwise_changed = false;           // channel 161 written
};
KmeansOutcome _1d2d3d_dotplot_kmeans_check(Visualisation& v, const DotPlotInputs& in);

// The excursion analysis of a finished k-means run (`distant_loops_on`):
// `positions` and `raw` hold 3 values per point (clustering position and
// the values before normalisation). Returns false when there are more than
// 9,999 loops (the user is told; nothing is stored).
bool excursion_analysis(Visualisation& v, const DotPlotInputs& in, const std::vector<float>& positions,
                        const std::vector<double>& raw);

// The density neighbour search; ends with "Done!" on the console.
void _1d2d3d_dotplot_dbc_check(Visualisation& v, const DotPlotInputs& in);
bool check_neighbours(Visualisation& v, const DotPlotInputs& in, std::int32_t current_point,
                      std::span<const float> positions);

}  // namespace zark
