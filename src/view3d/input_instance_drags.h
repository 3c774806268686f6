// The pointer's work on single instances and on the older views while it
// moves over the 3D view: the older views' rotation, the rose plot's
// interrogation animation, the dead-reckoning wind vector and its control,
// the colour-map designer's stops, the parallel-coordinates selection, the
// exclusion sphere and manual nodes in the three view boxes, the turning-point
// markers and their badge, the limits dialogs, the older GPS view's rotation
// and the rotation-correction instances' extra rotations.
//
// Each step returns whether it changed something (the handler then draws a
// frame). Every step checks the indexes it reads (instances, axes, stops,
// markers, track points) against what exists now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "view3d/input_event.h"

namespace zark {

struct Visualisation;

// ---- the pointer of the last event ----
// Presses and movements note the pointer (`mouse_x_location_store`,
// `mouse_y_location_store`); the drags that follow the pointer's movement
// take the difference from it.
void remember_pointer(const InputEvent& ev);

// ---- steps of a movement, in the handler's order ----
// With the instance system off: while a button is held, the older views'
// rotation bars (`opengl_rotate_x`, `opengl_rotate2_x` by the vertical
// movement, `opengl_rotate_z`, `opengl_rotate2_z` by the horizontal one, one
// step per pixel) turn, wrapping within −1800 … 1800.
bool older_views_rotation(const InputEvent& ev);
// Ctrl with the wind vector selected over an engaged dead-reckoning
// instance: the pointer's bearing and range from the vector's control give
// the wind direction (degrees) and speed (range × 3 / h / 1000); the track
// is rebuilt.
bool wind_vector_drag(const ViewBox& box, const PointerUnits& p, const Modifiers& m);
// Shift with the wind vector selected and no button: the vector's control
// goes to the pointer (its offset from the instance centre, view units).
bool wind_handle_follow(const InputEvent& ev, const PointerUnits& p, const Modifiers& m);
// The colour-map designer open and a stop control grabbed: stops 2 to 6
// follow the pointer's x, 0.03 inside their neighbours; the five position
// bars of the main window follow and the preview is rebuilt.
bool colourmap_stop_drag(const PointerUnits& p);
// An engaged parallel-coordinates instance: the axis under the pointer, and
// with a button held its selection limits (see parallel_axis_drag).
bool parallel_axes_move(const InputEvent& ev, const PointerUnits& p, const Modifiers& m);
// Shift alone over a three view box of the engaged instance places its
// exclusion sphere's centre; Shift or Ctrl + Shift with manual node
// placement on places the manual node.
bool three_view_placement(const ViewBox& box, const PointerUnits& p, const Modifiers& m);
// The engaged dead-reckoning instance interrogating its turning points: the
// marker under the pointer becomes the shown one, with its badge.
bool turning_point_marker_hover(const PointerUnits& p);
// With a button held: Shift alone moves an open limits or value dialog
// whose value box is closed; the older GPS view turns by the movement.
bool instance_side_drags(const InputEvent& ev, const PointerUnits& p, const Modifiers& m);

// ---- press ----
// Left button, Shift alone: an open limits or value dialog whose value box
// is closed goes to the pointer, and the type menu's place with it.
bool instance_press_placements(const InputEvent& ev, const PointerUnits& p, const Modifiers& m);

// ---- rotation-correction instances (type 12) ----
// At the drag start their three rotations are kept; each arcball step turns
// them as it turns the view.
void rotation_correction_drag_start(Visualisation& v);
void rotation_correction_drag_step(Visualisation& v);

// ---- the rules themselves ----
// A selection limit from the pointer: beyond ±0.988 it snaps to ±1.
float parallel_limit_snap(double v);
// One movement over axis `axis` at axis value v (−1 … 1) with the buttons and
// modifiers held: no Alt, left: upper = v (lower follows down); no Alt,
// right: lower = v (upper follows up); Alt, left: the band keeps its width,
// its upper edge at v, never below −1. Returns whether a limit changed.
bool parallel_axis_drag(Visualisation& v, int axis, double value, std::uint32_t buttons, const Modifiers& m);
// A press on the hovered axis of the engaged parallel-coordinates instance
// (neither its menu nor its selection row hovered): left sets the upper
// limit, right the lower, Alt + left moves the band keeping its width; unlike
// the drag, no snapping and no reordering. Returns whether a limit was set.
bool parallel_axis_press(const InputEvent& ev, const PointerUnits& p, const Modifiers& m);
// The older GPS view's angle brought back into 0 … 5,400 by 3,600 steps.
int wrap_gps_rotation(long long value);
// Moves stop control `control` (1 … 21) of the designer's control places
// (x, y per control, three controls per stop) to x = xv within 0.03 of the
// neighbouring stops. Stops 1 and 7, unknown controls and stops with no room
// between their neighbours do not move. Returns whether the stop moved.
bool move_colourmap_stop(std::span<float> locations, int control, double xv);
// The designer's five position bars (0 … 999) from the places of stops 2 to 6.
std::vector<int> colourmap_position_bars(std::span<const float> locations);
// The badge of the track points [first, last] (x, y, z per point): x, y
// pairs centred in a ±0.3 box with the longer side filling it; a track of no
// extent lies at the centre. Indexes past the track are cut off.
std::vector<float> turning_point_badge(std::span<const double> track_xyz, std::size_t first, std::size_t last);

}  // namespace zark
