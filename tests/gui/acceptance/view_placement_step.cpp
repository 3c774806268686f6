// The acceptance run's view menus and a new plot's place: Ctrl + right click
// on free space of the view with the traces shown (the radial menu opened and
// closed, the traces drawn after each), and an "XYZ plot" added from the type
// list near the view's top left corner: opened whole inside the view, then
// moved by its Shift + left drag to where the pointer is let go.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark::test {

bool AcceptanceRun::ctrl_right_click_keeps_the_traces() {
    const std::string step = "ctrl_right_click_keeps_the_traces";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    // Free space: in the strip right of the middle, away from every control
    // and from the radial menu's items around the view's centre.
    const QPoint free = window_point(box.half_width() * 0.2, -1.25);
    bool ok = true;
    for (const int open : {1, 0}) {
        QTest::mouseMove(w, free);
        QTest::mouseClick(w, Qt::RightButton, Qt::ControlModifier, free);
        if (!wait_until([open] { return new_selector_menu == open; }, open ? "the radial menu open" : "the radial menu closed",
                        std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": Ctrl + right click on free space did not " << (open ? "open" : "close")
                          << " the radial menu";
            return false;
        }
        screenshot(open ? "radial_menu_opened_traces_kept" : "radial_menu_closed_traces_kept");
        ok = traces_drawn() && ok;
    }
    EXPECT_TRUE(ok) << step << ": the traces vanished after Ctrl + right click";
    return ok;
}

bool AcceptanceRun::marked_events_box_rules_the_strip() {
    const std::string step = "marked_events_box_rules_the_strip";
    if (!view_ready(step) || with_marked_.isNull()) return false;
    const char* name = "exp_builder_marked_events_cb";
    auto* box = qobject_cast<QAbstractButton*>(control(name, step));
    if (!box || !show(box, step)) return false;
    const auto [x0, x1] = marked_columns_;
    // The strip drawn and the box ticked: one value.
    EXPECT_TRUE(box->isChecked()) << step << ": \"" << box->text().toStdString()
                                  << "\" shows unticked while the Marked Event is drawn";
    screenshot("marked_events_box_ticked");
    if (!set_ticked(name, false, step)) return false;
    // The strip goes: the view differs from the one with the strip drawn
    // between the white lines, and the event stays in its channel.
    const bool gone = wait_for_change(with_marked_, x0, x1, 200, "the Marked Events strip gone", step);
    EXPECT_TRUE(marked_event_shown(step)) << step << ": the Marked Event left its channel";
    const QImage unticked = grab_view();
    screenshot("marked_events_box_unticked");
    if (!set_ticked(name, true, step)) return false;
    const bool back = wait_for_change(unticked, x0, x1, 200, "the Marked Events strip back", step);
    screenshot("marked_events_box_ticked_again");
    return gone && back;
}

bool AcceptanceRun::new_plot_opens_whole_and_moves_by_its_drag() {
    const std::string step = "new_plot_opens_whole_and_moves_by_its_drag";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (which_3d_show_2d_trace != 0) {
        // The traces hidden by the view's "2D traces" button, so the plot shows on its own.
        if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
        if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
            ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
            return false;
        }
    }
    const QImage empty = grab_view();
    // Near the top left corner, where a plot centred on the click would be cut
    // by two edges.
    const double click_x = -box.half_width() + 0.35, click_y = 1.5 - 0.35;
    if (!add_from_type_list(2, click_x, click_y, "XYZ plot", step)) return false;
    const int index = myVizCreated - 1;
    auto plot = [index]() -> const Visualisation& { return myViz[static_cast<std::size_t>(index)]; };
    // Its fade-in has ended once its scale stands still.
    wait_until([&] { return !plot().dragging && plot().vis_scale >= 0.6f; }, "the plot grown", std::chrono::seconds(10));
    screenshot("xyz_plot_near_the_corner");
    // Whole inside the view, turned any way: its extent from its centre.
    const double r = instance_half_extent(plot());
    EXPECT_GE(r, 0.6 * 0.866) << step;
    const double px = plot().screen_pos_x, py = plot().screen_pos_y;
    EXPECT_GE(px - r, -box.half_width() - 1e-6) << step << ": the plot's left side is cut by the view's edge";
    EXPECT_LE(px + r, box.half_width() + 1e-6) << step;
    EXPECT_LE(py + r, 1.5 + 1e-6) << step << ": the plot's top is cut by the view's edge";
    EXPECT_GE(py - r, -1.5 - 1e-6) << step;
    // Moved in from the click only as far as needed: its side and top at the
    // edges for the scale it opens with (0.7; its fade-in ends a little smaller).
    const double opening = 0.7 * 0.8660254;
    EXPECT_NEAR(px, -box.half_width() + opening, 0.01) << step;
    EXPECT_NEAR(py, 1.5 - opening, 0.01) << step;

    // Shift + left drag from a point of the plot off its centre (the centre
    // is its selection spot) and off the engaged plot's menu and settings
    // rows, which stand pinned over the view's left, to the right half of the
    // view, below the middle.
    auto under_a_row = [&](double vx, double vy) {
        auto hit = [&](const ControlPlace& row) {
            if (row.shown && !row.shown()) return false;
            const ViewRect rr = control_place_rect(row, box, &plot());
            return vx >= rr.left() - 0.03 && vx <= rr.right() + 0.03 && vy <= rr.top() + 0.03 &&
                   vy >= rr.bottom() - 0.03;
        };
        const auto menu = instance_menu_places(), settings = settings_menu_places();
        return std::any_of(menu.begin(), menu.end(), hit) || std::any_of(settings.begin(), settings.end(), hit);
    };
    double grab_x = px, grab_y = py;
    for (const auto& [dx, dy] : {std::pair{-0.15, 0.25}, {0.15, 0.25}, {-0.25, 0.0}, {-0.15, -0.25}, {0.25, 0.0}})
        if (!under_a_row(px + dx, py + dy)) {
            grab_x = px + dx, grab_y = py + dy;
            break;
        }
    if (grab_x == px && grab_y == py) {
        ADD_FAILURE() << step << ": every point of the plot tried is under its menu";
        return false;
    }
    const double to_x = box.half_width() * 0.4, to_y = -0.5;
    const QPoint from = window_point(grab_x, grab_y), to = window_point(to_x, to_y);
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, from);
    if (!wait_until([&] { return plot().dragging; }, "the plot taken by the drag", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": Shift + left press on the plot did not take it";
        QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, from);
        return false;
    }
    for (int k = 1; k <= 12; ++k) {
        QTest::mouseMove(w, from + (to - from) * k / 12);
        QApplication::processEvents();
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, to);
    const double unit = 1.0 / box.pixels_per_unit() * box.height / std::max(1, w->height());  // a window pixel
    const bool moved = wait_until(
        [&] {
            return !plot().dragging && std::abs(plot().screen_pos_x - to_x) <= 2 * unit &&
                   std::abs(plot().screen_pos_y - to_y) <= 2 * unit;
        },
        "the plot at the release point", std::chrono::seconds(10));
    EXPECT_TRUE(moved) << step << ": the plot stands at (" << plot().screen_pos_x << ", " << plot().screen_pos_y
                       << "), let go at (" << to_x << ", " << to_y << ")";
    // Drawn there: its frame and dots change the view around the new place.
    const QPoint a = window_point(to_x - r, to_y + r), b = window_point(to_x + r, to_y - r);
    int changed = 0;
    wait_until(
        [&] {
            const QImage img = grab_view();
            changed = 0;
            if (img.size() != empty.size()) return false;
            for (int y = std::max(0, a.y()); y <= std::min(img.height() - 1, b.y()); ++y)
                for (int x = std::max(0, a.x()); x <= std::min(img.width() - 1, b.x()); ++x)
                    if (img.pixel(x, y) != empty.pixel(x, y)) ++changed;
            return changed >= 200;
        },
        "the plot drawn at its new place", std::chrono::seconds(10));
    EXPECT_GE(changed, 200) << step << ": pixels changed where the plot was moved to";
    screenshot("xyz_plot_moved_by_its_drag");
    return moved && changed >= 200;
}

}  // namespace zark::test
