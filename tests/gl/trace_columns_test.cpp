// A dense 2D trace drawn as the rows each pixel column shows lights exactly
// the pixels of the reference drawing that keeps every point (each segment's
// own rows, opaque): a noisy 10,000-point window, line widths 1 to 3, with and
// without subsampling, lines, dots and lines with dots. It also stays close
// to the line strip the view drew before.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/display_state.h"
#include "core/state.h"
#include "markers/state.h"
#include "core/view3d/trace_split_fixture.h"
#include "gl/osmesa_surface.h"
#include "gl/view_screenshot.h"
#include "view3d/gl/frame_gl.h"
#include "view3d/gl/trace_view_gl.h"
#include "view3d/state.h"
#include "view3d/trace_columns.h"
#include "view3d/trace_columns_cache.h"

namespace zark {
namespace {

constexpr int kW = 400;
constexpr int kH = 300;
constexpr std::int64_t kPoints = 10000;

using Pixels = std::vector<std::array<int, 3>>;

class DenseTraces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(surface_.valid());
        scheme_.resize(5000);
        for (std::size_t i = 0; i < scheme_.size(); ++i) scheme_[i] = static_cast<std::int32_t>(60 + (i * 37) % 190);
        trace_sources.colour_scheme = scheme_;
        // Noisy sines of different speeds on every channel.
        std::uint32_t noise = 12345;
        for (int c = 0; c < kNumberOfChannels; ++c) {
            split_.fill(c, [&](auto i) {
                noise = noise * 1664525u + 1013904223u;
                const double wave = std::sin(static_cast<double>(i) * (c + 1) * 0.0007);
                return static_cast<std::int32_t>(4096.0 * wave + static_cast<double>(noise >> 20) - 2048.0 + 100 * c);
            });
        }
        split_.fill(87, [](auto) { return 0; });  // no Marked Events strip over the traces
        transfer_graph_data_to_double();
        enabled_ = _3d_2d_channels_enabled;
    }
    void TearDown() override { _3d_2d_channels_enabled = enabled_; }

    TraceViewSettings settings(int thickness, bool subsample, int dots) const {
        TraceViewSettings s;
        s.width = kW;
        s.height = kH;
        s.left = 0;
        s.right = kPoints - 1;
        s.line_thickness = thickness;
        s.subsample = subsample;
        s.line_dots = dots;
        // A narrow panel, so that the subsampled window too holds two or more
        // points per pixel column.
        s.trace_width = -0.3;
        s.bookmarks.hide = true;
        return s;
    }
    Pixels render(const TraceViewSettings& s, bool traces, int only_group = -1) {
        for (std::size_t g = 0; g < _3d_2d_channels_enabled.size(); ++g)
            _3d_2d_channels_enabled[g] = only_group >= 0 ? static_cast<int>(g) == only_group : traces && enabled_[g];
        FrameInputs in;
        in.width = kW;
        in.height = kH;
        EXPECT_TRUE(surface_.make_current());
        begin_view_frame(in);
        draw_2d_traces(s);
        surface_.swap_buffers();
        Pixels p;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) p.push_back(surface_.pixel(x, y));
        return p;
    }
    // Saves a frame (ZARK_SCREENSHOT_DIR set) for a person to compare.
    static void save(const Pixels& p, const char* name) {
        std::vector<std::uint8_t> rgb;
        for (int y = kH - 1; y >= 0; --y)
            for (int x = 0; x < kW; ++x)
                for (int c : p[static_cast<std::size_t>(y * kW + x)]) rgb.push_back(static_cast<std::uint8_t>(c));
        EXPECT_TRUE(gltest::save_frame_png(rgb, kW, kH, name));
    }
    // The pixels the traces light: those that differ from the frame without them.
    std::vector<bool> lit(const TraceViewSettings& s) {
        const Pixels base = render(s, false);
        const Pixels with = render(s, true);
        std::vector<bool> out(with.size());
        for (std::size_t p = 0; p < with.size(); ++p) out[p] = with[p] != base[p];
        return out;
    }

    gltest::OsMesaSurface surface_{kW, kH};
    tracetest::TraceSplit split_{kPoints};
    std::vector<std::int32_t> scheme_;
    decltype(_3d_2d_channels_enabled) enabled_{};
};

