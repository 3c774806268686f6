#include "view3d/gl/view_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "view3d/colour_ramp.h"
#include "view3d/frame_rules.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/mag_wizard_gl.h"
#include "view3d/gl/overlay_gl.h"
#include "view3d/gl/read_pixels_gl.h"
#include "view3d/gl/vis_dead_reckoning_gl.h"
#include "view3d/gl/vis_cascade_gl.h"
#include "view3d/gl/vis_device_orientation_gl.h"
#include "view3d/gl/vis_centripetal_gl.h"
#include "view3d/gl/vis_dot_plot_gl.h"
#include "view3d/gl/vis_gps_gl.h"
#include "view3d/gl/vis_parallel_gl.h"
#include "view3d/gl/vis_rose_gl.h"
#include "view3d/gl/vis_ball_gl.h"
#include "view3d/gl/vis_histogram_gl.h"
#include "view3d/gl/vis_dubai_gl.h"
#include "view3d/gl/vis_orientation_sphere_gl.h"
#include "view3d/gl/vis_histogram_3d_gl.h"
#include "view3d/gl/vis_node_to_node_gl.h"
#include "view3d/gl/trace_view_gl.h"
#include "view3d/gl/type_menu_gl.h"
#include "view3d/control_places.h"
#include "view3d/dead_reckoning_layers.h"
#include "view3d/gl/widgets_gl.h"
#include "view3d/gl/window_controls_gl.h"
#include "view3d/gl/colourmap_designer_gl.h"
#include "view3d/gl/split_navigator_gl.h"
#include "view3d/gl/g_level_dialog_gl.h"
#include "view3d/gl/date_time_panel_gl.h"
#include "view3d/gl/panel_readouts_gl.h"
#include "view3d/gl/large_panels_gl.h"
#include "view3d/large_panels.h"
#include "view3d/gl/view_overlays_gl.h"
#include "import/state.h"
#include "vis/state.h"
#include "view3d/panel_readouts.h"
#include "core/display_state.h"
#include "display2d/state.h"
#include "view3d/date_time_panel.h"
#include "view3d/split_navigator.h"
#include "view3d/bookmark_bands.h"
#include "view3d/input_services.h"
#include "view3d/placement.h"
#include "view3d/settings_rows.h"
#include "view3d/gl/text_gl.h"
#include "view3d/state.h"

namespace zark {

namespace {

constexpr double kPerspectiveFieldOfView = 80.0;

// Drawing of each visualisation type's data comes with that type's builder:
// types 0, 1 and 2 (vis_dot_plot_gl.h) and 11 (vis_dead_reckoning_gl.h) are
// drawn; the other types show nothing inside their frame until their drawing
// arrives.
void draw_instance_type_content(const Visualisation& v, GlyphDrawList& list, DrFloorPainter& dr_floor) {
    if (draw_dot_plot_instance(v, list)) return;
    if (draw_dead_reckoning_instance(v, list, dr_floor)) return;
    if (draw_rose_instance(v, list)) return;
    if (draw_gps_instance(v, list)) return;
    if (draw_parallel_instance(v, list)) return;
    if (draw_centripetal_instance(v, list)) return;
    if (draw_ball_instance(v, list)) return;
    if (draw_histogram_instance(v, list)) return;
    if (draw_dubai_instance(v, list)) return;
    if (draw_orientation_sphere_instance(v, list)) return;
    if (draw_histogram_3d_instance(v, list)) return;
    if (draw_node_to_node_instance(v, list)) return;
    if (draw_cascade_instance(v, list)) return;
}

// Largest glyph scale of row captions (letters 0.042 units tall); a longer
// caption is written smaller so that it fits its row.
constexpr double kRowCaptionSize = 0.3;

// A row's caption, left-aligned on its face and centred on its height.
void draw_row_caption(std::string_view caption, const ViewRect& r, GlyphDrawList& list) {
    const double size = caption_size_to_fit(caption.size(), r, kRowCaptionSize);
    draw_button_label(caption, static_cast<float>(r.left() + 0.02),
                      static_cast<float>(r.cy - size * kGlyphCellHeight / 2), static_cast<float>(kTextDepth),
                      static_cast<float>(size), GlyphAxes{}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, list);
}

// The engaged instance's menu: one toolkit button per row of the placement
// table, where the hit tests find it; a hovered row is drawn enlarged and
// green, the property row selected for the wheel is marked; each row shows
// its caption.
void draw_engaged_instance_menu(const Visualisation& v, const FrameInputs& in, GlyphDrawList& list) {
    const ViewBox box = ViewBox::of(in.width, in.height);
    for (const ControlPlace& row : instance_menu_places()) {
        const ViewRect r = control_place_rect(row, box, &v);
        ButtonFlags f;
        f.hover = row.flag.get();
        f.marked = engaged_menu_row_selected(row.name);
        button(0.25f, 0.35f, 0.6f, f, static_cast<float>(r.cx), static_cast<float>(r.cy), static_cast<float>(r.hw),
               static_cast<float>(r.hh), static_cast<float>(kTextDepth - 1));
        draw_row_caption(row.caption, r, list);
    }
}

// The engaged instance's settings column, while the settings menu is shown:
// one button per row its type shows, at the place the hit tests use, with
// the row's caption and state words beside it.
void draw_engaged_settings_column(const Visualisation& v, const FrameInputs& in, GlyphDrawList& list) {
    const ViewBox box = ViewBox::of(in.width, in.height);
    const auto rows = settings_menu_places();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlPlace& row = rows[i];
        if (row.shown != nullptr && !row.shown()) continue;
        const ViewRect r = control_place_rect(row, box, &v);
        ButtonFlags f;
        f.hover = row.flag.get();
        button(0.35f, 0.3f, 0.15f, f, static_cast<float>(r.cx), static_cast<float>(r.cy), static_cast<float>(r.hw),
               static_cast<float>(r.hh), static_cast<float>(kTextDepth - 1));
        draw_row_caption(settings_row_caption(i, v), r, list);
    }
}

}  // namespace

