// The dead-reckoning floor mosaic drawn as one textured quad against its
// 240 × 240 squares drawn one by one (the reference drawn here): alone and
// in a frame of every layer, at several view angles, in perspective and at
// two intensities, every pixel is the squares' pixel within 1 per channel or
// lies within a pixel of a square's edge and is the colour (within 1) of a
// square beside it; such edge pixels are few. A view keeps the texture of its
// own context: views of several contexts, alive together or one after
// another, and an intensity change all draw the right mosaic. (The floor
// pictures both ways are saved as PNGs when ZARK_SCREENSHOT_DIR is set.)
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "gl/vis/dr_scene.h"
#include "view3d/dead_reckoning_layers.h"
#include "view3d/frame_rules.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/gl/vis_dead_reckoning_gl.h"
#include "vis/dead_reckoning.h"
#include "vis/state.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;
using namespace dr_scene;

constexpr int kW = 400, kH = 300;  // one view unit = 100 px

// The mosaic as 240 × 240 quads from client arrays, each in its square's
// colour at alpha 0.5: the picture the texture stands for. Shifted by
// (di, dj), the square at (i, j) takes the colour of square (i + di, j + dj),
// over one more row of squares round the floor (one whose source is off the
// floor is left out): the picture of each pixel covered by a neighbouring
// square instead, for the pixels a square edge passes near.
class SquaresFloor final : public DrFloorPainter {
public:
    SquaresFloor(int di = 0, int dj = 0, float depth_offset = 0) : di_(di), dj_(dj), depth_offset_(depth_offset) {}
    void draw(int intensity) override {
        constexpr int kSide = DrFloorMosaic::kSide;
        constexpr float kStep = DrFloorMosaic::kStep;
        const DrFloorMosaic& m = dr_floor_mosaic(intensity);
        corners_.clear();
        colours_.clear();
        for (int i = -1; i <= kSide; ++i)
            for (int j = -1; j <= kSide; ++j) {
                const int si = i + di_, sj = j + dj_;
                if (si < 0 || sj < 0 || si >= kSide || sj >= kSide) continue;
                const float x = dr_floor_square_edge(i), y = dr_floor_square_edge(j);
                corners_.insert(corners_.end(), {x, y, x + kStep, y, x + kStep, y + kStep, x, y + kStep});
                const float g = m.greens[static_cast<std::size_t>(si) * kSide + static_cast<std::size_t>(sj)];
                for (int c = 0; c < 4; ++c) colours_.insert(colours_.end(), {0.0f, g, 0.0f, 0.5f});
            }
        if (depth_offset_ != 0) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(0, depth_offset_);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners_.data());
        glColorPointer(4, GL_FLOAT, 0, colours_.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(corners_.size() / 2));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

private:
    int di_ = 0, dj_ = 0;
    float depth_offset_ = 0;  // depth units the squares are moved by
    std::vector<float> corners_, colours_;
};

// The views the floor is looked at from.
constexpr ViewCase kViews[] = {
    {"from above", 0, 0, 1.0f, false},
    {"from above, enlarged", 0, 0, 3.0f, false},
    {"tilted and turned", 30, -60, 1.5f, false},
    {"from below", -20, 150, 1.2f, false},
    {"in perspective", 40, -50, 3.0f, true},
};

// A frame read back (RGBA rows from the bottom) and, per pixel, the mosaic
// square its centre falls on (i × 240 + j), or −1 off the floor.
struct Frame {
    std::vector<std::uint8_t> rgba;
    std::vector<int> square;
};

