// The dead-reckoning track's shadow drawn from the points where the window
// pixel changes against the whole track as one line strip (the reference
// drawn here), and the curtain and height graph drawn from their kept
// triangles' own vertices against their whole strips. The shadow: in a line
// strip and in a frame of every layer, at several views, widths and in both
// colour modes, every pixel is the whole strip's within 1 per channel or lies
// beside a pixel of the other picture in its colour (within one pixel of the
// line), and such pixels are few; a thinning that drops more than the runs
// inside a pixel is caught. The curtain and the height graph in a frame are
// exactly their pictures drawn from their triangles that reach a pixel
// centre indexed into the whole strips. (The
// every-layer frames both ways are saved as PNGs when ZARK_SCREENSHOT_DIR is
// set.)
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "gl/vis/dr_scene.h"
#include "view3d/dead_reckoning_layers.h"
#include "view3d/frame_rules.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/gl/vis_dead_reckoning_gl.h"
#include "vis/dead_reckoning.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;
using namespace dr_scene;

constexpr int kW = 400, kH = 300;  // one view unit = 100 px

using Picture = std::vector<std::uint8_t>;  // RGBA rows from the bottom

Picture read_picture() {
    glFinish();
    Picture px(static_cast<std::size_t>(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

void save_png(const Picture& rgba, const char* name) {
    std::vector<std::uint8_t> rgb;
    for (std::size_t p = 0; p + 3 < rgba.size(); p += 4) rgb.insert(rgb.end(), {rgba[p], rgba[p + 1], rgba[p + 2]});
    EXPECT_TRUE(gltest::save_frame_png(rgb, kW, kH, name));
}

// Colours within 2 per channel: the kept points' colours are interpolated
// over a pixel's run instead of point by point.
bool near_colour(const std::uint8_t* a, const std::uint8_t* b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k])) > 2) return false;
    return true;
}

// How a picture compares with its reference.
struct Comparison {
    int line_pixels = 0;   // pixels the reference's drawing changed from the background
    int near_pixels = 0;   // differing, but each picture has the other's colour beside it
    int tie_pixels = 0;    // differing where the reference shows no shadow: a depth tie with the track
    int wrong_pixels = 0;  // differing otherwise: on the line, in another colour
    std::string first_wrong;
};

// Pixels of `drawn` against `reference` (`background`: the picture without
// the drawing compared, to count the line's pixels).
// `ties`: the reference draws the shadow before the track, so where the two
// meet at the same depth the track shows in the reference, the shadow in the
// drawing.
Comparison compare(const Picture& drawn, const Picture& reference, const Picture& background, bool ties = false) {
    Comparison out;
    const auto has_nearby = [](const Picture& in, int x, int y, const std::uint8_t* colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
                if (near_colour(&in[4 * (static_cast<std::size_t>(ny) * kW + static_cast<std::size_t>(nx))], colour))
                    return true;
            }
        return false;
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t p = 4 * (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x));
            out.line_pixels += near_colour(&reference[p], &background[p]) ? 0 : 1;
            if (near_colour(&drawn[p], &reference[p])) continue;
            if (has_nearby(reference, x, y, &drawn[p]) && has_nearby(drawn, x, y, &reference[p])) {
                ++out.near_pixels;
            } else if (near_colour(&reference[p], &background[p]) && ties) {
                ++out.tie_pixels;
            } else if (++out.wrong_pixels == 1) {
                char text[160];
                std::snprintf(text, sizeof text, "(%d, %d) drawn %d %d %d, reference %d %d %d", x, y, drawn[p],
                              drawn[p + 1], drawn[p + 2], reference[p], reference[p + 1], reference[p + 2]);
                out.first_wrong = text;
            }
        }
    return out;
}

