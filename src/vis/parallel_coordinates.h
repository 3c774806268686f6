// Parallel coordinates (type 16): one line per data point of the range
// across up to 100 axes, each axis a channel scaled to −1 … 1, with a 100-bin
// histogram per axis; a selection band per axis picks lines, recolours them
// and can write the picked points as Marked Events.
#pragma once

#include <cstdint>
#include <span>

#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark {

// Most axes (the selection limits and histograms hold this many).
inline constexpr int kMaxParallelAxes = 100;
// Lines drawn from a range of more points are thinned to about this many.
inline constexpr std::int64_t kParallelThinTo = 10000;

// What a build or a selection change wrote outside the instance.
struct ParallelOutcome {
    bool marked_events_written = false;  // channel 87 over the range
    bool temp_marks_written = false;     // the temporary Marked Events
};

// The number of axes used: parallel_axis_count kept within 2 … 100.
int parallel_axis_count_used(const Visualisation& v);
// Horizontal place of axis j of n: j − n / 2 (integer), + 0.5 when n is even.
double parallel_axis_x(int j, int n);
// Value of axis selector `selector` at data point i: rows 0 … 48 of the
// visualisation channel table (51-row form), 49 on the differential channels.
double parallel_axis_value(const DotPlotInputs& in, int selector, std::int64_t i);

// Lines, axis ranges and histograms of `v` over its range into
// parallel_coords / parallel_coords_c, then the selection when a line was
// stored. `temp_marks` holds one temporary Marked Event per data point of
// the split (may be empty).
ParallelOutcome create_parallel_coords(Visualisation& v, const DotPlotInputs& in, std::span<std::int32_t> temp_marks);

// The selection: Marked Events or temporary Marked Events written, lines
// recoloured, the selected histogram counted.
ParallelOutcome parallel_coordinates_intensity_adjust(Visualisation& v, const DotPlotInputs& in,
                                                      std::span<std::int32_t> temp_marks);

// The instance's axes' selections opened to the whole axis (1.0, −1.0);
// the caller builds the instance again.
void parallel_coordinates_reset_manual_limits(Visualisation& v);

// The same on live instance `vis` over the loaded split; Marked Events
// written are announced, the pie counted again and the other instances
// rebuilt.
void create_parallel_coords(int vis);
void parallel_coordinates_intensity_adjust(int vis);

}  // namespace zark
