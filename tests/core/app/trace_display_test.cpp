// The 2D trace images as the window runs them: their size from the two boxes,
// the settings read from the window's controls, and the "Fly_wire" window.
#include <gtest/gtest.h>

#include <string>

#include "../channels/channel_fixture.h"
#include "app/trace_display.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/read_outs.h"
#include "display2d/state.h"
#include "display2d/trace_raster.h"
#include "display2d/window_sync.h"
#include "import/state.h"
#include "support/fake_image_windows.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Each case checks both images and the image_width and image_height globals, so the size parsed
// from the boxes reaches all of them.
TEST(TraceImagesForLoad, SizeFromTheBoxes) {
    struct Case {
        const char* width;
        const char* height;
        int cols, rows;
    };
    const Case cases[] = {
        {"300", "200", 300, 200},
        {"abc", "", 1000, 600},     // not numbers
        {"1e9", "10", 8192, 10},     // bounded
        {"-5", "0", 1, 1},           // at least one pixel
        {"640.7", "480", 640, 480},
    };
    // main_controls() is shared by every test, so it is reset at both the start and the end;
    // otherwise box texts would leak into the next test.
    ControlStore& c = main_controls();
    c.reset_to_start();
    // Taken together, the cases set the rules: a box that is not a number gives 1000 × 600, values
    // are clamped to the range 1 to 8192, and a fraction is truncated.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        c.set_text("width_textbox", k.width);
        c.set_text("height_textbox", k.height);
        make_trace_images_for_load(c);
        EXPECT_EQ(trace_images().image1.cols, k.cols);
        EXPECT_EQ(trace_images().image1.rows, k.rows);
        EXPECT_EQ(trace_images().flywire.cols, k.cols);
        EXPECT_EQ(image_width, k.cols);
        EXPECT_EQ(image_height, k.rows);
    }
    c.reset_to_start();
}

// Made again at a load after they were drawn on, the images are all black
// whether their size stays (kept where they are) or changes.
TEST(TraceImagesForLoad, MadeAgainTheyAreBlackInTheirNewSize) {
    ControlStore& c = main_controls();
    c.reset_to_start();
    // reshape(1) views the three-channel image as one channel so that countNonZero counts every
    // nonzero byte; an empty image counts as not black.
    const auto all_black = [] {
        TraceImages& t = trace_images();
        for (const cv::Mat* m : {&t.image1, &t.image2, &t.flywire, &t.overlay1, &t.zoom_panel})
            if (m->empty() || cv::countNonZero(m->reshape(1)) != 0) return false;
        return true;
    };
    struct Case {
        const char* width;
        const char* height;
        int cols, rows;
        bool kept;  // the same memory
    };
    const Case cases[] = {
        {"300", "200", 300, 200, false},
        {"300", "200", 300, 200, true},
        {"301", "200", 301, 200, false},
        {"301", "150", 301, 150, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.width) + "x" + k.height);
        TraceImages& t = trace_images();
        // Remembered so that a remake at the same size can be shown to reuse the buffer instead of
        // reallocating.
        const uchar* before = t.image1.data;
        // Paints every existing image a nonzero colour, so all_black can only pass if the remake
        // cleared it.
        for (cv::Mat* m : {&t.image1, &t.image2, &t.flywire, &t.overlay1, &t.zoom_panel})
            if (!m->empty()) m->setTo(cv::Scalar(255, 128, 7));
        c.set_text("width_textbox", k.width);
        c.set_text("height_textbox", k.height);
        make_trace_images_for_load(c);
        EXPECT_TRUE(all_black());
        // zoom_panel is checked apart from the others because it stays 500 × 500 whatever the
        // boxes say.
        for (const cv::Mat* m : {&t.image1, &t.image2, &t.flywire, &t.overlay1}) {
            EXPECT_EQ(m->cols, k.cols);
            EXPECT_EQ(m->rows, k.rows);
            EXPECT_EQ(m->type(), CV_8UC3);
        }
        EXPECT_EQ(t.zoom_panel.size(), cv::Size(500, 500));
        if (k.kept) {
            EXPECT_EQ(t.image1.data, before);
        }
    }
    c.reset_to_start();
}

TEST(TraceImagesForLoad, RedrawReadsTheWindowsControls) {
    ControlStore& c = main_controls();
    c.reset_to_start();
    c.set_text("width_textbox", "200");
    c.set_text("height_textbox", "100");
    make_trace_images_for_load(c);
    // 50 points, matching the window 0 to 49 set just below.
    testing_support::load_empty_split(50);
    Left_extreme_value = 0;
    Right_extreme_value = 49;
    c.set_value("slider_scale1", 37);
    c.set_value("grid_range", 4);
    c.set_checked("undersample_cb", true);
    c.set_text("pam_amplitude_scale_tb", "not a number");
    redraw_2d_traces(c, true);
    const TraceSettings& s = trace_settings();
    EXPECT_EQ(s.get("slider_scale1"), 37);
    EXPECT_EQ(s.get("grid_range"), 4);
    EXPECT_TRUE(s.on("undersample_cb"));
    EXPECT_EQ(s.get("pam_amplitude_scale_tb"), 100);  // the default when not a number
    // The maximum is copied from the control itself, not from a fixed value.
    EXPECT_EQ(s.get("slider_scale1_max"), c.at("slider_scale1").maximum);
    c.reset_to_start();
}

