// The pixels of a strip's bars; the column-by-column drawing of a strip
// against drawing each bar, painted onto a canvas of 8-bit pixels with a
// rounded blend; and the Marked Events strip drawn over the traces, which
// lights the pixels whose centres lie inside its bars, each blended with the
// bars over it in strip order: the frame is compared, pixel for pixel, with the frame without the
// strip over which every such pixel is blended one bar at a time as a point
// of its own. Random windows, marks, bar widths and strip ends (falling
// anywhere inside a pixel row), column by column and in the reference
// drawing of every bar.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/display_state.h"
#include "core/state.h"
#include "core/view3d/trace_split_fixture.h"
#include "gl/osmesa_surface.h"
#include "markers/state.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/saturated_blend_gl.h"
#include "view3d/gl/trace_view_gl.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "view3d/strip_bars.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"

namespace zark {
namespace {

constexpr int kW = 400;
constexpr int kH = 300;
constexpr std::int64_t kPoints = 10000;
constexpr int kMarkedEventsGroup = 19;

using Pixels = std::vector<std::array<int, 3>>;

TEST(StripBarPixels, ABarLightsTheCentresInsideIt) {
    struct Case {
        double x, y0, y1;
        int width;
        PixelBox pixels;
    };
    const Case cases[] = {
        {10.3, 5.4, 9.6, 1, {10, 11, 5, 10}},   // centres 10.5 and 5.5 .. 9.5
        {10.7, 5.4, 9.6, 1, {10, 11, 5, 10}},
        {10.3, 9.6, 5.4, 2, {9, 11, 5, 10}},    // ends in either order
        {10.7, 5.6, 9.4, 2, {10, 12, 6, 9}},    // 5.5 and 9.5 outside
        {10.5, 5.5, 9.5, 2, {9, 11, 5, 9}},     // a centre on the left and the bottom edge is inside
        {10.2, 5.0, 5.4, 3, {9, 12, 0, 0}},     // no row centre inside: nothing
        {-0.7, -3.0, 2.0, 3, {-2, 1, -1, 2}},   // rows below the view stop at -1
        {10.0, 5.0, 6.0, 0, {9, 10, 5, 6}},     // width 0 drawn as 1
    };
    for (const Case& c : cases) {
        const PixelBox r = strip_bar_pixels(c.x, c.y0, c.y1, c.width);
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y0 << " " << c.y1 << " width " << c.width);
        EXPECT_EQ(r.column0, c.pixels.column0);
        EXPECT_EQ(r.column1, c.pixels.column1);
        if (c.pixels.empty()) {
            EXPECT_TRUE(r.empty());
        } else {
            EXPECT_EQ(r.row0, c.pixels.row0);
            EXPECT_EQ(r.row1, c.pixels.row1);
        }
    }
    EXPECT_TRUE(strip_bar_pixels(NAN, 0, 5, 1).empty());
    EXPECT_TRUE(strip_bar_pixels(3, 0, INFINITY, 1).empty());
}

// An 8-bit canvas painted with rectangles blended at their alpha, rounded.
struct Canvas {
    PixelBox view;
    std::vector<std::array<int, 3>> px;
    explicit Canvas(const PixelBox& v, std::uint32_t seed) : view(v) {
        std::mt19937 gen(seed);
        px.resize(static_cast<std::size_t>((v.column1 - v.column0) * (v.row1 - v.row0)));
        for (auto& p : px)
            for (int& c : p) c = std::uniform_int_distribution<int>(0, 255)(gen);
    }
    // One channel blended at alpha a towards colour c (0..1), rounded.
    static int blend(float a, float c, int p) {
        return static_cast<int>(std::lround(a * c * 255.0f + (1.0f - a) * static_cast<float>(p)));
    }
    void paint(const StripQuads& q) {
        for (std::size_t k = 0; k < q.rectangles(); ++k) {
            BarBlend how = BarBlend::blend;
            for (const StripBatch& b : q.batches)
                if (k >= b.first && k < b.first + b.count) how = b.blend;
            const float* v = q.xy.data() + k * 8;
            const float* c = q.rgba.data() + k * 16;
            for (int x = static_cast<int>(v[0]); x < static_cast<int>(v[2]); ++x)
                for (int y = static_cast<int>(v[1]); y < static_cast<int>(v[5]); ++y) {
                    ASSERT_TRUE(x >= view.column0 && x < view.column1 && y >= view.row0 && y < view.row1);
                    auto& p = px[static_cast<std::size_t>((y - view.row0) * (view.column1 - view.column0) +
                                                          (x - view.column0))];
                    for (int i = 0; i < 3; ++i) {
                        const int value = static_cast<int>(std::lround(c[i] * 255.0f));
                        p[i] = how == BarBlend::raise ? std::max(p[i], value)
                               : how == BarBlend::cap ? std::min(p[i], value)
                                                      : blend(c[3], c[i], p[i]);
                    }
                }
        }
    }
    // The range kSaturatingRepeats blends of a colour leave, from 0 and 255.
    static bool bounds(const float* rgba, SaturatedBounds& out) {
        for (int i = 0; i < 3; ++i) {
            int low = 0, high = 255;
            for (int k = 0; k < kSaturatingRepeats; ++k) {
                low = blend(rgba[3], rgba[i], low);
                high = blend(rgba[3], rgba[i], high);
            }
            out.low[static_cast<std::size_t>(i)] = static_cast<float>(low) / 255.0f;
            out.high[static_cast<std::size_t>(i)] = static_cast<float>(high) / 255.0f;
        }
        return true;
    }
};

struct Strip {
    std::vector<float> xy, rgba;
    std::int64_t entries() const { return static_cast<std::int64_t>(xy.size() / 4); }
};

// Bars at increasing x in runs of one colour, some transparent, some of
// other heights, a few very dense.
Strip random_strip(std::mt19937& gen, bool one_height) {
    Strip s;
    const std::array<std::array<float, 4>, 5> colours{{{1, 0, 0, 0.6f}, {0, 1, 0, 0.6f}, {0.2f, 0.4f, 1, 0.6f},
                                                        {1, 1, 1, 0.3f}, {0, 0, 0, 0}}};
    float x = std::uniform_real_distribution<float>(-8, 3)(gen);
    const int n = std::uniform_int_distribution<int>(1, 3000)(gen);
    const float step = std::uniform_real_distribution<float>(0.005f, 0.8f)(gen);
    std::size_t colour = 0;
    float low = 3.3f, high = 20.7f;
    for (int e = 0; e < n; ++e) {
        if (std::uniform_int_distribution<int>(0, 40)(gen) == 0) {
            colour = std::uniform_int_distribution<std::size_t>(0, colours.size() - 1)(gen);
            if (!one_height) {
                low = std::uniform_real_distribution<float>(-3, 30)(gen);
                high = std::uniform_real_distribution<float>(-3, 30)(gen);
            }
        }
        x += std::uniform_real_distribution<float>(0, 2 * step)(gen);
        s.xy.insert(s.xy.end(), {x, low, x, high});
        for (int v = 0; v < 2; ++v) s.rgba.insert(s.rgba.end(), colours[colour].begin(), colours[colour].end());
    }
    return s;
}

TEST(StripBarPixels, ColumnByColumnPaintsEveryPixelAsEachBar) {
    std::mt19937 gen(11);
    const PixelAxis y{1.0, 0.0};
    int fewer = 0;
    for (int c = 0; c < 200; ++c) {
        const Strip s = random_strip(gen, c % 2 == 0);
        const PixelAxis x{std::uniform_real_distribution<double>(0.5, 4.0)(gen),
                          std::uniform_real_distribution<double>(-5, 5)(gen)};
        const int width = std::uniform_int_distribution<int>(1, 4)(gen);
        const PixelBox view{std::uniform_int_distribution<int>(-3, 3)(gen), 150 + c % 7, 2 + c % 3, 25};
        SCOPED_TRACE(testing::Message() << "case " << c << " width " << width);
        StripQuads each, by_columns;
        strip_bars_each(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, each);
        ASSERT_TRUE(strip_bars_by_columns(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, by_columns));
        Canvas a(view, static_cast<std::uint32_t>(c)), b(view, static_cast<std::uint32_t>(c));
        a.paint(each);
        b.paint(by_columns);
        EXPECT_EQ(a.px, b.px);
        fewer += by_columns.rectangles() < each.rectangles();
    }
    EXPECT_GT(fewer, 100);  // the column drawing takes fewer rectangles
}

// The strip with each run of one colour given a colour of its own at
// random, blending at alpha 0.5 to 1 (a fifth of them opaque); transparent
// and faint runs stay as they were.
Strip recoloured(Strip s, std::mt19937& gen) {
    std::array<float, 4> was{-1, -1, -1, -1}, colour{};
    std::uniform_real_distribution<float> unit(0, 1);
    for (std::int64_t e = 0; e < s.entries(); ++e) {
        float* c = s.rgba.data() + e * 8;
        if (!std::equal(was.begin(), was.end(), c)) {
            std::copy_n(c, 4, was.begin());
            colour = {unit(gen), unit(gen), unit(gen), 0.5f + unit(gen) / 2};
            if (std::uniform_int_distribution<int>(0, 4)(gen) == 0) colour[3] = 1.0f;
        }
        if (c[3] < 0.5f) continue;
        std::copy(colour.begin(), colour.end(), c);
        std::copy(colour.begin(), colour.end(), c + 4);
    }
    return s;
}

// Saturated stretches of a column raised and capped paint every pixel as
// each bar blended, column by column and run by run, in fewer rectangles.
TEST(StripBarPixels, RaisedAndCappedStretchesPaintEveryPixelAsEachBar) {
    std::mt19937 gen(37);
    const PixelAxis y{1.0, 0.0};
    const SaturatedLookup saturated = Canvas::bounds;
    int folded = 0;
    for (int c = 0; c < 200; ++c) {
        const Strip s = c % 2 == 0 ? random_strip(gen, c % 4 == 0) : recoloured(random_strip(gen, c % 4 == 1), gen);
        const PixelAxis x{std::uniform_real_distribution<double>(0.02, 2.0)(gen),
                          std::uniform_real_distribution<double>(-5, 5)(gen)};
        const int width = std::uniform_int_distribution<int>(1, 4)(gen);
        const PixelBox view{std::uniform_int_distribution<int>(-3, 3)(gen), 150 + c % 7, 2 + c % 3, 25};
        std::vector<std::int64_t> runs;
        for (std::int64_t e = 0; e < s.entries(); ++e)
            if (e == 0 || !std::equal(s.xy.begin() + e * 4 + 1, s.xy.begin() + e * 4 + 4, s.xy.begin() + (e - 1) * 4 + 1) ||
                !std::equal(s.rgba.begin() + e * 8, s.rgba.begin() + e * 8 + 8, s.rgba.begin() + (e - 1) * 8))
                runs.push_back(e);
        SCOPED_TRACE(testing::Message() << "case " << c << " width " << width);
        StripQuads each, by_columns, by_runs, plain;
        strip_bars_each(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, each);
        ASSERT_TRUE(strip_bars_by_columns(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, plain));
        ASSERT_TRUE(
            strip_bars_by_columns(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, by_columns, &saturated));
        ASSERT_TRUE(
            strip_bars_by_runs(s.xy.data(), s.rgba.data(), s.entries(), runs, x, y, width, view, by_runs, &saturated));
        Canvas a(view, static_cast<std::uint32_t>(c)), b(view, static_cast<std::uint32_t>(c)),
            d(view, static_cast<std::uint32_t>(c));
        a.paint(each);
        b.paint(by_columns);
        d.paint(by_runs);
        EXPECT_EQ(a.px, b.px);
        EXPECT_EQ(a.px, d.px);
        EXPECT_EQ(by_runs.xy, by_columns.xy);
        EXPECT_EQ(by_runs.batches, by_columns.batches);
        // The batches cover the rectangles in order.
        std::size_t next = 0;
        for (const StripBatch& batch : by_columns.batches) {
            EXPECT_EQ(batch.first, next);
            next += batch.count;
        }
        if (!by_columns.batches.empty()) {
            EXPECT_EQ(next, by_columns.rectangles());
        }
        if (by_columns.rectangles() < plain.rectangles()) ++folded;
    }
    EXPECT_GT(folded, 30);  // many strips took fewer rectangles
}

// Drawn run by run, a strip whose entries come in runs of one look gives the
// rectangles of the column-by-column drawing, the same floats in the same
// order, however its runs are cut: at each change of look, and also inside
// stretches of one look (runs of alike entries follow each other), or one
// entry per run.
TEST(StripBarPixels, RunByRunGivesTheRectanglesOfColumnByColumn) {
    std::mt19937 gen(23);
    const PixelAxis y{1.0, 0.0};
    for (int c = 0; c < 200; ++c) {
        const Strip s = random_strip(gen, c % 2 == 0);
        const PixelAxis x{std::uniform_real_distribution<double>(0.05, 4.0)(gen),
                          std::uniform_real_distribution<double>(-5, 5)(gen)};
        const int width = std::uniform_int_distribution<int>(1, 4)(gen);
        const PixelBox view{std::uniform_int_distribution<int>(-3, 3)(gen), 150 + c % 7, 2 + c % 3, 25};
        const int cut = c % 3;  // 0: at changes of look, 1: and at random, 2: every entry
        std::vector<std::int64_t> runs;
        for (std::int64_t e = 0; e < s.entries(); ++e) {
            const bool change = e == 0 || !std::equal(s.xy.begin() + e * 4 + 1, s.xy.begin() + e * 4 + 4,
                                                      s.xy.begin() + (e - 1) * 4 + 1) ||
                                !std::equal(s.rgba.begin() + e * 8, s.rgba.begin() + e * 8 + 8,
                                            s.rgba.begin() + (e - 1) * 8);
            if (change || cut == 2 || (cut == 1 && std::uniform_int_distribution<int>(0, 30)(gen) == 0))
                runs.push_back(e);
        }
        SCOPED_TRACE(testing::Message() << "case " << c << " width " << width << " cut " << cut);
        StripQuads by_columns, by_runs;
        ASSERT_TRUE(strip_bars_by_columns(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, by_columns));
        ASSERT_TRUE(strip_bars_by_runs(s.xy.data(), s.rgba.data(), s.entries(), runs, x, y, width, view, by_runs));
        EXPECT_EQ(by_runs.xy, by_columns.xy);
        EXPECT_EQ(by_runs.rgba, by_columns.rgba);
    }
    // Runs that do not start at the first entry, or do not rise: not drawn so.
    const Strip s = random_strip(gen, true);
    StripQuads q;
    for (const std::vector<std::int64_t>& runs :
         {std::vector<std::int64_t>{}, std::vector<std::int64_t>{1}, std::vector<std::int64_t>{0, 0}}) {
        q.xy = {1, 2};
        EXPECT_FALSE(strip_bars_by_runs(s.xy.data(), s.rgba.data(), s.entries(), runs, {}, y, 1, {0, 20, 0, 20}, q));
        EXPECT_TRUE(q.xy.empty());
    }
}

TEST(StripBarPixels, BarsOutOfOrderAreLeftToBeDrawnEach) {
    Strip s;
    for (float x : {5.0f, 9.0f, 7.0f}) {
        s.xy.insert(s.xy.end(), {x, 0.0f, x, 10.0f});
        for (int v = 0; v < 8; ++v) s.rgba.push_back(v % 4 == 3 ? 0.6f : 1.0f);
    }
    StripQuads q;
    q.xy = {1, 2};
    EXPECT_FALSE(strip_bars_by_columns(s.xy.data(), s.rgba.data(), s.entries(), {}, {}, 1, {0, 20, 0, 20}, q));
    EXPECT_TRUE(q.xy.empty());
    strip_bars_each(s.xy.data(), s.rgba.data(), s.entries(), {}, {}, 1, {0, 20, 0, 20}, q);
    EXPECT_EQ(q.rectangles(), 3u);
    // Two colours in one entry: not one bar of one colour.
    EXPECT_TRUE(strip_entries_of_one_colour(s.rgba.data(), s.entries()));
    s.rgba[5] = 0.5f;
    EXPECT_FALSE(strip_entries_of_one_colour(s.rgba.data(), s.entries()));
}

class StripBars : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(surface_.valid());
        scheme_.resize(5000);
        for (std::size_t i = 0; i < scheme_.size(); ++i) scheme_[i] = static_cast<std::int32_t>(60 + (i * 37) % 190);
        trace_sources.colour_scheme = scheme_;
        std::uint32_t noise = 99;
        for (int c = 0; c < kNumberOfChannels; ++c) {
            split_.fill(c, [&](auto i) {
                noise = noise * 1664525u + 1013904223u;
                const double wave = std::sin(static_cast<double>(i) * (c + 1) * 0.0007);
                return static_cast<std::int32_t>(4096.0 * wave + static_cast<double>(noise >> 20) - 2048.0 + 100 * c);
            });
        }
        transfer_graph_data_to_double();
        enabled_ = _3d_2d_channels_enabled;
    }
    void TearDown() override {
        _3d_2d_channels_enabled = enabled_;
        _3d_marked_events_end1 = saved_end1_;
        _3d_marked_events_end2 = saved_end2_;
        Left_extreme_value = 0;
        Right_extreme_value = kPoints - 1;
    }

    // The traces the load shows that are drawn before the strip, with or
    // without the strip, drawn into a cleared frame (left current, not yet
    // read).
    void draw(const TraceViewSettings& s, bool strip) {
        for (std::size_t g = 0; g < _3d_2d_channels_enabled.size(); ++g)
            _3d_2d_channels_enabled[g] = static_cast<int>(g) == kMarkedEventsGroup ? strip
                                         : static_cast<int>(g) < kMarkedEventsGroup && enabled_[g];
        FrameInputs in;
        in.width = kW;
        in.height = kH;
        ASSERT_TRUE(surface_.make_current());
        begin_view_frame(in);
        draw_2d_traces(s);
    }
    // The frame's pixels, rows from the bottom.
    Pixels read() {
        surface_.swap_buffers();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kW) * kH * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        Pixels p(static_cast<std::size_t>(kW) * kH);
        for (std::size_t k = 0; k < p.size(); ++k) p[k] = {rgb[k * 3], rgb[k * 3 + 1], rgb[k * 3 + 2]};
        return p;
    }

    gltest::OsMesaSurface surface_{kW, kH};
    tracetest::TraceSplit split_{kPoints};
    std::vector<std::int32_t> scheme_;
    decltype(_3d_2d_channels_enabled) enabled_{};
    double saved_end1_ = _3d_marked_events_end1, saved_end2_ = _3d_marked_events_end2;
};

