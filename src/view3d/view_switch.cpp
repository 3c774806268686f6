/*
 * Opens and closes the 3D view and toggles its instance system by setting shared view globals,
 * then returns a ViewLayout for the window code to apply. go_no_go_3d picks open_view or
 * close_view from render3d. open_view reads the size boxes only while opengl_started is false,
 * then derives the quarter-size markers and, through main_window_size_for_view, the main window's
 * size. close_view restores fixed sizes and the closed timer, and the load steps switch the
 * instance system on at most once.
 */
#include "view3d/view_switch.h"

#include "core/display_state.h"
#include "view3d/arcball.h"
#include "view3d/axis_captions.h"
#include "view3d/frame_rules.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "display2d/colour_scheme.h"
#include "display2d/state.h"
#include "vis/dead_reckoning_load.h"

namespace zark {

void enable_new_3d_system() {
    // The flag flips on every call. Turning it off stops right after clearing auto-stretch, so the
    // array, captions and store below are rebuilt only when the system turns on.
    opengl_new_system_enable = !opengl_new_system_enable;
    opengl_auto_stretch_x = false;
    if (!opengl_new_system_enable) return;
    create_new_3d_undulation_array();
    reconstruct_1d2d_hist_Axes_labels_new_vis();
    reconstruct_3d_hist_Axes_labels_new_vis();
    reconstruct_3d_dotplot_colour_Axes_labels_new_vis();
    reconstruct_1d2d_dotplot_colour_Axes_labels_new_vis();
    reconstruct_3d_ball_colour_Axes_labels_new_vis();
    reconstruct_orientation_Axes_labels_new_vis();
    initialise_ab_store();
    // The view keeps its window; the next frame draws with the system on.
    opengl_state_change = true;
}

void main_window_size_for_view(std::int32_t w, std::int32_t h, bool full_layout,
                               std::int32_t& window_width, std::int32_t& window_height) {
    // A narrow view gets a window of fixed width: w = 900, h = 600 gives 1150 × 600 in the full
    // layout and 1150 × 860 otherwise, while w = 1200 gives 1240 × 640 or 1240 × 860.
    if (w < 1150) {
        window_width = 1150;
        window_height = full_layout ? h : h + 260;
    } else {
        window_width = w + 40;
        window_height = full_layout ? h + 40 : h + 260;
    }
}

void view_size_at_open(std::string_view width_text, std::string_view height_text, std::int32_t& width,
                       std::int32_t& height) {
    // This mirrors open_view: once the view has been opened the stored size wins and the box texts
    // are not read.
    width = opengl_started ? opengl_3d_width_val : read_view_width(width_text).value;
    height = opengl_started ? opengl_3d_height_val : read_view_height(height_text).value;
}

ViewLayout open_view(std::string_view width_text, std::string_view height_text) {
    ViewLayout layout;
    first_render_pass = 0;
    // With the instance system on, the layout keeps its timer disabled and the stored interval is
    // left as it was.
    if (!opengl_new_system_enable) {
        layout.timer_enabled = true;
        layout.timer_interval_ms = kTimerIntervalAtOpen;
        opengl_timer_interval_ms = kTimerIntervalAtOpen;
    }
    // Later openings reuse the stored size, so width_text and height_text stay empty and the boxes
    // are left alone.
    if (!opengl_started) {
        const ViewSide w = read_view_width(width_text);
        const ViewSide h = read_view_height(height_text);
        opengl_3d_width_val = w.value;
        opengl_3d_height_val = h.value;
        layout.width_text = w.text;
        layout.height_text = h.text;
    }
    // This is integer division: a 1111 × 500 view gives 277 × 125, the same markers close_view
    // restores.
    ortho_marker_x = opengl_3d_width_val / 4;
    ortho_marker_y = opengl_3d_height_val / 4;
    layout.open = true;
    layout.view_width = opengl_3d_width_val;
    layout.view_height = opengl_3d_height_val;
    layout.view_x = 10;
    layout.view_y = full_opengl ? 2 : 212;
    main_window_size_for_view(opengl_3d_width_val, opengl_3d_height_val, full_opengl,
                              layout.window_width, layout.window_height);
    render3d = true;
    big_loop = false;
    // This is set last; from now on open_view and view_size_at_open ignore the size boxes.
    opengl_started = true;
    return layout;
}

ViewLayout close_view() {
    ViewLayout layout;
    render3d = false;
    opengl_3d_width_val = kDefaultViewWidth;
    opengl_3d_height_val = kDefaultViewHeight;
    ortho_marker_x = 277;
    ortho_marker_y = 125;
    layout.window_width = 1150;
    layout.window_height = 248;
    big_loop = false;
    layout.timer_enabled = false;
    layout.timer_interval_ms = kTimerIntervalClosed;
    opengl_timer_interval_ms = kTimerIntervalClosed;
    update_counter = 0;
    return layout;
}

ViewLayout go_no_go_3d(std::string_view width_text, std::string_view height_text) {
    return render3d ? close_view() : open_view(width_text, height_text);
}

void enable_3d_system_at_load() {
    // This only switches the system on, because the toggle would turn a running system off.
    if (!opengl_new_system_enable) enable_new_3d_system();
}

void prepare_view_traces_for_split() {
    // The colour scheme array is built once, and the trace buffers only when
    // enable_2d_trace_cb_val is set.
    if (!colourscheme_2d_created) create_2d_colourscheme_array();
    if (enable_2d_trace_cb_val) prepare_trace_buffers_for_load();
}

}  // namespace zark
