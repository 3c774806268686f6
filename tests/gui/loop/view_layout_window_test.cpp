// The 3D view below the tabs through the life of a recording, on a display
// server (xvfb-run with QT_QPA_PLATFORM=xcb): opened with "Show data" before
// any load it is laid out again for the recording (the window grows, the view
// is on screen); an export that lifts the window's always-on-top (the .grm
// export) leaves the window and its view as they were, still drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"

namespace zark::ketravon {
namespace {

// The view's area as the screen shows it now, and the share of its pixels
// that are not white (a view whose window was lost shows white).
double drawn_share(Form1& form) {
    QApplication::processEvents();
    GlViewWindow* window = form.view_panel() ? form.view_panel()->view_window() : nullptr;
    if (window == nullptr) return 0;
    // The grab is taken from the whole screen (window id 0) at the view's global position, so it
    // holds what is actually shown there rather than what the GL window believes it painted; a
    // view whose window was lost shows white.
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    const QImage img = form.screen()->grabWindow(0, at.x(), at.y(), window->width(), window->height()).toImage();
    // An empty or failed grab counts as nothing drawn, so a caller waiting for a share above one
    // half keeps waiting instead of passing.
    if (img.isNull() || img.width() == 0 || img.height() == 0) return 0;
    long drawn = 0, all = 0;
    // Only every fourth pixel in each direction is sampled: a 400 by 300 view gives 100 × 75 =
    // 7500 samples, and 4000 of them not white gives a share of about 0.53.
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4, ++all)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++drawn;
    return all ? static_cast<double>(drawn) / static_cast<double>(all) : 0;
}

bool view_drawn(Form1& form) {
    // Setting opengl_state_change and calling call_opengl_create ask the view for a fresh frame
    // before it is sampled, so each poll of wait_until judges a new paint; the view counts as
    // drawn only when it is on screen and more than half its sampled pixels are not white.
    opengl_state_change = true;
    if (form.view_panel()) form.view_panel()->call_opengl_create();
    return test::view_on_screen(form) && drawn_share(form) > 0.5;
}

TEST(ViewLayoutWindow, ShowDataBeforeLoadGivesTheRecordingItsView) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_view_layout"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 3000);
    QtUiPort ui;
    test::MainWindowUnderTest main_window(ui, dir.path());
    auto& form = *main_window.form;
    auto* show = form.controls().as<QPushButton>("go_3d");
    ASSERT_NE(show, nullptr);
    show->click();
    ASSERT_TRUE(form.view_open());
    // Opened before any load, the view has no room yet: the start screen keeps the window at most
    // 260 pixels high.
    EXPECT_LE(form.height(), 260) << "the start screen cannot hold the view";
    ASSERT_TRUE(test::select_and_load(form, path, 1000));
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(form); }, "the view on screen after the load"));
    EXPECT_TRUE(form.view_open());
    // After the load the window is laid out again for the recording and must grow past 500 pixels,
    // with the view itself over 300 pixels tall.
    EXPECT_GT(form.height(), 500) << "the window grew to hold the view";
    const GlViewWindow* view = form.view_panel()->view_window();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->height(), 300);
    EXPECT_TRUE(test::wait_until([&] { return view_drawn(form); }, "the view drawn"));
    test::save_screen(form, "view_layout_show_before_load.png");
}

TEST(ViewLayoutWindow, AGrmExportKeepsTheWindowAndItsViewDrawn) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_view_export"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 3000);
    QtUiPort ui;
    test::MainWindowUnderTest main_window(ui, dir.path());
    auto& form = *main_window.form;
    ASSERT_TRUE(test::select_and_load(form, path, 1000));
    // The load may or may not open the view itself; "go_3d" is clicked only when it did not, so
    // the test goes on from an open view either way.
    if (!form.view_open()) form.controls().as<QPushButton>("go_3d")->click();
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(form); }, "the view on screen"));
    ASSERT_TRUE(test::wait_until([&] { return view_drawn(form); }, "the view drawn before the export"));
    // The save folder is set to the temporary folder, which is where the .grm file is then looked
    // for.
    form.controls().as<QLineEdit>("textBox3")->setText(QString::fromStdString(dir.path().string()));

    // A stored rotation, then its export from the save page.
    auto* tabs = form.controls().as<QTabWidget>("tabControl14");
    auto* inner = form.controls().as<QTabWidget>("tabControl_mag_offsets");
    ASSERT_TRUE(tabs && inner);
    tabs->setCurrentWidget(form.controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form.controls().widget("tab_acc_mag_rot_corr"));
    // A Z slider value of 900 is stored as one rotation; the list must then hold exactly that one
    // entry for the export to have something to write.
    form.controls().as<QSlider>("opengl_rotate_selected_adjust_rotz")->setValue(900);
    form.controls().as<QPushButton>("rotation_correction_store_button")->click();
    ASSERT_EQ(form.controls().as<QComboBox>("rotation_correction_set_orientation19_combo")->count(), 1);

    // The native id is kept so that a main window made again by the export, which would carry a
    // new id, is caught.
    const WId native = form.winId();
    form.controls().as<QPushButton>("export_global_rotation_matrix_button")->click();
    bool written = false;
    ASSERT_TRUE(test::wait_until(
        [&] {
            // The folder is listed again on every poll until some file with the .grm extension is
            // there; once seen, written stays true.
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                written = written || e.path().extension() == ".grm";
            return written;
        },
        "the .grm file written"));
    EXPECT_EQ(form.winId(), native) << "the main window was not made again";
    EXPECT_TRUE(form.isVisible());
    // When the view is not drawn, the drawn share is printed to show how far below one half it
    // stayed.
    EXPECT_TRUE(test::wait_until([&] { return view_drawn(form); }, "the view still drawn after the export"))
        << "share of drawn pixels: " << drawn_share(form);
    test::save_screen(form, "view_layout_after_grm_export.png");
}

