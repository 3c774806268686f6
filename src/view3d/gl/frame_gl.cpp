#include "view3d/gl/frame_gl.h"
#include "view3d/gl/read_pixels_gl.h"

#include <GL/gl.h>

#include "view3d/placement.h"

namespace zark {

// Sets up the GL view. InitGL sets the context's start state once. begin_view_frame runs at the
// head of each frame: it may change the clear colour, resets the viewport and projection through
// ReSizeGLScene, and clears. read_view_pixels reads the drawn frame back as packed RGB bytes.
void InitGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ReSizeGLScene(int width, int height, bool /*perspective*/, int /*near_distance*/,
                   int /*far_distance*/) {
    // ViewBox::of supplies both the viewport size and the half extents of the orthographic box.
    const ViewBox box = ViewBox::of(width, height);
    glViewport(0, 0, box.width, box.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-box.half_width(), box.half_width(), -box.half_height(), box.half_height(), kViewNear,
            kViewFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Rgb begin_view_frame(const FrameInputs& in) {
    const Rgb text = view_text_colour(in.text_colour_switch);
    // Only the instance system changes the clear colour; otherwise, or when view_background gives
    // nothing, the clear colour already set stays.
    if (in.instance_system) {
        if (const auto bg = view_background(in.background_mode, text, in.background_intensity))
            glClearColor(bg->r, bg->g, bg->b, bg->a);
    }
    ReSizeGLScene(in.width, in.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return text;
}

void read_view_pixels(int width, int height, std::vector<std::uint8_t>& pixels) {
    // Non-positive sizes read as 1, and the buffer holds 3 bytes per pixel; for example, 800 × 600
    // gives 1,440,000 bytes.
    const int w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // Pack alignment 1 keeps the rows tight with no padding. A 5-pixel row is 15 bytes rather than
    // being padded to 16, so the buffer size above matches. The rows come back starting from the
    // bottom of the window.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace zark