// The squares under the pixel centres: each centre's ray met with the floor
// plane under the current matrices and the floor's height.
std::vector<int> squares_under_pixels(float floor_z) {
    std::array<double, 16> mv{}, pr{};
    std::array<int, 4> vp{};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0, 0, floor_z);
    glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, pr.data());
    glGetIntegerv(GL_VIEWPORT, vp.data());
    std::vector<int> square(static_cast<std::size_t>(kW) * kH, -1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::array<double, 3> a{}, b{};
            gluUnProject(x + 0.5, y + 0.5, 0.0, mv.data(), pr.data(), vp.data(), &a[0], &a[1], &a[2]);
            gluUnProject(x + 0.5, y + 0.5, 1.0, mv.data(), pr.data(), vp.data(), &b[0], &b[1], &b[2]);
            if (std::abs(b[2] - a[2]) < 1e-12) continue;  // the ray runs along the floor
            const double t = -a[2] / (b[2] - a[2]);
            if (t < 0 || t > 1) continue;  // the floor's plane meets it outside the view's depth
            const double fx = a[0] + t * (b[0] - a[0]), fy = a[1] + t * (b[1] - a[1]);
            const double i = std::floor((fx - DrFloorMosaic::kLow) / DrFloorMosaic::kStep);
            const double j = std::floor((fy - DrFloorMosaic::kLow) / DrFloorMosaic::kStep);
            if (i < 0 || j < 0 || i >= DrFloorMosaic::kSide || j >= DrFloorMosaic::kSide) continue;
            square[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] =
                static_cast<int>(i) * DrFloorMosaic::kSide + static_cast<int>(j);
        }
    return square;
}

float floor_z_of(const Visualisation& v) {
    return (v.dr.pressure_inverted ? 1.0f : -1.0f) * static_cast<float>(v.dr.vertical_scale) / 100.0f;
}

// One frame of the instance alone with the view's start state, projection
// and instance frame, its floor drawn by `floor`.
Frame draw_frame(const Visualisation& v, const ViewCase& c, DrFloorPainter& floor) {
    begin_frame(v, c, kW, kH);
    Frame f;
    f.square = squares_under_pixels(floor_z_of(v));
    GlyphDrawList list;
    EXPECT_TRUE(draw_dead_reckoning_instance(v, list, floor));
    glFinish();
    f.rgba.resize(static_cast<std::size_t>(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

void save_png(const std::vector<std::uint8_t>& rgba, const std::string& name) {
    std::vector<std::uint8_t> rgb;
    for (std::size_t p = 0; p + 3 < rgba.size(); p += 4) rgb.insert(rgb.end(), {rgba[p], rgba[p + 1], rgba[p + 2]});
    EXPECT_TRUE(gltest::save_frame_png(rgb, kW, kH, name.c_str()));
}

// The squares' picture of a frame, its pictures with each of the eight
// neighbouring squares in every square's place, and with the squares moved
// two depth units nearer and farther: where another layer lies in the
// floor's plane (the track's shadow), the depth test's tie goes either way.
struct Reference {
    Frame squares;
    std::vector<std::vector<std::uint8_t>> neighbours, ties;
};

Reference draw_reference(const Visualisation& v, const ViewCase& c) {
    Reference r;
    SquaresFloor plain;
    r.squares = draw_frame(v, c, plain);
    for (float offset : {-2.0f, 2.0f}) {
        SquaresFloor moved(0, 0, offset);
        r.ties.push_back(draw_frame(v, c, moved).rgba);
    }
    for (int di = -1; di <= 1; ++di)
        for (int dj = -1; dj <= 1; ++dj) {
            if (di == 0 && dj == 0) continue;
            SquaresFloor shifted(di, dj);
            r.neighbours.push_back(draw_frame(v, c, shifted).rgba);
        }
    return r;
}

// How the textured picture compares with the squares' one.
struct Comparison {
    int floor_pixels = 0;   // pixel centres on the floor
    int edge_pixels = 0;    // differing, but at an edge in a neighbouring square's colour
    int tie_pixels = 0;     // differing, but as the squares are a hair nearer or farther
    int wrong_pixels = 0;   // differing otherwise
    std::string first_wrong;
};

bool same_colour(const std::uint8_t* a, const std::uint8_t* b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k])) > 1) return false;
    return true;
}

