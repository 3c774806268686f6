// Drags of the 3D view: started by a press, carried by the movements while a
// button is held, ended by the release. The white lines and the view window
// of the 2D traces, the horizontal lines, the trace-group sliders, and the
// engaged instance's rotation (Euler angles and arcball), translation and
// menu.
#pragma once

#include "view3d/input_event.h"

namespace zark {

struct Visualisation;

// One movement with a button held; returns whether anything changed.
bool drag_step(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m);

// Press: the drag start of the engaged instance (every button, after the
// press actions). Returns whether an instance drag started.
bool drag_start(const InputEvent& ev, const ViewBox& box, const Modifiers& m);

// Release: the drags end (the release's deferred actions are separate).
void drag_end(const InputEvent& ev);

// After a white line moved: "white lines moved" announced (the main window's
// track bars follow at the loop's next pass), the horizontal-line fill, the
// instances that follow the white lines rebuilt by their type, the peer told
// when "transmit live" is ticked, and a frame. Returns the instances rebuilt.
int white_lines_moved(bool transmit, int transmit_mode);

// The first white line at trace x (on the strip); the second; both keeping
// their distance (left of the strip to its start, right of it to its end).
bool move_first_white_line(double xt);
bool move_second_white_line(double xt);
bool move_white_line_pair(double xt);

// The 2D traces take pointer drags and clicks: traces shown, no instance
// engaged, no trace control hovered, the split navigator closed and no large
// panel under the pointer.
bool traces_take_pointer();

// Whether two instances turn together: both linked, and one the other's
// mother or both of one mother.
bool linked_with(const Visualisation& a, const Visualisation& b);

// The rotation limits of an instance's Euler pitch: −180 for dead reckoning
// and the orientation family, −90 for the others.
double pitch_floor(const Visualisation& v);
// Yaw brought into 0 … 360.
double wrap_yaw(double degrees);

// Ctrl + Alt (without Shift) with the left button: the whole-data histogram
// of every live XYZ plot that shows one goes to the pointer (view units from
// the window's lower-left corner). Returns whether one was placed.
bool place_whole_data_histograms(const InputEvent& ev, const ViewBox& box, const Modifiers& m);

// Ctrl + Shift with the left button on an engaged instance that shows its
// colour bar (or correction cross-hairs): the bar's origin goes to the
// pointer. Returns whether the pointer is in the window with the button held
// over an engaged instance (a frame follows).
bool place_colour_bar(const InputEvent& ev, const ViewBox& box, const PointerUnits& p, const Modifiers& m);

// The arcball radius of an instance in pixels: (h/3) × scale × zoom.
double arcball_radius(const Visualisation& v, const ViewBox& box);

// Whether a drag of this kind is in progress (tests and the window read them).
inline bool which_3d_menu_drag = false;  // the engaged instance's menu follows the pointer

}  // namespace zark
