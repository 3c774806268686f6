/*
 * Captures the 3D view by drawing one frame through call_opengl_create with the read-pixels and
 * state-change flags raised. If that draw set opengl_captured and a renderer exists, the
 * renderer's captured pixels become an image that is exported straight away.
 */
#include "view3d/capture.h"

#include "core/display_state.h"
#include "view3d/state.h"

namespace zark {

ImageExportOutcome capture_3d_actual_function(const FrameSources& sources, FrameRenderer* renderer, UiPort& ui,
                                              ControlStore& c) {
    // A frame is due for the capture whatever else asked for one.
    read_pixels = true;
    opengl_captured = false;
    opengl_state_change = true;
    call_opengl_create(sources, renderer);
    const bool captured = opengl_captured;
    // Both flags are lowered before the early return, so they are cleared whether or not a frame
    // was captured.
    read_pixels = false;
    opengl_captured = false;
    if (!captured || renderer == nullptr) return {};
    const CapturedFrame frame = renderer->captured();
    return export_colour_opengl_image(ui, c, capture_image_from_pixels(frame.pixels, frame.width, frame.height));
}

}  // namespace zark