// Window pixels (x from the left, y from the bottom) of a view position
// (view units: x ±1.5·w/h, y ±1.5).
double window_x(double view_x) {
    const double a = static_cast<double>(kW) / kH;
    return (view_x + 1.5 * a) / (3.0 * a) * kW;
}
double window_y(double view_y) { return (view_y + 1.5) / 3.0 * kH; }

// How close a bar's edge may come to a pixel centre before the view's single
// precision matrices could put the centre on its other side.
constexpr double kTie = 2e-4;

// One blend of one colour over one pixel: the reference draws these as
// points, in order.
struct Blend {
    float x, y;
    std::array<float, 4> rgba;
};

struct Reference {
    std::vector<Blend> blends;        // grouped by pixel, in strip order within a pixel
    std::vector<bool> uncertain;      // per window column: a bar edge within kTie of a centre
    std::int64_t bars = 0;
};

// Every pixel each bar of the strip lights, from the bars' own definition:
// centres inside [x − w/2, x + w/2) × [low, high) in window pixels.
Reference reference_blends(const TraceViewSettings& s) {
    const tracetest::StripEntries strip = tracetest::every_point_marked_event_strip();
    const PanelFrame f = trace_panel_frame(static_cast<double>(kW) / kH, s.trace_width, s.trace_left);
    const double shift = (s.amplitude_k - 1.4) / (2.0 * s.amplitude_k);
    const double half = std::max(1, s.line_thickness) / 2.0;
    std::vector<std::vector<std::array<float, 4>>> per_pixel(static_cast<std::size_t>(kW) * kH);
    Reference r;
    r.uncertain.assign(kW, false);
    for (std::int64_t e = 0; e < strip.entries(); ++e) {
        const auto at = static_cast<std::size_t>(e);
        const std::array<float, 4> c{strip.rgba[at * 8], strip.rgba[at * 8 + 1], strip.rgba[at * 8 + 2],
                                     strip.rgba[at * 8 + 3]};
        if (c[3] <= 0.0f) continue;
        ++r.bars;
        const double x = window_x(f.origin + f.scale * strip.xy[at * 4]);
        const double y0 = window_y(shift + strip.xy[at * 4 + 1]), y1 = window_y(shift + strip.xy[at * 4 + 3]);
        const double low = std::min(y0, y1), high = std::max(y0, y1);
        for (int col = 0; col < kW; ++col) {
            const double cx = col + 0.5;
            if (std::fabs(cx - (x - half)) < kTie || std::fabs(cx - (x + half)) < kTie) r.uncertain[col] = true;
            if (!(cx >= x - half && cx < x + half)) continue;
            for (int row = 0; row < kH; ++row) {
                const double cy = row + 0.5;
                if (cy >= low && cy < high) per_pixel[static_cast<std::size_t>(row * kW + col)].push_back(c);
            }
        }
    }
    for (int row = 0; row < kH; ++row)
        for (int col = 0; col < kW; ++col)
            for (const auto& c : per_pixel[static_cast<std::size_t>(row * kW + col)])
                r.blends.push_back({static_cast<float>(col + 0.5), static_cast<float>(row + 0.5), c});
    return r;
}