TEST_F(DenseTraces, ColumnRowsLightTheSamePixelsAsEverySegment) {
    for (int dots : {0, 1, 2}) {
        for (int thickness : {1, 2, 3}) {
            for (bool subsample : {false, true}) {
                SCOPED_TRACE(testing::Message() << "dots mode " << dots << " thickness " << thickness << " subsample "
                                                << subsample);
                TraceViewSettings s = settings(thickness, subsample, dots);
                s.dense_drawing = DenseTraceDrawing::every_segment;
                const std::vector<bool> full = lit(s);
                s.dense_drawing = DenseTraceDrawing::columns;
                const std::vector<bool> columns = lit(s);
                s.dense_drawing = DenseTraceDrawing::line_strip;
                const std::vector<bool> strip = lit(s);
                int differing = 0, lit_pixels = 0, differs_from_strip = 0;
                for (std::size_t p = 0; p < full.size(); ++p) {
                    differing += full[p] != columns[p];
                    lit_pixels += full[p];
                    differs_from_strip += columns[p] != strip[p];
                }
                EXPECT_EQ(differing, 0);
                EXPECT_GT(lit_pixels, kW * kH / 100);  // the traces are there to compare
                // The column drawing is the one taken (not the strip's); dots
                // alone light the same pixels either way.
                if (dots != 1) {
                    EXPECT_GT(differs_from_strip, 0);
                }
            }
        }
    }
}

// Of the pixels either drawing lights, both light at least 98 % with lines of
// one pixel. Wider lines differ a little more (a strip widens its flat
// stretches up and down, a column's rows widen sideways): there the column rows
// still light at least 98 % of the strip's pixels.
TEST_F(DenseTraces, ColumnRowsStayCloseToTheLineStrip) {
    for (int thickness : {1, 2, 3}) {
        TraceViewSettings s = settings(thickness, false, 0);
        s.dense_drawing = DenseTraceDrawing::line_strip;
        const std::vector<bool> strip = lit(s);
        s.dense_drawing = DenseTraceDrawing::columns;
        const std::vector<bool> columns = lit(s);
        int either = 0, both = 0, by_strip = 0;
        for (std::size_t p = 0; p < strip.size(); ++p) {
            either += strip[p] || columns[p];
            both += strip[p] && columns[p];
            by_strip += strip[p];
        }
        ASSERT_GT(either, 0);
        if (thickness == 2) {
            s.dense_drawing = DenseTraceDrawing::line_strip;
            save(render(s, true), "dense_traces_line_strip.png");
            s.dense_drawing = DenseTraceDrawing::columns;
            save(render(s, true), "dense_traces_columns.png");
        }
        const double agree = 100.0 * both / either;
        const double of_strip = 100.0 * both / by_strip;
        std::printf("line width %d: column rows and line strip agree on %.2f %% of the %d pixels either lights; "
                    "the column rows light %.2f %% of the strip's %d\n",
                    thickness, agree, either, of_strip, by_strip);
        if (thickness == 1) {
            EXPECT_GE(agree, 98.0);
        }
        EXPECT_GE(of_strip, 98.0) << "line width " << thickness;
    }
}

// Bookmark runs of one to nine points, most thinner than a pixel column: the
// bands left out because they cover no pixel centre change no pixel, and the
// bands drawn as one array light the pixels the reference drawing's band by
// band drawing lights.
TEST_F(DenseTraces, BandsLeftOutForCoveringNoPixelChangeNoPixel) {
    std::uint32_t noise = 99;
    std::int32_t number = 0, left_in_run = 0;
    split_.fill(56, [&](auto) {
        if (left_in_run-- <= 0) {
            noise = noise * 1664525u + 1013904223u;
            left_in_run = static_cast<std::int32_t>(noise >> 28) % 9;
            number = (noise >> 20) % 3 == 0 ? 0 : number + 1;
        }
        return number;
    });
    split_.fill(144, [&](auto i) { return static_cast<std::int32_t>(i / 700) % 14; });
    const auto saved_colours = bookmark_categ_colour_array;
    for (std::size_t c = 0; c < saved_colours.size(); ++c)
        bookmark_categ_colour_array[c] = {static_cast<std::int32_t>(40 + 15 * c), 200, static_cast<std::int32_t>(240 - 12 * c)};
    for (bool by_category : {false, true}) {
        TraceViewSettings s = settings(1, true, 0);
        s.bookmarks.hide = false;
        s.bookmarks.by_category = by_category;
        s.dense_drawing = DenseTraceDrawing::every_segment;
        const Pixels every = render(s, false);
        s.dense_drawing = DenseTraceDrawing::columns;
        const Pixels culled = render(s, false);
        int differing = 0;
        for (std::size_t p = 0; p < every.size(); ++p) differing += every[p] != culled[p];
        EXPECT_EQ(differing, 0) << "by category " << by_category;
        s.bookmarks.hide = true;
        EXPECT_NE(render(s, false), culled);  // the bands are there
    }
    bookmark_categ_colour_array = saved_colours;
}