Comparison compare(const Frame& texture, const Reference& reference) {
    const Frame& squares = reference.squares;
    Comparison out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x);
            const int here = squares.square[p];
            out.floor_pixels += here >= 0 ? 1 : 0;
            if (same_colour(&texture.rgba[4 * p], &squares.rgba[4 * p])) continue;
            // Within a pixel of an edge: a neighbouring pixel centre lies on
            // another square (or off the floor).
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < kW && ny < kH)
                        edge = edge || squares.square[static_cast<std::size_t>(ny) * kW + static_cast<std::size_t>(nx)] != here;
                }
            bool neighbour_colour = false;
            for (const std::vector<std::uint8_t>& n : reference.neighbours)
                neighbour_colour = neighbour_colour || same_colour(&texture.rgba[4 * p], &n[4 * p]);
            bool tie = false;
            for (const std::vector<std::uint8_t>& t : reference.ties)
                tie = tie || same_colour(&texture.rgba[4 * p], &t[4 * p]);
            if (edge && neighbour_colour) {
                ++out.edge_pixels;
            } else if (tie) {
                ++out.tie_pixels;
            } else if (++out.wrong_pixels == 1) {
                out.first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") texture " +
                                  std::to_string(texture.rgba[4 * p + 1]) + " green, squares " +
                                  std::to_string(squares.rgba[4 * p + 1]) + (edge ? ", at an edge" : "");
            }
        }
    return out;
}

// Distinct green levels of a picture: the mosaic's pattern is there.
int green_levels(const std::vector<std::uint8_t>& rgba) {
    std::array<bool, 256> seen{};
    for (std::size_t p = 0; p + 3 < rgba.size(); p += 4) seen[rgba[p + 1]] = true;
    int n = 0;
    for (bool s : seen) n += s ? 1 : 0;
    return n;
}

// Edge pixels allowed: this share of the floor's pixels. Measured: at most
// 0.21 % in the cases here (none from straight above), as each case prints.
constexpr double kEdgeShare = 0.005;
// Depth ties decided the other way: this share. Measured: at most 0.026 %
// (the shadow seen from below).
constexpr double kTieShare = 0.001;

void expect_like_squares(const Frame& texture, const Reference& squares, int min_floor_pixels) {
    const Comparison c = compare(texture, squares);
    EXPECT_GT(c.floor_pixels, min_floor_pixels);
    EXPECT_EQ(c.wrong_pixels, 0) << "first: " << c.first_wrong;
    EXPECT_LT(c.edge_pixels, kEdgeShare * c.floor_pixels) << c.edge_pixels << " of " << c.floor_pixels;
    EXPECT_LT(c.tie_pixels, kTieShare * c.floor_pixels) << c.tie_pixels << " of " << c.floor_pixels;
    std::printf("    %d floor pixels, %d at edges (%.3f %%), %d depth ties (%.3f %%)\n", c.floor_pixels, c.edge_pixels,
                100.0 * c.edge_pixels / std::max(c.floor_pixels, 1), c.tie_pixels,
                100.0 * c.tie_pixels / std::max(c.floor_pixels, 1));
}

Visualisation floor_instance(const ViewCase& c, int intensity) {
    Visualisation v = instance_seen_as(c);
    DrSettings& s = v.dr;
    s.scale_bar = s.shadow = s.long_lat_labels = s.vector_ring = s.backing = false;
    s.stack_display = 0;
    s.solid_grid = true;
    s.solid_grid_intensity = intensity;
    return v;
}

TEST(VisDeadReckoningFloor, TexturedFloorAloneLooksLikeItsSquares) {
    OsMesaSurface surface(kW, kH);
    ASSERT_TRUE(surface.make_current());
    DrFloorTexture texture(surface);
    for (const ViewCase& c : kViews)
        for (int intensity : {4, 10}) {
            SCOPED_TRACE(std::string(c.name) + ", intensity " + std::to_string(intensity));
            std::printf("  %s, intensity %d\n", c.name, intensity);
            const Visualisation v = floor_instance(c, intensity);
            const Frame by_texture = draw_frame(v, c, texture);
            const Reference by_squares = draw_reference(v, c);
            EXPECT_GT(green_levels(by_squares.squares.rgba), intensity == 10 ? 90 : 40) << "the mosaic is in the picture";
            expect_like_squares(by_texture, by_squares, 20000);
            if (c.tilt == -60 && intensity == 4) {
                save_png(by_squares.squares.rgba, "dead_reckoning_floor_squares.png");
                save_png(by_texture.rgba, "dead_reckoning_floor_texture.png");
            }
        }
}

