// Where the 2D traces sit inside the 3D view: the trace panel's horizontal
// frame, each group's baseline and height, the vertex range a trace draws,
// and the panel positions of the white lines and the window bar. Shared by
// the drawing and by tests; no GL here.
#pragma once

#include <cstdint>

namespace zark {

// Ratio of the window bar above which the window holds more points than the
// view draws pixels for (points per pixel).
inline constexpr double kTracePointsPerPixel = 0.8886666;

// Horizontal frame of the trace panel: a trace x (−2 .. +2) lands at
// view x = origin + scale × x.
struct PanelFrame {
    double origin = 0;
    double scale = 1;
};
PanelFrame trace_panel_frame(double aspect, double trace_width, double trace_left);

// Panel edges in the "aspect scaled" frame of the window bar and white lines
// (view x = edge × aspect / 1.5).
struct PanelEdges {
    double left = 0;   // P0
    double right = 0;  // P1
};
PanelEdges trace_panel_edges(double trace_width, double trace_left);
inline double aspect_frame_scale(double aspect) { return aspect / 1.5; }

// Baseline of a group with vertical offset `offset` (column 2) under the
// overall amplitude K; in one-third mode every group sits at −1.4.
double trace_group_baseline(double offset, double amplitude_k, bool one_third);
// Height factor h: 1, or 0.33 in one-third mode.
inline double trace_height_factor(bool one_third) { return one_third ? 0.33 : 1.0; }

// The vertices one trace draws from its slot: the first vertex (in points of
// the whole buffer) is the first multiple of `step` at or after
// slot × stride + L, and (R − L + 1) / step vertices follow, never past the
// slot's end.
struct TraceVertexRange {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
TraceVertexRange trace_vertex_range(int slot, std::int64_t stride, std::int64_t left, std::int64_t right, int step);

// Aspect-frame x of a white line `offset` points after L in a window of
// R − L + 1 points.
double white_line_position(std::int64_t offset, std::int64_t left, std::int64_t right, const PanelEdges& edges);

// Aspect-frame x of the window bar's two ends: the window's first and last
// data point along the panel, over a split of `total` points.
struct WindowBarEnds {
    double left = 0, right = 0;
};
WindowBarEnds window_bar_ends(std::int64_t left, std::int64_t right, std::int64_t total, const PanelEdges& edges);

// ---- The trace strip as the pointer sees it (trace units: xt = view x over
// the aspect ratio, yt = view y) ----
// Top of the window bar; the strip is the part of the view above it.
inline constexpr double kTraceStripBottom = -1.43;
// The strip's horizontal extent in trace units.
struct TraceStripSpan {
    double left = 0, right = 0;
};
TraceStripSpan trace_strip_span(double trace_width, double trace_left);
// Where xt lies along the strip: 0 at its left end, 1 at its right end.
double trace_strip_fraction(double xt, double trace_width, double trace_left);
// The pointer is over the strip (xt within its extent, yt above the bar), or
// below it (xt within the extent, yt at or below the bar's top).
bool on_trace_strip(double xt, double yt, double trace_width, double trace_left);
bool below_trace_strip(double xt, double yt, double trace_width, double trace_left);
// The white-line offset (from L) at xt for a window of R − L + 1 points,
// kept within 0 … R − L.
std::int64_t white_line_offset_at(double xt, std::int64_t left, std::int64_t right, double trace_width,
                                  double trace_left);
// Trace-unit x at which a white line `offset` points after L is drawn (the
// drawn position of white_line_position, in the pointer's units).
double white_line_trace_x(std::int64_t offset, std::int64_t left, std::int64_t right, double trace_width,
                          double trace_left);

}  // namespace zark
