// The g-level dialog of the 2D traces in the view: it asks how many
// horizontal g lines to draw (1 to 5), then takes each level typed from the
// keyboard in turn; when the last level is entered the lines are drawn over
// the acceleration traces until Esc. The keys reach it through the loop's key
// entry (view3d/input_keys.h); what it writes on the view is worked out here
// and drawn by view3d/gl/g_level_dialog_gl.h.
#pragma once

#include <string>
#include <vector>

#include "view3d/panel_readouts.h"
#include "view3d/state.h"

namespace zark {

inline constexpr const char* kGLineCountPrompt = "How many g lines (1-5) ? ";
inline constexpr const char* kGLineLevelsTitle = "g line levels at";
inline constexpr const char* kGLineValuePrompt = "Please enter g value ";
// Where the prompt is written; the other lines follow below it.
inline constexpr double kGLineDialogX = -1.13;
inline constexpr double kGLineDialogY = 0.62;

// The dialog takes the keys while it asks for the count or for a level.
bool g_level_dialog_open(const At_g_horiz_lines& g);

// A digit: while the count is asked, 1 to 5 sets the count, clears the
// levels and their signs and opens the entry of the first level (other
// digits do nothing); while a level is typed, the digit is appended.
void g_level_digit(At_g_horiz_lines& g, int digit);
// "." is appended to the level being typed.
void g_level_point(At_g_horiz_lines& g);
// "-" turns the sign of the level being typed over.
void g_level_minus(At_g_horiz_lines& g);
// Delete clears the typed characters; Backspace removes the last one.
void g_level_delete(At_g_horiz_lines& g);
void g_level_backspace(At_g_horiz_lines& g);
// Enter while a level is typed: the typed characters, signed by the level's
// sign, become its value and the next level is asked for; after the last the
// entry closes and the lines are shown. Returns false (nothing done) when no
// level is being typed.
bool g_level_enter(At_g_horiz_lines& g);
// Esc: the lines are no longer shown, and an open prompt or entry closes.
void g_level_escape(At_g_horiz_lines& g);

// The typed characters as text ("." for the decimal point), and their value
// read the same way whatever the system's locale (empty or unreadable: 0).
std::string g_level_typed_text(const At_g_horiz_lines& g);
float g_level_typed_value(const At_g_horiz_lines& g);

// The lines the dialog writes: the count prompt while it is asked; the
// title and one line "k: " + level per level while the lines are shown or a
// level is typed; the value prompt with the typed characters while typing.
std::vector<ReadoutLine> g_level_dialog_layout(const At_g_horiz_lines& g);

// The levels drawn over the traces: none unless the lines are shown.
std::vector<float> g_level_lines_shown(const At_g_horiz_lines& g);

}  // namespace zark
