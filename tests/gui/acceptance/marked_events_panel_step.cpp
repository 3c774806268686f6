// The acceptance run's step of the view's Marked Events panel: "Marked Events
// controls" opens it; the wheel over the value box of "Clear whole data file
// Marked Events with value (1-9):" steps the value, which the main window's
// box of the same clear then shows; "Adjust Marked Events labels" on the
// panel presses the page's own button, which shows the page's label panel.
// The value is wheeled back and the panel closed by its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "app/qt/main_form.h"
#include "app/qt/control_widgets.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/control_places.h"
#include "view3d/large_panels.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"

namespace zark::test {

bool AcceptanceRun::marked_events_panel_presses_its_page() {
    const std::string step = "marked_events_panel_presses_its_page";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    ControlWidgets& page = window_->form->controls();
    if (!click_view_control("me_panel_hover", Qt::LeftButton, step)) return false;
    if (!wait_until([] { return open_large_panel() == LargePanel::MarkedEvents; }, "the Marked Events panel open")) {
        ADD_FAILURE() << step << ": \"Marked Events controls\" did not open its panel";
        return false;
    }
    // The value box beside the whole-file clear.
    WheelBoxState& box = controls.marked_events_panel.clear_whole_file;
    const ControlPlace* place = nullptr;
    for (const ControlPlace& row : large_panel_places())
        if (row.flag.b == &box.hover) place = &row;
    if (place == nullptr) {
        ADD_FAILURE() << step << ": the panel has no value box for the whole-file clear";
        return false;
    }
    const ViewBox vb = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    const ViewRect r = control_place_rect(*place, vb, nullptr);
    const QPoint at = window_point(r.cx, r.cy);
    int nudge = 0;
    if (!wait_until(
            [&] {
                QTest::mouseMove(w, at + QPoint(nudge ^= 1, 0));
                return box.hover;
            },
            "the value box hovered")) {
        ADD_FAILURE() << step << ": the pointer on the value box does not hover it";
        return false;
    }
    const int lines = QApplication::wheelScrollLines();
    const auto wheel = [&](int clicks) {
        for (int k = 0; k < std::abs(clicks); ++k) {
            QWheelEvent e(QPointF(at + QPoint(nudge, 0)), QPointF(w->mapToGlobal(at + QPoint(nudge, 0))), QPoint(),
                          QPoint(0, clicks > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        }
    };
    // Each click adds (wheel lines) / 3, within 1 to 9.
    const int start = box.value;
    int expected = start;
    for (int k = 0; k < 2; ++k) expected = std::clamp(static_cast<int>(expected + lines / 3.0), 1, 9);
    wheel(2);
    const bool stepped = wait_until([&] { return box.value == expected; }, "the value stepped");
    EXPECT_TRUE(stepped) << step << ": two wheel clicks left the value at " << box.value << ", " << expected
                         << " expected";

    // "Adjust Marked Events labels" presses the page's button: its label panel shows.
    QWidget* labels = page.widget("marked_events_channel_names_panel");
    if (labels == nullptr) {
        ADD_FAILURE() << step << ": the page has no label panel";
        return false;
    }
    EXPECT_TRUE(labels->isHidden()) << step << ": the label panel shows before the press";
    if (!click_view_control("me_panel_adjust_marked_events_labels", Qt::LeftButton, step)) return false;
    const bool shown = wait_until([&] { return !labels->isHidden(); }, "the page's label panel shown");
    EXPECT_TRUE(shown) << step << ": \"Adjust Marked Events labels\" in the view did not show the page's label panel";
    // The page shows the value the view's wheel set, in the box its clear reads.
    auto* value_box = page.as<QLineEdit>("expression_build_clear_all_marked_events_value_tb");
    if (value_box == nullptr) {
        ADD_FAILURE() << step << ": the page has no box for the whole-file clear";
        return false;
    }
    EXPECT_EQ(value_box->text().toStdString(), std::to_string(expected))
        << step << ": the page's box of the whole-file clear";
    screenshot("marked_events_panel");

    // Back as it was: the value wheeled down again, the panel closed.
    QTest::mouseMove(w, at + QPoint(nudge, 0));
    wait_until([&] { return box.hover; }, "the value box hovered again");
    wheel(-2);
    EXPECT_TRUE(wait_until([&] { return box.value == start; }, "the value back")) << step;
    if (!click_view_control("me_panel_hover", Qt::LeftButton, step)) return false;
    EXPECT_TRUE(wait_until([] { return open_large_panel() == LargePanel::None; }, "the panel closed"))
        << step << ": \"Marked Events controls\" left its panel open";
    return stepped && shown;
}

}  // namespace zark::test
