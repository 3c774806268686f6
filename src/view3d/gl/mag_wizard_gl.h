// Drawing of the view's backdrop gradient, its own pointer cross, the
// magnetometer-correction screens and the background pattern (hexagon mesh
// or square field, built once into client arrays and drawn from them).
#pragma once

#include <cstdint>

#include "view3d/frame_call.h"
#include "view3d/frame_rules.h"
#include "view3d/stroke_font.h"

namespace zark {

// Backdrop, pointer cross and the screens the flags choose, in that order.
void draw_view_backdrop_and_wizard(const FrameInputs& in, const Rgb& text, GlyphDrawList& list);

// The background pattern of `which_3d_bkgd_enabled` 1 (hexagons) or 2
// (squares), drawn last in the frame.
void draw_background_pattern(const FrameInputs& in, const Rgb& text);

// How often the pattern's arrays were built since start-up: once per kind
// (and per change of the square field's colour), never per frame.
struct BackgroundPatternCounters {
    std::int64_t hexagon_builds = 0;
    std::int64_t square_builds = 0;
    std::int64_t square_colour_builds = 0;
    std::int64_t draws = 0;
};
BackgroundPatternCounters& background_pattern_counters();

// The hexagon mesh's edges as the pattern draws them (x, y per end), for
// comparing the pattern's one draw with a plain draw of the same segments.
const float* hexagon_pattern_vertices(bool turned, std::int64_t* segments);

}  // namespace zark
