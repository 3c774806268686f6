// Mouse movement over the 3D view (`panel1_MouseMove`): which control is
// under the pointer (one hover flag per control, set exactly while the
// pointer is strictly inside the control's placed rectangle) and the drags
// in progress: the white lines, the view window's centre, the horizontal
// lines, an instance's rotation (Euler angles and arcball), its translation
// and its menu.
#pragma once

#include <cstdint>

#include "view3d/control_places.h"
#include "view3d/input_event.h"

namespace zark {

struct Visualisation;

// ---- hit tests (all strict) ----
// The field of a text box of n cells: x0 < xv < x0 + n × cell and y0 < yv < y0 + height.
bool boxlimitscheck(double xv, double yv, double x0, double y0, double cell, int n, double height);
// A control at a fixed place (centre x, view y, half sizes, view units):
// sets `flag` to whether the pointer (pixels) is strictly inside, and
// `percent` (when the pointer is inside) to its place along the control, 0 … 1000.
bool control_button_hover_check(const ViewBox& box, double x, double y, double hw, double hh, double px,
                                double py, bool enabled, double* percent = nullptr);
// A row of the engaged instance's menu; tested only for the engaged instance
// (index + 1 == which_3d_engaged): returns nullopt-like −1 for others so the
// caller leaves their flags alone, else 0/1.
int button_hover_check(const ControlPlace& row, int instance_index, const ViewBox& box, double px, double py,
                       bool enabled);
// Bearing (0 = up, clockwise, degrees) and range (pixels) of the pointer from
// a dead-reckoning instance's centre plus offset; the origin itself gives 0, 0.
struct WindRange {
    double bearing = 0, range = 0;
};
WindRange wind_range_check(double centre_px, double centre_py, double px, double py);

// The pixel rectangle of a placed control now (for the drawing and tests).
PixelRect control_pixel_rect(const ControlPlace& row, const ViewBox& box);

// The view's size as the handlers see it (opengl_3d_width_val × _height_val).
ViewBox input_view_box();

// ---- the handler ----
void panel1_MouseMove(const InputEvent& ev);

// A digest of what the drawing shows as hovered (placed controls' flags, the
// instance under the pointer, the split navigator's box); equal digests mean
// no highlight changed.
std::uint64_t hover_signature();

// The hover tests alone (steps run only while no button is held).
void hover_tests(const ViewBox& box, const PointerUnits& p, const Modifiers& m);

// ---- radial "Add new visualisation" menu ----
// Item i (0 … 17) under the pointer (view units), or −1; the centre button is
// reported through `centre`.
int radial_menu_item_at(double xv, double yv, bool& centre);

}  // namespace zark
