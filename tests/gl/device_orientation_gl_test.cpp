// The device-orientation display drawn offscreen through the view's draw
// loop: the housing seen from above at the instance's centre, each model's
// board top, the mounting turn and the marker's arms.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "core/controls_record.h"
#include "view3d/gl/view_renderer.h"
#include "vis/device_orientation.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kSize = 240;

// The pixel (from the top left) of a view position: the view spans 3 units
// vertically about its centre.
std::array<int, 2> pixel_of(double x, double y) {
    const double per_unit = kSize / 3.0;
    return {static_cast<int>(std::lround(kSize / 2.0 + x * per_unit)),
            static_cast<int>(std::lround(kSize / 2.0 - y * per_unit))};
}

// A housing point (x, z on the board's top face, model units) as the
// unturned display shows it from above: x' = −z, y' = −x, at twice the scale.
std::array<int, 2> top_face_pixel(double x, double z, double scale, int row) {
    double sx = -z * 2 * scale, sy = -x * 2 * scale;
    if (row == 12) {  // a quarter turn about the view axis
        const double t = sx;
        sx = -sy;
        sy = t;
    }
    return pixel_of(sx, sy);
}

struct Frame {
    OsMesaSurface surface{kSize, kSize};
    COpenGL view{surface, kSize, kSize};
    std::array<Visualisation, 1> viz{};
    CONTROLS controls;
    void draw() {
        FrameInputs in;
        in.width = kSize;
        in.height = kSize;
        in.instance_system = true;
        in.instances = viz;
        in.controls = &controls;
        in.engaged = 0;
        ASSERT_TRUE(view.usable());
        view.Render_new_viz(in);
        glFinish();
    }
};

Visualisation device_instance(int model) {
    Visualisation v;
    v.vis_type = 13;
    v.vis_scale = 1.0f;
    v.device_model = model;
    v.vectors_on = false;
    v.label_shown = false;
    return v;
}

TEST(DeviceOrientationGl, VarnokFromAboveShowsTheBlackChipAtTheCentre) {
    Frame f;
    f.viz[0] = device_instance(0);
    f.draw();
    const auto c = pixel_of(0, 0);
    EXPECT_PIXEL_NEAR(f.surface, c[0], c[1], 0, 0, 0);
    const auto board = top_face_pixel(0.1, -0.1, 1.0, 0);
    EXPECT_PIXEL_NEAR(f.surface, board[0], board[1], 51, 153, 77);
    // The whole display, turned for a person to look at.
    f.viz[0].vis_scale = 0.6f;
    f.viz[0].vectors_on = true;
    f.viz[0].view_rotation = {1, 0, 0, 0, 0, 0.7071f, 0.7071f, 0, 0, -0.7071f, 0.7071f, 0, 0, 0, 0, 1};
    f.draw();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSize * kSize * 3));
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    gltest::save_frame_png(rgb, kSize, kSize, "device_orientation_varnok.png");
}