// The view's "Toggle 3D full window " button, clicked with the mouse: the
// pages go, the view rises to the window's top taller by their height and
// stays drawn; clicked again, the pages and the view's place and height
// come back.
TEST(ViewLayoutWindow, FullWindowButtonHidesThePagesAndGivesThemBack) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_view_full"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 3000);
    QtUiPort ui;
    test::MainWindowUnderTest main_window(ui, dir.path());
    auto& form = *main_window.form;
    ASSERT_TRUE(test::select_and_load(form, path, 1000));
    if (!form.view_open()) form.controls().as<QPushButton>("go_3d")->click();
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(form); }, "the view on screen"));
    ASSERT_TRUE(test::wait_until([&] { return view_drawn(form); }, "the view drawn"));
    QWidget* pages = form.controls().widget("tabControl1");
    QWidget* container = form.view_panel()->container();
    GlViewWindow* window = form.view_panel()->view_window();
    ASSERT_TRUE(container && window);
    // The container's height and top and the pages' visibility are kept so the second click can be
    // checked to give them back exactly.
    const int height = container->height();
    const int top = container->y();
    // A window without tabControl1 counts as having its pages shown, and the page checks below are
    // then skipped.
    const bool pages_were_shown = pages == nullptr || pages->isVisible();

    auto click_button = [&] {
        // The button's spot is found as the view lays out its controls: the place's rectangle in a
        // view box of opengl_3d_width_val by opengl_3d_height_val, its centre turned into box
        // pixels, then scaled to the window's real size.
        const ControlPlace* place = find_control_place("which_3d_bkgd2_ready");
        ASSERT_NE(place, nullptr);
        const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
        const ViewRect r = control_place_rect(*place, box, nullptr);
        const PixelPoint p = box.to_pixel(r.cx, r.cy);
        // For example a centre at box x = 800 in a box 1000 wide, on a window 500 wide, lands at x
        // = 400.
        const QPoint at(static_cast<int>(p.x * window->width() / box.width),
                        static_cast<int>(p.y * window->height() / box.height));
        QTest::mouseMove(window, at);
        // The click is sent only after the place's flag shows the pointer over it, so the press
        // reaches a button that has seen the hover.
        ASSERT_TRUE(test::wait_until([place] { return place->flag.get(); }, "the full-window button hovered"));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    };

    click_button();
    // In the full-window layout the container sits at y = 2 and is 210 pixels taller, the room the
    // pages held; opengl_3d_height_val follows the container.
    ASSERT_TRUE(test::wait_until([&] { return full_opengl && container->y() == 2; }, "the full-window layout"));
    EXPECT_EQ(container->height(), height + 210);
    EXPECT_EQ(opengl_3d_height_val, height + 210);
    if (pages) {
        EXPECT_FALSE(pages->isVisible()) << "the pages are hidden";
    }
    EXPECT_TRUE(test::wait_until([&] { return view_drawn(form); }, "the view drawn in the full window"));
    test::save_screen(form, "view_layout_full_window.png");

    click_button();
    // The second click undoes the layout: the container's old top and height come back, and the
    // pages' visibility is as before.
    ASSERT_TRUE(test::wait_until([&] { return !full_opengl && container->y() == top; }, "the layout with the pages"));
    EXPECT_EQ(container->height(), height);
    if (pages) {
        EXPECT_EQ(pages->isVisible(), pages_were_shown) << "the pages are back";
    }
    EXPECT_TRUE(test::wait_until([&] { return view_drawn(form); }, "the view drawn below the pages"));
    test::save_screen(form, "view_layout_full_window_left.png");
}

}  // namespace
}  // namespace zark::ketravon