// The Marked Events strip of a dense window: blocks of one to 300 points in
// three colours with gaps. Leaving out the repeats that no longer change a
// pixel keeps every pixel.
TEST_F(DenseTraces, MarkerStripRepeatsLeftOutChangeNoPixel) {
    std::uint32_t noise = 7;
    std::int32_t value = 0, left_in_block = 0;
    split_.fill(87, [&](auto) {
        if (left_in_block-- <= 0) {
            noise = noise * 1664525u + 1013904223u;
            left_in_block = static_cast<std::int32_t>((noise >> 16) % 300);
            value = static_cast<std::int32_t>((noise >> 8) % 4);  // 0: no mark
        }
        return value;
    });
    _3d_2d_marked_events_graph_data_transfer();
    constexpr int kMarkedEventsGroup = 19;
    for (int dots : {0, 1}) {
        for (int thickness : {1, 2, 3}) {
            for (bool subsample : {false, true}) {
                SCOPED_TRACE(testing::Message() << "dots mode " << dots << " thickness " << thickness << " subsample "
                                                << subsample);
                which_3d_2d_graphs_subsample_enabled = subsample;
                _3d_2d_marked_events_graph_data_transfer();
                TraceViewSettings s = settings(thickness, subsample, dots);
                s.dense_drawing = DenseTraceDrawing::every_segment;
                const Pixels every = render(s, false, kMarkedEventsGroup);
                s.dense_drawing = DenseTraceDrawing::columns;
                const Pixels kept = render(s, false, kMarkedEventsGroup);
                int differing = 0;
                for (std::size_t p = 0; p < every.size(); ++p) differing += every[p] != kept[p];
                EXPECT_EQ(differing, 0);
                EXPECT_NE(render(s, false), kept);  // the strip is there
            }
        }
    }
    which_3d_2d_graphs_subsample_enabled = true;
}

// The Marked Events strip holding only the points that show a Marked Event
// draws the same pixels as the strip of one entry per point (the unmarked
// ones transparent), with dense drawing on and off, in lines and dots of
// widths 1 to 3, over the whole window, zoomed in, and at the window's edges:
// single marks, runs, adjacent marks in other colours, values without a
// colour, and marks on the window's first and last points.
TEST_F(DenseTraces, MarkedEventsStripOfTheMarkedPointsDrawsAsOneEntryPerPoint) {
    std::uint32_t noise = 3;
    split_.fill(87, [&](auto i) -> std::int32_t {
        if (i == 0 || i == kPoints - 1 || i == 4000 || i == 4199) return 5;
        noise = noise * 1664525u + 1013904223u;
        const std::uint32_t r = noise >> 24;
        if (r < 200) return 0;
        if (r < 240) return static_cast<std::int32_t>(i / 40 % 20) + 1;  // runs, colours changing
        if (r < 250) return static_cast<std::int32_t>(r % 20) + 1;       // single marks in any colour
        return r % 2 == 0 ? 21 : -3;                                      // values with no colour
    });
    constexpr int kMarkedEventsGroup = 19;
    struct Window { std::int64_t left, right; };
    for (const Window w : {Window{0, kPoints - 1}, Window{4000, 4199}, Window{kPoints - 60, kPoints - 1}}) {
        Left_extreme_value = w.left;
        Right_extreme_value = w.right;
        for (DenseTraceDrawing dense : {DenseTraceDrawing::every_segment, DenseTraceDrawing::columns}) {
            for (int dots : {0, 1}) {
                for (int thickness : {1, 2, 3}) {
                    SCOPED_TRACE(testing::Message() << "window " << w.left << ".." << w.right << " dense drawing "
                                                    << (dense == DenseTraceDrawing::columns) << " dots mode " << dots
                                                    << " thickness " << thickness);
                    TraceViewSettings s = settings(thickness, true, dots);
                    s.left = w.left;
                    s.right = w.right;
                    s.dense_drawing = dense;
                    _3d_2d_marked_events_graph_data_transfer();
                    ASSERT_LT(graph_data_d2c_count, w.right - w.left + 1);  // the unmarked points hold no entry
                    const Pixels held = render(s, false, kMarkedEventsGroup);
                    if (w.left == 4000 && dense == DenseTraceDrawing::columns && dots == 0 && thickness == 2)
                        save(held, "marked_events_strip_zoomed.png");
                    // The same window drawn from one entry per point.
                    const tracetest::StripEntries every = tracetest::every_point_marked_event_strip();
                    graph_data_d2.assign(every.xy.begin(), every.xy.end());
                    graph_data_d2c.assign(every.rgba.begin(), every.rgba.end());
                    graph_data_d2c_count = static_cast<int>(every.entries());
                    mark_trace_strips_written();
                    const Pixels every_point = render(s, false, kMarkedEventsGroup);
                    int differing = 0;
                    for (std::size_t p = 0; p < held.size(); ++p) differing += held[p] != every_point[p];
                    EXPECT_EQ(differing, 0);
                    EXPECT_NE(render(s, false), held);  // the strip is there
                }
            }
        }
    }
    Left_extreme_value = 0;
    Right_extreme_value = kPoints - 1;
}

