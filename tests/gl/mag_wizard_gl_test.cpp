// The magnetometer-correction screens and the background pattern as drawn
// offscreen: the bookmarks of the split in the centre cloud and the chosen
// ones in the right cloud (disabled bookmarks and switched-off categories in
// neither); the ellipsoid screen's square dimmed while the pointer is
// outside it and a chosen point outside it drawn on its edge; the pattern the
// same in two frames, its arrays built once. Set ZARK_SCREENSHOT_DIR to keep
// the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/per_load_parts.h"
#include "core/channel_matrix.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "markers/per_load_arrays.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "view3d/gl/mag_wizard_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/mag_wizard.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;

constexpr int W = 900, H = 600;  // 200 pixels per view unit
constexpr std::int64_t kPoints = 1000;

FrameInputs frame_inputs() {
    FrameInputs in;
    in.width = W;
    in.height = H;
    in.instance_system = true;
    in.capture_requested = true;
    return in;
}

// The brightest pixel (sum of channels) within ±r pixels of a view point.
std::array<int, 3> brightest_near(const OsMesaSurface& s, double x, double y, int r = 1,
                                  std::array<int, 3> (*pick)(std::array<int, 3>) = nullptr) {
    const PixelPoint p = ViewBox::of(W, H).to_pixel(x, y);
    std::array<int, 3> best{0, 0, 0};
    int best_sum = -1;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const auto c = s.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            const auto k = pick ? pick(c) : c;
            const int sum = k[0] + k[1] + k[2];
            if (sum > best_sum) best_sum = sum, best = c;
        }
    return best;
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tol = 3) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tol) return false;
    return true;
}

// A loaded split 1 of 1,000 points (E = 1,000) with the per-load arrays and
// the 3D feed's smoothed magnetometer (block 7) set per bookmark: each
// bookmark's points at its own place in front of the reference spheres.
struct LoadedSplit {
    LoadedSplit() {
        SizeSymbols s;
        s.E = s.V = s.T = s.B = s.F = s.D = s.G = kPoints;
        s.burst = s.splits = s.values = s.image_width = s.channels = 4;
        ok = per_load_arena().allocate(program_per_load_table(), s, {}) == nullptr;
        graph_data.allocate(kPoints);
        target_events = kPoints;
        initial_events_per_file = kPoints;
        current_split = 1;
        Left_extreme_value = 0;
        Right_extreme_value = kPoints - 1;
        which_3d_mag_corr_bm_scale = 1.0;
        mag_corr_quat = kIdentity16;
        which_3d_bkgd_enabled = 0;
        if (!ok) return;
        auto cats = per_load_arena().get<bool>(markers_arrays::bookmark_category_enable);
        std::fill(cats.begin(), cats.end(), true);
        cats[2] = false;  // category C is not shown in the 3D view
        feed = per_load_arena().get<float>(vis_arrays::pass_data);
        place(0, kPoints - 1, {0, 0, 0.5f});
    }
    ~LoadedSplit() {
        bookmark_table.clear();
        which_3d_mag_corr_bm_selection = 0;
        mag_calibration_work = MagCalibrationWork{};
        per_load_arena().release();
        graph_data.release();
        target_events = 0;
        initial_events_per_file = 0;
        current_split = 0;
        Left_extreme_value = Right_extreme_value = 0;
    }
    void place(std::int64_t from, std::int64_t to, std::array<float, 3> at) {
        for (std::int64_t i = from; i <= to; ++i)
            for (int k = 0; k < 3; ++k) feed[static_cast<std::size_t>((7 * kPoints + i) * 3 + k)] = at[static_cast<std::size_t>(k)];
    }
    void bookmark(std::int64_t from, std::int64_t to, int category, int enabled, int chosen, std::array<double, 4> colour,
                  std::array<float, 3> at) {
        Bookmark b;
        b.start = from;
        b.stop = to;
        b.category = category;
        b.enabled = enabled;
        b.selected_mag_correction = static_cast<std::uint8_t>(chosen);
        b.colour = colour;
        bookmark_table.push_back(b);
        place(from, to, at);
    }
    bool ok = false;
    std::span<float> feed;
};

