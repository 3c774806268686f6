// Bookmarks and Marked Events from the real window, on a display server
// (xvfb-run with QT_QPA_PLATFORM=xcb): a generated recording is loaded, the
// Marked Event value is typed into the "Marked Events" page, the white lines
// are placed, and Qt's test mouse events on the view's window press the view's
// Marked Events and Bookmarks buttons. The Marked Event shows in the traces'
// Marked Event strip (pixels of its colour), the bookmark in the bookmark list
// of the "Bookmarks" page; both are still there after the next split and back,
// and "Load new file" clears them. With ZARK_SCREENSHOT_DIR set the screen is
// saved at each step (markers_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "markers/state.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

// Pixels of the view's window whose colour is near `rgb` (a strip drawn over
// the dark background with some transparency is darker than its colour).
int pixels_like(GlViewWindow* window, const std::array<std::int32_t, 3>& rgb) {
    const QImage image = window->screen()->grabWindow(window->winId()).toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const auto near = [](int have, int want) { return want > 0 ? have >= 90 : have <= 40; };
            if (near(c.red(), rgb[0]) && near(c.green(), rgb[1]) && near(c.blue(), rgb[2])) ++n;
        }
    return n;
}

// Moves onto a control of the view and presses the right button there.
void right_click_view_control(GlViewWindow* window, std::string_view control) {
    const ControlPlace* place = find_control_place(control);
    ASSERT_NE(place, nullptr) << control;
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    // The middle of the button as drawn and hit-tested (its place follows the view's edges).
    const PixelRect r = pixel_rect(box, control_place_rect(*place, box, nullptr));
    const QPoint at(static_cast<int>(std::lround((r.left + r.right) / 2 * window->width() / box.width)),
                    static_cast<int>(std::lround((r.top + r.bottom) / 2 * window->height() / box.height)));
    QTest::mouseMove(window, at);
    ASSERT_TRUE(test::wait_until([&] { return place->flag.get(); }, "the pointer over the view's button"));
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at);
    // The pointer leaves the button for an empty part of the view, so the
    // button's hint (yellow text) is not counted with the strip's colour.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 20));
    ASSERT_TRUE(test::wait_until([&] { return !place->flag.get(); }, "the pointer off the view's button"));
}

void draw_frame(Form1& form) {
    opengl_state_change = true;
    form.view_panel()->call_opengl_create();
    QApplication::processEvents();
}

