// The 2D trace images as the window runs them: made at each split load at the
// size of "Main graphs window width" and "Main graphs window height", redrawn
// with every 2D redraw from the controls, and the fly-wire image shown in the
// window "Fly_wire" while a fly-wire recording is loaded.
#pragma once

#include <functional>
#include <string>

namespace zark {

class ControlStore;
class ImageWindows;

// The name of the window that shows the fly-wire image.
inline constexpr const char* kFlyWireWindow = "Fly_wire";

// The images' size from the two boxes (1000 and 600 when not a number, at
// most 8192 each), the images made zeroed at that size.
void make_trace_images_for_load(const ControlStore& controls);

// One 2D redraw: the settings read from `controls`, the renderer the switches
// choose, the time bars, strip and zoom panel (`full` false: a white-line
// move, only the overlay copy and zoom panel again). A window the averaging
// display pulled in, and a zoom width taken from the white lines, go back to
// their track bars.
void redraw_2d_traces(ControlStore& controls, bool full);

// Clears the images (black, or white with a white background unless `black`).
void clear_2d_traces(bool black);

// Shows the fly-wire image in "Fly_wire" while a fly-wire recording is loaded
// and 2D traces are displayed; closes the window otherwise. No windows: nothing.
void service_trace_windows(ImageWindows* windows, bool display_2d_traces);

}  // namespace zark
