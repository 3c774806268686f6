/*
 * Computes where the 2D traces sit in the view, using plain arithmetic with no GL calls. The panel
 * frame and edges follow from the trace width and left offset, and each group's baseline from its
 * offset and amplitude. trace_vertex_range picks a trace's vertices in the shared buffer. The
 * white-line and window-bar functions map point offsets to aspect-frame x, and the strip functions
 * turn a pointer's trace-unit x back into a white-line offset.
 */
#include "view3d/trace_layout.h"

#include <algorithm>
#include <cmath>

namespace zark {

PanelFrame trace_panel_frame(double aspect, double trace_width, double trace_left) {
    PanelFrame f;
    f.origin = (-1.333 + (trace_width + 1.3333) / 2.0) * aspect + (trace_left - 0.167) * aspect;
    f.scale = (aspect / 1.5) * (trace_width + 1.3333) / 2.667;
    return f;
}

PanelEdges trace_panel_edges(double trace_width, double trace_left) {
    const double shift = ((trace_left - 0.167) / 2.667) * 4.0;
    return {-2.0 + shift, ((1.333 + trace_width) / 2.667) * 4.0 - 2.0 + shift};
}

double trace_group_baseline(double offset, double amplitude_k, bool one_third) {
    // A non-positive amplitude counts as 1. Example: offset 0.5, k 2, not one-third mode: base 0,
    // so the result is 0 + 1/4 = 0.25.
    const double k = amplitude_k > 0 ? amplitude_k : 1.0;
    const double base = one_third ? -1.4 : 3.0 * offset - 1.5;
    return k * base + (k - 1.0) / (2.0 * k);
}

TraceVertexRange trace_vertex_range(int slot, std::int64_t stride, std::int64_t left, std::int64_t right, int step) {
    TraceVertexRange r;
    // Invalid input gives an empty range.
    if (stride <= 0 || right < left || slot < 0) return r;
    // A step below 1 is treated as 1.
    const std::int64_t s = std::max(1, step);
    const std::int64_t start = slot * stride + left;
    // Rounds the start up to a multiple of s. Example: slot 1, stride 1000, left 10, right 109,
    // step 4: start 1010 gives first 1012 and count 100 / 4 = 25.
    r.first = (start + s - 1) / s * s;
    r.count = (right - left + 1) / s;
    // The last vertex stays inside the slot.
    const std::int64_t slot_end = (slot + 1) * stride;  // one past the slot's last point
    if (r.first >= slot_end) {
        r.count = 0;
    } else {
        // Caps count so that first + (count − 1) × s ≤ slot_end − 1; in the example, (1999 − 1012)
        // / 4 + 1 = 247, so count stays at 25.
        r.count = std::min(r.count, (slot_end - 1 - r.first) / s + 1);
    }
    return r;
}

double white_line_position(std::int64_t offset, std::int64_t left, std::int64_t right, const PanelEdges& edges) {
    // At least 1, so an empty or reversed window never divides by zero.
    const double n = static_cast<double>(std::max<std::int64_t>(1, right - left + 1));
    return edges.left + static_cast<double>(offset) / n * (edges.right - edges.left);
}

WindowBarEnds window_bar_ends(std::int64_t left, std::int64_t right, std::int64_t total, const PanelEdges& edges) {
    // Likewise, a total of zero or less cannot divide by zero.
    const double n = static_cast<double>(std::max<std::int64_t>(1, total));
    const double span = edges.right - edges.left;
    return {edges.left + static_cast<double>(left) / n * span, edges.left + static_cast<double>(right) / n * span};
}

TraceStripSpan trace_strip_span(double trace_width, double trace_left) {
    return {trace_left - 0.167 - 1.333, trace_left - 0.167 + trace_width};
}

double trace_strip_fraction(double xt, double trace_width, double trace_left) {
    return ((xt + 1.333) - (trace_left - 0.167)) / (trace_width + 1.333);
}

bool on_trace_strip(double xt, double yt, double trace_width, double trace_left) {
    const TraceStripSpan s = trace_strip_span(trace_width, trace_left);
    return xt >= s.left && xt <= s.right && yt > kTraceStripBottom;
}

bool below_trace_strip(double xt, double yt, double trace_width, double trace_left) {
    const TraceStripSpan s = trace_strip_span(trace_width, trace_left);
    return xt >= s.left && xt <= s.right && yt <= kTraceStripBottom;
}

std::int64_t white_line_offset_at(double xt, std::int64_t left, std::int64_t right, double trace_width,
                                  double trace_left) {
    // A reversed window gives maximum 0, so the offset can only be 0.
    const std::int64_t maximum = std::max<std::int64_t>(0, right - left);
    const double f = trace_strip_fraction(xt, trace_width, trace_left);
    const double v = f * static_cast<double>(maximum + 1);
    // A non-finite fraction or a position at or left of the strip's start gives 0. Example: L 0, R
    // 99, f 0.5 gives v 50, so offset 50; f 1.0 gives v 100, clamped to 99.
    if (!std::isfinite(v) || v <= 0) return 0;
    return std::min<std::int64_t>(static_cast<std::int64_t>(v), maximum);
}

double white_line_trace_x(std::int64_t offset, std::int64_t left, std::int64_t right, double trace_width,
                          double trace_left) {
    // The drawing scales the aspect frame by aspect / 1.5, so trace x = edge / 1.5.
    return white_line_position(offset, left, right, trace_panel_edges(trace_width, trace_left)) / 1.5;
}

}  // namespace zark
