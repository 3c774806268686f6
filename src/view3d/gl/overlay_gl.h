// The overlay of every frame, drawn over the instances in frame order: the
// help list, the Marked Event pies, the on-screen keyboard, the hover card,
// the wheel-sensitivity read-out, the colour bars and title labels, the guide
// sphere while an instance is dragged, the radial menu, and the limits panels
// with their keypad. What they show is worked out in view3d/overlay.h.
#pragma once

#include "view3d/frame_call.h"
#include "view3d/frame_rules.h"
#include "view3d/overlay.h"
#include "view3d/stroke_font.h"

namespace zark {

// Steps 3 to 10 (help to colour bars) run only with the instance system on
// and neither the magnetometer-correction selection, the synthesis nor the
// radial menu open.
bool overlay_gate(const FrameInputs& in);

// The parts before the type menus (help, pies, keyboard, hover card, wheel
// read-out, colour bars and titles, guide sphere).
void draw_overlay_before_menus(const FrameInputs& in, const Rgb& text, GlyphDrawList& list);
// The radial menu (advancing its opening animation) and the limits panels.
void draw_overlay_after_menus(const FrameInputs& in, const Rgb& text, GlyphDrawList& list);

// Single parts, for the tests.
void draw_help_list(const FrameInputs& in, const Rgb& text, GlyphDrawList& list);
// One pie from its shares at the current matrix (unit radius, depth 0 to −0.1).
void draw_pie(const PieShares& shares);
void draw_radial_menu(const FrameInputs& in, GlyphDrawList& list);
void draw_limits_panel(const LimitsPanelView& panel, const Rgb& text, GlyphDrawList& list);
void draw_number_panel(const Rgb& text, GlyphDrawList& list);

}  // namespace zark
