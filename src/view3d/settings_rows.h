// The settings column of the engaged instance: each visualisation type shows
// its own rows there while the settings menu is shown. The rows' places are
// rows of the placement table (control_places.h), so they are hovered exactly
// where they are drawn, and their clicks are rows of an action table of the
// same kind as the instance menu's, run by the press.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orientation/rotation_correction.h"
#include "view3d/control_places.h"
#include "view3d/input_actions.h"

namespace zark {

struct Visualisation;

// Hover flags of settings rows that no other part of the view holds.
inline bool which_3d_dubai_spike_intensity_blocks_ready = false;
inline bool which_3d_dubai_logarithmic_ready = false;
inline bool which_3d_dubai_threshold_ready = false;
inline bool which_3d_dubai_colourmap_select_ready = false;
inline bool which_3d_dubai_marked_events_ready = false;
inline bool which_3d_dubai_resolution_ready = false;
inline bool which_3d_store_orientation_corrections_ready = false;
inline bool which_3d_apply_to_me_orientation_corrections_ready = false;
inline bool which_3d_apply_to_all_orientation_corrections_ready = false;
inline bool which_3d_undo_selected_orientation_corrections_ready = false;
inline bool which_3d_undo_all_orientation_corrections_ready = false;
inline bool which_3d_view_2d_orientation_corrections_ready = false;
// Whether the rotation-correction view shows the 2D traces of the
// corrected data (and its check box).
inline bool rotation_correction_view_cb_val = false;
// The stored rotations themselves (definitions and labels) are
// orientation/rotation_correction.h's.

// The caption of settings place row `index` for instance `v`, with its
// state words.
std::string settings_row_caption(std::size_t index, const Visualisation& v);
// The click actions of the settings rows and the magnetometer-correction
// buttons, in the order they run.
std::span<const ActionRow> settings_action_rows();

// The bookmark selection of the magnetometer correction switched on or off,
// as its button in the view does (also the "I" key).
void toggle_mag_corr_bm_selection();

// Sets the hover flags of the settings rows for a pointer at (px, py) pixels:
// a flag is raised exactly when the pointer is strictly inside a shown row
// that holds it. Flags are left alone while no instance is engaged.
void settings_hover_tests(const ViewBox& box, double px, double py);
// Whether any settings row's flag is raised.
bool any_settings_flag();

// The text of a stored orientation correction: " R = " third angle ", P = "
// second angle ", Y = " first angle, six decimals each.
std::string orientation_correction_text(double a1, double a2, double a3);

}  // namespace zark
