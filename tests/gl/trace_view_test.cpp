// Pixel tests of the 2D traces drawn in the 3D view: a ramp and a square wave
// land where the group's amplitude and offset put them, the invert toggle
// flips them, and the white lines and their fill sit at their window points.
// A screenshot of a generated split is saved as traces_generated_split.png
// when ZARK_SCREENSHOT_DIR is set.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "channels/differentials.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/view3d/trace_split_fixture.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "markers/bookmarks.h"
#include "markers/marker_channels.h"
#include "markers/state.h"
#include "markers/marked_events.h"
#include "ui/control_table.h"
#include "support/input_harness.h"
#include "view3d/gl/trace_view_gl.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "view3d/trace_layout.h"

namespace zark {
namespace {

using gltest::OsMesaSurface;
using tracetest::TraceSplit;

constexpr int kW = 300;
constexpr int kH = 200;

// A colour scheme with the colours the tests look for; every other colour is dark grey.
std::vector<std::int32_t> test_scheme() {
    std::vector<std::int32_t> s(5000, 40);
    const auto set = [&](int c, int r, int g, int b) {
        s[static_cast<std::size_t>(3 * c)] = b;
        s[static_cast<std::size_t>(3 * c + 1)] = g;
        s[static_cast<std::size_t>(3 * c + 2)] = r;
    };
    set(0, 255, 0, 0);     // acceleration X raw
    set(3, 255, 255, 0);   // acceleration X smoothed
    set(22, 0, 255, 0);    // the pressure's running median
    set(15, 0, 255, 0);    // the magnetometer X running median
    set(75, 0, 0, 0);      // horizontal lines: black, out of the way
    set(76, 0, 0, 0);
    return s;
}

struct Pixel {
    int x, y;  // y from the top
};

// Pixel of a view position (view units: x ±1.5·w/h, y ±1.5).
Pixel pixel_of(double view_x, double view_y) {
    const double a = static_cast<double>(kW) / kH;
    return {static_cast<int>(std::floor((view_x + 1.5 * a) / (3.0 * a) * kW)),
            static_cast<int>(std::floor((1.5 - view_y) / 3.0 * kH))};
}

// Whether a pixel within ±2 rows of `p` is mostly red.
bool red_near(const OsMesaSurface& s, Pixel p) {
    for (int dy = -2; dy <= 2; ++dy) {
        const auto c = s.pixel(p.x, p.y + dy);
        if (c[0] > 100 && c[1] < 60 && c[2] < 60) return true;
    }
    return false;
}

// One acceleration trace (raw X, red) in group 0 at baseline 0 with 0.5
// view units per g; the white lines together at the window's first point.
class TraceView : public ::testing::Test {
protected:
    void prepare(std::int64_t points) {
        split_.reset();  // the old split's clean-up must run before the new one starts
        split_ = std::make_unique<TraceSplit>(points);
        scheme_ = test_scheme();
        trace_sources.colour_scheme = scheme_;
        for (auto& e : _3d_2d_channels_enabled) e = false;
        _3d_2d_channels_enabled[0] = true;
        float* g = trace_group_row(0);
        g[0] = 0.5f;  // amplitude
        g[2] = 0.5f;  // baseline at 0
        g[12] = g[13] = g[18] = g[19] = g[20] = 0;
        values_slider_value = values2_slider_value = 0;
    }
    void draw(int background = 0) {
        transfer_graph_data_to_double();
        FrameInputs in;
        in.width = kW;
        in.height = kH;
        in.background_mode = background;
        in.instance_system = true;
        in.controls = &controls;
        ASSERT_TRUE(view_.usable());
        view_.Render_new_viz(in);
        view_.SwapOpenGLBuffers();
    }
    // Where point i of the window with value v (g) lands.
    Pixel at(std::int64_t i, double v) const {
        const PanelFrame f = trace_panel_frame(static_cast<double>(kW) / kH, _3d_2d_trace_width, _3d_2d_trace_left);
        return pixel_of(f.origin + f.scale * trace_x(i, Left_extreme_value, Right_extreme_value), 0.5 * v);
    }

