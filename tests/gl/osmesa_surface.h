// An offscreen drawing surface for the gl test tier: an OSMesa context with a
// 16-bit depth buffer drawing into memory. Swapping finishes the frame; the
// pixels are read back with glReadPixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gl_surface.h"

namespace zark::gltest {

class OsMesaSurface : public GlSurface {
public:
    OsMesaSurface(int width, int height);
    ~OsMesaSurface() override;
    OsMesaSurface(const OsMesaSurface&) = delete;
    OsMesaSurface& operator=(const OsMesaSurface&) = delete;

    bool valid() const override { return context_ != nullptr; }
    bool make_current() override;
    void swap_buffers() override;
    int width() const override { return width_; }
    int height() const override { return height_; }

    // Colour of the pixel at (x, y), y counted from the top edge.
    std::array<int, 3> pixel(int x, int y) const;

private:
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> buffer_;
};

// Every byte of the current frame's lower-left w x h pixels, RGBA, rows
// from the bottom, once the GL has finished drawing.
std::vector<std::uint8_t> frame_rgba(int w, int h);

}  // namespace zark::gltest

// Checks a pixel against an expected colour, ±2 per channel.
#define EXPECT_PIXEL_NEAR(surface, x, y, r, g, b)                                   \
    do {                                                                             \
        const auto zark_px = (surface).pixel((x), (y));                              \
        EXPECT_NEAR(zark_px[0], (r), 2) << "red at (" << (x) << ", " << (y) << ")";   \
        EXPECT_NEAR(zark_px[1], (g), 2) << "green at (" << (x) << ", " << (y) << ")"; \
        EXPECT_NEAR(zark_px[2], (b), 2) << "blue at (" << (x) << ", " << (y) << ")";  \
    } while (0)