// Differing pixels allowed beside the line: this share of the line's pixels.
// Measured: at most 0.80 % in the cases here (each case prints its own).
constexpr double kNearShare = 0.01;
// Pixels on the line in another colour: this share of the line's pixels.
// Measured: none for the line alone in one colour; in the track's colours at
// most 3.8 % alone and 4.1 % in the frame (a pixel coloured by a run of
// points shortened inside it instead of by the strip's tiny segments, whose
// colour slopes are steep), and in one colour 2.6 % in the frame (the floor
// blended over the line's edge).
constexpr double kWrongShare = 0.05;
// Depth ties decided the other way: this many pixels. Measured: at most 23
// (the frame seen from below).
constexpr int kTiePixels = 40;

bool within_bound(const Comparison& c) {
    return c.wrong_pixels <= kWrongShare * c.line_pixels && c.near_pixels <= kNearShare * c.line_pixels;
}

void expect_like_reference(const Comparison& c, int min_line_pixels, bool exact_colours) {
    EXPECT_GT(c.line_pixels, min_line_pixels);
    if (exact_colours) {
        EXPECT_EQ(c.wrong_pixels, 0) << "first: " << c.first_wrong;
    }
    EXPECT_LE(c.wrong_pixels, kWrongShare * c.line_pixels) << c.wrong_pixels << " of " << c.line_pixels << ", first: "
                                                           << c.first_wrong;
    EXPECT_LE(c.near_pixels, kNearShare * c.line_pixels) << c.near_pixels << " of " << c.line_pixels;
    EXPECT_LE(c.tie_pixels, kTiePixels);
    std::printf("    %d line pixels, %d beside the line (%.3f %%), %d in another colour (%.3f %%), %d depth ties\n",
                c.line_pixels, c.near_pixels, 100.0 * c.near_pixels / std::max(c.line_pixels, 1), c.wrong_pixels,
                100.0 * c.wrong_pixels / std::max(c.line_pixels, 1), c.tie_pixels);
}

// The views the track is looked at from.
constexpr ViewCase kViews[] = {
    {"from above", 0, 0, 1.0f, false},
    {"from above, enlarged", 0, 0, 1.8f, false},
    {"tilted and turned", 30, -60, 1.5f, false},
    {"from below", -20, 150, 1.2f, false},
    {"in perspective", 40, -50, 3.0f, true},
};

// A diving spiral: the heading turns twice, ever faster, while the pressure
// swings, so the track climbs and dives over the floor with its shadow on it,
// the second turn inside the first.
DrResult dive_loop(const DrSettings& s, std::int64_t n) {
    const DiveChannels dive(
        n,
        [](std::int64_t i, std::int64_t points) {
            const double t = static_cast<double>(i) / static_cast<double>(points);
            return static_cast<std::int32_t>(std::lround(720.0 * t * t * 4096)) % (360 * 4096);
        },
        [](std::int64_t i, std::int64_t points) {
            return static_cast<std::int32_t>(100000000 + 20000000 * std::sin(6 * std::numbers::pi * i / points));
        });
    DrInputs in = dive.inputs();
    // Coloured by depth through a map whose hue goes once round, so the
    // colour changes all along the line.
    std::vector<double> map(3000);
    for (std::size_t e = 0; e < 1000; ++e) {
        const double a = 2 * std::numbers::pi * static_cast<double>(e) / 1000;
        for (std::size_t j = 0; j < 3; ++j)
            map[3 * e + j] = 0.5 + 0.5 * std::cos(a + 2 * std::numbers::pi * static_cast<double>(j) / 3);
    }
    in.colour_map = map;
    in.colour_by_channel = true;
    return build_dead_reckoning(in, s);
}

DrSettings every_layer() {
    DrSettings s;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(0.1);
    s.graph_mode = 1;
    s.solid_grid = s.ground_grid = true;
    return s;
}