TEST(DeviceOrientationGl, EachModelShowsItsBoardTopAndParts) {
    struct Case {
        int model;
        double x, z;  // on the board's top face
        int r, g, b;
    } cases[] = {
        {0, 0.1, -0.1, 51, 153, 77},   {0, 0.175, -0.09, 77, 102, 77},  // first raised block's top
        {0, 0.04, -0.175, 77, 102, 0},                                   // fifth block's top
        {1, 0.1, -0.1, 51, 153, 77},   {1, 0.0, 0.0, 0, 0, 0},
        {2, 0.1, -0.05, 51, 153, 77},  {2, 0.1, 0.13, 0, 0, 0},
        {3, -0.05, 0.03, 51, 153, 77}, {3, 0.07, -0.09, 0, 0, 0},  {3, 0.0, 0.05, 191, 191, 191},
        {4, 0.08, 0.0, 51, 153, 77},   {4, 0.0, -0.1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Frame f;
        f.viz[0] = device_instance(c.model);
        f.draw();
        const auto p = top_face_pixel(c.x, c.z, 1.0, 0);
        SCOPED_TRACE(testing::Message() << "model " << c.model << " at " << c.x << ", " << c.z);
        EXPECT_PIXEL_NEAR(f.surface, p[0], p[1], c.r, c.g, c.b);
    }
}

TEST(DeviceOrientationGl, MountingRowTwelveTurnsTheHousingAQuarterTurn) {
    Frame f;
    f.viz[0] = device_instance(0);
    f.viz[0].device_orientation_found = 12;
    f.draw();
    const auto turned = top_face_pixel(0.175, -0.09, 1.0, 12);
    EXPECT_PIXEL_NEAR(f.surface, turned[0], turned[1], 77, 102, 77);
    const auto unturned = top_face_pixel(0.175, -0.09, 1.0, 0);
    const auto px = f.surface.pixel(unturned[0], unturned[1]);
    EXPECT_FALSE(std::abs(px[0] - 77) <= 2 && std::abs(px[1] - 102) <= 2 && std::abs(px[2] - 77) <= 2)
        << "the block left its unturned place";
    // A found row outside the table draws the housing unturned.
    f.viz[0].device_orientation_found = 99;
    f.draw();
    EXPECT_PIXEL_NEAR(f.surface, unturned[0], unturned[1], 77, 102, 77);
}

TEST(DeviceOrientationGl, MarkerArmsShowTheFoundFlags) {
    // The surge arm runs from (0.45, −0.2, −0.6) to (0.45, −0.2, −0.8) in the
    // marker's frame (0.2 right of the instance, turned as the housing, twice
    // the instance's scale): its middle lands at (0.2 + 0.7, −0.45) for scale 0.5.
    for (bool found : {true, false}) {
        Frame f;
        f.viz[0] = device_instance(0);
        f.viz[0].vis_scale = 0.5f;
        f.viz[0].device_axis_surge_found = found;
        f.draw();
        const auto p = pixel_of(0.2 + 0.7, -0.45);
        const auto px = f.surface.pixel(p[0], p[1]);
        if (found) {
            EXPECT_GT(px[1], 200) << "green";
            EXPECT_LT(px[0], 60);
        } else {
            EXPECT_GT(px[0], 200) << "red";
            EXPECT_LT(px[1], 60);
        }
    }
}

TEST(DeviceOrientationGl, SensorAxesTakeTheirColourSet) {
    // Without a housing: the X axis runs across the view through the centre
    // (its tail on the left), the Y axis up it.
    struct Case {
        bool alt;
        int r, g, b;
    } cases[] = {{false, 255, 128, 128}, {true, 128, 255, 255}};
    for (const Case& c : cases) {
        Frame f;
        f.viz[0] = device_instance(9);
        f.viz[0].vis_scale = 0.5f;
        f.viz[0].vectors_on = true;
        f.viz[0].vector_line_width = 5;
        f.viz[0].vector_colours_alt = c.alt;
        f.draw();
        const auto tail = pixel_of(-0.6, 0);
        EXPECT_PIXEL_NEAR(f.surface, tail[0], tail[1], c.r, c.g, c.b);
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSize * kSize * 3));
        glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        gltest::save_frame_png(rgb, kSize, kSize, c.alt ? "device_orientation_axes_alt.png" : "device_orientation_axes.png");
    }
    // Off, nothing is drawn there.
    Frame f;
    f.viz[0] = device_instance(9);
    f.draw();
    const auto tail = pixel_of(-0.6, 0);
    EXPECT_PIXEL_NEAR(f.surface, tail[0], tail[1], 0, 0, 0);
}

TEST(DeviceOrientationGl, AFigureWithBadIndicesDrawsItsGoodTriangles) {
    const std::vector<AnimalMesh> saved = device_animal_meshes;
    device_animal_meshes.assign(1, AnimalMesh{});
    // A large triangle in the figure's plane and one pointing past the vertices.
    device_animal_meshes[0].vertices = {-1, 0, -1, 1, 0, -1, 0, 0, 1};
    device_animal_meshes[0].indices = {0, 1, 2, 0, 1, 7};
    Frame f;
    f.viz[0] = device_instance(7);  // no housing: the figure alone
    f.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The figure lies flat facing the viewer at half the instance's scale,
    // turned half a turn: (x, 0, z) shows at (−x / 2, z / 2).
    const auto inside = pixel_of(0, -0.2);
    EXPECT_PIXEL_NEAR(f.surface, inside[0], inside[1], 115, 82, 105);
    const auto outside = pixel_of(0.45, 0.3);
    EXPECT_PIXEL_NEAR(f.surface, outside[0], outside[1], 0, 0, 0);
    // Past the loaded figures nothing is drawn.
    f.viz[0].animal_mesh_index = 1;
    f.draw();
    EXPECT_PIXEL_NEAR(f.surface, inside[0], inside[1], 0, 0, 0);
    device_animal_meshes = saved;
}

}  // namespace
}  // namespace zark
