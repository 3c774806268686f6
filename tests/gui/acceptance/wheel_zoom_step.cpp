// The acceptance run's wheel step: the pointer over the middle of the trace
// strip, one wheel click towards the screen and one back, sent as real wheel
// events to the view's window. Each click moves the window's ends to where
// the zoom about the pointer puts them, worked out here from the pointer's
// place: a window of 1,999 points becomes 1,899 and then 1,993. A third click
// back opens the whole split again, as the later steps expect it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/input_event.h"
#include "view3d/placement.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/trace_layout.h"
#include "vis/state.h"

namespace zark::test {
namespace {

struct Extremes {
    std::int64_t left = 0, right = 0;
};

// Where one click puts the window's ends for a pointer at trace-unit x `xt`:
// the place under the pointer (its share of the fixed 2.667 units) stays,
// the width becomes 95 % (towards the screen) or 105 % (back).
Extremes zoomed(Extremes e, double xt, bool towards_screen, std::int64_t points) {
    const double f = (xt + 1.333 - (_3d_2d_trace_left - 0.167)) / 2.667;
    const auto w = static_cast<double>(e.right - e.left);
    const auto anchor = static_cast<std::int64_t>(static_cast<double>(e.left) + f * w);
    const auto next = static_cast<double>(static_cast<std::int64_t>(w * (towards_screen ? 0.95 : 1.05)));
    Extremes out;
    out.right = std::min(static_cast<std::int64_t>((1 - f) * next + static_cast<double>(anchor)), points - 1);
    out.left = std::max<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(anchor) - f * next), 0);
    return out;
}

}  // namespace

bool AcceptanceRun::wheel_zooms_about_the_pointer() {
    const std::string step = "wheel_zooms_about_the_pointer";
    if (!view_ready(step)) return false;
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    // The middle of the strip, a third of the way down from its top.
    const TraceStripSpan span = trace_strip_span(_3d_2d_trace_width, _3d_2d_trace_left);
    const QPoint at = window_point((span.left + span.right) / 2 * box.aspect(), 0.3);
    // The trace-unit x the view sees at that pixel.
    const double view_x = at.x() * static_cast<double>(box.width) / w->width();
    const double view_y = at.y() * static_cast<double>(box.height) / w->height();
    const double xt = pointer_units(box, view_x, view_y).xt;
    QTest::mouseMove(w, at);
    if (!wait_until([] { return which_3d_engaged == 0 && !_3d_2d_split_navigate_enabled; },
                    "nothing engaged over the strip")) {
        ADD_FAILURE() << step << ": an instance is engaged (" << which_3d_engaged << ")";
        return false;
    }
    const int lines = QApplication::wheelScrollLines();
    if (lines < 3) {
        ADD_FAILURE() << step << ": the desktop scrolls " << lines << " lines a click; the zoom needs a whole notch";
        return false;
    }
    bool ok = true;
    auto click = [&](bool towards_screen, std::int64_t width, const char* what) {
        const Extremes before{Left_extreme_value, Right_extreme_value};
        const Extremes expected = zoomed(before, xt, towards_screen, target_events);
        const QImage shown = grab_view();
        QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, towards_screen ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        EXPECT_EQ(Left_extreme_value, expected.left) << step << ": " << what << ", left end";
        EXPECT_EQ(Right_extreme_value, expected.right) << step << ": " << what << ", right end";
        if (width >= 0) {
            EXPECT_EQ(Right_extreme_value - Left_extreme_value, width) << step << ": " << what << ", width";
        }
        ok = ok && Left_extreme_value == expected.left && Right_extreme_value == expected.right;
        // The traces are drawn again for the new window.
        const auto [x0, x1] = std::pair{window_point(span.left * box.aspect(), 0).x(),
                                        window_point(span.right * box.aspect(), 0).x()};
        if (!wait_for_change(shown, x0, x1, 200, "the traces drawn for the new window", step)) ok = false;
    };
    const bool whole = Left_extreme_value == 0 && Right_extreme_value == 1999;
    EXPECT_TRUE(whole) << step << ": the window starts at " << Left_extreme_value << " to " << Right_extreme_value;
    click(true, whole ? 1899 : -1, "one click towards the screen");
    screenshot("wheel_zoomed_in");
    click(false, whole ? 1993 : -1, "one click back");
    screenshot("wheel_zoomed_out");
    // One more click back opens the whole split again.
    click(false, whole ? 1999 : -1, "another click back");
    return ok;
}

}  // namespace zark::test
