// The trace kinds the renderers draw beside their tables of channel traces:
// FFT zero crossings, the angles as circular plots, dead-reckoning markers,
// turning points, rotated data points, the fly-wire sensors of two-sensor
// recordings, GPS fixes, audio triggers, goose ECG bands, cytometry ticks and
// the differential channels with their zero lines.
#pragma once

#include <cstdint>

#include "display2d/trace_raster_internal.h"

namespace zark::raster {

// The points a renderer visits: from L in steps of `step`, point i at column
// trunc((i - L) / (R - L) * W), a segment of point i joining it to the value
// `step` points on. The raw renderer visits every point up to R - 1, the
// undersampled one every s-th point while i < R - s + 1.
struct PointWalk {
    Window w;
    int W = 0;
    std::int64_t step = 1;
    bool undersampled = false;
    int x(std::int64_t i) const;
    // One past the last point visited; every visited point's neighbour
    // `step` points on lies inside the data.
    std::int64_t end() const;
};

// The first data point of split `split` (counted from 1; below 1 counts as
// 1) of `split_length` points: splits overlap by half their length.
std::int64_t first_point_of_split(std::int64_t split, std::int64_t split_length);

// Differential zero lines (image 1 with "diffsel_1", image 2 with "diffsel_2").
void draw_differential_zero_lines(TraceImages& images, const TraceSettings& s);
// Each ticked differential channel as a line trace.
void draw_differential_traces(TraceImages& images, const TraceSettings& s, const PointWalk& walk);
// White marks where channel 77 or 139 is non-zero ("Show zero level crossings").
void draw_fft_zero_crossings(TraceImages& images, const TraceSettings& s, const PointWalk& walk);
// With the circular box ticked, angle trace k (0 pitch, 1 roll, 2 smoothed
// pitch, 3 smoothed roll, 4 smoothed heading, 5 heading) as a cosine of its
// angle; false when the box is not ticked (the trace is then drawn linearly).
bool draw_circular_angle(TraceImages& images, const TraceSettings& s, const PointWalk& walk, int k);
// The undersampled renderer's marks of the point loop before the traces:
// dead-reckoning markers, turning points and rotated data points.
void draw_point_loop_extras(TraceImages& images, const TraceSettings& s, const PointWalk& walk);
// The two fly-wire sensors' smoothed streams of a two-sensor recording.
void draw_flywire_sensors(TraceImages& images, const TraceSettings& s, const PointWalk& walk);
// GPS fixes on "fix": channel 18 as a trace while below 2000 and as thin
// lines from 2000 (every point), or as bars (undersampled), with a dot where
// channel 82 is 1.
void draw_gps_fixes(TraceImages& images, const TraceSettings& s, const PointWalk& walk);
// Audio triggers inside the window as white lines (image 1).
void draw_audio_triggers(TraceImages& images, const TraceSettings& s, const Window& w);
// Runs of channel 39 equal to 1 as filled bands ("Highlight 18 sec bands").
void draw_goose_ecg_bands(TraceImages& images, const TraceSettings& s, const Window& w);
// Cytometry ticks from channel 76 while cytometry models are loaded.
void draw_cyto_ticks(TraceImages& images, const TraceSettings& s, const Window& w);

}  // namespace zark::raster
