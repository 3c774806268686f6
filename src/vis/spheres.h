// The sphere-shaped builders: the ball (type 3: the direction of an
// acceleration or magnetometer vector pushed outwards by a height channel),
// the orientation sphere (type 6: heading and pitch on a sphere of radius 0.5,
// optionally as a spiral in time or from the orientation quaternion; it also
// writes the change channels 62 to 64), and the orientation-cell grid of the
// sky sphere and the Dubai plot (type 5: the sphere cut into rings of cells,
// each data point given the cell its vector points to, and thirteen
// quantities summed per cell).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark {

// Most cells of the orientation grid and the layers summed per cell.
inline constexpr int kOrientationMaxCells = 55000;
inline constexpr int kDubaiLayers = 13;

// ------------------------------------------------------------------ ball

void calculate_opengl_ball_array_new_vis(Visualisation& v, const DotPlotInputs& in);
void calculate_opengl_ball_colour_array_new_vis(Visualisation& v, const DotPlotInputs& in);

// ------------------------------------------------------------------ orientation sphere

// The registers the orientation sphere's pass over a whole range runs on:
// the widest the processor has (256-bit ones with AVX2), or one point at a
// time. Both give the same bits.
enum class OsphereLanes { widest, basic };

struct OsphereOptions {
    bool abs_diff = false;  // channels 62 and 64 made positive (`opengl_osphere_abs_diff_hdg_pitch_cb_val`)
    // The orientation quaternion (x, y, z, w) of a data point; false when it
    // has none. Empty: the quaternion mode leaves the points at the origin.
    std::function<bool(std::int64_t, std::array<float, 4>&)> quaternion;
    OsphereLanes lanes = OsphereLanes::widest;
};

void create_osphere_arrays_new_vis(Visualisation& v, const DotPlotInputs& in, const OsphereOptions& opt = {});
void create_osphere_array_colour_new_vis(Visualisation& v, const DotPlotInputs& in);

// Rotates point p by the unit quaternion q = (x, y, z, w).
std::array<double, 3> rotate_point_by_quat(const std::array<double, 3>& p, const std::array<float, 4>& q);

// x rounded half away from zero, as std::lround, for |x| below 2^31
// (without the library call the orientation sphere would make per point).
std::int32_t round_half_away(double x);

// Heading change in channel 133 units folded so that it never exceeds 180°.
std::int32_t folded_heading_change(std::int32_t previous, std::int32_t current);

// ------------------------------------------------------------------ orientation cells

// The cells of resolution R: rings at polar angles π/R + k·2π/R below π, on
// each ring (int)(R sin θ) cells (at least one) at equal azimuth steps; the
// cell direction is (cos(θ − π), sin θ cos φ, sin θ sin φ). A vector belongs
// to the first cell in ring order whose direction lies within asin(2π / R).
struct OrientationCellGrid {
    int resolution = 0;
    double cos_accept = 1;
    double accept_angle = 0;  // acos(cos_accept)
    std::vector<float> directions;     // 3 per cell
    std::vector<std::int32_t> ring_count, ring_first;
    std::vector<double> ring_theta;
    std::vector<double> ring_sin, ring_cos;  // sin and cos of each ring's polar angle
    int cells() const { return static_cast<int>(directions.size() / 3); }
    // The cell of a vector by scanning every cell in ring order; −1 none.
    int lookup_scan(double x, double y, double z) const;
    // The same cell, found by visiting only the rings and azimuths near the vector.
    int lookup(double x, double y, double z) const;
};

// The cells of many vectors: the sphere seen from its centre through the
// six faces of a cube, each face cut into side × side squares (patches). Each
// patch lists, in ring order, the cells whose acceptance angle may reach into
// it, ending at the first that holds the whole patch; a vector's cell is the
// first of its patch's list that takes it, which is the cell lookup_scan()
// finds. A patch whose list would be too long is searched with lookup().
struct OrientationCellPatches {
    static constexpr int kSlots = 31;  // cells listed per patch at most
    // side 0: squares about as wide as the acceptance angle. The table reads
    // the grid it was made from, which must outlive it.
    explicit OrientationCellPatches(const OrientationCellGrid& grid, int side = 0);
    int side() const { return side_; }
    int patches() const { return 6 * side_ * side_; }
    int lookup(double x, double y, double z) const;

private:
    const OrientationCellGrid* grid_;
    int side_ = 1;
    double half_side_ = 0.5;
    // Per patch kSlots + 1 entries, one line of memory: the count of cells
    // listed (kSearched: searched with lookup()) and the cells (a grid holds
    // at most 55,000).
    static constexpr std::uint16_t kSearched = 0xFFFF;
    std::vector<std::uint16_t> lists_;
};