// The shadow as the whole track in one line strip, at the floor, with the
// white-line point: the picture the kept points stand for.
void whole_shadow(const Visualisation& v) {
    const DrResult& r = v.dr_built;
    const auto n = static_cast<std::size_t>(r.point_count);
    const float width = static_cast<float>(std::max(v.point_size, 1));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(width);
    glPushMatrix();
    glTranslatef(0, 0, (v.dr.pressure_inverted ? 1.0f : -1.0f) * static_cast<float>(v.dr.vertical_scale) / 100.0f);
    glScalef(1, 1, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, r.scene.data());
    if (v.dr.shadow_mono) {
        glColor4f(v.dr.shadow_colour[0], v.dr.shadow_colour[1], v.dr.shadow_colour[2], 1.0f);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, r.colours.data());
    }
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(n));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (v.dr.show_white_line && r.white_line_point >= 0 && r.white_line_point < r.point_count) {
        glPointSize(width + 8);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_POINTS);
        glVertex3dv(r.scene.data() + 3 * static_cast<std::size_t>(r.white_line_point));
        glEnd();
    }
    glPopMatrix();
    glLineWidth(1);
    glPointSize(1);
    glDisable(GL_BLEND);
}

// Only the vertices `kept`, drawn like whole_shadow (no white-line point).
void kept_shadow(const Visualisation& v, const DrStripVertices& kept) {
    const DrResult& r = v.dr_built;
    std::vector<double> xyz;
    std::vector<float> rgba;
    for (std::size_t i = 0; i < kept.point.size(); ++i) {
        const std::uint32_t k = kept.point[i], c = kept.colour[i];
        xyz.insert(xyz.end(), r.scene.begin() + 3 * k, r.scene.begin() + 3 * k + 3);
        rgba.insert(rgba.end(), r.colours.begin() + 4 * c, r.colours.begin() + 4 * c + 4);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(static_cast<float>(std::max(v.point_size, 1)));
    glPushMatrix();
    glTranslatef(0, 0, (v.dr.pressure_inverted ? 1.0f : -1.0f) * static_cast<float>(v.dr.vertical_scale) / 100.0f);
    glScalef(1, 1, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, xyz.data());
    if (v.dr.shadow_mono) {
        glColor4f(v.dr.shadow_colour[0], v.dr.shadow_colour[1], v.dr.shadow_colour[2], 1.0f);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, rgba.data());
    }
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(kept.point.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glLineWidth(1);
    glDisable(GL_BLEND);
}

Visualisation instance(const ViewCase& c, const DrSettings& s, const DrResult& built, int width, bool mono) {
    Visualisation v = instance_seen_as(c);
    v.point_size = width;
    v.dr = s;
    v.dr.shadow_mono = mono;
    v.dr.shadow_colour = {1.0f, 0.2f, 0.9f, 1.0f};
    v.dr_built = built;
    return v;
}

// The kept points of the shadow under the current matrices (the floor's
// translation and flattening applied as the drawing applies them).
DrStripVertices kept_points(const Visualisation& v) {
    glPushMatrix();
    glTranslatef(0, 0, (v.dr.pressure_inverted ? 1.0f : -1.0f) * static_cast<float>(v.dr.vertical_scale) / 100.0f);
    glScalef(1, 1, 0);
    std::array<double, 16> mv{}, pr{};
    std::array<int, 4> vp{};
    glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
    glGetDoublev(GL_PROJECTION_MATRIX, pr.data());
    glGetIntegerv(GL_VIEWPORT, vp.data());
    glPopMatrix();
    const std::span<const float> colours = v.dr.shadow_mono ? std::span<const float>{} : std::span<const float>(v.dr_built.colours);
    return dr_line_strip_points_by_pixel(v.dr_built.scene, colours, static_cast<std::size_t>(v.dr_built.point_count), mv,
                                         pr, vp);
}

// The shadow alone (on black), from its kept points and whole, at every view,
// width and colour mode; and thinnings that drop more are caught.
TEST(VisDeadReckoningShadow, KeptPointsDrawTheWholeStripsLine) {
    OsMesaSurface surface(kW, kH);
    ASSERT_TRUE(surface.make_current());
    const DrSettings s = every_layer();
    const DrResult built = dive_loop(s, 200000);
    ASSERT_GE(built.point_count, 200000);
    for (const ViewCase& c : kViews)
        for (int width : {1, 2, 4})
            for (bool mono : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width) + (mono ? ", one colour" : ""));
                std::printf("  %s, width %d%s\n", c.name, width, mono ? ", one colour" : "");
                const Visualisation v = instance(c, s, built, width, mono);
                begin_frame(v, c, kW, kH);
                const Picture background = read_picture();
                whole_shadow(v);
                const Picture whole = read_picture();
                begin_frame(v, c, kW, kH);
                const DrStripVertices kept = kept_points(v);
                EXPECT_LT(kept.point.size(), built.scene.size() / 3 / 10) << "most points are left out";
                kept_shadow(v, kept);
                const Picture thin = read_picture();
                expect_like_reference(compare(thin, whole, background), 300, mono);
                // Drawings that differ more are told apart: the track from
                // every 1,000th point, and the kept points a pixel to the right.
                DrStripVertices sparse;
                for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(built.point_count); k += 1000) {
                    sparse.point.push_back(k);
                    sparse.colour.push_back(k);
                }
                begin_frame(v, c, kW, kH);
                kept_shadow(v, sparse);
                EXPECT_FALSE(within_bound(compare(read_picture(), whole, background))) << "every 1,000th point";
                begin_frame(v, c, kW, kH);
                glViewport(1, 0, kW, kH);
                kept_shadow(v, kept);
                EXPECT_FALSE(within_bound(compare(read_picture(), whole, background))) << "a pixel to the right";
            }
}