// A window moved with Marked Events and bookmarks present is drawn as the
// frame of the moved window drawn afresh (the strip built again from a row
// written anew and the trace columns from nothing), byte for byte: moves of
// a point left and right, of about a pixel column's worth of points both
// ways, of half the window and past the split's end, with and without
// subsampling. The moved frame's columns are worked out ahead of its draw,
// for every trace the frame before drew (none left to its draw), the fresh
// frame's by each trace's draw. The strip holds the same entries as the
// fresh one, and its runs start exactly where an entry's colour differs
// from the entry before.
TEST_F(DenseTraces, AMovedWindowWithMarksAndBookmarksIsTheFreshFrame) {
    constexpr int kMarkedEventsGroup = 19;
    const auto marks = [](std::int64_t i) -> std::int32_t {
        if (i % 997 == 0) return static_cast<std::int32_t>(i % 20) + 1;  // single marks
        if (i % 400 < 60) return static_cast<std::int32_t>(i / 400 % 3) + 1;  // runs
        if (i % 400 >= 100 && i % 400 < 110) return static_cast<std::int32_t>(i % 2) + 4;  // alternating colours
        if (i % 400 == 200) return 21;  // a value with no colour
        return 0;
    };
    split_.fill(87, marks);
    // Bands of 1 to 30 points, a long one over the window's start, and
    // neighbouring bands of two numbers.
    split_.fill(56, [](std::int64_t i) -> std::int32_t {
        if (i >= 600 && i < 3600) return 1;
        if (i % 150 < 1 + i / 150 % 30) return static_cast<std::int32_t>(2 + i / 150 % 2);
        return 0;
    });
    split_.fill(144, [](std::int64_t i) { return static_cast<std::int32_t>(i / 150 % 4); });
    enabled_[kMarkedEventsGroup] = 1;
    constexpr std::int64_t kLeft = 1000, kWindow = 4000;
    struct Move { const char* what; std::int64_t by; };
    const Move moves[] = {{"a point right", 1},
                          {"a point left", -1},
                          {"a column's worth", 27},
                          {"a column's worth left", -27},
                          {"half the window", kWindow / 2},
                          {"past the end", kPoints - kLeft - kWindow / 4}};
    for (bool subsample : {false, true}) {
        for (const Move& move : moves) {
            SCOPED_TRACE(testing::Message() << move.what << " subsample " << subsample);
            TraceViewSettings s = settings(2, subsample, 0);
            s.bookmarks.hide = false;
            const auto show = [&](std::int64_t left) {
                s.left = Left_extreme_value = left;
                s.right = Right_extreme_value = left + kWindow - 1;
                recalc_3d_accel_trace();
                return render(s, true);
            };
            show(kLeft);
            const std::int64_t reductions = trace_column_cache().reductions();
            const std::int64_t prepared = trace_column_cache().prepared_reductions();
            const Pixels moved = show(kLeft + move.by);
            EXPECT_GE(trace_column_cache().prepared_reductions() - prepared, 10);  // some 20 traces shown
            EXPECT_EQ(trace_column_cache().reductions() - reductions,
                      trace_column_cache().prepared_reductions() - prepared);
            const tracetest::StripEntries moved_strip = tracetest::held_marked_event_strip();
            const std::vector<std::int64_t>* runs = marked_events_strip_runs();
            ASSERT_NE(runs, nullptr);
            std::vector<std::int64_t> colour_changes;
            for (std::int64_t k = 0; k < moved_strip.entries(); ++k)
                if (k == 0 || !std::equal(moved_strip.rgba.begin() + k * 8, moved_strip.rgba.begin() + k * 8 + 4,
                                          moved_strip.rgba.begin() + (k - 1) * 8))
                    colour_changes.push_back(k);
            EXPECT_EQ(*runs, colour_changes);
            split_.fill(87, marks);  // the row written again: its marked points are found afresh
            trace_column_cache().clear();
            const Pixels fresh = show(kLeft + move.by);
            EXPECT_EQ(tracetest::held_marked_event_strip(), moved_strip);
            int differing = 0;
            for (std::size_t p = 0; p < fresh.size(); ++p) differing += fresh[p] != moved[p];
            EXPECT_EQ(differing, 0);
            EXPECT_NE(render(s, false, kMarkedEventsGroup), render(s, false)) << "the strip shows";
            TraceViewSettings without_bookmarks = s;
            without_bookmarks.bookmarks.hide = true;
            EXPECT_NE(render(without_bookmarks, true), fresh) << "the bands show";
        }
    }
    Left_extreme_value = 0;
    Right_extreme_value = kPoints - 1;
}

