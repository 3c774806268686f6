// The acceptance run of the view's menus and a new plot's place, on a real X
// display (skipped elsewhere), with real input events on the view's window:
// the generated recording loaded; Ctrl + right click on free space opens and
// closes the radial menu with the traces drawn throughout; an "XYZ plot"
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
    run.new_plot_opens_whole_and_moves_by_its_drag();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