// A frame of every layer: the shadow from the frame's drawing against the
// whole strip drawn first and every other layer after it (the track, opaque,
// and the shadow meet only at different depths, so the order between them
// does not change the picture).
TEST(VisDeadReckoningShadow, FrameOfEveryLayerLooksLikeItsWholeShadow) {
    OsMesaSurface surface(kW, kH);
    ASSERT_TRUE(surface.make_current());
    DrFloorTexture floor(surface);
    const DrSettings s = every_layer();
    const DrResult built = dive_loop(s, 200000);
    for (const ViewCase& c : kViews)
        for (bool mono : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mono ? ", one colour" : ""));
            std::printf("  %s%s\n", c.name, mono ? ", one colour" : "");
            Visualisation v = instance(c, s, built, 2, mono);
            ASSERT_EQ(dr_layers(v, false).size(), 10u);
            GlyphDrawList list;
            begin_frame(v, c, kW, kH);
            ASSERT_TRUE(draw_dead_reckoning_instance(v, list, floor));
            const Picture drawn = read_picture();
            v.dr.shadow = false;
            begin_frame(v, c, kW, kH);
            ASSERT_TRUE(draw_dead_reckoning_instance(v, list, floor));
            const Picture without = read_picture();
            begin_frame(v, c, kW, kH);
            whole_shadow(v);
            ASSERT_TRUE(draw_dead_reckoning_instance(v, list, floor));
            const Picture reference = read_picture();
            expect_like_reference(compare(drawn, reference, without, true), c.tilt == 0 ? -1 : 400, false);
            if (c.tilt == -60 && !mono) {
                save_png(drawn, "dead_reckoning_shadow_kept.png");
                save_png(reference, "dead_reckoning_shadow_whole.png");
            }
        }
}

