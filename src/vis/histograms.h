// The counting builders: the 1D/2D histogram (type 4: one or two channels
// binned into a grid, with its hull, count levels, islands, markings and grid
// clustering), the 3D histogram (type 8: three channels binned into a cube) and
// the node-to-node view (type 50: sequences of Marked Events after a start
// value). Each works over the instance's own buffers; the inputs are those of
// the dot plots (DotPlotInputs), so that they run on any channel matrix.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark {

// Bins per axis of a 1D/2D histogram (the wheel reaches 400) and its cells.
inline constexpr int kHistMaxBins = 400;
inline constexpr int kHistMaxCells = kHistMaxBins * kHistMaxBins;
// X rows of the 1D/2D histogram with their own meaning.
inline constexpr int kHistRowTimeBins = 50;
inline constexpr int kHistRowRunLengths = 51;
// Iterations of the grid clustering.
inline constexpr int kHistGridClusterIterations = 300;
// Cube edge of the 3D histogram (1,000,000 cells).
inline constexpr int kHist3dMaxBins = 100;
// Shares of the largest level at which the count levels are summed.
inline constexpr std::array<double, 9> kHistLevelPercents{10, 20, 30, 40, 50, 60, 70, 80, 90};

// What the 1D/2D histogram needs beyond the dot-plot inputs.
struct HistogramContext {
    // The instance before this one (its clusters give the run lengths of
    // X row 51); null for the first instance.
    const Visualisation* previous = nullptr;
    // Every live instance, for a linked pair's difference.
    std::span<const Visualisation> instances;
};

// What a 1D/2D build asks of the rest of the program afterwards.
struct HistogramOutcome {
    bool ran = false;
    bool marked_events_changed = false;  // channel 87 was written by a marking
};

HistogramOutcome create_1d2d_hist_new_vis(Visualisation& v, const DotPlotInputs& in, const HistogramContext& ctx = {});

// Marks the cells on the hull edge from (x0, y0) to (x1, y1) (columns, rows)
// with 1 in the instance's hull mask.
void fill_hull_mask(int x0, int y0, int x1, int y1, Visualisation& v);

// Convex hull of a set of cells by gift wrapping, without the closing repeat.
// Collinear points on an edge are skipped; one cell gives one vertex.
std::vector<std::array<std::int32_t, 2>> gift_wrap_hull(std::vector<std::array<std::int32_t, 2>> cells);

// Whether the cell (col, row) lies inside the grid, exceeds the island
// threshold and has no label yet: 1, else 0.
int test_2d_array(const Visualisation& v, int col, int row);
// Labels the island that grows from the unlabelled cell (col, row) with
// `label` through its eight neighbours above the threshold.
void check_island_points(Visualisation& v, int col, int row, std::int32_t label);

// The 3D histogram. Returns the number of points whose cell fell outside the
// cube (reported once to the user, not once per point).
std::int64_t determine_3d_hist_graph_arrays_new_vis(Visualisation& v, const DotPlotInputs& in);
inline constexpr const char* kHist3dOutOfBoundsMessage = "3D hist value out of bounds. Possibly about to crash 1";
inline constexpr const char* kHist3dOutOfBoundsLockedMessage = "3D hist value out of bounds. Possibly about to crash 2";

// Node-to-node: counts the Marked Events 1 … 20 of the range, collects the
// sequences that begin at the start value and the distinct ones among them;
// the console gets the listing ("No sequences found" when there are none).
void create_node_to_node_new_vis(Visualisation& v, const DotPlotInputs& in);
inline constexpr const char* kNoSequencesFound = "No sequences found";

}  // namespace zark
