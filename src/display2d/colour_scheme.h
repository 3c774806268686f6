// The 2D colour scheme: 113 colours stored as (blue, green, red), 0 to 255,
// used by the 2D traces. It lives from start-up to exit; the defaults are
// made at the first load and edited colours survive later loads.
#pragma once

#include <array>
#include <string_view>

namespace zark {

inline constexpr int kColourScheme2dColours = 113;

// Writes the default colours into colourscheme_2d_array and copies the first
// colourscheme_2d_array_limit of them into colourscheme_2d_array_defaults.
void create_2d_colourscheme_array();

// The colour's name in the colour list (empty where it has none).
std::string_view colour_scheme_2d_name(int colour);

// The items of the colour list "colourscheme_2d": colours 0 to 106 (the
// last six colours have no entry and are not edited there).
inline constexpr int kColourScheme2dListed = 107;
extern const std::array<std::string_view, kColourScheme2dListed> kColourScheme2dListNames;

class ControlStore;
class UiPort;

// The colour selected in "colourscheme_2d", or -1 when none is.
int colour_scheme_selected(const ControlStore& c);

// The selected colour's red, green and blue go to the three track bars
// "colourscheme_2d_red", "colourscheme_2d_green", "colourscheme_2d_blue".
void colour_scheme_show_selected(ControlStore& c);

// The three track bars' values become the selected colour; a redraw is asked for.
void colour_scheme_bars_changed(ControlStore& c);

// "Reset to defaults": the colours in use back from the defaults; the bars
// show the selected colour again; a redraw is asked for.
void colour_scheme_reset_defaults_Click(ControlStore& c);

// "Save colour scheme": the colours in use written to the scheme's CSV file.
bool colour_scheme_save_Click(UiPort& ui, ControlStore& c);

// "Load colour scheme": the colours in use read from a file the user picks
// (missing fields give 0); the bars show the selected colour; a redraw is asked for.
bool colour_scheme_load_Click(UiPort& ui, ControlStore& c);

}  // namespace zark