TEST_F(DenseTraces, ARedrawSendsTheCachedRowsAndANewWindowOrNewValuesRecomputeThem) {
    const TraceViewSettings s = settings(2, false, 0);
    render(s, true);
    const std::int64_t after_first = trace_column_cache().reductions();
    render(s, true);
    EXPECT_EQ(trace_column_cache().reductions(), after_first);
    TraceViewSettings moved = s;
    moved.left = 10;
    render(moved, true);
    EXPECT_GT(trace_column_cache().reductions(), after_first);
    const std::int64_t after_move = trace_column_cache().reductions();
    const Pixels before = render(moved, true);
    EXPECT_EQ(trace_column_cache().reductions(), after_move);
    split_.fill(0, [](auto i) { return static_cast<std::int32_t>((i % 50) * 300); });
    transfer_graph_data_to_double_acc();
    const Pixels after = render(moved, true);
    EXPECT_GT(trace_column_cache().reductions(), after_move);
    EXPECT_NE(before, after);
}

// A window moved by a point or more is drawn as the frame drawn afresh, pixel
// for pixel (lines and lines with dots, widths 1 and 3, with and without
// subsampling, moved left and right and widened); a subsampled window moved by
// one point reuses the columns whose vertices stay the same points.
TEST_F(DenseTraces, AMovedWindowReusesItsColumnsAndDrawsTheFreshFrame) {
    for (int dots : {0, 2}) {
        for (int thickness : {1, 3}) {
            for (bool subsample : {false, true}) {
                SCOPED_TRACE(testing::Message() << "dots mode " << dots << " thickness " << thickness << " subsample "
                                                << subsample);
                TraceViewSettings s = settings(thickness, subsample, dots);
                s.left = 100;
                s.right = kPoints - 101;
                trace_column_cache().clear();
                render(s, true);
                for (const auto& move : {std::array<std::int64_t, 2>{1, 1}, {-1, -1}, {-37, -37}, {0, 5}}) {
                    s.left += move[0];
                    s.right += move[1];
                    const std::int64_t reused = trace_column_cache().reused_columns();
                    const Pixels moved = render(s, true);
                    // A subsampled window moved by a point keeps nearly all
                    // of its vertices in their columns (there are some 20
                    // traces of about 100 columns).
                    if (subsample && move[0] == move[1] && std::abs(move[0]) == 1) {
                        EXPECT_GT(trace_column_cache().reused_columns() - reused, 1000);
                    }
                    trace_column_cache().clear();
                    const Pixels fresh = render(s, true);
                    int differing = 0;
                    for (std::size_t p = 0; p < fresh.size(); ++p) differing += fresh[p] != moved[p];
                    EXPECT_EQ(differing, 0) << "moved by " << move[0] << ", " << move[1];
                }
            }
        }
    }
}

