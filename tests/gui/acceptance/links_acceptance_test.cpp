// The acceptance run of the Marked Events stream, on a real X display
// (skipped elsewhere): the test listens where a peer would, the recording is
// loaded with "Send Marked Events to local address" ticked, and F1 over the
// view animates the left white line while the stream carries each pass's
// Marked Event.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceLinks, MarkedEventsStreamedWhileTheWhiteLineAnimates) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_links");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.send_marked_events_ticked_before_loading());
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    ASSERT_TRUE(run.drag_white_lines(0.2, 0.3));
    run.marked_events_streamed_while_the_white_line_animates();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
