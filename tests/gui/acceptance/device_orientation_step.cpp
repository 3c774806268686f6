// The acceptance run's device orientation: with the traces hidden, a
// "Device orientation" instance added from the view's type list shows the
// logger's circuit board (the housing model's board colours) around its
// centre; it is then deleted from its menu and the traces shown again, so
// the later steps find the view as before.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// The board's faces: top, bottom, ends and sides (0-255).
bool board_colour(QRgb c) {
    constexpr std::array<std::array<int, 3>, 4> kFaces{{{51, 153, 77}, {51, 153, 0}, {51, 115, 0}, {128, 255, 128}}};
    return std::any_of(kFaces.begin(), kFaces.end(), [c](const std::array<int, 3>& f) {
        return std::abs(qRed(c) - f[0]) <= 3 && std::abs(qGreen(c) - f[1]) <= 3 && std::abs(qBlue(c) - f[2]) <= 3;
    });
}

}  // namespace

bool AcceptanceRun::device_orientation_from_type_list() {
    const std::string step = "device_orientation_from_type_list";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    if (which_3d_show_2d_trace != 0 &&
        (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) ||
         !wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10)))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const int before = myVizCreated;
    // Free space in the upper middle of the view.
    if (!add_from_type_list(13, 0.0, 0.9, "Device orientation", step)) return false;
    const Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
    EXPECT_EQ(v.device_orientation_found, 0) << step << ": a new housing is not turned";
    EXPECT_TRUE(v.device_axis_surge_found && v.device_axis_heave_found && v.device_axis_sway_found) << step;
    EXPECT_TRUE(v.vectors_on) << step;
    // The board around the centre: half-width 0.2 (or 0.1) model units at
    // twice the instance's scale.
    const double half = 0.4 * v.vis_scale;
    const QPoint top_left = window_point(v.screen_pos_x - half, v.screen_pos_y + half);
    const QPoint bottom_right = window_point(v.screen_pos_x + half, v.screen_pos_y - half);
    int board = 0;
    wait_until(
        [&] {
            const QImage img = grab_view();
            board = 0;
            for (int y = std::max(0, top_left.y()); y <= std::min(img.height() - 1, bottom_right.y()); ++y)
                for (int x = std::max(0, top_left.x()); x <= std::min(img.width() - 1, bottom_right.x()); ++x)
                    if (board_colour(img.pixel(x, y))) ++board;
            return board >= 50;
        },
        "the housing drawn", std::chrono::seconds(10));
    screenshot("device_orientation");
    EXPECT_GE(board, 50) << step << ": board-coloured pixels around the instance's centre";

    bool deleted = false;
    if (const ControlPlace* row = find_control_place("which_3d_delete_ready")) {
        const ViewRect r = control_place_rect(*row, box, &v);
        const QPoint on_delete = window_point(r.cx, r.cy);
        QTest::mouseMove(w, on_delete);
        if (wait_until([row] { return row->flag.get(); }, "\"Delete\" hovered", std::chrono::seconds(10))) {
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, on_delete);
            deleted = wait_until([&] { return myVizCreated == before; }, "the instance deleted", std::chrono::seconds(10));
        }
    }
    EXPECT_TRUE(deleted) << step << ": the instance's \"Delete\" did not remove it";
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return board >= 50 && deleted && back;
}

}  // namespace zark::test