namespace {
bool controls_search_busy(const FrameInputs& in) { return in.controls != nullptr && in.controls->search_busy; }
bool controls_dr_busy(const FrameInputs& in) { return in.controls != nullptr && in.controls->dr_continuous_busy; }
}  // namespace

bool engaged_menu_row_selected(std::string_view row) {
    if (row == "which_3d_reset_ready") return which_3d_reset_selected;
    if (row == "which_3d_sphere_ready") return which_3d_sphere_selected;
    if (row == "which_3d_vector_ready") return which_3d_vector_selected;
    if (row == "which_3d_cogs_ready") return which_3d_cogs_selected;
    if (row == "which_3d_quads_ready") return which_3d_quads_selected;
    if (row == "which_3d_xyz_ready") return which_3d_xyz_selected;
    return false;
}

DrawLoopCounters& draw_loop_counters() {
    static DrawLoopCounters counters;
    return counters;
}

COpenGL::COpenGL(GlSurface& surface, int width, int height, bool perspective, int near_distance,
                 int far_distance)
    : surface_(surface) {
    usable_ = surface_.valid() && surface_.make_current();
    if (!usable_) return;
    InitGL();
    ReSizeGLScene(width, height, perspective, near_distance, far_distance);
}

void COpenGL::SwapOpenGLBuffers() {
    if (usable_) surface_.swap_buffers();
}

void COpenGL::get_elevation_colour(double v) {
    const Rgb c = box_colour_ramp(v);
    elev_r = c.r;
    elev_g = c.g;
    elev_b = c.b;
}

void COpenGL::draw_instance(const Visualisation& v, const FrameInputs& in, double scene_depth) {
    if (in.perspective) {
        // Each instance in perspective gets its own projection.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        const ViewBox box = ViewBox::of(in.width, in.height);
        gluPerspective(kPerspectiveFieldOfView, box.aspect(), static_cast<double>(in.perspective_near),
                       static_cast<double>(in.perspective_far));
        glMatrixMode(GL_MODELVIEW);
    }
    // The instance frame: its place on the scene plane, its turn and scale.
    glPushMatrix();
    glLoadIdentity();
    glTranslated(v.screen_pos_x, v.screen_pos_y, scene_depth);
    // A dead-reckoning track whose turning points are interrogated is seen from above.
    if (!dr_seen_from_above(v)) glMultMatrixf(v.view_rotation.data());
    glScalef(v.vis_scale, v.vis_scale, v.vis_scale);
    draw_instance_type_content(v, draw_list_, dr_floor_);
    glPopMatrix();
    if (v.vis_type == 13) {
        draw_device_orientation_instance(v, scene_depth, device_animal_meshes, which_3d_bkgd_enabled == 3, draw_list_);
        ++draw_loop_counters().device_orientation_calls;
    }
    if (in.perspective) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    ++draw_loop_counters().instance_frames;
}

