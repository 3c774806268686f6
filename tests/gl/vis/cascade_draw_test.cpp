// Offscreen pixel test of the behavioural cascade instance: its nodes where
// the layout puts them, in their ring colours, and nothing but its title
// without a cascade (saved as a PNG when ZARK_SCREENSHOT_DIR is set).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/cascade_layout.h"
#include "view3d/gl/view_renderer.h"
#include "vis/behavioural_cascade.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 480, kH = 300;  // one view unit = 100 px

class CascadeGl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view.usable()); }
    void TearDown() override {
        behavioural_cascade = BehaviouralCascade{};
        bh_ring_structure_colour.clear();
    }
    void draw(const char* png) {
        FrameInputs frame;
        frame.width = kW;
        frame.height = kH;
        frame.instance_system = true;
        frame.instances = viz;
        frame.capture_requested = true;
        ASSERT_TRUE(view.Render_new_viz(frame));
        EXPECT_TRUE(gltest::save_frame_png(view.pixels(), view.captured_width(), view.captured_height(), png));
        view.SwapOpenGLBuffers();
    }
    // The colour at view place (x, y) of the instance (scale 1 at the centre).
    std::array<int, 3> at(double x, double y) const {
        const int px = static_cast<int>(std::lround(kW / 2.0 + x * kH / 3.0));
        const int py = static_cast<int>(std::lround(kH / 2.0 - y * kH / 3.0));
        const auto p = surface.pixel(px, py);
        return {p[0], p[1], p[2]};
    }
    OsMesaSurface surface{kW, kH};
    COpenGL view{surface, kW, kH};
    std::array<Visualisation, 1> viz{};
};

TEST_F(CascadeGl, NodesInTheirRingColours) {
    BehaviouralCascade& bc = behavioural_cascade;
    bc.behavioural_cascade_roots = {1};
    bc.behav_cascade_first_layer = {true};
    bc.behaviour_cascade_addresses = {{1, 3, 5}};
    bc.bc_spheres_per_rung = {{1, 2}};
    bc.bc_rung_spheres = {{2, 0, 0}};
    bc.bc_rung_layer = {{1, 2, 2}};
    bc.bc_rung_stack = {{1}};
    // Node 0 red, node 1 green, node 2 blue.
    bh_ring_structure_colour = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Visualisation& v = viz[0];
    v.vis_type = 14;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    draw("cascade_nodes.png");
    const auto places = cascade_layout(bc, nullptr);
    ASSERT_EQ(places.size(), 3U);
    const std::array<std::array<int, 3>, 3> want{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto c = at(places[i].x, places[i].y);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(c[k], want[i][k], 2);
    }
    // Between the layers, off the nodes and their links: background.
    const auto gap = at(places[1].x - 0.1, 0.0);
    EXPECT_LT(gap[0] + gap[1] + gap[2], 60);
}

}  // namespace
}  // namespace zark