// Blends each entry of `blends` over its pixel, as a point of one pixel.
void draw_blends(const std::vector<Blend>& blends) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, 0, kH, kViewNear, kViewFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPointSize(1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Blend), &blends[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(Blend), blends[0].rgba.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(blends.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// A strip end whose window row is not within kTie of a pixel centre.
double strip_end(std::mt19937& gen, const TraceViewSettings& s) {
    std::uniform_real_distribution<double> end(-0.3, 0.45);
    const double shift = (s.amplitude_k - 1.4) / (2.0 * s.amplitude_k);
    for (;;) {
        const double v = end(gen);
        const double y = window_y(shift + static_cast<float>(v)) - 0.5;
        if (std::fabs(y - std::round(y)) >= kTie) return v;
    }
}

TEST_F(StripBars, TheStripLightsTheCentresInsideItsBarsBlendedInOrder) {
    std::mt19937 gen(2024);
    int cases = 0;
    for (int c = 0; c < 48; ++c) {
        // Marks in blocks of one to 300 points: none, colours 1 to 3, any of
        // the twenty colours, and a value without a colour.
        const int longest = std::uniform_int_distribution<int>(1, 300)(gen);
        std::int32_t value = 0;
        std::int64_t left_in_block = 0;
        split_.fill(87, [&](auto) {
            if (left_in_block-- <= 0) {
                left_in_block = std::uniform_int_distribution<std::int64_t>(0, longest)(gen);
                const int kind = std::uniform_int_distribution<int>(0, 9)(gen);
                value = kind < 4 ? 0 : kind < 8 ? kind - 3 : kind == 8 ? std::uniform_int_distribution<int>(1, 20)(gen) : 21;
            }
            return value;
        });
        TraceViewSettings s;
        s.width = kW;
        s.height = kH;
        const std::int64_t length = std::uniform_int_distribution<std::int64_t>(30, kPoints)(gen);
        s.left = std::uniform_int_distribution<std::int64_t>(0, kPoints - length)(gen);
        s.right = s.left + length - 1;
        s.line_thickness = std::uniform_int_distribution<int>(1, 3)(gen);
        s.line_dots = std::uniform_int_distribution<int>(0, 1)(gen) * 2;  // lines, or lines with dots
        s.subsample = std::uniform_int_distribution<int>(0, 1)(gen) == 1;
        s.trace_width = std::uniform_int_distribution<int>(0, 1)(gen) == 1 ? 1.202 : -0.3;
        s.bookmarks.hide = true;
        // The white lines (and the band between them) out of the view.
        s.white1 = s.white2 = -20 * length;
        _3d_marked_events_end1 = strip_end(gen, s);
        _3d_marked_events_end2 = strip_end(gen, s);
        s.dense_drawing = c % 3 == 2 ? DenseTraceDrawing::every_segment : DenseTraceDrawing::columns;
        Left_extreme_value = s.left;
        Right_extreme_value = s.right;
        which_3d_2d_graphs_subsample_enabled = s.subsample;
        _3d_2d_marked_events_graph_data_transfer();
        SCOPED_TRACE(testing::Message() << "case " << c << ": window " << s.left << ".." << s.right << " width "
                                        << s.line_thickness << " dots " << s.line_dots << " ends "
                                        << _3d_marked_events_end1 << ", " << _3d_marked_events_end2 << " reference "
                                        << (s.dense_drawing == DenseTraceDrawing::every_segment));
        const Reference ref = reference_blends(s);
        draw(s, true);
        const Pixels with_strip = read();
        draw(s, false);
        const Pixels without = read();
        draw(s, false);
        if (!ref.blends.empty()) draw_blends(ref.blends);
        const Pixels expected = read();
        int differing = 0, compared = 0;
        for (std::size_t p = 0; p < expected.size(); ++p) {
            if (ref.uncertain[p % kW]) continue;
            ++compared;
            differing += expected[p] != with_strip[p];
        }
        EXPECT_EQ(differing, 0) << "of " << compared;
        EXPECT_LT(std::count(ref.uncertain.begin(), ref.uncertain.end(), true), kW / 20);  // few columns left out
        if (ref.bars > 0 && std::fabs(_3d_marked_events_end1 - _3d_marked_events_end2) > 0.05) {
            EXPECT_NE(with_strip, without);  // the strip is there
            ++cases;
        }
    }
    EXPECT_GT(cases, 30);
    which_3d_2d_graphs_subsample_enabled = true;
}

// Pixels of every value in every channel, the alpha too, at random.
void random_background(std::mt19937& gen) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kW) * kH * 4);
    for (auto& v : rgba) v = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(gen));
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i(0, 0);
    glDrawPixels(kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The rectangles batch by batch, as the view draws a strip's.
void draw_quads(const StripQuads& q) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, q.xy.data());
    glColorPointer(4, GL_FLOAT, 0, q.rgba.data());
    std::vector<StripBatch> batches = q.batches;
    if (batches.empty()) batches.push_back({0, q.rectangles(), BarBlend::blend});
    for (const StripBatch& b : batches) {
        glBlendEquation(b.blend == BarBlend::raise ? GL_MAX : b.blend == BarBlend::cap ? GL_MIN : GL_FUNC_ADD);
        glDrawArrays(GL_QUADS, static_cast<GLint>(b.first * 4), static_cast<GLsizei>(b.count * 4));
    }
    glBlendEquation(GL_FUNC_ADD);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

