// Offscreen pixel test of the other GPS files' fixes over a dead-reckoning
// track: each file's fixes are drawn in its plain colour at the opacity the
// "Track opacity" box holds, a file set not to be shown and an overlay of
// point size 1 draw nothing, and the overlay's undersampling thins them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/control_rows.h"
#include "core/control_store.h"
#include "gl/osmesa_surface.h"
#include "gps/colours.h"
#include "gps/fixes.h"
#include "gps/state.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/gl/vis_dead_reckoning_files_gl.h"
#include "vis/dead_reckoning_other_files.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int kW = 320, kH = 240;  // one view unit = 80 px

std::pair<int, int> pixel_of(double x, double y) {
    return {static_cast<int>(std::lround(kW / 2.0 + x * kH / 3.0)), static_cast<int>(std::lround(kH / 2.0 - y * kH / 3.0))};
}

constexpr ControlRow kOpacityRow[] = {
    {"gps_v_col_opacity_tb", ControlKind::text_box, "gps_layout_tab", "", "", "1.0", 0, 0, 0, {}, "", SnapshotTransform::none, 1.0, false},
};

TEST(VisDeadReckoningGl, OtherGpsFilesFixesInTheirFilesColours) {
    // Three files in slabs of 4: the track's own (white), a red one and a blue one.
    GpsFixes f;
    f.resize(12);
    f.slab = 4;
    f.file_counts = {4, 3, 2};
    f.file_colour = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    f.file_enabled = {1, 1, 1};
    install_gps_fixes(std::move(f));
    ControlStore store(kOpacityRow, {});

    std::array<Visualisation, 1> viz{};
    Visualisation& v = viz[0];
    v.vis_type = 11;
    v.vis_active = true;
    v.vis_scale = 1.0f;
    v.dr.three_d = false;
    v.dr.overlay_gps = true;
    v.dr.gps_point_size = 6;
    v.dr.scale_bar = false;
    v.dr.long_lat_labels = false;
    v.dr.vector_ring = false;
    v.dr.backing = false;
    // The red file's three fixes along the top, the blue file's two along the bottom.
    DrOtherFiles o;
    o.scene = {-0.5, 0.5, 0, 0, 0.5, 0, 0.5, 0.5, 0, -0.5, -0.5, 0, 0.5, -0.5, 0};
    o.runs = {{1, 4, 0, 3}, {2, 8, 3, 2}};
    v.dr_built.build_serial = 0xD0F11E5ull;  // a build of its own
    keep_dr_other_files(0, v.dr_built.build_serial, o);
    const std::array<std::pair<double, double>, 3> red = {{{-0.5, 0.5}, {0, 0.5}, {0.5, 0.5}}};
    const std::array<std::pair<double, double>, 2> blue = {{{-0.5, -0.5}, {0.5, -0.5}}};

    OsMesaSurface surface(kW, kH);
    COpenGL view(surface, kW, kH);
    ASSERT_TRUE(view.usable());
    FrameInputs frame;
    frame.width = kW;
    frame.height = kH;
    frame.instance_system = true;
    frame.instances = viz;
    const auto draw = [&](const char* opacity) {
        store.set_text("gps_v_col_opacity_tb", opacity);
        create_colour_channel_gps_data(store, {});
        frame.capture_requested = true;  // a frame is drawn although nothing else changed
        ASSERT_TRUE(view.Render_new_viz(frame));
        view.SwapOpenGLBuffers();
    };
    const auto expect_at = [&](std::pair<double, double> p, std::array<int, 3> want) {
        const auto [x, y] = pixel_of(p.first, p.second);
        EXPECT_PIXEL_NEAR(surface, x, y, want[0], want[1], want[2]);
    };

    struct Case {
        const char* opacity;
        int level;  // of the file's colour over the black background
    };
    for (const Case& c : {Case{"1.0", 255}, Case{"0.5", 128}, Case{"0.25", 64}, Case{"not a number", 255}}) {
        SCOPED_TRACE(c.opacity);
        const long draws = dead_reckoning_other_file_draws();
        draw(c.opacity);
        EXPECT_EQ(dead_reckoning_other_file_draws(), draws + 2) << "one draw per file";
        for (const auto& p : red) expect_at(p, {c.level, 0, 0});
        for (const auto& p : blue) expect_at(p, {0, 0, c.level});
    }

    // A file set not to be shown ("File shown": Disabled) leaves its fixes out.
    gps_fixes().file_enabled[1] = 0;
    draw("1.0");
    for (const auto& p : red) expect_at(p, {0, 0, 0});
    for (const auto& p : blue) expect_at(p, {0, 0, 255});
    gps_fixes().file_enabled[1] = 1;

    // Every second fix with an undersampling of 2.
    v.dr.gps_undersample = 2;
    draw("1.0");
    expect_at(red[0], {255, 0, 0});
    expect_at(red[1], {0, 0, 0});
    expect_at(red[2], {255, 0, 0});
    expect_at(blue[0], {0, 0, 255});
    expect_at(blue[1], {0, 0, 0});
    v.dr.gps_undersample = 1;

    // Point size 1: the overlay is off.
    v.dr.gps_point_size = 1;
    const long draws = dead_reckoning_other_file_draws();
    draw("1.0");
    EXPECT_EQ(dead_reckoning_other_file_draws(), draws);
    for (const auto& p : red) expect_at(p, {0, 0, 0});

    keep_dr_other_files(0, 0, {});
    clear_gps_colours();
    clear_gps_fixes();
}

}  // namespace
}  // namespace zark