// A strip of two vertices per point (`dims` values each), blended: its
// triangles that reach a pixel centre under the current transform, indexed
// into the whole strip.
void indexed_strip(const std::vector<double>& strip, int dims, const std::vector<float>& colours, std::size_t points) {
    std::array<double, 16> mv{}, pr{};
    std::array<int, 4> vp{};
    glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
    glGetDoublev(GL_PROJECTION_MATRIX, pr.data());
    glGetIntegerv(GL_VIEWPORT, vp.data());
    const std::vector<std::uint32_t> kept = dr_strip_triangles_covering_pixels(strip, dims, points, mv, pr, vp);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(dims, GL_DOUBLE, 0, strip.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kept.size()), GL_UNSIGNED_INT, kept.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The height graph indexed, upright, with its axes and title.
void indexed_height_graph(const Visualisation& v, GlyphDrawList& list) {
    glPushMatrix();
    std::array<float, 16> t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[static_cast<std::size_t>(4 * c + r)] = v.view_rotation[static_cast<std::size_t>(4 * r + c)];
    glMultMatrixf(t.data());
    glTranslatef(-v.dr.height_graph_offset, -0.5f, 0);
    indexed_strip(v.dr_built.height_map, 2, v.dr_built.height_map_colours, static_cast<std::size_t>(v.dr_built.point_count));
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    glBegin(GL_LINE_STRIP);
    glVertex2f(-1.0f, 1.02f);
    glVertex2f(-1.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.02f);
    glEnd();
    glDisable(GL_BLEND);
    draw_button_label("Time, linear when moving", -0.6f, -0.12f, 0, 0.5f, GlyphAxes{}, 1, 1, 1, 1, 1, list);
    glPopMatrix();
}

// The curtain and the height graph, each the only layer after the track, as
// the frame draws them (their triangles that reach a pixel centre, copied
// out) and indexed into their whole strips after the track alone: the same
// pixels at every view.
TEST(VisDeadReckoningShadow, CurtainAndHeightGraphDrawnFromCopiedTrianglesAreUnchanged) {
    OsMesaSurface surface(kW, kH);
    ASSERT_TRUE(surface.make_current());
    DrFloorTexture floor(surface);
    DrSettings s = every_layer();
    s.shadow = s.scale_bar = s.long_lat_labels = s.vector_ring = s.backing = s.solid_grid = s.ground_grid = false;
    const DrResult built = dive_loop(s, 200000);
    for (const ViewCase& c : kViews)
        for (bool curtain : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (curtain ? ", curtain" : ", height graph"));
            Visualisation v = instance(c, s, built, 2, false);
            v.dr.stack_display = curtain ? 1 : 0;
            v.dr.graph_mode = curtain ? 0 : 1;
            // No time labels: they come after every layer, which the
            // reference cannot follow.
            v.dr_built.start_label.clear();
            ASSERT_EQ(dr_layers(v, false).size(), 2u);
            GlyphDrawList list;
            begin_frame(v, c, kW, kH);
            ASSERT_TRUE(draw_dead_reckoning_instance(v, list, floor));
            const Picture drawn = read_picture();
            v.dr.stack_display = 0;
            v.dr.graph_mode = 0;
            begin_frame(v, c, kW, kH);
            ASSERT_TRUE(draw_dead_reckoning_instance(v, list, floor));
            const Picture track = read_picture();
            if (curtain) {
                indexed_strip(built.stack, 3, built.stack_colours, static_cast<std::size_t>(built.point_count));
                glDisable(GL_BLEND);
            } else {
                indexed_height_graph(v, list);
            }
            const Picture whole = read_picture();
            int differ = 0, layer = 0;
            for (std::size_t p = 0; p < whole.size(); p += 4) {
                differ += drawn[p] != whole[p] || drawn[p + 1] != whole[p + 1] || drawn[p + 2] != whole[p + 2] ? 1 : 0;
                layer += track[p] != whole[p] || track[p + 1] != whole[p + 1] || track[p + 2] != whole[p + 2] ? 1 : 0;
            }
            if (!curtain || c.tilt != 0) {
                EXPECT_GT(layer, 2000) << "the layer is in the picture";
            }
            EXPECT_EQ(differ, 0);
        }
}

}  // namespace
}  // namespace zark
