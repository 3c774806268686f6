// Presses of the 3D view's magnetometer wizard while it shows the fitted
// ellipsoid: Shift + left press in the central square turns the ellipse's
// long axis to the pointer and fits the second stage again; a right press
// builds the search map of the two correction angles (the angle scan), with
// progress and a way to stop it.
#pragma once

namespace zark {

struct PressContext;

// The wizard shows the fitted ellipsoid: the bookmark selection is on, an
// end was found, and no synthetic sphere replaces the data.
bool mag_wizard_ellipsoid_shown();

// Shift alone, left button, pointer within the central square (view units
// -0.4 to 0.4 both ways): the XY and XZ correction track bars take the
// pointer's place x 450 (whole degrees), the found end is turned by them and
// the second stage runs. Returns whether the press was taken.
bool mag_wizard_white_line_press(const PressContext& c);

// Right press, no instance engaged, while the ellipsoid is shown: the angle
// scan runs on worker threads; the progress window shows how far it is and
// its "Cancel" stops it after the angle pairs under way, keeping the best
// pair of the part scanned. Returns whether the press was taken.
bool mag_wizard_scan_press(const PressContext& c);

}  // namespace zark