// A diving loop: the heading turns twice while the pressure swings, so the
// track climbs and dives over the floor with its shadow on it.
DrResult dive_loop(const DrSettings& s) {
    const DiveChannels dive(
        4000,
        [](std::int64_t i, std::int64_t n) {
            return static_cast<std::int32_t>(std::lround(720.0 * i / n * 4096)) % (360 * 4096);
        },
        [](std::int64_t i, std::int64_t n) {
            return static_cast<std::int32_t>(100000000 + 20000000 * std::sin(6 * std::numbers::pi * i / n));
        });
    return build_dead_reckoning(dive.inputs(), s);
}

TEST(VisDeadReckoningFloor, TexturedFloorInAFrameOfEveryLayerLooksLikeItsSquares) {
    OsMesaSurface surface(kW, kH);
    ASSERT_TRUE(surface.make_current());
    DrFloorTexture texture(surface);
    DrSettings every;
    every.dynamic_speed.fill(false);
    every.coefficient.fill(0.1);
    every.graph_mode = 1;
    every.solid_grid = every.ground_grid = true;
    const DrResult built = dive_loop(every);
    ASSERT_GT(built.point_count, 1000);
    for (const ViewCase& c : kViews)
        for (int intensity : {4, 10}) {
            SCOPED_TRACE(std::string(c.name) + ", intensity " + std::to_string(intensity));
            std::printf("  %s, intensity %d\n", c.name, intensity);
            Visualisation v = floor_instance(c, intensity);
            v.point_size = 2;
            v.dr = every;
            v.dr.solid_grid_intensity = intensity;
            v.dr_built = built;
            ASSERT_EQ(dr_layers(v, false).size(), 10u) << "track, scale bar, shadow, curtain, height graph, grid, "
                                                          "ring, backing, floor and ground grid";
            const Frame by_texture = draw_frame(v, c, texture);
            const Reference by_squares = draw_reference(v, c);
            expect_like_squares(by_texture, by_squares, 20000);
            if (c.tilt == -60 && intensity == 4) {
                save_png(by_squares.squares.rgba, "dead_reckoning_every_layer_squares.png");
                save_png(by_texture.rgba, "dead_reckoning_every_layer_texture.png");
            }
        }
}

// A view and its own context, drawing one instance's floor.
struct ContextView {
    OsMesaSurface surface{kW, kH};
    COpenGL view{surface, kW, kH};
    std::array<Visualisation, 1> viz{};

    explicit ContextView(int intensity) { viz[0] = floor_instance(kViews[2], intensity); }
    // The view's frame (RGBA, as Frame keeps it) against the squares drawn
    // in the same context.
    void expect_right_mosaic(int intensity) {
        viz[0].dr.solid_grid_intensity = intensity;
        FrameInputs in;
        in.width = kW;
        in.height = kH;
        in.instances = viz;
        in.capture_requested = true;
        ASSERT_TRUE(view.Render_new_viz(in));
        ASSERT_EQ(view.pixels().size(), static_cast<std::size_t>(kW) * kH * 3);
        Frame drawn;
        for (std::size_t p = 0; p + 2 < view.pixels().size(); p += 3)
            drawn.rgba.insert(drawn.rgba.end(), {view.pixels()[p], view.pixels()[p + 1], view.pixels()[p + 2], 255});
        view.SwapOpenGLBuffers();
        const Reference by_squares = draw_reference(viz[0], kViews[2]);
        drawn.square = by_squares.squares.square;
        expect_like_squares(drawn, by_squares, 20000);
    }
};

TEST(VisDeadReckoningFloor, EachViewDrawsTheMosaicFromItsOwnContext) {
    {
        SCOPED_TRACE("the first view, then its intensity changed");
        auto a = std::make_unique<ContextView>(4);
        ASSERT_TRUE(a->view.usable());
        a->expect_right_mosaic(4);
        a->expect_right_mosaic(9);
        {
            SCOPED_TRACE("a second view while the first is alive, then the first again");
            ContextView b(9);
            ASSERT_TRUE(b.view.usable());
            b.expect_right_mosaic(9);
            a->expect_right_mosaic(4);
            b.expect_right_mosaic(2);
            a->expect_right_mosaic(4);
        }
        a->expect_right_mosaic(9);
    }
    SCOPED_TRACE("a view made after the others and their contexts are gone");
    ContextView c(4);
    ASSERT_TRUE(c.view.usable());
    c.expect_right_mosaic(4);
}

}  // namespace
}  // namespace zark
