// The first white line and its track bar move together in the real window:
// a drag of the line in the view moves the "values_slider" track bar (store
// and widget), and moving the track bar moves the line, drawn at once. A
// generated recording is loaded through the main window; the line is found
// on the screen by its pixels. With ZARK_SCREENSHOT_DIR set the screen is
// saved as view_white_line_dragged.png and view_white_line_from_track_bar.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "app/qt/main_form.h"
#include "gui/view3d/loaded_view.h"
#include "core/display_state.h"
#include "core/state.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/placement.h"
#include "view3d/trace_layout.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

TEST(ViewInputEndToEnd, TheFirstWhiteLineAndItsTrackBarMoveTogether) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::LoadedView view("zark_view_white_line", 4000, 2000);
    ASSERT_TRUE(view.ready());
    GlViewWindow* window = &view.window();
    auto& form = view.form();
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    auto* track_bar = form.controls().as<QSlider>("values_slider");
    ASSERT_NE(track_bar, nullptr);

    const ViewBox box = view.box();
    const std::int64_t L = Left_extreme_value, R = Right_extreme_value;
    ASSERT_GT(R, L + 100);
    // Where the line of a point `offset` into the window is, in the window's
    // pixels, at height y (view units).
    auto window_point = [&](std::int64_t offset, double y) {
        const double xt = white_line_trace_x(offset, L, R, _3d_2d_trace_width, _3d_2d_trace_left) + 1e-6;
        const PixelPoint p = box.to_pixel(xt * box.aspect(), y);
        return view.to_window(p.x, p.y);
    };
    // Whether the screen shows a line there: most of the pixels along it,
    // between the traces' top and bottom, are light grey.
    auto line_on_screen = [&](std::int64_t offset) {
        const QImage shot = window->screen()->grabWindow(0).toImage();
        int light = 0, looked = 0;
        for (double y = -1.3; y <= 0.1; y += 0.05) {
            const QPoint g = window->mapToGlobal(window_point(offset, y));
            bool found = false;
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = shot.pixelColor(g.x() + dx, g.y());
                const int lo = std::min({c.red(), c.green(), c.blue()}), hi = std::max({c.red(), c.green(), c.blue()});
                found = found || (lo > 110 && hi - lo < 60);
            }
            light += found;
            ++looked;
        }
        return light * 10 > looked * 7;
    };

    // Dragging the line moves the track bar, in the store and on screen.
    const std::int64_t quarter = (R - L) / 4, half = (R - L) / 2;
    const QPoint from = window_point(quarter, 0.0), to = window_point(half, 0.0);
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 8; ++k) {
        QTest::mouseMove(window, from + (to - from) * k / 8);
        QApplication::processEvents();
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    const double strip_pixels = (_3d_2d_trace_width + 1.333) * box.aspect() * box.pixels_per_unit();
    const double tolerance = 2.0 * static_cast<double>(R - L + 1) / strip_pixels + 1;
    EXPECT_NEAR(static_cast<double>(values_slider_value), static_cast<double>(half), tolerance);
    ASSERT_TRUE(test::wait_until([&] { return track_bar->value() == values_slider_value; }, "the track bar follows the line"));
    EXPECT_EQ(form.controls().store().value("values_slider"), values_slider_value);
    EXPECT_TRUE(test::wait_until([&] { return line_on_screen(values_slider_value); }, "the dragged line drawn",
                                 std::chrono::seconds(10)));
    test::save_screen(form, "view_white_line_dragged.png");

    // Moving the track bar moves the line, and the next frame shows it there.
    const int target = static_cast<int>(3 * quarter);
    track_bar->setValue(target);
    ASSERT_TRUE(test::wait_until([&] { return values_slider_value == target; }, "the line follows the track bar"));
    EXPECT_TRUE(test::wait_until([&] { return line_on_screen(target); }, "the line drawn at the track bar's place",
                                 std::chrono::seconds(10)));
    EXPECT_FALSE(line_on_screen(half)) << "the line left its old place";
    test::save_screen(form, "view_white_line_from_track_bar.png");
}

}  // namespace
}  // namespace zark::ketravon