TEST(MagWizardGl, BookmarkScreenShowsEnabledBookmarksCentreAndChosenOnesRight) {
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    LoadedSplit split;
    ASSERT_TRUE(split.ok);
    // Red chosen, green disabled (chosen), blue of a hidden category (chosen), yellow not chosen.
    split.bookmark(100, 150, 0, 1, 1, {1, 0, 0, 1}, {0.1f, 0.1f, 0.5f});
    split.bookmark(200, 250, 1, 0, 1, {0, 1, 0, 1}, {-0.1f, 0.1f, 0.5f});
    split.bookmark(300, 350, 2, 1, 1, {0, 0, 1, 1}, {0.1f, -0.1f, 0.5f});
    split.bookmark(400, 450, 3, 1, 0, {1, 1, 0, 1}, {-0.1f, -0.1f, 0.5f});
    which_3d_mag_corr_bm_selection = 1;
    view.Render_new_viz(frame_inputs());
    view.SwapOpenGLBuffers();
    gltest::save_frame_png(view.pixels(), W, H, "mag_wizard_bookmarks.png");

    const std::array<int, 3> red{255, 0, 0}, yellow{255, 255, 0}, grey{128, 128, 128};
    struct Case {
        double cloud_x, x, y;
        std::array<int, 3> want;
        bool present;  // the colour is there (or, false, it is not)
        const char* what;
    };
    const Case cases[] = {
        {0.0, 0.1, 0.1, red, true, "centre: the chosen bookmark"},
        {0.0, -0.1, -0.1, yellow, true, "centre: the bookmark not chosen"},
        {0.0, -0.1, 0.1, {0, 255, 0}, false, "centre: no disabled bookmark"},
        {0.0, 0.1, -0.1, {0, 0, 255}, false, "centre: no hidden category"},
        {1.7, 0.1, 0.1, red, true, "right: the chosen bookmark"},
        {1.7, -0.1, -0.1, yellow, false, "right: no bookmark not chosen"},
        {1.7, -0.1, 0.1, {0, 255, 0}, false, "right: no disabled bookmark"},
        {1.7, 0.1, -0.1, {0, 0, 255}, false, "right: no hidden category"},
        {-1.7, 0.1, 0.1, grey, true, "left: every point of the view in grey"},
        {-1.7, 0.0, 0.0, grey, true, "left: the points outside bookmarks too"},
    };
    for (const Case& c : cases) {
        const auto px = brightest_near(s, c.cloud_x + c.x, c.y);
        EXPECT_EQ(near(px, c.want, 4), c.present) << c.what << ": " << px[0] << "," << px[1] << "," << px[2];
    }

    // The axis crosses: red along x, cyan with the colours inverted.
    EXPECT_TRUE(near(brightest_near(s, -1.7 + 0.55, 0), red, 4));
    opengl_vectors_colour_invert_cb_val = true;
    view.Render_new_viz(frame_inputs());
    view.SwapOpenGLBuffers();
    opengl_vectors_colour_invert_cb_val = false;
    EXPECT_TRUE(near(brightest_near(s, -1.7 + 0.55, 0), {0, 255, 255}, 4)) << "inverted x axis";

    // Without a bookmark wholly inside the split: only the left cloud.
    bookmark_table[0].stop = 1500;
    bookmark_table.resize(1);
    bookmark_table[0].start = 900;
    view.Render_new_viz(frame_inputs());
    view.SwapOpenGLBuffers();
    EXPECT_FALSE(near(brightest_near(s, 1.8, 0.1), red, 4)) << "right cloud without a bookmark in the split";
    EXPECT_TRUE(near(brightest_near(s, -1.6, 0.1), grey, 4)) << "the left cloud stays";
}

TEST(MagWizardGl, EllipsoidSquareDimmedOutsideAndChosenPointOnItsEdge) {
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    LoadedSplit split;
    which_3d_mag_corr_bm_selection = 1;
    mag_calibration_work.end_found = true;
    ellipsoid_mag_variance = 0;
    // The chosen point far right of the square (x 2.0, y 0), the best point at (0.2, 0.2).
    max_ellipse_mousex = W / 2 + 400;
    max_ellipse_mousey = H / 2;
    ellipsoid_min_var_x = 90;
    ellipsoid_min_var_y = 90;
    const Rgb text = view_text_colour(0);
    auto scaled = [&](float f) {
        return std::array<int, 3>{static_cast<int>(std::lround(text.r * f * 255)), static_cast<int>(std::lround(text.g * f * 255)),
                                  static_cast<int>(std::lround(text.b * f * 255))};
    };
    struct Case {
        int in_square;
        float shade;
    };
    for (const Case c : {Case{0, 0.7f}, Case{1, 1.0f}}) {
        which_3d_mag_corr_bm_selection_in_square = c.in_square;
        view.Render_new_viz(frame_inputs());
        view.SwapOpenGLBuffers();
        gltest::save_frame_png(view.pixels(), W, H, c.in_square ? "mag_wizard_square_in.png" : "mag_wizard_square_out.png");
        // The square's top edge, away from the chords.
        EXPECT_TRUE(near(brightest_near(s, -0.3, 0.4), scaled(c.shade), 4)) << "square at " << c.shade << " x text";
    }
    // The chosen point's vertical chord runs at x = 0.4 (the square's edge)
    // beyond the square, in grey 0.7; none at the pointer's own place.
    EXPECT_TRUE(near(brightest_near(s, 0.4, 0.7), {179, 179, 179}, 4));
    EXPECT_FALSE(near(brightest_near(s, 2.0, 0.7, 2), {179, 179, 179}, 4));
    // The best point's chords in (0.7, 0, 0.7).
    EXPECT_TRUE(near(brightest_near(s, 0.2, 0.7), {179, 0, 179}, 4));
    which_3d_mag_corr_bm_selection_in_square = 0;
}

