// The view's own controls work from the real window: with a generated
// recording loaded, the pointer on the drawn "Toggle 2D graphs" button lights
// it and a click hides the traces, a second click shows them again; the type
// list opened over the traces takes a click outside it (it closes) without
// moving a white line. Qt's test mouse events on the real view window; the
// screen is read back. With ZARK_SCREENSHOT_DIR set the screen is saved as
// view_controls_hovered.png and view_controls_traces_hidden.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "app/qt/main_form.h"
#include "gui/view3d/loaded_view.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "view3d/type_menu.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

TEST(ViewInputEndToEnd, TheViewsOwnButtonsAndTheTypeListWorkFromTheRealWindow) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::LoadedView view("zark_view_controls", 3000, 3000);
    ASSERT_TRUE(view.ready());
    GlViewWindow* window = &view.window();
    auto& form = view.form();
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    opengl_state_change = true;
    form.view_panel()->call_opengl_create();

    const ViewBox box = view.box();
    auto to_window = [&](double px, double py) { return view.to_window(px, py); };
    auto screen_at = [&](QPoint in_window) {
        return window->screen()->grabWindow(0).toImage().pixelColor(window->mapToGlobal(in_window));
    };
    // Lit trace pixels along the strip's middle third, at the acceleration traces' height.
    auto traces_on_screen = [&] {
        const QImage shot = window->screen()->grabWindow(0).toImage();
        int lit = 0;
        for (double f = 0.35; f < 0.65; f += 0.005)
            for (double y = -0.05; y > -0.5; y -= 0.01) {
                const double xt = white_line_trace_x(static_cast<std::int64_t>(f * (Right_extreme_value - Left_extreme_value)),
                                                     Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                                     _3d_2d_trace_left);
                const PixelPoint p = box.to_pixel(xt * box.aspect(), y);
                const QColor c = shot.pixelColor(window->mapToGlobal(to_window(p.x, p.y)));
                lit += c.red() > 120 && c.red() > c.blue() + 40;  // the red X trace
            }
        return lit > 10;
    };
    ASSERT_TRUE(test::wait_until(traces_on_screen, "the traces drawn", std::chrono::seconds(10)));

    // The pointer on the drawn button lights it.
    const ControlPlace* toggle = find_control_place("which_3d_bkgd3_ready");
    ASSERT_NE(toggle, nullptr);
    const PixelRect r = pixel_rect(box, control_place_rect(*toggle, box, nullptr));
    const QPoint on_toggle = to_window((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPoint on_face = to_window(r.left + 3, (r.top + r.bottom) / 2);  // on the bevel, off any caption
    QTest::mouseMove(window, on_toggle);
    ASSERT_TRUE(test::wait_until([] { return which_3d_bkgd3_ready; }, "the button hovered"));
    EXPECT_TRUE(test::wait_until(
        [&] {
            const QColor c = screen_at(on_face);
            return c.green() > 150 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
        },
        "the hovered button drawn green", std::chrono::seconds(10)));
    test::save_screen(form, "view_controls_hovered.png");

    // A click hides the traces, a second shows them again.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, on_toggle);
    ASSERT_TRUE(test::wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces switched off"));
    EXPECT_TRUE(test::wait_until([&] { return !traces_on_screen(); }, "the traces gone from the screen",
                                 std::chrono::seconds(10)));
    test::save_screen(form, "view_controls_traces_hidden.png");
    QTest::mouseMove(window, on_toggle);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, on_toggle);
    ASSERT_TRUE(test::wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces switched on"));
    EXPECT_TRUE(test::wait_until(traces_on_screen, "the traces back on the screen", std::chrono::seconds(10)));

    // The type list (opened with the traces hidden: over them the right
    // button is the second white line's) stays over the traces shown again,
    // closes on a click over the traces outside it, and that click moves no
    // white line.
    which_3d_engaged = 0;
    which_3d_show_2d_trace = 0;
    const QPoint corner = to_window(box.width * 0.3, box.height * 0.05);
    QTest::mouseMove(window, corner);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, corner);
    ASSERT_TRUE(test::wait_until([] { return type_menu_shown(); }, "the type list open"));
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    const std::int64_t line1 = values_slider_value, line2 = values2_slider_value;
    const double xt = white_line_trace_x((Right_extreme_value - Left_extreme_value) * 9 / 10, Left_extreme_value,
                                         Right_extreme_value, _3d_2d_trace_width, _3d_2d_trace_left);
    const PixelPoint on_traces = box.to_pixel(xt * box.aspect(), -0.3);
    ASSERT_FALSE(pixel_rect(box, type_menu_layout_now(box).plate).contains(on_traces.x, on_traces.y));
    const QPoint outside = to_window(on_traces.x, on_traces.y);
    QTest::mouseMove(window, outside);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, outside);
    ASSERT_TRUE(test::wait_until([] { return !type_menu_shown(); }, "the type list closed"));
    QApplication::processEvents();
    EXPECT_EQ(values_slider_value, line1);
    EXPECT_EQ(values2_slider_value, line2);
}

}  // namespace
}  // namespace zark::ketravon
