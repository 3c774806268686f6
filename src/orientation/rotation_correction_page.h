// The "Acc/Mag rotation correction" page of the main window and its two file
// buttons: what each button does with the window's controls.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// "Store this orientation": the three track-bar angles become a new definition
// labelled "(n)   <name> - X = <x>, Y = <y>, Z = <z>", selected in the list.
void store_this_orientation(ControlStore& c, UiPort& ui);
// "Recall orientation": the selected definition's angles onto the track bars
// and their boxes.
void recall_orientation(ControlStore& c);
// "Apply selected to Global Marked Events value".
void apply_selected_to_marked_events(ControlStore& c, UiPort& ui);
// "Apply this rotation to whole dataset": every point marked, the split loaded again.
void apply_rotation_to_whole_dataset(ControlStore& c, UiPort& ui);
// "Undo selected rotation whole dataset" and "Undo all rotations whole
// dataset": the marks go and the split is loaded again, unrotated.
void undo_selected_rotation(ControlStore& c);
void undo_all_rotations(ControlStore& c);

// The direct rotation of the range in the rotation boxes (sequential form);
// the magnetometer offsets stay in the data.
void opengl_rotate_selected_apply_actual(ControlStore& c);
// The same over the whole split with the stored whole-split angles (the
// settings file's, kept in force for every split loaded later); the offsets
// are taken out of the data and kept to be restored before the next split.
void opengl_rotate_selected_apply_whole_actual(ControlStore& c);
// Before a split's channels are computed while the whole-split rotation is in
// force: the magnetometer offsets of before that rotation come back.
void restore_offsets_before_whole_split_rotation(ControlStore& c);
// Start and stop boxes from the white lines (of the second set of rotation
// boxes with `second_set`).
void rotation_range_from_white_lines(ControlStore& c, bool second_set = false);
// A rotation track bar of either set moved: its box shows the angle in degrees.
void rotation_track_bar_moved(ControlStore& c, std::string_view track_bar);

// Adds the label of a definition just stored elsewhere (the 3D view) to the
// main window's list, which holds one label per definition.
void add_rotation_label(const std::string& label);

// Reset: no stored rotation is left, in the table or in the list.
void reset_rotation_correction_page(ControlStore& c);

// The page's buttons, and what a click on one does. True when the split is to
// be loaded again or the data changed (the window then runs a pass).
std::span<const std::string_view> rotation_correction_buttons();
bool rotation_correction_click(ControlStore& c, UiPort& ui, std::string_view button, bool recording_open);

}  // namespace zark
