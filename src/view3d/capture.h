// The view's screen capture (`capture_3d_actual_function`): one frame drawn
// with the framebuffer read at its end, the pixels turned into the capture
// image and the image written at once (export/image_capture.h).
#pragma once

#include "export/image_capture.h"
#include "view3d/frame_call.h"

namespace zark {

class ControlStore;
class UiPort;

// Draws a capture frame through `renderer` (nothing when the view cannot
// draw), clears the read flags and exports the image. The outcome's status is
// `empty` when no frame was captured.
ImageExportOutcome capture_3d_actual_function(const FrameSources& sources, FrameRenderer* renderer, UiPort& ui,
                                              ControlStore& c);

}  // namespace zark