TEST(MagWizardGl, BackdropGradientAndPointerCross) {
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    which_3d_bkgd_col1 = 0.8;
    which_3d_bkgd_col2 = 0.4;
    which_3d_bkgd_col3 = 0.0;
    which_3d_bkgd_grad = 0.2;
    show_3d_cursor = true;
    show_3d_cursor_size = 0.1;
    opengl_window_enter = 1;
    send_mouseX = 200;  // view (-1.25, 0.5)
    send_mouseY = 200;
    view.Render_new_viz(frame_inputs());
    view.SwapOpenGLBuffers();
    gltest::save_frame_png(view.pixels(), W, H, "mag_wizard_backdrop_cursor.png");
    // Half of the backdrop's colour over black at the bottom, a fifth of that at the top.
    EXPECT_TRUE(near(s.pixel(450, H - 2), {102, 51, 0}, 4));
    EXPECT_TRUE(near(s.pixel(450, 1), {20, 10, 0}, 4));
    // The large cross's arm at (P + 0.07 units) in (0.2, 0.5, 1); the small one and the ring in (0.5, 1, 0.2).
    EXPECT_TRUE(near(brightest_near(s, -1.25 + 0.08, 0.5 + 0.08), {51, 128, 255}, 4));
    EXPECT_TRUE(near(brightest_near(s, -1.25 + 0.02, 0.5 + 0.02), {128, 255, 51}, 4));
    EXPECT_TRUE(near(brightest_near(s, -1.25, 0.5 + 0.1), {128, 255, 51}, 4));
    // Off while the pointer is outside the view.
    opengl_window_enter = 0;
    view.Render_new_viz(frame_inputs());
    view.SwapOpenGLBuffers();
    EXPECT_FALSE(near(brightest_near(s, -1.25 + 0.08, 0.5 + 0.08), {51, 128, 255}, 4));
    which_3d_bkgd_col1 = which_3d_bkgd_col2 = which_3d_bkgd_col3 = 0;
    show_3d_cursor = false;
    show_3d_cursor_size = 0.025;
}

TEST(BackgroundPatternGl, SameInTwoFramesFromArraysBuiltOnce) {
    OsMesaSurface s(W, H);
    COpenGL view(s, W, H);
    ASSERT_TRUE(view.usable());
    const std::int32_t mode_was = which_3d_bkgd_enabled;
    for (const int mode : {2, 1}) {
        which_3d_bkgd_enabled = mode;
        which_3d_bkgd_enabled_first = 0;
        const BackgroundPatternCounters before = background_pattern_counters();
        view.Render_new_viz(frame_inputs());
        view.SwapOpenGLBuffers();
        const std::vector<std::uint8_t> first = view.pixels();
        view.Render_new_viz(frame_inputs());
        view.SwapOpenGLBuffers();
        const BackgroundPatternCounters after = background_pattern_counters();
        EXPECT_EQ(first, view.pixels()) << "mode " << mode << ": the pattern moved between frames";
        EXPECT_EQ(after.draws - before.draws, 2) << "mode " << mode;
        EXPECT_LE(after.hexagon_builds + after.square_builds + after.square_colour_builds -
                      (before.hexagon_builds + before.square_builds + before.square_colour_builds),
                  2)
            << "mode " << mode << ": the arrays are built once, not per frame";
        // Something is drawn: the view's middle is not one flat colour.
        int lit = 0;
        for (int x = 300; x < 600; x += 3) {
            const auto p = s.pixel(x, 300);
            lit += (p[0] + p[1] + p[2]) > 0 ? 1 : 0;
        }
        EXPECT_GT(lit, 10) << "mode " << mode;
        gltest::save_frame_png(view.pixels(), W, H, mode == 1 ? "pattern_hexagons.png" : "pattern_squares.png");
    }
    which_3d_bkgd_enabled = mode_was;
}

}  // namespace
}  // namespace zark
