/*
 * Gives the GL tests an OSMesa RGBA context with a 16-bit depth buffer drawing into the surface's
 * own byte buffer. Pixels are read back from whichever context is current with glReadPixels.
 */
#include "gl/osmesa_surface.h"

#include <GL/osmesa.h>

namespace zark::gltest {

OsMesaSurface::OsMesaSurface(int width, int height)
    : width_(width), height_(height), buffer_(static_cast<std::size_t>(width) * height * 4) {
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    context_ = ctx;
    // If the buffer cannot be bound, the context is dropped and context_ left null, so valid()
    // reports false.
    if (ctx && !make_current()) {
        OSMesaDestroyContext(ctx);
        context_ = nullptr;
    }
}

OsMesaSurface::~OsMesaSurface() {
    if (!context_) return;
    // Drawing still queued when the context goes can crash inside OSMesa:
    // finish it first.
    if (make_current()) glFinish();
    OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

bool OsMesaSurface::make_current() {
    if (!context_) return false;
    return OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(), GL_UNSIGNED_BYTE,
                             width_, height_) == GL_TRUE;
}

void OsMesaSurface::swap_buffers() { glFinish(); }

std::array<int, 3> OsMesaSurface::pixel(int x, int y) const {
    std::uint8_t rgb[3] = {0, 0, 0};
    // Alignment 1 keeps the 3-byte RGB read from being padded.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so with height 600 a y of 0 reads GL row 599.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

std::vector<std::uint8_t> frame_rgba(int w, int h) {
    glFinish();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace zark::gltest
