// The controls at fixed places of the 3D view (the 3D buttons, the panel
// buttons and group controls of the 2D traces, the split navigator's and the
// panels' buttons), drawn from the same table of places the hit tests use.
#pragma once

#include <string_view>
#include <vector>

#include "view3d/control_places.h"
#include "view3d/frame_call.h"
#include "view3d/placement.h"
#include "view3d/stroke_font.h"

namespace zark {

// Glyph size of a caption written on a control's face: at most
// kControlCaptionSize, smaller when the caption would not fit inside the
// face (caption_size_to_fit).
inline constexpr double kControlCaptionSize = 0.35;
// A caption may hold several lines (split at new lines), each written on its
// share of the face's height; a check box's caption sits right of its tick.
double control_caption_size(const ControlPlace& row, const ViewRect& r);
ViewRect control_caption_area(const ControlPlace& row, const ViewRect& r);
std::vector<std::string_view> caption_lines(std::string_view caption);
// Row pitch of the items written in a list's frame.
inline constexpr double kLargeListPitch = 0.062;

// Where a hovered small button's hint is written: its left-bottom glyph
// corner and glyph size. Right of the button when it lies in the left half of
// the view, otherwise under it and ending at its right edge; always within
// the view's width.
// Lines of a hint stand this many glyph heights apart.
inline constexpr double kHintLineSpacing = 1.3;
struct HintPlacement {
    double x = 0, y = 0, size = 0;
};
HintPlacement control_hint_placement(const ControlPlace& row, const ViewRect& r, const ViewBox& box);

// Draws every shown row of window_control_places() at its place: a button
// (a frame for a text field) highlighted while hovered, its caption on its
// face, or for the small buttons their hint beside the hovered one.
void draw_window_controls(const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
