// The 2D colour scheme: 113 colours stored as (blue, green, red), 0 to 255,
// used by the 2D traces. It lives from start-up to exit; the defaults are
// made at the first load and edited colours survive later loads.
#pragma once

#include <string_view>

namespace zark {

inline constexpr int kColourScheme2dColours = 113;

// Writes the default colours into colourscheme_2d_array and copies the first
// colourscheme_2d_array_limit of them into colourscheme_2d_array_defaults.
void create_2d_colourscheme_array();

// The colour's name in the colour list (empty where it has none).
std::string_view colour_scheme_2d_name(int colour);

}  // namespace zark