TEST(MarkersWindow, MarkedEventAndBookmarkFromTheViewSurviveSplitChanges) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_markers_window"};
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
    opengl_new_system_enable = true;
    which_3d_show_2d_trace = 1;
    which_3d_engaged = 0;
    _2d_graphs_controllable = 1;
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(*form); }, "the 3D view shown"));

    // The Marked Event value typed on the "Marked Events" page: value 4 (yellow).
    auto* tabs = form->controls().as<QTabWidget>("tabControl14");
    QWidget* me_page = form->controls().widget("tab_marked_events");
    ASSERT_NE(me_page, nullptr);
    tabs->setCurrentIndex(tabs->indexOf(me_page));
    auto* value_box = form->controls().as<QLineEdit>("marked_events_category_value_tb");
    ASSERT_TRUE(test::wait_until([&] { return value_box->isVisible(); }, "the Marked Events page shown"));
    value_box->selectAll();
    QTest::keyClicks(value_box, "4");
    EXPECT_EQ(form->controls().as<QLineEdit>("bookmarks_me_value_tb")->text(), "4");
    test::save_screen(*form, "markers_page.png");

    // White lines at 300 and 700 of the split, set on their track bars.
    form->controls().as<QSlider>("values_slider")->setValue(300);
    form->controls().as<QSlider>("values2_slider")->setValue(700);
    ASSERT_TRUE(test::wait_until([] { return values_slider_value == 300 && values2_slider_value == 700; },
                                 "the white lines placed"));
    const std::array<std::int32_t, 3> yellow = marked_events_colours_array[3];
    draw_frame(*form);
    const int before = pixels_like(window, yellow);
    test::save_screen(*form, "markers_before.png");

    // The view's Marked Events button: the points between the white lines get 4.
    right_click_view_control(window, "me_height_hover");
    ASSERT_TRUE(test::wait_until([] { return graph_data.at(ch::marked_events, Left_extreme_value + 500) == 4; },
                                 "the Marked Event written"));
    EXPECT_EQ(graph_data.at(ch::marked_events, Left_extreme_value + 299), 0);
    EXPECT_EQ(graph_data.at(ch::marked_events, Left_extreme_value + 701), 0);
    ASSERT_TRUE(test::wait_until([&] { return pixels_like(window, yellow) > before + 100; },
                                 "the Marked Event drawn in the strip"));
    test::save_screen(*form, "markers_marked_event.png");

    // The view's Bookmarks button: a bookmark between the white lines, listed on the page.
    right_click_view_control(window, "bookmarks_height_hover");
    ASSERT_TRUE(test::wait_until([] { return bookmark_table.size() == 1; }, "the bookmark added"));
    EXPECT_EQ(bookmark_table[0].start, Left_extreme_value + 300);
    EXPECT_EQ(bookmark_table[0].stop, Left_extreme_value + 700);
    auto* list = form->controls().as<QComboBox>("bookmark_combo");
    ASSERT_TRUE(test::wait_until([&] { return list->count() == 1; }, "the bookmark listed on the Bookmarks page"));
    EXPECT_TRUE(list->itemText(0).startsWith("Bookmark no. 1: Split: 1"));
    EXPECT_EQ(form->controls().as<QLineEdit>("number_of_bookmarks_tb")->text(), "1");
    EXPECT_EQ(graph_data.at(56, Left_extreme_value + 500), 1);

    // The pointer moved over the bookmark in the traces: it is the bookmark
    // under the pointer, and its box is drawn there.
    {
        const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
        const double xt = white_line_trace_x(500, Left_extreme_value, Right_extreme_value, _3d_2d_trace_width,
                                             _3d_2d_trace_left);
        const PixelPoint px = box.to_pixel(xt * box.aspect(), 0.4);
        const QPoint at(static_cast<int>(std::lround(px.x * window->width() / box.width)),
                        static_cast<int>(std::lround(px.y * window->height() / box.height)));
        QTest::mouseMove(window, at);
        ASSERT_TRUE(test::wait_until(
            [] { return bookmark_2d_indicator_found && bookmark_2d_indicator_value == 0; },
            "the bookmark under the pointer"));
        EXPECT_EQ(bookmark_2d_indicator_start, Left_extreme_value + 301);
        draw_frame(*form);
        test::save_screen(*form, "markers_bookmark_box.png");
        // Onto the strip before the bookmark: no bookmark, no box.
        const double before_xt = white_line_trace_x(100, Left_extreme_value, Right_extreme_value,
                                                    _3d_2d_trace_width, _3d_2d_trace_left);
        const PixelPoint off = box.to_pixel(before_xt * box.aspect(), 0.4);
        QTest::mouseMove(window, QPoint(static_cast<int>(std::lround(off.x * window->width() / box.width)),
                                        static_cast<int>(std::lround(off.y * window->height() / box.height))));
        ASSERT_TRUE(test::wait_until([] { return !bookmark_2d_indicator_found; }, "no bookmark under the pointer"));
    }
    tabs->setCurrentIndex(tabs->indexOf(form->controls().widget("tab_bookmarks")));
    ASSERT_TRUE(test::wait_until([&] { return list->isVisible(); }, "the Bookmarks page shown"));
    form->repaint();
    test::save_screen(*form, "markers_bookmarks_page.png");

    // Next split and back: both are still there, and the strip shows the Marked Event.
    const std::int64_t marked_point = Left_extreme_value + 500;
    form->controls().as<QPushButton>("next_portion")->click();
    ASSERT_EQ(form->controls().as<QLineEdit>("split_loaded_tb")->text(), "2");
    form->controls().as<QPushButton>("prev_split_button")->click();
    ASSERT_EQ(form->controls().as<QLineEdit>("split_loaded_tb")->text(), "1");
    EXPECT_EQ(graph_data.at(ch::marked_events, marked_point), 4);
    EXPECT_EQ(graph_data.at(56, marked_point), 1);
    ASSERT_EQ(bookmark_table.size(), 1u);
    EXPECT_EQ(list->count(), 1);
    ASSERT_TRUE(test::wait_until(
        [&] {
            draw_frame(*form);
            return pixels_like(window, yellow) > before + 100;
        },
        "the Marked Event drawn again after the split change"));
    test::save_screen(*form, "markers_after_split_change.png");

    // "Clear all Marked Events; whole file" pressed on the page: the strip is
    // redrawn without them at once.
    tabs->setCurrentIndex(tabs->indexOf(me_page));
    auto* clear_all = form->controls().as<QPushButton>("expression_build_clear_all_marked_events_button");
    ASSERT_TRUE(test::wait_until([&] { return clear_all->isVisible(); }, "the clear button shown"));
    QTest::mouseClick(clear_all, Qt::LeftButton);
    EXPECT_EQ(graph_data.at(ch::marked_events, marked_point), 0);
    ASSERT_TRUE(test::wait_until([&] { return pixels_like(window, yellow) <= before + 20; },
                                 "the strip drawn without the Marked Event"));
    test::save_screen(*form, "markers_cleared.png");

    // The banding and colour panels open from their buttons.
    QTest::mouseClick(form->controls().as<QPushButton>("button36"), Qt::LeftButton);
    QTest::mouseClick(form->controls().as<QPushButton>("expression_build_marked_events_colours_button"), Qt::LeftButton);
    ASSERT_TRUE(test::wait_until(
        [&] {
            return form->controls().widget("marked_events_banding_panel")->isVisible() &&
                   form->controls().widget("marked_events_colours_groupbox")->isVisible();
        },
        "the banding and colour panels shown"));
    form->repaint();
    test::save_screen(*form, "markers_panels.png");

    // "Load new file": no bookmark and no Marked Event is left.
    form->controls().as<QPushButton>("reset_load_file_button")->click();
    EXPECT_FALSE(form->analysis().recording_open());
    EXPECT_TRUE(bookmark_table.empty());
    EXPECT_TRUE(marked_events_global.empty());
    ASSERT_TRUE(test::wait_until([&] { return list->count() == 0; }, "the bookmark list emptied"));
    opengl_new_system_enable = false;
}

}  // namespace
}  // namespace zark::ketravon
