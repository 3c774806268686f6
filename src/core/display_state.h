// State of the displays (the main window, the 2D traces and the 3D view) that
// the analysis loop and the subsystems read or write as well as the views:
// whether the 3D view is open and its size, the capture request, the 2D
// display switches that the read-outs follow. The views keep the rest of their
// state in display2d/state.h and view3d/state.h.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// ---- Main window ----
namespace zark {

inline bool stay_on_top_val = true;  // snapshot of stay_on_top

}  // namespace zark

// ---- 2D traces ----
namespace zark {

inline bool display_2d_traces_cb_val = true;  // snapshot of display_2d_traces_cb
inline int data_resolution_value = 1;         // snapshot of data_resolution
// Display switches: the heading trace is shown; pressure is shown as depth in metres.
inline bool disp_heading_val = true;
inline bool disp_press_metres_val = false;
// The 2D colour scheme (display2d/state.h) holds its defaults.
inline bool colourscheme_2d_created = false;
inline int image_width = 1600;  // width of the 2D trace images, in pixels
// Overlay selections of the 2D traces in the view, filled at every load.
inline std::vector<bool> _3d_2d_overlay_display_select_list_selected_integer;

}  // namespace zark

// ---- 3D view ----
namespace zark {

// The view is open.
inline bool render3d = false;
// Full-window layout (no tab strip above the view).
inline bool full_opengl = false;
// Frame capture request and result.
inline bool read_pixels = false;
inline bool opengl_captured = false;
// Perspective switch (its near and far distances are the view's own).
inline bool GLpersp = false;
// The visualisation-instance system is on.
inline bool opengl_new_system_enable = false;
// View size in pixels, from the "3D window width" and "3D window height" boxes.
inline std::int32_t opengl_3d_width_val = 1111;
inline std::int32_t opengl_3d_height_val = 500;
// Opening animation of the view (started by the first opening; the loop counts it).
inline bool opengl_auto_stretch_x = false;
// The 2D traces are shown in the view.
inline int which_3d_show_2d_trace = 0;
// The slide of the 2D window: sliding on, and held by its pause button.
inline int slide_skyscraper = 0;
inline int slide_skyscraper_pause_button = 0;
inline int slide_skyscraper_pause = 0;  // ticks counted towards the slide's pause
// Points written into the sliding time graphs since the slide started.
inline int opengl_box3_XY_sliding_time_graph_array_ctr = 0;
// The rose plot (counted from 1) whose interrogation animates; 0 for none.
inline int which_3d_continuous_update = 0;
// "2D trace in 3D enable? (debug)": the trace buffers are kept only while set.
inline bool enable_2d_trace_cb_val = true;
// Per-trace settings of the 2D traces drawn in the 3D view: 34 rows of
// _3d_2d_amp_offs_sliders_fields (32) floats; element 31 of a row is the
// number of smoothing passes of that trace's channel, element 25 of the roll's
// row whether its smoothing is circular. Each load starts from the initial
// rows, and the program starts with them too, so that the first load's
// channels are worked out with the settings every later load has.
using TraceGroupRows = std::array<std::array<float, 32>, 34>;
TraceGroupRows initial_trace_group_rows();
inline TraceGroupRows _3d_2d_amp_offs_sliders = initial_trace_group_rows();

}  // namespace zark