// The usable resolution nearest to `requested`: at least 7 (asin(2π / R)
// needs R ≥ 2π) and at most the largest whose grid holds 55,000 cells.
int orientation_grid_resolution(int requested);
OrientationCellGrid build_orientation_cells(int requested_resolution);

// The vector of data point i from source row `source` (0 acceleration, 1
// smoothed acceleration, 2 magnetometer without its hard-iron offsets, 3
// smoothed magnetometer, 4-7 fly-wire channels 90, 93, 102, 105, 8 the
// heading-pitch direction).
std::array<double, 3> orientation_source_vector(const DotPlotInputs& in, int source, std::int64_t i);

// Assigns the cell of every data point (−1 none) into `cells`. `progress`
// receives the percentage done every thousandth of the points and returns
// false to cancel; returns false when cancelled (the cells are then invalid).
bool assign_orientation_cells(const OrientationCellGrid& grid, const DotPlotInputs& in, int source,
                              std::vector<std::int32_t>& cells,
                              const std::function<bool(int percent)>& progress = {});

// The thirteen per-cell sums of a grid: layer l of cell c at l × cells + c,
// each layer rescaled to (v − min) / (max − min) (0 when flat), with the
// natural log of every positive sum beside it and its flag.
struct DubaiLayerSums {
    std::vector<float> layers, log;
    std::vector<bool> log_flag;
    std::array<double, kDubaiLayers> max{}, min{};
    double sky_max = 0;  // the largest count (layer 0) before rescaling
};

// Sums the layers of the data points [first, last] (held inside the split)
// by their cell (`cells`: one per data point, −1 none) over a grid of
// `cell_count` cells. With `events_only` only points with a Marked Event
// count, and only those of `event_value` when that is not 0.
void sum_dubai_layers(const DotPlotInputs& in, std::span<const std::int32_t> cells, std::size_t cell_count,
                      std::int64_t first, std::int64_t last, bool events_only, std::int32_t event_value,
                      DubaiLayerSums& out);

// The single view's grid ("Calculate base data"): the cell of every data
// point kept beside channel 113 (which reads 0 for none, as the filters want
// it, and so cannot tell cell 0 from no cell), and the layers over the view
// window. The cells are stale once channel 113 is written again (a split
// load clears it): `cells_generation` holds the row's generation they match.
struct SkySphereView {
    OrientationCellGrid grid;
    std::vector<std::int32_t> cells;
    std::uint64_t cells_generation = 0;
    const ChannelMatrix* matrix = nullptr;  // the matrix the cells were taken from
    DubaiLayerSums sums;
    bool valid = false;                     // cells computed and not cancelled
    // Whether the cells still belong to the data of `in`.
    bool cells_current(const DotPlotInputs& in) const;
};

// The single-view grid: the cell of every data point into channel 113 (0 for
// none, as the filters read it), every cell selected. False when cancelled.
bool calculate_sky_sphere(const OrientationCellGrid& grid, const DotPlotInputs& in, int source,
                          std::span<bool> selected, const std::function<bool(int percent)>& progress = {},
                          std::vector<std::string>* console_lines = nullptr);
// The same, keeping the grid and the cells in `view` for its layers. When
// cancelled the view is invalid and its layers are zero.
bool calculate_sky_sphere(SkySphereView& view, const OrientationCellGrid& grid, const DotPlotInputs& in, int source,
                          std::span<bool> selected, const std::function<bool(int percent)>& progress = {},
                          std::vector<std::string>* console_lines = nullptr);

// The single view's layers over the data points [first, last] (the view
// window): zero while the view has no current cells. `events_only`: only
// points with a Marked Event.
void sky_scraper_adjust_range_actual_function(SkySphereView& view, const DotPlotInputs& in, std::int64_t first,
                                              std::int64_t last, bool events_only);

// The grid of a Dubai instance: its cells kept with the instance (the
// fly-wire channels are left alone), every cell selected, then its layers.
// When cancelled the layers stay zero and the cells are marked invalid.
bool calculate_dubai_new_vis(Visualisation& v, const OrientationCellGrid& grid, const DotPlotInputs& in,
                             const std::function<bool(int percent)>& progress = {});

// The thirteen layers of a Dubai instance over its range from its cells.
void sky_scraper_adjust_range_actual_function_new_vis(Visualisation& v, const OrientationCellGrid& grid,
                                                      const DotPlotInputs& in);

}  // namespace zark
