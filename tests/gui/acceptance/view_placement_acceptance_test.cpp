// The acceptance run of the view's menus and a new plot's place, on a real X
// display (skipped elsewhere), with real input events on the view's window:
// the generated recording loaded; Ctrl + right click on free space opens and
// closes the radial menu with the traces drawn throughout; a Marked Event
// added in the view is drawn while "Display marked events on 2D graphs" shows
// ticked and goes from the view while it is unticked; an "XYZ plot"
// added from the type list near the view's corner opens whole inside the
// view and moves where its Shift + left drag lets it go. With
// ZARK_SCREENSHOT_DIR set every step leaves a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceView, MenusKeepTheTracesAndANewPlotOpensWholeAndMoves) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_view");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.traces_drawn();
    run.ctrl_right_click_keeps_the_traces();
    if (run.drag_white_lines(0.55, 0.75) && run.add_marked_event_in_view(3)) run.marked_events_box_rules_the_strip();
    run.new_plot_opens_whole_and_moves_by_its_drag();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