std::vector<std::uint8_t> read_rgba() { return gltest::frame_rgba(kW, kH); }

// On the GL itself: a strip's saturated stretches raised and capped at the
// bounds the GL gives leave every byte of the frame, alpha too, as each bar
// blended one by one, over pixels of every value; the bounds' pixels put
// back as they were.
TEST_F(StripBars, RaisedAndCappedStretchesGiveTheBlendsByteForByte) {
    std::mt19937 gen(53);
    const SaturatedLookup saturated = saturated_bounds_gl;
    int folded = 0;
    for (int c = 0; c < 40; ++c) {
        const Strip s = c % 4 == 0 ? random_strip(gen, true) : recoloured(random_strip(gen, c % 2 == 0), gen);
        const PixelAxis x{std::uniform_real_distribution<double>(0.02, 2.0)(gen),
                          std::uniform_real_distribution<double>(-5, 60)(gen)};
        const PixelAxis y{8.0, 20.0};
        const int width = std::uniform_int_distribution<int>(1, 4)(gen);
        const PixelBox view{0, kW, 0, kH};
        SCOPED_TRACE(testing::Message() << "case " << c << " width " << width);
        ASSERT_TRUE(surface_.make_current());
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, 0, kH, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        StripQuads each, raised;
        strip_bars_each(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, each);
        const auto seed = gen();
        std::mt19937 background(seed);
        random_background(background);
        draw_quads(each);
        const std::vector<std::uint8_t> expected = read_rgba();
        background.seed(seed);
        random_background(background);
        ASSERT_TRUE(strip_bars_by_columns(s.xy.data(), s.rgba.data(), s.entries(), x, y, width, view, raised,
                                          &saturated));
        draw_quads(raised);
        const std::vector<std::uint8_t> got = read_rgba();
        EXPECT_TRUE(got == expected);
        folded += std::any_of(raised.batches.begin(), raised.batches.end(),
                              [](const StripBatch& b) { return b.blend != BarBlend::blend; });
    }
    EXPECT_GT(folded, 20);
}

}  // namespace
}  // namespace zark