bool COpenGL::Render_new_viz(const FrameInputs& in) {
    if (!usable_ || !surface_.make_current()) return false;
    const Rgb text = begin_view_frame(in);
    const double scene_depth = scene_plane_depth(in.perspective, in.perspective_far);

    const bool show_instances = in.controls == nullptr || in.controls->view_dim_mode != 2;
    if (show_instances) {
        for (const Visualisation& v : in.instances) {
            if (v.hidden) continue;
            draw_instance(v, in, scene_depth);
        }
    }
    if (in.engaged >= 1 && in.engaged <= static_cast<std::int32_t>(in.instances.size())) {
        draw_engaged_instance_menu(in.instances[static_cast<std::size_t>(in.engaged - 1)], in, draw_list_);
        if (in.controls == nullptr || in.controls->settings_menu_shown)
            draw_engaged_settings_column(in.instances[static_cast<std::size_t>(in.engaged - 1)], in, draw_list_);
        ++draw_loop_counters().engaged_menu_calls;
    }

    // ---- The controls drawn before the traces: the split navigator, the date and time panel ----
    // The g-level dialog whenever it asks or shows levels: while it asks, it
    // takes the keys, so it is never hidden with the traces.
    draw_g_level_dialog(in, draw_list_);
    if (_3d_2d_split_navigate_enabled) draw_split_navigator(split_navigator_layout(split_navigator_inputs()), in, draw_list_);
    if (which_3d_show_date_time_controls)
        draw_date_time_panel(date_time_panel_layout(date_time_panel_inputs()), in, draw_list_);
    if (which_3d_show_2d_trace && !new_selector_menu) draw_large_panel(in, draw_list_);
    // The read-out's corner lies on the large panels' top right: it gives way
    // to an open panel rather than being written over its controls.
    if (which_3d_show_2d_trace && !new_selector_menu && display_percentage_visuals_new_2d &&
        open_large_panel() == LargePanel::None)
        draw_readout_lines(percentage_readout_from_globals(in.width, in.height), in, draw_list_);

    // ---- The 2D traces of the loaded split (view3d/gl/trace_view_gl.h) ----
    if (trace_block_due()) {
        draw_2d_traces(trace_view_settings_from_globals(in));
        draw_bookmark_box(bookmark_box_lines(input_services().controls), bookmark_2d_indicator_pointer_x,
                          bookmark_2d_indicator_pointer_y, in, draw_list_);
    }
    // ---- end of the 2D traces ----

    // The backdrop, the view's own pointer cross and the magnetometer-correction
    // screens the flags choose.
    if (in.instance_system) draw_view_backdrop_and_wizard(in, text, draw_list_);

    // The read-outs over the traces: the horizontal lines' integrals and the
    // Marked Events statistics.
    if (in.instance_system) {
        draw_readout_lines(integral_readout_from_globals(), in, draw_list_);
        if (audio_triggers_present) draw_audio_box(audio_box_layout(audio_box_from_globals()), in, draw_list_);
        if (pie_marked_events_stats) draw_readout_lines(marked_events_stats_from_globals(), in, draw_list_);
        if (values_overlay_due()) draw_values_overlay_cached(values_overlay_from_globals());
        if (which_3d_show_2d_trace && _2d_graphs_controllable)
            draw_loop_escape(loop_escape_layout(controls_search_busy(in), controls_dr_busy(in), loop_escape_hover), in, draw_list_);
        // The 2D graph controls' lists: the trace groups beside the hovered
        // "Channels" control, and the overlay chooser.
        const double half_width = ViewBox::of(in.width, in.height).half_width();
        if (which_3d_show_2d_trace && _2d_graphs_controllable && horiz_white_line_controls.line1_on)
            draw_plain_lines(horizontal_line_texts(half_width, in.background_mode == 3), kReadoutTextSize, draw_list_);
        if (channel_list_due()) {
            const ChannelListInputs list_in = channel_list_from_globals(half_width);
            const std::vector<ReadoutLine> rows = channel_list_layout(list_in);
            draw_plain_lines(rows, kReadoutTextSize, draw_list_);
            draw_plain_lines(channel_list_hints(list_in, rows.size()), kReadoutTextSize, draw_list_);
        }
        if (which_3d_show_2d_trace && _3d_2d_display_overlay_controls_enabled)
            draw_overlay_chooser(overlay_chooser_layout(which_3d_2d_overlay_display_select,
                                                        _3d_2d_overlay_display_select_list,
                                                        _3d_2d_overlay_display_select_list_selected, half_width),
                                 in, draw_list_);
    }

    // The colour-map designer panel, over the instances and the traces.
    if (in.instance_system && which_3d_enable_colourmap_designer) draw_colourmap_designer(in, draw_list_);

    // The controls at fixed places, over the traces and under the type list.
    if (in.instance_system) draw_window_controls(in, draw_list_);
    // The overlay over the instances, the type menus between its two halves.
    draw_overlay_before_menus(in, text, draw_list_);
    draw_type_menu(in, draw_list_);
    draw_overlay_after_menus(in, text, draw_list_);
    // The background pattern, last in the frame.
    if (in.instance_system) draw_background_pattern(in, text);

    if (!in.capture_requested) return false;
    // The capture buffer follows the view's size.
    const ViewBox box = ViewBox::of(in.width, in.height);
    read_view_pixels(box.width, box.height, pixels_);
    captured_width_ = box.width;
    captured_height_ = box.height;
    return true;
}

}  // namespace zark