    OsMesaSurface surface_{kW, kH};
    COpenGL view_{surface_, kW, kH};
    std::unique_ptr<TraceSplit> split_;
    std::vector<std::int32_t> scheme_;
};

// Pixels of the medians' colour (pure green in the test scheme, drawn at
// `alpha` over black) in the trace panel right of the group labels, and the
// rows they span.
struct GreenPixels {
    int count = 0, top = kH, bottom = -1;
};
GreenPixels median_pixels(const OsMesaSurface& s, double alpha = 1.0) {
    GreenPixels g;
    for (int y = 0; y < kH; ++y)
        for (int x = kW / 5; x < kW; ++x) {
            const auto c = s.pixel(x, y);
            if (c[1] > 200 * alpha && c[0] < 60 && c[2] < 60) {
                ++g.count;
                g.top = std::min(g.top, y);
                g.bottom = std::max(g.bottom, y);
            }
        }
    return g;
}

// The pressure group draws the running median of the pressure (channel 52)
// once a median width has been set; before that only the raw and smoothed
// pressure (grey here) are drawn. A new median shows at the next frame after
// the pressure group's refresh.
TEST_F(TraceView, PressureMedianDrawnOnceAWidthWasSet) {
    constexpr std::int64_t kPoints = 2000;
    prepare(kPoints);
    _3d_2d_channels_enabled[0] = false;
    _3d_2d_channels_enabled[3] = true;
    const auto ramp = [&](auto i) { return 99'900'000 + static_cast<std::int32_t>(200'000 * i / (kPoints - 1)); };
    split_->fill(7, ramp);  // 999 to 1001 mbar
    split_->fill(32, ramp);
    split_->fill(52, [&](auto i) { return ramp(kPoints - 1 - i); });  // 1001 down to 999
    draw();
    EXPECT_FALSE(median_traces_shown()) << "a load starts with the median hidden";
    EXPECT_EQ(median_pixels(surface_).count, 0);
    show_median_traces();
    draw();
    const GreenPixels falling = median_pixels(surface_);
    EXPECT_GT(falling.count, 100) << "the median is drawn";
    EXPECT_GT(falling.bottom - falling.top, 8) << "as a ramp across the group's height";
    std::vector<std::uint8_t> rgb;  // bottom row first, as the file writer takes it
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x)
            for (int c : surface_.pixel(x, y)) rgb.push_back(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(gltest::save_frame_png(rgb, kW, kH, "traces_pressure_median.png"));

    split_->fill(52, [](auto) { return 100'000'000; });
    transfer_graph_data_to_double_pressure_sm();
    draw();
    const GreenPixels flat = median_pixels(surface_);
    EXPECT_GT(flat.count, 100);
    EXPECT_LE(flat.bottom - flat.top, 3) << "the flat median replaced the ramp";
}

// The magnetometry group draws the running median of each raw axis it shows
// (channels 53 to 55 less the offsets) once a median width has been set, and
// a new load hides them again.
TEST_F(TraceView, MagnetometerMediansDrawnWithTheirRawAxes) {
    constexpr std::int64_t kPoints = 2000;
    prepare(kPoints);
    _3d_2d_channels_enabled[0] = false;
    _3d_2d_channels_enabled[1] = true;
    float* g = trace_group_row(1);
    g[11] = 1;  // raw X shown, Y and Z not
    g[12] = g[13] = g[18] = g[19] = g[20] = 0;
    magxoff = 1000;
    split_->fill(3, [](auto) { return 1000; });  // raw X flat at 0 once the offset is taken off
    split_->fill(53, [&](auto i) { return 1000 + static_cast<std::int32_t>(4096 * i / (kPoints - 1)); });
    draw();
    EXPECT_EQ(median_pixels(surface_, 0.7).count, 0);
    show_median_traces();
    draw();
    const GreenPixels rising = median_pixels(surface_, 0.7);
    EXPECT_GT(rising.count, 100) << "the X median is drawn";
    EXPECT_GT(rising.bottom - rising.top, 8) << "as a ramp";
    g[11] = 0;  // raw X hidden: its median goes with it
    draw();
    EXPECT_EQ(median_pixels(surface_, 0.7).count, 0);
    g[11] = 1;
    initialise_3d_2d_amp_offs_sliders();  // what a new load does
    EXPECT_FALSE(median_traces_shown());
}

TEST_F(TraceView, RampLandsOnItsPixelsWithAndWithoutSubsampling) {
    for (std::int64_t points : {200, 20000}) {
        SCOPED_TRACE(points);
        prepare(points);
        const auto value = [&](std::int64_t i) { return -2.0 + 4.0 * static_cast<double>(i) / static_cast<double>(points - 1); };
        split_->fill(0, [&](auto i) { return std::lround(4096.0 * value(i)); });
        draw();
        for (double frac : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const auto i = static_cast<std::int64_t>(frac * static_cast<double>(points - 1));
            SCOPED_TRACE(i);
            EXPECT_TRUE(red_near(surface_, at(i, value(i))));
            // Nothing at the mirrored height.
            if (std::fabs(value(i)) > 0.5) {
                EXPECT_FALSE(red_near(surface_, at(i, -value(i))));
            }
        }
    }
}

// A frame reads only the slots of the traces it draws; a window that does not
// start at the split's first point is drawn from the same values.
TEST_F(TraceView, AFrameFillsOnlyTheSlotsItDrawsAndFollowsAMovedWindow) {
    prepare(1000);
    split_->fill(0, [](auto i) { return i < 500 ? 4096 : -4096; });  // +1 g, then −1 g
    split_->fill(140, [](auto) { return 9000; });
    draw();
    for (int slot = 0; slot < kTraceFixedSlots; ++slot) EXPECT_EQ(trace_slot_filled(slot), slot == 0) << slot;
    Left_extreme_value = 400;
    Right_extreme_value = 999;
    draw();
    EXPECT_TRUE(red_near(surface_, at(450, 1.0)));
    EXPECT_TRUE(red_near(surface_, at(700, -1.0)));
    EXPECT_FALSE(red_near(surface_, at(700, 1.0)));
    EXPECT_FALSE(trace_slot_filled(23));  // pitch stays hidden and unread
}

TEST_F(TraceView, SquareWaveSitsOnItsTwoLevelsAndFlipsWithTheInvertToggle) {
    prepare(400);
    split_->fill(0, [](auto i) { return (i % 100) < 50 ? 4096 : -4096; });  // ±1 g, 100-point period
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        trace_group_row(0)[25] = inverted ? 1.0f : 0.0f;
        draw();
        const double sign = inverted ? -1.0 : 1.0;
        for (std::int64_t i : {25, 125, 225, 325}) {  // high half-periods
            EXPECT_TRUE(red_near(surface_, at(i, sign)));
            EXPECT_FALSE(red_near(surface_, at(i, -sign)));
        }
        for (std::int64_t i : {75, 175, 275, 375}) {  // low half-periods
            EXPECT_TRUE(red_near(surface_, at(i, -sign)));
            EXPECT_FALSE(red_near(surface_, at(i, sign)));
        }
    }
}

// Whether a pixel within ±2 rows of `p` has the g lines' colour (0.8, 0.7, 0).
bool g_line_near(const OsMesaSurface& s, Pixel p) {
    for (int dy = -2; dy <= 2; ++dy) {
        const auto c = s.pixel(p.x, p.y + dy);
        if (std::abs(c[0] - 204) < 8 && std::abs(c[1] - 178) < 8 && c[2] < 20) return true;
    }
    return false;
}

// The g lines entered in the g-level dialog lie at their levels in group 0's
// frame, turn over with its raw X, and go when hidden or with the group.
TEST_F(TraceView, GLevelLinesSitAtTheirLevelsAndFlipWithRawX) {
    prepare(400);
    float* g = trace_group_row(0);
    g[1] = 1.0f;  // range scale
    g[3] = 0.0f;  // range offset
    at_g_horiz_lines = At_g_horiz_lines{};
    at_g_horiz_lines.count = 2;
    at_g_horiz_lines.levels[0] = 1.0f;
    at_g_horiz_lines.levels[1] = -0.5f;
    at_g_horiz_lines.levels[2] = 2.0f;  // beyond the count: not drawn
    struct Case {
        const char* what;
        bool shown, inverted, group_on;
        std::vector<double> drawn, absent;
    };
    const Case cases[] = {
        {"shown", true, false, true, {1.0, -0.5}, {-1.0, 0.5, 2.0}},
        {"raw X inverted", true, true, true, {-1.0, 0.5}, {1.0, -0.5}},
        {"hidden (Esc)", false, false, true, {}, {1.0, -0.5}},
        {"group 0 off", true, false, false, {}, {1.0, -0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at_g_horiz_lines.shown = c.shown;
        g[25] = c.inverted ? 1.0f : 0.0f;
        _3d_2d_channels_enabled[0] = c.group_on;
        draw();
        for (std::int64_t i : {50, 200, 350}) {
            for (double level : c.drawn) EXPECT_TRUE(g_line_near(surface_, at(i, level))) << level;
            for (double level : c.absent) EXPECT_FALSE(g_line_near(surface_, at(i, level))) << level;
        }
    }
    at_g_horiz_lines = At_g_horiz_lines{};
    g[25] = 0.0f;
    _3d_2d_channels_enabled[0] = true;
}

TEST_F(TraceView, LineModesAndOneThirdHeight) {
    prepare(200);
    split_->fill(0, [](auto) { return 4096; });  // 1 g: 0.5 view units up
    struct Case { int dots; bool one_third; int r_min, g_min; };
    const Case cases[] = {
        {0, false, 100, 0},    // line strip in the trace colour
        {1, false, 100, 0},    // points
        {2, false, 200, 200},  // a wider strip with white points over it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dots);
        _3d_2d_display_overlay_line_dots = c.dots;
        draw();
        const Pixel p = at(100, 1.0);
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy) {
            const auto px = surface_.pixel(p.x, p.y + dy);
            hit = px[0] >= c.r_min && px[1] >= c.g_min;
        }
        EXPECT_TRUE(hit);
    }
    _3d_2d_display_overlay_line_dots = 0;
    // One-third mode: baseline −1.4 and a third of the height.
    _3d_2d_reduce_vertical_height_to_one_third = 1;
    draw();
    Pixel p = at(100, 0.0);
    p.y = pixel_of(0, -1.4 + 0.33 * 0.5).y;
    EXPECT_TRUE(red_near(surface_, p));
    EXPECT_FALSE(red_near(surface_, at(100, 1.0)));
    _3d_2d_reduce_vertical_height_to_one_third = 0;
}

TEST_F(TraceView, HiddenComponentOrGroupDrawsNothing) {
    prepare(200);
    split_->fill(0, [](auto) { return 4096; });
    trace_group_row(0)[11] = 0;  // raw X not shown
    draw();
    EXPECT_FALSE(red_near(surface_, at(100, 1.0)));
    trace_group_row(0)[11] = 1;
    _3d_2d_channels_enabled[0] = false;
    draw();
    EXPECT_FALSE(red_near(surface_, at(100, 1.0)));
    _3d_2d_channels_enabled[0] = true;
    which_3d_show_2d_trace = 0;  // the trace display is off
    draw();
    EXPECT_FALSE(red_near(surface_, at(100, 1.0)));
    which_3d_show_2d_trace = 1;
    draw();
    EXPECT_TRUE(red_near(surface_, at(100, 1.0)));
}

// Ctrl + right click on free space opens the radial "Add new visualisation"
// menu and a second one closes it; the traces stay drawn throughout.
TEST_F(TraceView, CtrlRightClickOnFreeSpaceKeepsTheTraces) {
    test::InputHarness input(kW, kH);
    prepare(200);
    split_->fill(0, [](auto) { return 4096; });
    draw();
    ASSERT_TRUE(red_near(surface_, at(100, 1.0)));
    // Free space: below the trace strip, right of the view's centre.
    const Pixel free = pixel_of(0.4, -1.25);
    for (int open : {1, 0}) {
        SCOPED_TRACE(open);
        input.click(kRightButton, free.x, free.y, kCtrlKey);
        ASSERT_EQ(new_selector_menu, open);
        draw();
        EXPECT_TRUE(red_near(surface_, at(100, 1.0)));
        EXPECT_TRUE(red_near(surface_, at(20, 1.0)));
    }
}

// Whether a pixel within ±2 rows of `p` is the differentials' default grey.
bool grey_near(const OsMesaSurface& s, Pixel p) {
    for (int dy = -2; dy <= 2; ++dy) {
        const auto c = s.pixel(p.x, p.y + dy);
        if (c[0] > 100 && c[0] < 160 && std::abs(c[0] - c[1]) < 12 && std::abs(c[0] - c[2]) < 12) return true;
    }
    return false;
}

// A processed differential of a ramp (a constant 1 g over R = 4) is drawn in
// its group from the differential slot: at the height its amplitude
// coefficient gives, under its list label, and not while its group is off or
// its trace hidden.
TEST_F(TraceView, AProcessedDifferentialShowsInItsGroupAtItsCoefficient) {
    prepare(400);
    _3d_2d_channels_enabled[0] = false;  // the ramp itself runs off the panel
    split_->fill(0, [](auto i) { return std::lround(4096.0 * static_cast<double>(i) / 3.0); });
    DifferentialEntry e;
    e.source_index = 4;  // "Accel X"
    e.range = 4;
    e.name = "Accel X";
    e.coefficient = 100;  // × 0.01: one trace unit per g
    differentials.selection.entries = {e};
    differentials.selection.processed = 1;
    differentials.points = 400;
    ASSERT_EQ(process_differentials(graph_data, 400, differentials.selection.entries, 1, [](int) { return 1; },
                                    differentials.rows), "");
    create_3d_2d_smoothing_channels_diffs();
    const int group = first_differential_group();
    EXPECT_EQ(_3d_2d_diffs_count, 1);
    EXPECT_TRUE(_3d_2d_channels_enabled[static_cast<std::size_t>(group)]);  // a new entry starts shown
    EXPECT_EQ(trace_group_label(group), "Accel X (R=4)");
    EXPECT_EQ(trace_group_slots(group), std::vector<int>{differential_trace_slot(0)});
    float* row = trace_group_row(group);
    row[0] = 0.5f / differential_trace_style(0).amplitude;  // 0.5 view units per trace unit
    row[2] = 0.5f;                                          // baseline at 0
    draw();
    for (std::int64_t i : {100, 200, 300}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(grey_near(surface_, at(i, 1.0)));
        EXPECT_FALSE(grey_near(surface_, at(i, 2.0)));
    }
    // A new coefficient, announced as the page does, moves the trace.
    const auto subscriptions = subscribe_trace_buffers(notifications());
    differentials.selection.entries[0].coefficient = 200;
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::differentials)});
    refresh_stale_trace_buffers();
    draw();
    EXPECT_TRUE(grey_near(surface_, at(200, 2.0)));
    EXPECT_FALSE(grey_near(surface_, at(200, 1.0)));
    row[11] = 0;
    draw();
    EXPECT_FALSE(grey_near(surface_, at(200, 2.0)));
    row[11] = 1;
    _3d_2d_channels_enabled[static_cast<std::size_t>(group)] = false;
    draw();
    EXPECT_FALSE(grey_near(surface_, at(200, 2.0)));
    differentials = DifferentialState{};
    create_3d_2d_smoothing_channels_diffs();
    EXPECT_EQ(_3d_2d_diffs_count, 0);
}

TEST_F(TraceView, MarkedEventsBandShowsTheMarkedPointsInTheirColour) {
    prepare(200);
    _3d_2d_channels_enabled[0] = false;
    _3d_2d_channels_enabled[19] = true;
    marked_events_colours_array[1] = {0, 255, 0};
    split_->fill(87, [](auto i) { return i >= 60 && i < 100 ? 2 : 0; });
    draw();
    // The band runs from 0.2 to 0 view units, shifted down by (K − 1.4) / 2K = −0.2.
    const auto band = [&](std::int64_t i) {
        Pixel p = at(i, 0.0);
        p.y = pixel_of(0, -0.1).y;
        return surface_.pixel(p.x, p.y);
    };
    for (std::int64_t i : {65, 80, 95}) {
        const auto c = band(i);
        EXPECT_NEAR(c[1], 153, 3) << i;  // green at 0.6
        EXPECT_NEAR(c[0], 0, 2) << i;
    }
    for (std::int64_t i : {20, 50, 110, 180}) EXPECT_NEAR(band(i)[1], 0, 2) << i;
    // Outside the band's height nothing is drawn.
    Pixel above = at(80, 0.0);
    above.y = pixel_of(0, 0.1).y;
    EXPECT_NEAR(surface_.pixel(above.x, above.y)[1], 0, 2);
}

// "Display marked events on 2D graphs" is the band's one switch: with the
// window's store given, a load ticks the box with the band shown, unticking it
// takes the band away, and the view's group toggle ticks the box again.
TEST_F(TraceView, TheMarkedEventsBoxAndTheBandReadOneValue) {
    GivenControlsScope window_store(main_controls());
    ControlStore& c = main_controls();
    c.set_checked("exp_builder_marked_events_cb", false);
    prepare(200);  // the load's default groups
    _3d_2d_channels_enabled[0] = false;
    marked_events_colours_array[1] = {0, 255, 0};
    split_->fill(87, [](auto i) { return i >= 60 && i < 100 ? 2 : 0; });
    const auto band_green = [&] {
        marked_events_changed();  // what a change of the box announces
        draw();
        Pixel p = at(80, 0.0);
        p.y = pixel_of(0, -0.1).y;
        return surface_.pixel(p.x, p.y)[1];
    };
    EXPECT_TRUE(c.checked("exp_builder_marked_events_cb"));
    EXPECT_NEAR(band_green(), 153, 3);

    c.set_checked("exp_builder_marked_events_cb", false);
    EXPECT_FALSE(trace_group_enabled(kMarkedEventsTraceGroup));
    EXPECT_NEAR(band_green(), 0, 2);

    set_trace_group_enabled(kMarkedEventsTraceGroup, !trace_group_enabled(kMarkedEventsTraceGroup));
    EXPECT_TRUE(c.checked("exp_builder_marked_events_cb"));
    EXPECT_NEAR(band_green(), 153, 3);
    c.set_checked("exp_builder_marked_events_cb", false);
}

TEST_F(TraceView, BitwiseBitsShowWhereTheyAreSet) {
    prepare(200);
    _3d_2d_channels_enabled[0] = false;
    _3d_2d_channels_enabled[14] = true;
    split_->fill(161, [](auto i) { return i >= 50 && i < 100 ? 1 : 0; });  // bit 0: red
    draw();
    // Group 14 sits at 3 × 0.3 − 1.5 = −0.6 with 0.1 × 2000 view units per unit:
    // bit 0 (value 0.0001) lands at −0.58.
    const auto bit_pixel = [&](std::int64_t i) {
        Pixel p = at(i, 0.0);
        p.y = pixel_of(0, -0.58).y;
        return p;
    };
    for (std::int64_t i : {55, 75, 95}) EXPECT_TRUE(red_near(surface_, bit_pixel(i))) << i;
    for (std::int64_t i : {20, 150}) EXPECT_FALSE(red_near(surface_, bit_pixel(i))) << i;
}

TEST_F(TraceView, WhiteLinesAndTheFillBetweenThem) {
    prepare(200);
    _3d_2d_channels_enabled[0] = false;
    values_slider_value = 50;
    values2_slider_value = 150;
    const double a = static_cast<double>(kW) / kH;
    const PanelEdges e = trace_panel_edges(_3d_2d_trace_width, _3d_2d_trace_left);
    const auto line_px = [&](std::int64_t p) { return pixel_of(white_line_position(p, 0, 199, e) * aspect_frame_scale(a), -0.5); };
    // Green of a line pixel: over the fill, or over the background where the
    // fill's edge stops a pixel short of the line.
    struct Case { int background; bool line1_on; int line, line_off_fill, fill_blue; };
    const Case cases[] = {
        {0, false, 153, 153, 31},  // white at 0.6 over the (0, 0, 0.3) fill at 40 %
        {0, true, 153, 153, 0},    // no fill while horizontal line 1 is on
        {3, false, 61, 102, 184},  // black lines at 0.6 on the light background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        horiz_white_line_controls.line1_on = c.line1_on;
        draw(c.background);
        for (std::int64_t p : {50, 150}) {
            const Pixel lp = line_px(p);
            bool hit = false;
            for (int dx = -1; dx <= 1 && !hit; ++dx) {
                const auto px = surface_.pixel(lp.x + dx, lp.y);
                hit = std::abs(px[1] - c.line) <= 12 || std::abs(px[1] - c.line_off_fill) <= 12;
            }
            EXPECT_TRUE(hit) << "white line at " << p;
        }
        const Pixel mid = line_px(100);
        const auto inside = surface_.pixel(mid.x, mid.y);
        if (c.background == 3) {
            EXPECT_NEAR(inside[2], c.fill_blue, 3);  // (0, 0, 0.3) at 40 % over white
            EXPECT_NEAR(inside[0], 153, 3);
        } else {
            EXPECT_NEAR(inside[2], c.fill_blue, 3);
            EXPECT_NEAR(inside[0], 0, 2);
        }
        // Outside the lines, below the band: the background.
        const Pixel outside = pixel_of(white_line_position(100, 0, 199, e) * aspect_frame_scale(a), 0.6);
        const auto bg = surface_.pixel(outside.x, outside.y);
        EXPECT_NEAR(bg[1], c.background == 3 ? 255 : 0, 2);
    }
    horiz_white_line_controls.line1_on = false;
}

// Bookmarks made and deleted by the bookmark table's own operations; the
// band options from a store of the bookmark page's check boxes, as the
// window hands it to the view.
class BookmarkBands : public TraceView {
protected:
    static constexpr PolledControl kPolled[] = {
        {"bookmarks_hide_cb", ControlKind::check_box},
        {"colour_2D_by_bookmark_cb", ControlKind::check_box},
        {"colour_2D_by_category_cb", ControlKind::check_box},
        {"bookmark_limit_lines_cb", ControlKind::check_box},
    };
    void SetUp() override {
        saved_table_ = bookmark_table;
        saved_enabled_ = bookmark_categ_2d_enabled;
        saved_colours_ = bookmark_categ_colour_array;
        saved_store_ = input_services().controls;
        bookmark_table.clear();
        bookmark_combo_val = -1;
        bookmark_categ_2d_enabled.fill(1);
        input_services().controls = &store_;
        prepare(200);
        _3d_2d_channels_enabled[0] = false;
        window_ = SplitWindow::for_split(1, 200, 200, 200);
    }
    void TearDown() override {
        input_services().controls = saved_store_;
        bookmark_table = saved_table_;
        bookmark_categ_2d_enabled = saved_enabled_;
        bookmark_categ_colour_array = saved_colours_;
        bookmark_combo_val = -1;
        bookmark_2d_indicator_found = false;
        buttons.bookmark_panel_open = false;
    }
    void add(std::int64_t first, std::int64_t last) {
        ASSERT_TRUE(add_bookmark(first, last));
        clear_and_regenerate_channel78_with_sorted_bookmarks(window_);
        fill_bookmarker_channel_with_markers(window_.split_number, window_);
    }
    // The pixel of window point i at view height y (the bands sit at
    // 0.25 … 0.35 shifted by (K − 1.4) / 2K = −0.2: 0.05 … 0.15).
    std::array<int, 3> band(std::int64_t i, double y = 0.1) {
        Pixel p = at(i, 0.0);
        p.y = pixel_of(0, y).y;
        return surface_.pixel(p.x, p.y);
    }
    ControlStore store_{{}, kPolled};
    SplitWindow window_;
    std::vector<Bookmark> saved_table_;
    decltype(bookmark_categ_2d_enabled) saved_enabled_{};
    decltype(bookmark_categ_colour_array) saved_colours_{};
    ControlStore* saved_store_ = nullptr;
};

TEST_F(BookmarkBands, ABandShowsOverTheBookmarkAndGoesWhenItIsDeleted) {
    add(60, 99);
    draw();
    for (std::int64_t i : {62, 80, 97}) {
        const auto c = band(i);
        EXPECT_NEAR(c[2], 128, 3) << i;  // (0.2, 0.2, 1) at half strength over black
        EXPECT_NEAR(c[0], 26, 3) << i;
    }
    for (std::int64_t i : {20, 50, 110, 180}) EXPECT_EQ(band(i)[2], 0) << i;
    EXPECT_EQ(band(80, 0.25)[2], 0) << "above the band";
    EXPECT_EQ(band(80, -0.05)[2], 0) << "below the band";

    delete_current_bookmark(window_);
    ASSERT_TRUE(bookmark_table.empty());
    draw();
    for (std::int64_t i : {62, 80, 97}) EXPECT_EQ(band(i)[2], 0) << i;
}

TEST_F(BookmarkBands, ColouredByBookmarkOrCategoryOutlinedOrHidden) {
    bookmark_controls.bookmark_combo_x = "255";
    bookmark_controls.bookmark_combo_y = "0";
    bookmark_controls.bookmark_combo_z = "0";
    add(20, 59);
    bookmark_controls.bookmark_combo_x = "180";
    bookmark_controls.bookmark_combo_y = "100";
    bookmark_controls.bookmark_combo_z = "100";
    bookmark_table[0].category = 2;
    bookmark_categ_colour_array[2] = {0, 255, 0};
    fill_bookmarker_channel_with_markers(window_.split_number, window_);

    store_.set_checked("colour_2D_by_bookmark_cb", true);
    draw();
    EXPECT_NEAR(band(40)[0], 128, 3);
    EXPECT_EQ(band(40)[1], 0);
    store_.set_checked("colour_2D_by_bookmark_cb", false);
    store_.set_checked("colour_2D_by_category_cb", true);
    draw();
    EXPECT_NEAR(band(40)[1], 128, 3);
    EXPECT_EQ(band(40)[0], 0);
    store_.set_checked("colour_2D_by_category_cb", false);

    // Limit lines: a half-strength white outline at the band's ends.
    const auto outline_near = [&](std::int64_t i) {
        Pixel p = at(i, 0.0);
        p.y = pixel_of(0, 0.1).y;
        for (int dx = -1; dx <= 1; ++dx)
            if (surface_.pixel(p.x + dx, p.y)[1] > 100) return true;
        return false;
    };
    draw();
    EXPECT_FALSE(outline_near(20));
    store_.set_checked("bookmark_limit_lines_cb", true);
    draw();
    EXPECT_TRUE(outline_near(20));
    EXPECT_TRUE(outline_near(59));
    EXPECT_FALSE(outline_near(40));
    store_.set_checked("bookmark_limit_lines_cb", false);

    store_.set_checked("bookmarks_hide_cb", true);
    draw();
    EXPECT_EQ(band(40)[2], 0);
    store_.set_checked("bookmarks_hide_cb", false);
}

TEST_F(BookmarkBands, TheBoxShowsAtThePointerOverABookmark) {
    add(20, 59);
    // Yellow pixels in the quarter of the view right of and above the pointer.
    const auto yellow_above_right_of = [&](double x, double y) {
        const Pixel p = pixel_of(x, y);
        int n = 0;
        for (int py = std::max(0, p.y - kH / 2); py < p.y; ++py)
            for (int px = std::max(0, p.x); px < std::min(kW, p.x + kW / 2); ++px) {
                const auto c = surface_.pixel(px, py);
                if (c[0] > 150 && c[1] > 150 && c[2] < 60) ++n;
            }
        return n;
    };
    draw();
    const int before = yellow_above_right_of(-1.0, 0.2);
    bookmark_2d_indicator_found = true;
    bookmark_2d_indicator_value = 0;
    bookmark_2d_indicator_pointer_x = -1.0;
    bookmark_2d_indicator_pointer_y = 0.2;
    draw();
    EXPECT_GT(yellow_above_right_of(-1.0, 0.2), before + 50);
    // A large panel open hides the box.
    buttons.bookmark_panel_open = true;
    draw();
    EXPECT_EQ(yellow_above_right_of(-1.0, 0.2), before);
    buttons.bookmark_panel_open = false;
    bookmark_2d_indicator_found = false;
    draw();
    EXPECT_EQ(yellow_above_right_of(-1.0, 0.2), before);
}

TEST_F(BookmarkBands, CategoriesHiddenFromTheTracesDrawNoBand) {
    add(20, 59);
    draw();
    EXPECT_NEAR(band(40)[2], 128, 3);
    bookmark_categ_2d_enabled[static_cast<std::size_t>(bookmark_table[0].category)] = 0;
    fill_bookmarker_channel_with_markers(window_.split_number, window_);
    draw();
    EXPECT_EQ(band(40)[2], 0);
}

// A generated split as a user would see it after a load: three acceleration
// axes of a swimming animal (strokes on X, a slow pitch cycle on Z), their
// smoothed copies, the magnetometer turning through a slow circle, a
// temperature falling with depth, a dive profile, VeDBA, and three Marked
// Events, two bookmarks and the box of the one under the pointer. Saved as a
// PNG when ZARK_SCREENSHOT_DIR is set.
TEST(TraceViewScreenshot, GeneratedSplit) {
    constexpr int w = 1111, h = 500;
    constexpr std::int64_t n = 20000;
    OsMesaSurface s(w, h);
    COpenGL view(s, w, h);
    ASSERT_TRUE(view.usable());
    TraceSplit split(n);
    std::vector<std::int32_t> scheme(5000, 128);
    const auto set = [&](int c, int r, int g, int b) {
        scheme[static_cast<std::size_t>(3 * c)] = b;
        scheme[static_cast<std::size_t>(3 * c + 1)] = g;
        scheme[static_cast<std::size_t>(3 * c + 2)] = r;
    };
    const int acc_colours[12][3] = {{255, 60, 60}, {60, 255, 60}, {80, 140, 255}, {255, 160, 160}, {160, 255, 160},
                                    {160, 200, 255}, {255, 200, 0}, {0, 230, 230}, {230, 0, 230}, {255, 230, 120},
                                    {120, 255, 255}, {255, 120, 255}};
    for (int c = 0; c < 12; ++c) set(c, acc_colours[c][0], acc_colours[c][1], acc_colours[c][2]);
    set(19, 255, 140, 0);   // temperature
    set(20, 0, 180, 255);   // pressure raw
    set(21, 255, 255, 255); // pressure smoothed
    set(25, 200, 200, 0);   // VeDBA
    set(26, 255, 0, 120);   // VeDBA smoothed
    set(75, 200, 200, 200);
    set(76, 120, 120, 120);
    trace_sources.colour_scheme = scheme;
    marked_events_colours_array[0] = {255, 0, 0};
    marked_events_colours_array[1] = {0, 200, 0};
    marked_events_colours_array[2] = {0, 100, 255};

    constexpr double pi = 3.14159265358979;
    const auto depth = [&](double i) { return 30.0 * std::pow(std::sin(pi * std::fmod(i, 5000.0) / 5000.0), 2); };
    const auto stroke = [&](double i) { return 0.6 * std::sin(2 * pi * i / 160.0); };
    const auto pitch = [&](double i) { return 0.5 * std::sin(2 * pi * i / 5000.0 + pi / 2); };
    split.fill(0, [&](auto i) { return std::lround(4096 * stroke(i)); });
    split.fill(1, [&](auto i) { return std::lround(4096 * 0.15 * std::sin(2 * pi * i / 80.0)); });
    split.fill(2, [&](auto i) { return std::lround(4096 * (0.8 + pitch(i) + 0.1 * stroke(i))); });
    split.fill(14, [&](auto) { return 0; });
    split.fill(15, [&](auto) { return 0; });
    split.fill(16, [&](auto i) { return std::lround(4096 * (0.8 + pitch(i))); });
    split.fill(3, [&](auto i) { return std::lround(4096 * 0.4 * std::cos(2 * pi * i / 12000.0)); });
    split.fill(4, [&](auto i) { return std::lround(4096 * 0.4 * std::sin(2 * pi * i / 12000.0)); });
    split.fill(5, [&](auto) { return std::lround(4096 * -0.3); });
    split.fill(108, [&](auto i) { return std::lround(4096 * 0.4 * std::cos(2 * pi * i / 12000.0)); });
    split.fill(109, [&](auto i) { return std::lround(4096 * 0.4 * std::sin(2 * pi * i / 12000.0)); });
    split.fill(110, [&](auto) { return std::lround(4096 * -0.3); });
    split.fill(6, [&](auto i) { return std::lround(100 * (18.0 - 0.2 * depth(i))); });
    split.fill(7, [&](auto i) { return std::lround(1000 * (1.013 + depth(i) / 10.0) + 3 * std::sin(i * 0.7)); });
    split.fill(32, [&](auto i) { return std::lround(1000 * (1.013 + depth(i) / 10.0)); });
    split.fill(9, [&](auto i) { return std::lround(4096 * std::fabs(stroke(i)) * 0.8); });
    split.fill(111, [&](auto) { return std::lround(4096 * 0.38); });
    split.fill(87, [&](auto i) { return i >= 3000 && i < 4200 ? 1 : (i >= 9000 && i < 9800 ? 2 : (i >= 15000 && i < 16500 ? 3 : 0)); });
    // Two bookmarks, the pointer over the second one with its box.
    split.fill(56, [&](auto i) { return i >= 5000 && i < 7000 ? 1 : (i >= 12500 && i < 14000 ? 2 : 0); });
    bookmark_2d_indicator_found = true;
    bookmark_2d_indicator_value = 1;
    bookmark_2d_indicator_value_in_split_start = 12501;
    bookmark_2d_indicator_value_in_split_stop = 13999;
    bookmark_2d_indicator_start = 12501;
    bookmark_2d_indicator_stop = 14000;
    bookmark_2d_indicator_pointer_x = 0.3;
    bookmark_2d_indicator_pointer_y = 0.1;
    values_slider_value = 8000;
    values2_slider_value = 12000;

    transfer_graph_data_to_double();
    FrameInputs in;
    in.width = w;
    in.height = h;
    in.instance_system = true;
    in.capture_requested = true;
    in.controls = &controls;
    ASSERT_TRUE(view.Render_new_viz(in));
    bookmark_2d_indicator_found = false;

    // The raw X strokes fill a band about group 0's baseline (−0.171): the
    // red of trace 0 is found at its peaks and not far outside them.
    const double a = static_cast<double>(w) / h;
    const PanelFrame f = trace_panel_frame(a, _3d_2d_trace_width, _3d_2d_trace_left);
    const double base = 3 * 0.443 - 1.5;
    int strokes_seen = 0;
    for (std::int64_t i = 40; i < n; i += 1600) {  // peaks of the stroke
        const double vx = f.origin + f.scale * trace_x(i, 0, n - 1);
        const double vy = base + 0.087 * stroke(static_cast<double>(i));
        const int px = static_cast<int>((vx + 1.5 * a) / (3 * a) * w);
        const int py = static_cast<int>((1.5 - vy) / 3 * h);
        for (int dy = -3; dy <= 3; ++dy) {
            const auto c = s.pixel(px, py + dy);
            if (c[0] > 120 && c[1] < 80) {
                ++strokes_seen;
                break;
            }
        }
    }
    EXPECT_GE(strokes_seen, 10);

    EXPECT_TRUE(gltest::save_frame_png(view.pixels(), w, h, "traces_generated_split.png"));
}

}  // namespace
}  // namespace zark
