// Opening and closing the 3D view (`go_no_go_3d`), the part that needs no
// window system: the view's globals, its size and the sizes and places the
// main window gives it. The window code applies the returned layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zark {

struct ViewLayout {
    bool open = false;
    std::int32_t view_width = 0;       // the view's drawing surface
    std::int32_t view_height = 0;
    std::int32_t view_x = 0;           // its place in the main window
    std::int32_t view_y = 0;
    std::int32_t window_width = 0;     // the main window's new size
    std::int32_t window_height = 0;
    bool timer_enabled = false;
    std::int32_t timer_interval_ms = 0;
    // The first opening reads the size boxes; these are the texts to write
    // back into "3D window width" and "3D window height" (empty: leave them).
    std::string width_text;
    std::string height_text;
};

// The main window's size for an open view of w × h: width < 1150 gives 1150
// wide; otherwise w + 40; height h + 40 in the full layout, h + 260 otherwise
// (1150 × h in the full layout when w < 1150).
void main_window_size_for_view(std::int32_t w, std::int32_t h, bool full_layout,
                               std::int32_t& window_width, std::int32_t& window_height);

// Opens the view: resets the frame counters, reads the size boxes the first
// time, sets the quarter-size markers, `render3d`, `opengl_started` and
// clears `big_loop`.
ViewLayout open_view(std::string_view width_text, std::string_view height_text);

// The drawing surface's size open_view() would give for these size boxes
// now (the boxes are read only before the view's first opening), without
// opening anything.
void view_size_at_open(std::string_view width_text, std::string_view height_text, std::int32_t& width,
                       std::int32_t& height);

// Closes the view: size back to 1111 × 500, markers 277 × 125, main window
// 1150 × 248, timer 20 ms and disabled, counters cleared.
ViewLayout close_view();

// Turns the instance system of the view on when it is off and off when it is
// on (`enable_new_3d_system`): with it on, the view draws visualisation
// instances over its background and takes mouse input.
void enable_new_3d_system();

// The view's steps of the load's post-load chain (the application hands them
// to the loop): the instance system switched on at the first load, and the 2D
// colour scheme and the in-view trace buffers prepared for the split.
void enable_3d_system_at_load();
void prepare_view_traces_for_split();

// Opens the view when closed and closes it when open.
ViewLayout go_no_go_3d(std::string_view width_text, std::string_view height_text);

}  // namespace zark
