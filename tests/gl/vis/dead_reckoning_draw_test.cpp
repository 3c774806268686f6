// Offscreen pixel test of the dead-reckoning drawing: a track built from a
// generated split (an animal swimming one loop) is drawn as a line in the
// colours of its build, and only along the track (saved as a PNG when
// ZARK_SCREENSHOT_DIR is set).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/colour_ramp.h"
#include "view3d/gl/view_renderer.h"
#include "vis/dead_reckoning.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 320, kH = 240;  // one view unit = 80 px

std::pair<int, int> pixel_of(double x, double y) {
    return {static_cast<int>(std::lround(kW / 2.0 + x * kH / 3.0)), static_cast<int>(std::lround(kH / 2.0 - y * kH / 3.0))};
}

// Whether a pixel within `radius` of (cx, cy) is within `tol` of the colour.
bool colour_near(const OsMesaSurface& s, int cx, int cy, int radius, std::array<int, 3> want, int tol) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const auto p = s.pixel(x, y);
            if (std::abs(p[0] - want[0]) <= tol && std::abs(p[1] - want[1]) <= tol && std::abs(p[2] - want[2]) <= tol)
                return true;
        }
    return false;
}

TEST(VisDeadReckoningGl, TrackIsDrawnAsALineInItsColours) {
    // One loop of 2,000 data points: the heading turns through 360° while
    // the animal moves 0.1 m per data point (a circle of about 32 m).
    constexpr std::int64_t n = 2000;
    std::vector<std::int32_t> vedba(n, 4096), heading(n);
    for (std::int64_t i = 0; i < n; ++i) heading[i] = static_cast<std::int32_t>(std::lround(360.0 * i / n * 4096));
    std::vector<double> jet(3000);
    for (int p = 0; p < 1000; ++p) {
        const Rgb c = box_colour_ramp(p / 999.0);
        jet[3 * p] = c.r, jet[3 * p + 1] = c.g, jet[3 * p + 2] = c.b;
    }
    DrInputs in;
    in.channels.points = n;
    in.channels.vedba_smoothed = vedba.data();
    in.channels.heading = heading.data();
    in.start = 0;
    in.stop = n - 1;
    in.colour_map = jet;
    DrSettings s;
    s.three_d = false;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(0.1);
    s.colour_by = 5;  // time
    s.start_long = -3.2;
    s.start_lat = 55.9;

    std::array<Visualisation, 1> viz{};
    Visualisation& v = viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.point_size = 3;
    v.dr = s;
    v.dr_built = build_dead_reckoning(in, s);
    ASSERT_EQ(v.dr_built.point_count, n + 1);

    OsMesaSurface surface(kW, kH);
    COpenGL view(surface, kW, kH);
    ASSERT_TRUE(view.usable());
    FrameInputs frame;
    frame.width = kW;
    frame.height = kH;
    frame.instance_system = true;
    frame.instances = viz;
    frame.capture_requested = true;
    ASSERT_TRUE(view.Render_new_viz(frame));
    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(),
                                       "dead_reckoning_track.png"));
    view.SwapOpenGLBuffers();

    // Every 100th track point lies on a drawn pixel of its own colour.
    const DrResult& r = v.dr_built;
    int found = 0;
    for (std::int32_t k = 50; k < r.point_count; k += 100) {
        const auto [x, y] = pixel_of(r.scene[3 * k], r.scene[3 * k + 1]);
        const std::array<int, 3> want = {static_cast<int>(std::lround(r.colours[4 * k] * 255)),
                                         static_cast<int>(std::lround(r.colours[4 * k + 1] * 255)),
                                         static_cast<int>(std::lround(r.colours[4 * k + 2] * 255))};
        EXPECT_TRUE(colour_near(surface, x, y, 1, want, 12)) << "track point " << k << " at " << x << ", " << y;
        ++found;
    }
    EXPECT_EQ(found, 20);
    // The loop's inside stays empty, and its extent fills the box's width.
    EXPECT_PIXEL_NEAR(surface, kW / 2, kH / 2, 0, 0, 0);
    // The loop is round: both axes span the box at the same metres per unit.
    for (int axis : {0, 1}) {
        double lo = 1, hi = -1;
        for (std::int32_t k = 0; k < r.point_count; ++k)
            lo = std::min(lo, r.scene[3 * k + axis]), hi = std::max(hi, r.scene[3 * k + axis]);
        EXPECT_NEAR(hi - lo, 2.0, 0.01) << "axis " << axis;
    }

    // A type that is no dead-reckoning instance draws nothing from the track.
    v.vis_type = 10;
    view.Render_new_viz(frame);
    view.SwapOpenGLBuffers();
    const auto [x0, y0] = pixel_of(r.scene[3 * 550], r.scene[3 * 550 + 1]);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_PIXEL_NEAR(surface, x0 + dx, y0 + dy, 0, 0, 0);
}

}  // namespace
}  // namespace zark
