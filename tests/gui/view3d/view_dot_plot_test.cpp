// An XYZ plot added through the real window shows the recording's points as
// a cloud of many dots: a generated recording of 7,200 points is loaded as
// one split through the main window, the type list is opened with a right
// click on the real view window and "XYZ plot" chosen with a left click; the
// screen is then read back and the distinct lit pixels around the new
// instance are counted. With ZARK_SCREENSHOT_DIR set the screen is saved as
// view_xyz_plot.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "gui/view3d/loaded_view.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/type_menu.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

TEST(ViewInputEndToEnd, AnXyzPlotOfALoadedRecordingShowsManyDistinctDots) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::LoadedView view("zark_view_xyz", 7200, 7200);
    ASSERT_TRUE(view.ready());
    GlViewWindow* window = &view.window();
    which_3d_show_2d_trace = 0;

    // The type list from a right click on free space, "XYZ plot" from a left click.
    const ViewBox box = view.box();
    const int before = myVizCreated;
    const QPoint corner = view.to_window(box.width * 0.3, box.height * 0.3);
    QTest::mouseMove(window, corner);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, corner);
    ASSERT_TRUE(test::wait_until([] { return type_menu_shown(); }, "the type list open"));
    const PixelRect xyz = pixel_rect(box, type_menu_layout_now(box).entries[2]);
    const QPoint on_xyz = view.to_window((xyz.left + xyz.right) / 2, (xyz.top + xyz.bottom) / 2);
    QTest::mouseMove(window, on_xyz);
    ASSERT_TRUE(test::wait_until([] { return which_3d_main_menu_hover_type == 2; }, "XYZ plot highlighted"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, on_xyz);
    ASSERT_TRUE(test::wait_until([&] { return myVizCreated == before + 1; }, "an XYZ plot added"));
    const Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
    ASSERT_EQ(v.vis_type, 2);
    EXPECT_EQ(v.point_count, 7200) << "every point of the split is in the cloud";

    // Without its menu, only the cloud and its frame are drawn around it.
    which_3d_engaged = 0;
    opengl_state_change = true;
    view.form().view_panel()->call_opengl_create();
    QApplication::processEvents();
    test::save_screen(view.form(), "view_xyz_plot.png");

    // The instance's surroundings on the screen.
    const double reach = 1.0 * v.vis_scale;  // the cloud spills past its ±0.5 frame
    const PixelRect around = pixel_rect(box, ViewRect{v.screen_pos_x, v.screen_pos_y, reach, reach});
    const QPoint top_left = view.to_screen(std::max(0.0, around.left), std::max(0.0, around.top));
    const QPoint bottom_right =
        view.to_screen(std::min<double>(box.width, around.right), std::min<double>(box.height, around.bottom));
    // Dots are coloured; the frame is grey and the background black.
    auto lit_pixels = [&] {
        const QImage shot = window->screen()->grabWindow(0).toImage();
        int lit = 0;
        for (int y = std::max(0, top_left.y()); y < std::min(shot.height(), bottom_right.y()); ++y)
            for (int x = std::max(0, top_left.x()); x < std::min(shot.width(), bottom_right.x()); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
                if (spread > 60) ++lit;
            }
        return lit;
    };
    int lit = 0;
    test::wait_until([&] { return (lit = lit_pixels()) > 300; }, "the cloud on the screen", std::chrono::seconds(10));
    EXPECT_GT(lit, 300) << "distinct lit pixels of the cloud";
}

}  // namespace
}  // namespace zark::ketravon