TEST(TraceImagesForLoad, AveragingPullsTheWindowAndItsBarsIn) {
    ControlStore& c = main_controls();
    c.reset_to_start();
    c.set_text("width_textbox", "200");
    c.set_text("height_textbox", "100");
    make_trace_images_for_load(c);
    testing_support::load_empty_split(1000);
    reset_slider_bars(c);
    c.set_value("Left_extreme", 3);
    c.set_value("Right_extreme", 999);
    // Copies the bar controls into the globals, as the assertion confirms with Left_extreme_value
    // at 3.
    update_slider_bar_checkboxes(c);
    ASSERT_EQ(Left_extreme_value, 3);
    c.set_checked("enable_speed", true);
    c.set_value("data_resolution_averaging", 10);
    // With averaging at 10 on 1000 points, the window is pulled in to 10 … 990, which is 1000 −
    // 10, and both the globals and the bar controls are written.
    redraw_2d_traces(c, true);
    EXPECT_EQ(Left_extreme_value, 10);
    EXPECT_EQ(Right_extreme_value, 990);
    EXPECT_EQ(c.value("Left_extreme"), 10);
    EXPECT_EQ(c.value("Right_extreme"), 990);
    // The next synchronisation keeps the window the averaging display chose.
    update_slider_bar_checkboxes(c);
    EXPECT_EQ(Left_extreme_value, 10);
    c.reset_to_start();
}

TEST(TraceImagesForLoad, DisplayOnlyChangesPaintAgainAndWhiteLineMovesKeepTheImages) {
    ControlStore& c = main_controls();
    c.reset_to_start();
    c.set_text("width_textbox", "200");
    c.set_text("height_textbox", "100");
    make_trace_images_for_load(c);
    testing_support::load_empty_split(50);
    Left_extreme_value = 0;
    Right_extreme_value = 49;
    // Marks a fly-wire recording as loaded, so the flywire image is drawn.
    fly_wire_loaded = 1;
    c.set_value("slider_separate_flywire", 10);
    c.set_value("slider_offset_flywire", 40);
    redraw_2d_traces(c, true);
    const cv::Vec3b zero_line(0, 128, 255);
    cv::Mat& fly = trace_images().flywire;
    ASSERT_NE(fly.at<cv::Vec3b>(50, 5), zero_line);
    // "Gridlines" is a display-only change: the fly-wire zero lines at 100 - 10 - 40 and 100 + 10 - 40 + 200.
    c.set_checked("gridlines_view_cb", true);
    redraw_2d_traces(c, false);
    EXPECT_EQ(fly.at<cv::Vec3b>(50, 5), zero_line);
    // The bars moved: painted again where they now say, the old line gone.
    c.set_value("slider_offset_flywire", 60);
    redraw_2d_traces(c, false);
    // The offset is now 60, so the line sits at 100 − 10 − 60 = 30 and row 50 is painted over.
    EXPECT_EQ(fly.at<cv::Vec3b>(30, 5), zero_line);
    EXPECT_NE(fly.at<cv::Vec3b>(50, 5), zero_line);
    // A white-line move alone: the images are kept as they are.
    // The pass first brings the bars and read-outs up to date, as the loop does.
    update_slider_bar_checkboxes(c);
    update_text_value_boxes_with_slider_and_time_position(&c);
    redraw_2d_traces(c, true);
    // A marker painted by hand: any later pass that repaints the flywire image would erase it.
    fly.at<cv::Vec3b>(7, 7) = cv::Vec3b(9, 9, 9);
    for (int line : {12, 30}) {
        // Each iteration moves both white lines, keeping the second five points after the first.
        c.set_value("values_slider", line);
        c.set_value("values2_slider", line + 5);
        update_slider_bar_checkboxes(c);
        update_text_value_boxes_with_slider_and_time_position(&c);
        redraw_2d_traces(c, false);
        EXPECT_EQ(fly.at<cv::Vec3b>(7, 7), cv::Vec3b(9, 9, 9)) << "white lines at " << line;
    }
    // Resets the global so that later tests see no fly-wire recording.
    fly_wire_loaded = 0;
    c.reset_to_start();
}

TEST(FlyWireWindow, ShownWhileAFlyWireRecordingIsLoaded) {
    test::FakeImageWindows windows;
    // The images are 40 wide and 30 high; at(7, 11) below is row 7, column 11.
    make_trace_images(40, 30);
    trace_images().flywire.setTo(cv::Scalar(0, 0, 0));
    trace_images().flywire.at<cv::Vec3b>(7, 11) = cv::Vec3b(1, 2, 3);
    struct Step {
        int fly_wire;
        bool display_2d;
        bool open;
    };
    // The window is open only while a fly-wire recording is loaded and the 2D display is on;
    // turning either off closes it, which happens at the third and fifth steps, giving the two
    // closes checked after the loop.
    const Step steps[] = {{0, true, false}, {1, true, true}, {1, false, false}, {1, true, true}, {0, true, false}};
    for (const Step& step : steps) {
        fly_wire_loaded = step.fly_wire;
        service_trace_windows(&windows, step.display_2d);
        ASSERT_EQ(windows.is_open(kFlyWireWindow), step.open);
        if (step.open) {
            const auto* w = windows.find(kFlyWireWindow);
            EXPECT_EQ(w->width, 40);
            EXPECT_EQ(w->height, 30);
            // pixel takes x then y, so (11, 7) is the same pixel as at(7, 11) in row-column order.
            EXPECT_EQ(w->pixel(11, 7), (std::array<int, 3>{1, 2, 3}));
        }
    }
    EXPECT_EQ(windows.closes, 2);
    fly_wire_loaded = 0;
    // With no window set, the call returns without doing anything, even while display_2d is on.
    service_trace_windows(nullptr, true);  // no windows: nothing happens
}

}  // namespace
}  // namespace zark
