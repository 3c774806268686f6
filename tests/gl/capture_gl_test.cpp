// The view's capture: the framebuffer read as the capture frame reads it,
// turned into the capture image, written as a TIFF and read back by OpenCV.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "core/control_store.h"
#include "core/display_state.h"
#include "export/image_capture.h"
#include "gl/osmesa_surface.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "view3d/capture.h"
#include "view3d/gl/read_pixels_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/placement.h"
#include "view3d/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 64, kH = 48;

// Fills the view box from (x0, y0) to (x1, y1) (view units) in one colour.
void fill(double x0, double y0, double x1, double y1, float r, float g, float b) {
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex3d(x0, y0, kTextDepth);
    glVertex3d(x1, y0, kTextDepth);
    glVertex3d(x1, y1, kTextDepth);
    glVertex3d(x0, y1, kTextDepth);
    glEnd();
}

struct CaptureFile : ::testing::Test {
    test::TempFolder folder{"zark_capture_gl"};
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    void SetUp() override {
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "pattern");
        store.set_text("split_counter", "0");
    }
};

// A pattern of four quarters (top-left red, top-right green, bottom-left
// blue, bottom-right yellow) over the 64 x 48 view.
TEST_F(CaptureFile, PatternReadBackTopRowFirstInItsColours) {
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    ASSERT_TRUE(view.usable());
    FrameInputs in;
    in.width = kW;
    in.height = kH;
    in.instance_system = true;
    view.Render_new_viz(in);
    const double hw = ViewBox::of(kW, kH).half_width();
    glDisable(GL_DEPTH_TEST);
    fill(-hw, 0, 0, 1.5, 1, 0, 0);
    fill(0, 0, hw, 1.5, 0, 1, 0);
    fill(-hw, -1.5, 0, 0, 0, 0, 1);
    fill(0, -1.5, hw, 0, 1, 1, 0);
    glFinish();
    std::vector<std::uint8_t> pixels;
    read_view_pixels(kW, kH, pixels);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kW * kH * 3));

    const ImageExportOutcome out = export_colour_opengl_image(ui, store, capture_image_from_pixels(pixels, kW, kH));
    ASSERT_EQ(out.status, ImageExportStatus::written);
    EXPECT_EQ(out.path.filename(), "pattern_screenshot3D_0.tif");
    const cv::Mat back = cv::imread(out.path.string(), cv::IMREAD_COLOR);
    ASSERT_EQ(back.cols, kW);
    ASSERT_EQ(back.rows, kH);
    struct Probe {
        int x, y;  // image pixel, y from the top
        int r, g, b;
        const char* what;
    } probes[] = {
        {5, 5, 255, 0, 0, "top left red"},
        {58, 5, 0, 255, 0, "top right green"},
        {5, 42, 0, 0, 255, "bottom left blue"},
        {58, 42, 255, 255, 0, "bottom right yellow"},
    };
    for (const Probe& p : probes) {
        const cv::Vec3b bgr = back.at<cv::Vec3b>(p.y, p.x);
        EXPECT_NEAR(bgr[2], p.r, 2) << p.what;
        EXPECT_NEAR(bgr[1], p.g, 2) << p.what;
        EXPECT_NEAR(bgr[0], p.b, 2) << p.what;
    }
}

// The whole capture: a frame drawn with the read at its end, sized by the
// view, written at once, and the read flags cleared.
TEST_F(CaptureFile, CaptureFrameIsSizedByTheViewAndClearsItsFlags) {
    const struct Saved {
        bool render = render3d, loop = big_loop, system = opengl_new_system_enable;
        std::int32_t w = opengl_3d_width_val, h = opengl_3d_height_val, bkgd = which_3d_bkgd_enabled;
        ~Saved() {
            render3d = render;
            big_loop = loop;
            opengl_new_system_enable = system;
            opengl_3d_width_val = w;
            opengl_3d_height_val = h;
            which_3d_bkgd_enabled = bkgd;
        }
    } saved;
    OsMesaSurface s(kW, kH);
    COpenGL view(s, kW, kH);
    render3d = true;
    big_loop = true;
    opengl_new_system_enable = true;
    opengl_3d_width_val = kW;
    opengl_3d_height_val = kH;
    which_3d_bkgd_enabled = 3;  // white
    const ImageExportOutcome out = capture_3d_actual_function(FrameSources{}, &view, ui, store);
    ASSERT_EQ(out.status, ImageExportStatus::written);
    EXPECT_FALSE(read_pixels);
    EXPECT_FALSE(opengl_captured);
    const cv::Mat back = cv::imread(out.path.string(), cv::IMREAD_COLOR);
    ASSERT_EQ(back.cols, kW);
    ASSERT_EQ(back.rows, kH);
    const cv::Vec3b centre = back.at<cv::Vec3b>(kH / 2, kW / 2);
    EXPECT_NEAR(centre[0], 255, 2);
    EXPECT_NEAR(centre[1], 255, 2);
    EXPECT_NEAR(centre[2], 255, 2);
    // A view that cannot draw captures nothing and writes nothing.
    EXPECT_EQ(capture_3d_actual_function(FrameSources{}, nullptr, ui, store).status, ImageExportStatus::empty);
    EXPECT_EQ(store.text("split_counter"), "1");
}

}  // namespace
}  // namespace zark
