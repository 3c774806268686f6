// GL set-up of the 3D view: the context's start state, the orthographic box
// of the view units, and the head of every frame (background, projection,
// text colour).
#pragma once

#include <cstdint>

#include "view3d/frame_call.h"
#include "view3d/frame_rules.h"

namespace zark {

// Clear colour black with alpha 0.5, clear depth 1, depth test with the
// less-or-equal test, line smoothing at its highest quality, blending by
// source alpha.
void InitGL();

// Viewport over the whole window and the orthographic box of the view units:
// x ±1.5·w/h, y ±1.5, z from −30 (near) to 20 (far); model-view identity.
// A height of 0 counts as 1. The perspective settings are taken but the box
// is always orthographic: perspective is set per instance by the draw loop.
void ReSizeGLScene(int width, int height, bool perspective = false, int near_distance = 1,
                   int far_distance = 13);

// Head of a frame: text colour, background (instance system only), viewport,
// projection, clear. Returns the frame's text colour.
Rgb begin_view_frame(const FrameInputs& in);

}  // namespace zark
