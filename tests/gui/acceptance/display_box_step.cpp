// The acceptance run's 2D display step: on "2D Display", with "Display 2D
// traces" ticked so the trace boxes show, "Graph acceleration (raw / smoothed)"
// unticked takes the acceleration trace out of the view's trace state (the
// flags its next frame reads) and leaves the magnetometry trace as it was;
// ticked again, the acceleration trace is back.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "app/qt/main_form.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "view3d/state.h"

namespace zark::test {
namespace {

// Bits of the view's trace state: the acceleration trace and the magnetometry trace.
constexpr std::uint32_t kAccelerationTrace = 1u << 0;
constexpr std::uint32_t kMagnetometryTrace = 1u << 7;

}  // namespace

bool AcceptanceRun::display_box_rules_its_trace() {
    const std::string step = "display_box_rules_its_trace";
    if (!view_ready(step)) return false;
    auto* traces = qobject_cast<QAbstractButton*>(control("display_2d_traces_cb", step));
    if (!traces) return false;
    const bool traces_were_ticked = traces->isChecked();
    if (!set_ticked("display_2d_traces_cb", true, step)) return false;
    const auto acceleration_shown = [] { return (_2d_trace_flags & kAccelerationTrace) != 0; };
    if (!set_ticked("display_tab_accel_cb", true, step)) return false;
    if (!wait_until(acceleration_shown, "the acceleration trace in the view's trace state")) {
        ADD_FAILURE() << step << ": the ticked box left the acceleration trace out of the view (flags "
                      << _2d_trace_flags << ")";
        return false;
    }
    const std::uint32_t magnetometry = _2d_trace_flags & kMagnetometryTrace;
    screenshot("display_box_ticked");
    if (!set_ticked("display_tab_accel_cb", false, step)) return false;
    const bool gone = wait_until([&] { return !acceleration_shown(); }, "the acceleration trace gone");
    EXPECT_TRUE(gone) << step << ": the unticked box left the acceleration trace in the view (flags "
                      << _2d_trace_flags << ")";
    EXPECT_EQ(_2d_trace_flags & kMagnetometryTrace, magnetometry) << step << ": the magnetometry trace changed with it";
    screenshot("display_box_unticked");
    if (!set_ticked("display_tab_accel_cb", true, step)) return false;
    const bool back = wait_until(acceleration_shown, "the acceleration trace back");
    EXPECT_TRUE(back) << step << ": the ticked box did not bring the acceleration trace back";
    screenshot("display_box_ticked_again");
    set_ticked("display_2d_traces_cb", traces_were_ticked, step);
    return gone && back;
}

}  // namespace zark::test
