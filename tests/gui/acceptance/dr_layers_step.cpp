// The acceptance run's dead-reckoning layer steps. With the instance engaged
// and its settings column shown: a wheel notch on "Toggle 3 dimensional"
// takes the track's shadow away and a click on the stack row turns the
// curtain into stalks, each changing the pixels under the track at the next
// frame. Then "Show GPS map" on the GPS page grows the main window to the
// map's height (the 3D view closed) and "Hide GPS map" takes it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <string>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/settings_rows.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {

// Engages instance `vis` with its settings column shown, by a right click at
// its centre as a user does, unless it is engaged already.
bool AcceptanceRun::engage_instance(const Visualisation& v, int vis, const std::string& step) {
    if (which_3d_engaged == vis + 1 && controls.settings_menu_shown) return true;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const QPoint centre = window_point(v.screen_pos_x, v.screen_pos_y);
    QTest::mouseMove(w, centre);
    wait_until([&] { return which_3d_selected == vis + 1; }, "the instance under the pointer", std::chrono::seconds(10));
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, centre);
    if (!wait_until([&] { return which_3d_engaged == vis + 1 && controls.settings_menu_shown; },
                    "the instance engaged", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": a right click did not engage the instance with its settings shown";
        return false;
    }
    return true;
}

bool AcceptanceRun::dead_reckoning_shadow_and_curtain_rows() {
    const std::string step = "dead_reckoning_shadow_and_curtain_rows";
    if (!dr_added_ || !view_ready(step)) return false;
    const Visualisation* found = dead_reckoning_instance(step);
    if (!found) return false;
    Visualisation& v = myViz[static_cast<std::size_t>(found - myViz.data())];
    const int vis = static_cast<int>(found - myViz.data());
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!engage_instance(v, vis, step)) return false;
    const auto hover_row = [&](const char* name) -> std::optional<QPoint> {
        const auto rows = settings_menu_places();
        for (const ControlPlace& row : rows) {
            if (row.name != name || (row.shown && !row.shown())) continue;
            const ViewRect r = control_place_rect(row, box, &v);
            const QPoint at = window_point(r.cx, r.cy);
            QTest::mouseMove(w, at);
            if (wait_until([&] { return row.flag.get(); }, name, std::chrono::seconds(10))) return at;
            ADD_FAILURE() << step << ": the pointer on " << name << " does not hover it";
            return std::nullopt;
        }
        ADD_FAILURE() << step << ": the settings column shows no row " << name;
        return std::nullopt;
    };
    // Pixels under the track (the instance's box) that a frame changed.
    const double half = 1.1 * v.vis_scale;
    const auto changed_under_track = [&](const QImage& before) {
        const QImage img = grab_view();
        if (img.size() != before.size()) return 0;
        const QRect rect = QRect(window_point(v.screen_pos_x - half, v.screen_pos_y + half),
                                 window_point(v.screen_pos_x + half, v.screen_pos_y - half))
                               .normalized();
        int n = 0;
        for (int y = std::max(0, rect.top()); y <= std::min(img.height() - 1, rect.bottom()); ++y)
            for (int x = std::max(0, rect.left()); x <= std::min(img.width() - 1, rect.right()); ++x)
                if (img.pixel(x, y) != before.pixel(x, y)) ++n;
        return n;
    };
    bool ok = true;
    // A three-dimensional track shows its shadow and curtain: switch it to 3D first if it is flat.
    if (!v.dr.three_d) {
        const auto at = hover_row("which_3d_dr_use_pitch_ready");
        if (!at) return false;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, *at);
        if (!wait_until([&] { return v.dr.three_d && !v.dr_built.stack.empty(); }, "the track built in 3D",
                        std::chrono::seconds(20))) {
            ADD_FAILURE() << step << ": \"Toggle 3 dimensional\" did not make the track three-dimensional";
            return false;
        }
    }
    // Seen from above the shadow and the curtain lie under the track: the
    // instance is turned by a drag on it first, so they show beside it.
    {
        // The drag starts on free space below the instance (a press on an
        // instance selects it instead of turning the engaged one).
        const QPoint start = window_point(v.screen_pos_x, v.screen_pos_y - 1.4 * v.vis_scale);
        const auto rotation = v.view_rotation;
        QTest::mouseMove(w, start);
        wait_until([] { return which_3d_selected == 0; }, "no instance under the pointer", std::chrono::seconds(5));
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, start);
        for (int k = 1; k <= 8; ++k) QTest::mouseMove(w, start - QPoint(0, 10 * k));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 80));
        if (!wait_until([&] { return v.view_rotation != rotation; }, "the instance turned", std::chrono::seconds(10)))
            ADD_FAILURE() << step << ": a drag on the instance did not turn it";
        // The drag may have moved the pointer off the settings rows' hover.
    }
    screenshot("dr_shadow_and_curtain");
    // The shadow, by the wheel on "Toggle 3 dimensional".
    if (const auto at = hover_row("which_3d_dr_use_pitch_ready")) {
        const bool shadow = v.dr.shadow;
        const QImage before = grab_view();
        QWheelEvent wheel(QPointF(*at), QPointF(w->mapToGlobal(*at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        EXPECT_NE(v.dr.shadow, shadow) << step << ": the wheel did not switch the shadow";
        const bool drawn = wait_until([&] { return changed_under_track(before) > 50; }, "the shadow's pixels",
                                      std::chrono::seconds(10));
        EXPECT_TRUE(drawn) << step << ": the shadow switched, the pixels under the track stayed ("
                           << changed_under_track(before) << " changed)";
        ok = ok && drawn && v.dr.shadow != shadow;
        screenshot("dr_shadow_switched");
    } else {
        ok = false;
    }
    // The curtain, by a click on the stack row (curtain → stalks).
    if (const auto at = hover_row("which_3d_dr_show_stack_ready")) {
        const int stack = v.dr.stack_display;
        const QImage before = grab_view();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, *at);
        EXPECT_EQ(v.dr.stack_display, (stack + 1) % 3) << step << ": the stack row did not cycle";
        const bool drawn = wait_until([&] { return changed_under_track(before) > 50; }, "the curtain's pixels",
                                      std::chrono::seconds(10));
        EXPECT_TRUE(drawn) << step << ": the stack row clicked, the pixels under the track stayed";
        ok = ok && drawn;
        screenshot("dr_curtain_switched");
    } else {
        ok = false;
    }
    return ok;
}

bool AcceptanceRun::gps_map_resizes_the_window() {
    const std::string step = "gps_map_resizes_the_window";
    auto& form = *window_->form;
    if (!click("gps_map_button", step)) return false;
    const QSize shown(1150, opengl_3d_height_val + 270);
    const bool grown = wait_until([&] { return form.size() == shown; }, "the window grown for the map",
                                  std::chrono::seconds(10));
    EXPECT_TRUE(grown) << step << ": \"Show GPS map\" left the window at " << form.width() << " x " << form.height();
    EXPECT_FALSE(form.view_open()) << step << ": the 3D view stayed open under the map";
    screenshot("gps_map_shown");
    if (!click("gps_hide_button", step)) return false;
    const bool back = wait_until([&] { return form.size() == QSize(1150, 247); }, "the window back without the map",
                                 std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": \"Hide GPS map\" left the window at " << form.width() << " x " << form.height();
    return grown && back;
}

}  // namespace zark::test
