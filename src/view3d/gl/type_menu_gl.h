// Drawing of the visualisation-type list menu (type_menu.h): a plate, its
// title and one labelled button per entry, at the rectangles the menu's hit
// test uses.
#pragma once

#include <span>
#include <string_view>

#include "view3d/frame_call.h"
#include "view3d/stroke_font.h"
#include "view3d/type_menu.h"

namespace zark {

// A plate with a title and a column layout of labelled buttons: the button
// of entry `highlighted` (−1 none) is drawn hovered (green, enlarged) with a
// dark caption. `light` is the white-background style: a white plate with a
// dark border instead of a near-black one with a white border. Drawn over
// everything else of the frame.
void draw_button_panel(const TypeMenuLayout& layout, std::string_view title, std::span<const std::string_view> captions,
                       int highlighted, bool light, GlyphDrawList& list);

// The list menu while it is shown: titled "Add new visualisation" or
// "Change to visualisation", the entry under the pointer highlighted.
// Returns whether it was drawn.
bool draw_type_menu(const FrameInputs& in, GlyphDrawList& list);

}  // namespace zark
