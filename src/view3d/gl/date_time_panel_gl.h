// Draws the date and time correction panel (view3d/date_time_panel.h): the
// standard panel, the timing histogram's bars and every text line. Its fields
// are rows of the window controls' table and are drawn with them.
#pragma once

#include "view3d/date_time_panel.h"
#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"

namespace zark {

struct PanelColour {
    float r = 0, g = 0, b = 0;
};
// A standard panel: filled (0.05, 0.05, 0.05), outlined (0.2, 0.2, 0.2).
inline constexpr PanelColour kPanelFill{0.05f, 0.05f, 0.05f};
inline constexpr PanelColour kPanelOutline{0.2f, 0.2f, 0.2f};
// Timing bars: the one under the pointer and the others.
inline constexpr PanelColour kTimingBarHovered{0.8f, 0.6f, 0.4f};
inline constexpr PanelColour kTimingBar{0.7f, 0.4f, 0.2f};

// A rectangle of the view at depth z, filled or outlined in one colour.
void fill_view_rect(const ViewRect& r, float red, float green, float blue, double z);
void outline_view_rect(const ViewRect& r, float red, float green, float blue, double z);

void draw_standard_panel(const ViewRect& r);
void draw_date_time_panel(const DateTimePanelLayout& layout, const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
