// The acceptance run's keyboard step: with the traces hidden by the view's
// "2D traces" button, the pointer over free space of the view and "A" typed
// as a real key press to the view's window, one acceleration sphere (type 2)
// is added in the middle of the view and its dots are drawn: coloured pixels
// of a grab inside the sphere's square that the empty view did not have. The
// sphere is then deleted from its menu ("Delete") and the traces shown again,
// so the later steps find the view as before.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <chrono>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "core/noted_key.h"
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

bool coloured(QRgb c) {
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo >= 24 && hi > 60;
}

}  // namespace

bool AcceptanceRun::a_key_adds_an_acceleration_sphere() {
    const std::string step = "a_key_adds_an_acceleration_sphere";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    // Free space: the right half of the view, half-way up, away from every button.
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const QPoint free_space = window_point(box.half_width() * 0.5, 0.5);
    QTest::mouseMove(w, free_space);
    if (!wait_until([] { return opengl_window_enter != 0 && which_3d_engaged == 0; }, "the pointer over the view",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the view did not take the pointer (entered " << opengl_window_enter
                      << ", engaged " << which_3d_engaged << ")";
        return false;
    }
    const QImage empty = grab_view();
    const int before = myVizCreated;
    QTest::keyClick(w, Qt::Key_A);
    if (!wait_until([&] { return myVizCreated == before + 1; }, "an instance added by the key",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"A\" typed over the view added no instance";
        return false;
    }
    const int index = myVizCreated - 1;
    const Visualisation& v = myViz[static_cast<std::size_t>(index)];
    EXPECT_EQ(v.vis_type, 2) << step;
    EXPECT_NEAR(v.screen_pos_x, 0.0, 0.02) << step << ": the sphere stands in the middle of the view";
    EXPECT_NEAR(v.screen_pos_y, 0.0, 0.02) << step;
    EXPECT_EQ(myVizCreated, before + 1) << step << ": one key, one instance";

    // The sphere's square, less the engaged instance's menu and settings rows.
    const double half = std::max(0.1, static_cast<double>(v.vis_scale));
    const QPoint top_left = window_point(v.screen_pos_x - half, v.screen_pos_y + half);
    const QPoint bottom_right = window_point(v.screen_pos_x + half, v.screen_pos_y - half);
    std::vector<QRect> rows;
    auto add = [&](const ControlPlace& row) {
        if (row.shown && !row.shown()) return;
        const ViewRect r = control_place_rect(row, box, &v);
        rows.push_back(QRect(window_point(r.left(), r.top()), window_point(r.right(), r.bottom())).adjusted(-3, -3, 3, 3));
    };
    for (const ControlPlace& row : instance_menu_places()) add(row);
    for (const ControlPlace& row : settings_menu_places()) add(row);
    int dots = 0;
    wait_until(
        [&] {
            const QImage img = grab_view();
            dots = 0;
            if (img.size() != empty.size()) return false;
            for (int y = std::max(0, top_left.y()); y <= std::min(img.height() - 1, bottom_right.y()); ++y)
                for (int x = std::max(0, top_left.x()); x <= std::min(img.width() - 1, bottom_right.x()); ++x) {
                    const QPoint p(x, y);
                    if (std::any_of(rows.begin(), rows.end(), [&](const QRect& r) { return r.contains(p); })) continue;
                    if (img.pixel(x, y) != empty.pixel(x, y) && coloured(img.pixel(x, y))) ++dots;
                }
            return dots >= 20;
        },
        "the sphere's dots drawn", std::chrono::seconds(10));
    screenshot("a_key_acceleration_sphere");
    EXPECT_GE(dots, 20) << step << ": coloured pixels inside the sphere's square";
    const bool drawn = dots >= 20;

    // The sphere deleted from its menu ("Delete", placed for the engaged
    // sphere), the traces shown again.
    bool deleted = false;
    if (const ControlPlace* row = find_control_place("which_3d_delete_ready")) {
        const ViewRect r = control_place_rect(*row, box, &v);
        const QPoint on_delete = window_point(r.cx, r.cy);
        QTest::mouseMove(w, on_delete);
        if (wait_until([row] { return row->flag.get(); }, "\"Delete\" hovered", std::chrono::seconds(10))) {
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, on_delete);
            deleted = wait_until([&] { return myVizCreated == before; }, "the sphere deleted", std::chrono::seconds(10));
        }
    }
    EXPECT_TRUE(deleted) << step << ": the sphere's \"Delete\" did not remove it";
    const bool back = click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step) &&
                      wait_until([] { return which_3d_show_2d_trace != 0; }, "the traces shown", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": the \"2D traces\" button did not show the traces again";
    return drawn && deleted && back;
}

}  // namespace zark::test