// The frame drawn from the columns kept from the frame before is the frame
// drawn afresh, pixel for pixel, after the window moves by 1 point, by 7 and
// by its whole length, and after the values of a shown trace change (lines
// and lines with dots, with and without subsampling). A subsampled window
// moved by 1 point keeps most columns (a column's vertices move by a fraction
// of a pixel; by 7 points they move by more than half the distance between
// vertices, so few stay in their column); one moved by its whole length or
// over changed values keeps none.
TEST_F(DenseTraces, TheFrameFromKeptColumnsIsTheFreshFrameAfterMovesAndADataChange) {
    constexpr std::int64_t kWindow = 4000;
    struct Step {
        const char* what;
        std::int64_t move;   // points the window moves right
        bool change_values;  // new values in channel 0 (raw acceleration X)
        enum Keeps { most, any, none } keeps;  // columns kept, with subsampling
    };
    const Step steps[] = {{"one point", 1, false, Step::most},
                          {"seven points", 7, false, Step::any},
                          {"a whole window", kWindow, false, Step::none},
                          {"new values", 0, true, Step::none}};
    for (int dots : {0, 2}) {
        for (bool subsample : {false, true}) {
            SCOPED_TRACE(testing::Message() << "dots mode " << dots << " subsample " << subsample);
            split_.fill(0, [](auto i) { return static_cast<std::int32_t>(4096.0 * std::sin(static_cast<double>(i) * 0.003)); });
            transfer_graph_data_to_double_acc();
            TraceViewSettings s = settings(2, subsample, dots);
            s.left = 100;
            s.right = s.left + kWindow - 1;
            trace_column_cache().clear();
            Pixels before = render(s, true);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.what);
                s.left += step.move;
                s.right += step.move;
                if (step.change_values) {
                    split_.fill(0, [](auto i) { return static_cast<std::int32_t>((i % 97) * 80 - 4000); });
                    transfer_graph_data_to_double_acc();
                }
                const std::int64_t reused = trace_column_cache().reused_columns();
                const Pixels kept = render(s, true);
                const std::int64_t reused_now = trace_column_cache().reused_columns() - reused;
                if (subsample && step.keeps == Step::most) {
                    EXPECT_GT(reused_now, 1000);  // of some 20 traces of about 150 columns
                } else if (step.keeps == Step::none) {
                    EXPECT_EQ(reused_now, 0);
                }
                EXPECT_NE(kept, before);  // the step shows
                trace_column_cache().clear();
                const Pixels fresh = render(s, true);
                int differing = 0;
                for (std::size_t p = 0; p < fresh.size(); ++p) differing += fresh[p] != kept[p];
                EXPECT_EQ(differing, 0);
                before = fresh;
            }
        }
    }
}

// A window sparse enough to be drawn point by point: a redraw sends the
// points it sent before, values written without a refresh of their group do
// not show (as with the dense drawing), and the refresh shows them; a slot
// whose points change in number is drawn afresh.
TEST_F(DenseTraces, ASparseWindowKeepsItsPointsUntilItsGroupIsRefreshed) {
    TraceViewSettings s = settings(2, false, 0);
    s.right = 59;
    const std::int64_t reductions = trace_column_cache().reductions();
    const Pixels first = render(s, true);
    EXPECT_EQ(trace_column_cache().reductions(), reductions);  // drawn point by point
    split_.fill(0, [](auto i) { return static_cast<std::int32_t>((i % 5) * 3000); });
    EXPECT_EQ(render(s, true), first);
    transfer_graph_data_to_double_acc();
    const Pixels refreshed = render(s, true);
    EXPECT_NE(refreshed, first);
    // Points the slots no longer have (the matrix gone) are not drawn from before.
    graph_data.release();
    EXPECT_NE(render(s, true), refreshed);
}

}  // namespace
}  // namespace zark
