// The acceptance run of messages raised during long work, on a real X display
// (skipped elsewhere), with real input events: the power-fail message of a
// load shown over its progress window, of a split change back to split 1, and
// the note of a recording cut short, each answered with Enter on the window
// that holds the keyboard. Then a recording with analogue data saved from
// split 2: its smoothed analogue and decimal seconds against values worked
// out here. With ZARK_SCREENSHOT_DIR set every step leaves a
// screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceMessages, RaisedDuringProgressAnsweredByKeyboard) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_messages");
    ASSERT_TRUE(run.messages_during_progress_answered_by_keyboard());
    run.analogue_and_time_columns_saved();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
