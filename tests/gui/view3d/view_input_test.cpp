// The 3D view's window passes the mouse to the view's handlers. Offscreen:
// the mapping of Qt's mouse events. Under a display server (xvfb-run with
// QT_QPA_PLATFORM=xcb): a generated recording is loaded through the main
// window, and Qt's test mouse events on the real view window drag the first
// white line, then open the type list with a right press, highlight an entry
// and add an instance of its type; with ZARK_SCREENSHOT_DIR set the screen is
// saved as view_input_white_line_before.png, _after.png,
// view_input_type_menu.png and view_input_type_menu_after.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/app/gui_fixture.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui_port.h"
#include "support/logger_generator.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "view3d/input_event.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "view3d/type_menu.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

TEST(ViewInputMapping, QtMouseEventsBecomeViewEvents) {
    opengl_3d_width_val = 1000;
    opengl_3d_height_val = 500;
    // A window drawn at half the view's size: positions scale up.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 50), QPointF(100, 50), Qt::RightButton,
                      Qt::RightButton | Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    const InputEvent ev = input_event_from(press, 500, 250);
    EXPECT_DOUBLE_EQ(ev.x, 200);
    EXPECT_DOUBLE_EQ(ev.y, 100);
    EXPECT_EQ(ev.button, kRightButton);
    EXPECT_EQ(ev.buttons, kRightButton | kLeftButton);
    EXPECT_EQ(ev.modifiers, kCtrlKey | kAltKey);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), QPointF(10, 20), Qt::NoButton, Qt::MiddleButton,
                     Qt::ShiftModifier);
    const InputEvent mv = input_event_from(move, 1000, 500);
    EXPECT_EQ(mv.button, kNoButton);
    EXPECT_EQ(mv.buttons, kMiddleButton);
    EXPECT_EQ(mv.modifiers, kShiftKey);
    EXPECT_DOUBLE_EQ(mv.x, 10);
    opengl_3d_width_val = 1111;
    opengl_3d_height_val = 500;
}

using test::answer_next_dialog;
using test::save_screen;

TEST(ViewInputEndToEnd, RealMouseEventsDragTheFirstWhiteLineAndAddAnInstance) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_view_input"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 5000);

    QtUiPort ui;
    test::MainWindowUnderTest main_window(ui, dir.path());
    auto& form = main_window.form;
    ASSERT_FALSE(form->exit_requested());

    ASSERT_TRUE(test::select_and_load(*form, path, 2000));
    ASSERT_TRUE(form->view_open());
    GlViewWindow* window = form->view_panel()->view_window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->valid());
    // The instance system's switch belongs to the view's life cycle; the
    // input handlers act only while it is on.
    opengl_new_system_enable = true;
    which_3d_show_2d_trace = 1;
    which_3d_engaged = 0;
    _2d_graphs_controllable = 1;
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(*form); }, "the 3D view shown"));
    opengl_state_change = true;
    form->view_panel()->call_opengl_create();
    save_screen(*form, "view_input_white_line_before.png");

    // Where the white lines are drawn for offsets a quarter and three
    // quarters into the window, in the window's pixels.
    ASSERT_GT(Right_extreme_value, Left_extreme_value + 100);
    const std::int64_t quarter = (Right_extreme_value - Left_extreme_value) / 4;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    auto window_point = [&](std::int64_t offset) {
        const double xt = white_line_trace_x(offset, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                             _3d_2d_trace_left) + 1e-6;
        const PixelPoint p = box.to_pixel(xt * box.aspect(), 0.3);
        return QPoint(static_cast<int>(std::lround(p.x * window->width() / box.width)),
                      static_cast<int>(std::lround(p.y * window->height() / box.height)));
    };
    const QPoint from = window_point(quarter), to = window_point(3 * quarter);
    values_slider_value = 0;
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QApplication::processEvents();
    const std::int64_t after_press = values_slider_value;
    for (int k = 1; k <= 10; ++k) {
        QTest::mouseMove(window, from + (to - from) * k / 10);
        QApplication::processEvents();
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    // One pixel of the window spans a few data points.
    const double strip_pixels = (_3d_2d_trace_width + 1.333) * box.aspect() * box.pixels_per_unit();
    const double tolerance = 2.0 * static_cast<double>(Right_extreme_value - Left_extreme_value + 1) / strip_pixels + 1;
    EXPECT_NEAR(static_cast<double>(after_press), static_cast<double>(quarter), tolerance);
    EXPECT_NEAR(static_cast<double>(values_slider_value), static_cast<double>(3 * quarter), tolerance);
    opengl_state_change = true;
    form->view_panel()->call_opengl_create();
    save_screen(*form, "view_input_white_line_after.png");

    // The type list: a plain right press on free space (traces hidden) opens
    // it, a move highlights an entry, a left press adds an instance.
    which_3d_show_2d_trace = 0;
    which_3d_engaged = 0;
    const int before = myVizCreated;
    auto to_window = [&](double px, double py) {
        return QPoint(static_cast<int>(std::lround(px * window->width() / box.width)),
                      static_cast<int>(std::lround(py * window->height() / box.height)));
    };
    const QPoint corner = to_window(box.width * 0.08, box.height * 0.12);
    QTest::mouseMove(window, corner);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, corner);
    ASSERT_TRUE(test::wait_until([] { return type_menu_shown(); }, "the type list open"));

    // The pointer on "XYZ plot" (type 2) highlights it; the frame that
    // shows the highlight is asked for by the movement itself.
    const TypeMenuLayout layout = type_menu_layout_now(box);
    const PixelRect xyz = pixel_rect(box, layout.entries[2]);
    const QPoint on_xyz = to_window((xyz.left + xyz.right) / 2, (xyz.top + xyz.bottom) / 2);
    QTest::mouseMove(window, on_xyz);
    test::wait_until([] { return which_3d_main_menu_hover_type == 2; }, "XYZ plot highlighted");
    EXPECT_EQ(which_3d_main_menu_hover_type, 2);
    save_screen(*form, "view_input_type_menu.png");

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, on_xyz);
    test::wait_until([&] { return myVizCreated == before + 1; }, "an instance added from the list");
    EXPECT_FALSE(type_menu_shown());
    ASSERT_EQ(myVizCreated, before + 1);
    EXPECT_EQ(myViz[static_cast<std::size_t>(myVizCreated - 1)].vis_type, 2);
    opengl_state_change = true;
    form->view_panel()->call_opengl_create();
    save_screen(*form, "view_input_type_menu_after.png");

    opengl_new_system_enable = false;
    answer_next_dialog([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    form->controls().as<QPushButton>("close_program_button")->click();
    EXPECT_FALSE(form->analysis().recording_open());
}

}  // namespace
}  // namespace zark::ketravon
