// The 2D traces drawn inside the 3D view: the bookmark bands, the horizontal
// lines, the acceleration and magnetometer traces, the horizontal-line fills,
// the other trace groups with their marker strips, the bitwise bits,
// audio-trigger marks, burst channels, the window bar and the white lines.
// Draws from the trace buffers (view3d/trace_buffers.h), the split's marker
// channels and the settings snapshot below; changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view3d/bookmark_bands.h"
#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"

namespace zark {

// How a trace whose window holds two or more points per pixel column is drawn.
enum class DenseTraceDrawing {
    columns,        // the rows each pixel column shows, cached per window
    every_segment,  // each segment's own rows, every point and bookmark band kept, opaque (the reference)
    line_strip,     // a line strip through the points (as a sparse window)
};

// The view settings one frame of traces uses.
struct TraceViewSettings {
    std::int32_t width = 1, height = 1;  // view size in pixels
    std::int64_t left = 0, right = 0;    // visible window (inclusive)
    std::int64_t white1 = 0, white2 = 0; // white lines, points after `left`
    double trace_left = 0.34, trace_width = 1.202;
    bool one_third = false;
    float amplitude_k = 1.0f;
    std::int32_t display_mode = 0;       // in-view record's display mode
    int line_thickness = 2;
    int line_dots = 0;
    bool subsample = true;
    std::int32_t background_mode = 0;
    bool zero_g_line = false;
    std::vector<float> g_levels;         // the g-level lines shown (none while hidden)
    int fill_strength = 40;
    double horiz_line1 = 1.5, horiz_line2 = 1.5;
    double white_end1 = 0.2, white_end2 = -1.411;
    std::int32_t selected_audio_trigger = -1;  // none selected
    BookmarkBandOptions bookmarks;
    DenseTraceDrawing dense_drawing = DenseTraceDrawing::columns;
};

// The settings as the view's globals hold them now.
TraceViewSettings trace_view_settings_from_globals(const FrameInputs& in);

// Whether this frame draws the traces: the trace display is on and the trace
// buffers are ready (an open menu, the radial one too, is drawn over them).
bool trace_block_due();

// Draws the traces into the current GL context (modelview matrix restored).
void draw_2d_traces(const TraceViewSettings& s);

// Draws the bookmark box's lines (view3d/bookmark_bands.h) in yellow on
// their backings, standing on the pointer (x, y in view units) with the
// lines' left ends at it; moved left or down where it would leave the view.
void draw_bookmark_box(const std::vector<std::string>& lines, double x, double y, const FrameInputs& in,
                       GlyphDrawList& list);

}  // namespace zark
