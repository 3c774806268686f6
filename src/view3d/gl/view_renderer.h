// The 3D view's renderer (`COpenGL`): owns the GL state of one drawing
// surface and draws a frame from a FrameInputs snapshot: the frame head,
// then the draw loop over the live instances (`Render_new_viz`).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gl_surface.h"
#include "view3d/frame_call.h"
#include "view3d/gl/vis_dead_reckoning_gl.h"
#include "view3d/stroke_font.h"

namespace zark {

class COpenGL : public FrameRenderer {
public:
    // Sets up the context of `surface` (InitGL, ReSizeGLScene). When the
    // surface has no working context, the view stays unusable and no frame
    // calls GL.
    COpenGL(GlSurface& surface, int width, int height, bool perspective = false,
            int near_distance = 1, int far_distance = 13);

    bool usable() const override { return usable_; }
    bool render(const FrameInputs& inputs) override { return Render_new_viz(inputs); }
    void swap() override { SwapOpenGLBuffers(); }
    CapturedFrame captured() const override { return {pixels_, captured_width_, captured_height_}; }

    // Draws one frame; returns whether the frame was captured into pixels().
    bool Render_new_viz(const FrameInputs& inputs);
    void SwapOpenGLBuffers();

    // The last captured frame: width × height × 3 bytes (RGB, rows from the
    // bottom), sized for the view as it is.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int captured_width() const { return captured_width_; }
    int captured_height() const { return captured_height_; }

    GlyphDrawList& draw_list() { return draw_list_; }

    // The current elevation colour (written by the colour functions).
    float elev_r = 0, elev_g = 0, elev_b = 0, elev_o = 1;
    void get_elevation_colour(double v);

private:
    void draw_instance(const Visualisation& v, const FrameInputs& in, double scene_depth);

    GlSurface& surface_;
    DrFloorTexture dr_floor_{surface_};  // the dead-reckoning floor's texture in this surface's context
    bool usable_ = false;
    GlyphDrawList draw_list_;
    std::vector<std::uint8_t> pixels_;
    int captured_width_ = 0;
    int captured_height_ = 0;
};

// The property row named (by its hover flag) is the one selected for the wheel.
bool engaged_menu_row_selected(std::string_view row);

// Calls the draw loop made into the per-type instance drawing and the engaged
// instance's menu since start-up; the counters let tests see the loop's choices.
struct DrawLoopCounters {
    std::int64_t instance_frames = 0;
    std::int64_t device_orientation_calls = 0;
    std::int64_t engaged_menu_calls = 0;
};
DrawLoopCounters& draw_loop_counters();

}  // namespace zark
