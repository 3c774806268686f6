/*
 * Tests the Vicon tools. Sync ties a span of frames to a span of logger data points and derives
 * their ratio and the frame-to-point mapping. Viewer holds the frame window, cursors, offsets and
 * white lines, which handle_click changes by click code. The drawing functions paint the marker
 * traces, the window band and, when linked, a logger trace. The viewer helper builds a Viewer
 * whose marker data follow known shapes.
 */
#include "analyses/motion_capture.h"

#include <gtest/gtest.h>

#include "core/channel_matrix.h"
#include "support/fake_image_windows.h"

namespace zark::vicon {
namespace {

TEST(ViconSync, RatioTable) {
    // Each row: logger start, stop; frame start, stop; which kind of button
    // was pressed last; the ratio shown.
    struct Case {
        std::int64_t ls, le, fs, fe;
        bool logger_last;
        double ratio;
    };
    // The ratio is logger difference / frame difference, e.g. 1000 / 100 = 10. The kind pressed
    // last decides which difference must reach 4: after a logger button the frame difference,
    // after a frame button the logger difference. Below 4, or with a zero or negative difference,
    // the ratio is 0.
    const Case cases[] = {
        {1000, 2000, 10, 110, true, 10.0},   // 1000 points over 100 frames
        {1000, 2000, 10, 110, false, 10.0},
        {1000, 2000, 10, 13, true, 0.0},     // a difference of 3 frames
        {1000, 2000, 10, 14, true, 250.0},   // 4 frames are enough
        {1000, 1003, 10, 110, false, 0.0},   // 3 data points for the frame buttons
        {1000, 1004, 10, 110, false, 0.04},
        {1000, 1000, 10, 110, true, 0.0},    // no logger difference
        {2000, 1000, 10, 110, true, 0.0},    // stop before start
        {1000, 2000, 110, 10, false, 0.0},
    };
    for (const Case& c : cases) {
        Sync s;
        if (c.logger_last) {
            set_frame_start(s, c.fs);
            set_frame_stop(s, c.fe);
            set_logger_start(s, c.ls);
            set_logger_stop(s, c.le);
        } else {
            set_logger_start(s, c.ls);
            set_logger_stop(s, c.le);
            set_frame_start(s, c.fs);
            set_frame_stop(s, c.fe);
        }
        EXPECT_EQ(s.logger_diff, c.le - c.ls);
        EXPECT_EQ(s.frame_diff, c.fe - c.fs);
        EXPECT_DOUBLE_EQ(s.ratio, c.ratio) << c.ls << " " << c.le << " " << c.fs << " " << c.fe;
    }
    Sync s;
    set_logger_stop(s, 1000);
    set_frame_stop(s, 3);  // a frame button: 3 data points would be too few, 1000 are not
    // This is 1000 / 3 printed with full double precision.
    EXPECT_EQ(ratio_text(s), "333.3333333333333");
    set_logger_stop(s, 1000);  // a logger button: 3 frames are too few
    EXPECT_EQ(ratio_text(s), "0");
    set_frame_stop(s, 8);
    // This is 1000 / 8 = 125, printed without a decimal part.
    EXPECT_EQ(ratio_text(s), "125");
}

TEST(ViconSync, FrameToDataPoint) {
    Sync s;
    set_logger_start(s, 5000);
    set_logger_stop(s, 6000);
    set_frame_start(s, 100);
    set_frame_stop(s, 300);
    struct Case { std::int64_t frame, point; };
    // The mapping is linear: 1000 points over 200 frames is 5 per frame, so frame 101 gives 5005.
    // Frame 50 lies before the start and gives 5000 − 250 = 4750.
    for (const Case& c : {Case{100, 5000}, Case{300, 6000}, Case{200, 5500}, Case{101, 5005}, Case{50, 4750}}) {
        EXPECT_EQ(frame_to_point(s, c.frame), c.point) << c.frame;
    }
    Sync none;
    EXPECT_EQ(frame_to_point(none, 77), 0);
}

TEST(ViconMarkers, NamesByBarValue) {
    // Bar values 1 … 37 name markers; 0 and 38 give the empty name.
    EXPECT_EQ(marker_name(1), "LFHD");
    EXPECT_EQ(marker_name(5), "C7");
    EXPECT_EQ(marker_name(36), "COM");
    EXPECT_EQ(marker_name(37), "COMfloor");
    EXPECT_EQ(marker_name(0), "");
    EXPECT_EQ(marker_name(38), "");
}

Viewer viewer(std::int64_t frames) {
    Viewer v;
    v.frames = frames;
    // Three floats per marker per frame, laid out frame by frame and then marker by marker: index
    // (f × kMarkers + m) × 3 + axis.
    v.data.assign(std::size_t(frames) * kMarkers * 3, 0.0f);
    for (std::int64_t f = 0; f < frames; ++f)
        for (int m = 0; m < kMarkers; ++m)
            for (int a = 0; a < 3; ++a) v.data[(std::size_t(f) * kMarkers + std::size_t(m)) * 3 + std::size_t(a)] = float(a == 0 ? f : a == 1 ? -f : f % 100);  // three shapes
    // The drawing area is 1000 × 400, and the window shows 100 frames from 200 with the current
    // frame at 250.
    v.width = 1000;
    v.height = 400;
    v.window_start = 200;
    v.window = 100;
    v.frame = 250;
    return v;
}

TEST(ViconClicks, CodeTable) {
    // 2000 logger points over 1000 frames gives 2 points per frame, with both spans starting at 0.
    Sync s;
    set_logger_start(s, 0);
    set_logger_stop(s, 2000);
    set_frame_start(s, 0);
    set_frame_stop(s, 1000);
    struct Case {
        int code, x, y;
        bool link;
        std::int64_t start, window, frame, cursor1, cursor2;
        int full_offset, sub_offset, left, right;
        const char* console;
    };
    // 702 sets the full offset and 703 the sub offset to 400 − y (150 gives 250, 390 gives 10).
    // 704 and 705 place the left and right white lines at x, with the right one held to 999 inside
    // the 1000-pixel width. 701 above the band sets the second cursor at 200 + 0.9 × 100 = 290
    // without console text. At x 999, 1998 − 50 would start past 2000 − 100 = 1900. Code 123
    // changes nothing.
    const Case cases[] = {
        {702, 0, 150, false, 200, 100, 250, 0, 0, 250, 0, 0, 0, ""},
        {703, 0, 390, false, 200, 100, 250, 0, 0, 0, 10, 0, 0, ""},
        {704, 300, 0, false, 200, 100, 250, 0, 0, 0, 0, 300, 0, ""},
        {705, 5000, 0, false, 200, 100, 250, 0, 0, 0, 0, 0, 999, ""},
        // The cursor: frame 200 + 0.5 x 100 = 250, logger point 500.
        {700, 500, 100, false, 200, 100, 250, 250, 0, 0, 0, 0, 0, "RE: 500"},
        {701, 900, 100, false, 200, 100, 250, 0, 290, 0, 0, 0, 0, ""},
        // Centre on frame 0.5 x 2000 = 1000: start 950.
        {707, 500, 0, false, 950, 100, 950, 0, 0, 0, 0, 0, 0, ""},
        {707, 999, 0, false, 1900, 100, 1900, 0, 0, 0, 0, 0, 0, ""},  // held within the frames
        {707, 0, 0, false, 0, 100, 99, 0, 0, 0, 0, 0, 0, ""},
        // The band: left end at 0.1 x 2000 = 200... 0.05 x 2000 = 100; right end 300 kept.
        {700, 50, 395, false, 100, 200, 250, 0, 0, 0, 0, 0, 0, ""},
        {701, 500, 395, false, 200, 800, 250, 0, 0, 0, 0, 0, 0, ""},
        // The left end never crosses the right one.
        {700, 900, 395, false, 299, 1, 299, 0, 0, 0, 0, 0, 0, ""},
        // Linked: over the synchronised frames 0 .. 999: 0.5 x 1000 = 500.
        {701, 500, 395, true, 200, 300, 250, 0, 0, 0, 0, 0, 0, ""},
        {123, 500, 395, false, 200, 100, 250, 0, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh viewer, so no click sees the effect of an earlier one.
        Viewer v = viewer(2000);
        v.link = c.link;
        const std::string line = handle_click(v, s, c.code, c.x, c.y);
        const std::string where = std::to_string(c.code) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(v.window_start, c.start) << where;
        EXPECT_EQ(v.window, c.window) << where;
        EXPECT_EQ(v.frame, c.frame) << where;
        EXPECT_EQ(v.cursor1, c.cursor1) << where;
        EXPECT_EQ(v.cursor2, c.cursor2) << where;
        EXPECT_EQ(v.full_offset, c.full_offset) << where;
        EXPECT_EQ(v.sub_offset, c.sub_offset) << where;
        EXPECT_EQ(v.whiteline_left, c.left) << where;
        EXPECT_EQ(v.whiteline_right, c.right) << where;
        EXPECT_EQ(line, c.console) << where;
    }
}

TEST(ViconClicks, ZoomToTheCursorLines) {
    Sync s;
    Viewer v = viewer(2000);
    // The left line goes at x 800 and the right one at x 200; 706 still zooms to the span between
    // them.
    handle_click(v, s, 704, 800, 0);
    handle_click(v, s, 705, 200, 0);
    handle_click(v, s, 706, 0, 0);
    // 200 + 0.2 x 100 to 200 + 0.8 x 100.
    EXPECT_EQ(v.window_start, 220);
    EXPECT_EQ(v.window, 60);
    EXPECT_EQ(v.frame, 250);
    // The indicator's x and width scale start and window by 145 / 2000; the values 70, 129 and 23
    // are the same whatever the window.
    EXPECT_EQ(indicator_rect(v), (std::array<int, 4>{70 + int(220.0 / 2000 * 145), 129, int(60.0 / 2000 * 145), 23}));
}

TEST(ViconClicks, RangesKeptWithinTheFrames) {
    Viewer v = viewer(50);
    v.window = 500;
    v.window_start = 40;
    v.frame = 1000;
    // The window is cut to the 50 frames, its start moved back to 0 so the window fits, and the
    // frame held at the last one, 49.
    v.keep_in_range();
    EXPECT_EQ(v.window, 50);
    EXPECT_EQ(v.window_start, 0);
    EXPECT_EQ(v.frame, 49);
    Viewer empty;
    empty.keep_in_range();
    // With no frames the window becomes 0.
    EXPECT_EQ(empty.window, 0);
}

TEST(ViconDrawing, TraceAndBandInTheWindow) {
    test::FakeImageWindows windows;
    Viewer v = viewer(2000);
    v.full_offset = 300;
    v.sub_offset = 100;
    Sync s;
    for (int scale : {1, 50, 100}) {  // 100 used to divide by zero
        v.trace_scale = scale;
        ASSERT_TRUE(display_vicon_trace(windows, v, s, nullptr));
    }
    const auto& w = windows.windows.at(kWindowName);
    EXPECT_EQ(w.width, 1000);
    EXPECT_EQ(w.height, 400);
    // The band covers frames 200 .. 300 of 2000: x 100 .. 150 at the bottom.
    EXPECT_EQ(w.pixel(120, 395), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(w.pixel(50, 395), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(w.pixel(200, 395), (std::array<int, 3>{0, 0, 0}));
    // Something of each colour above the band.
    int red = 0, green = 0, blue = 0;
    // The counters read each pixel as blue, green, red: index 2 is red and index 0 is blue.
    for (int y = 0; y < 380; ++y)
        for (int x = 0; x < 1000; ++x) {
            const auto p = w.pixel(x, y);
            red += p[2] == 255;
            green += p[1] == 255;
            blue += p[0] == 255;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    EXPECT_GT(blue, 0);
}

TEST(ViconDrawing, LinkedLoggerTraceInItsColour) {
    ChannelMatrix split;
    // 3000 points, more than the 2000 logger points that are synchronised.
    split.allocate(3000);
    for (int i = 0; i < 3000; ++i) split.row(14)[i] = 4096;
    Viewer v = viewer(2000);
    v.link = true;
    // Only the first logger axis is drawn and no marker axes, so the tested pixel can only come
    // from the logger trace.
    v.logger_axes[1] = v.logger_axes[2] = false;
    v.axes[0] = v.axes[1] = v.axes[2] = false;
    v.logger_colour = {255, 0, 255};
    v.sub_offset = 100;
    Sync s;
    set_logger_start(s, 0);
    set_logger_stop(s, 2000);
    set_frame_start(s, 0);
    set_frame_stop(s, 1000);
    const auto pixels = paint_trace(v, s, &split);
    // 1 g, 50 pixels up from the sub offset: row 400 - 100 - 50.
    const std::size_t at = (std::size_t(250) * 1000 + 500) * 3;
    EXPECT_EQ(pixels[at], 255);
    EXPECT_EQ(pixels[at + 1], 0);
    EXPECT_EQ(pixels[at + 2], 255);
    // Unlinked: nothing of the logger.
    v.link = false;
    const auto plain = paint_trace(v, s, &split);
    // Without the link the same pixel stays black.
    EXPECT_EQ(plain[at], 0);
}

}  // namespace
}  // namespace zark::vicon
