/*
 * Checks that a 32 by 16 offscreen surface clears to a chosen colour and reads that colour back.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gl/osmesa_surface.h"

namespace zark::gltest {
namespace {

TEST(OsMesaSurface, ClearsAndReadsBack) {
    OsMesaSurface s(32, 16);
    ASSERT_TRUE(s.valid());
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    s.swap_buffers();
    // The clear colour scaled to 0–255: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
    EXPECT_PIXEL_NEAR(s, 5, 5, 51, 102, 153);
}

}  // namespace
}  // namespace zark::gltest
