// The acceptance run of placing a sound file, on a real X display (skipped
// elsewhere), with real input events on the real windows: the pitched
// recording loaded through the file dialog, then an RF64 file named with the
// recording's start time plus 10 s chosen through "Load audio file"; the
// message names the data point 10 s into the recording. Then a channel
// between the white lines is sonified from the "Sound" page into an ALSA
// output of the test's.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceAudioFile, PlacedThroughItsButton) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_audio");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.audio_file_placed_through_its_button();
    ASSERT_TRUE(run.drag_white_lines(0.2, 0.3));
    run.sonified_through_the_sound_page();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
