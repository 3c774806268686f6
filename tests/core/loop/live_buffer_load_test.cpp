// "Set buffer" loads the live buffer as the recording: no file is opened (the
// set-up that stops at "Unable to open file" without one goes on while live
// capture runs), the split is the buffer, and a capture fills its channels.
#include <gtest/gtest.h>

#include "app/wireless_page.h"
#include "core/channel_catalogue.h"
#include "links/live_capture.h"
#include "links/state.h"
#include "loop_fixture.h"
#include "support/fake_serial_port.h"

namespace zark::test {
namespace {

using LiveBufferLoad = LoopTest;

TEST_F(LiveBufferLoad, SetBufferLoadsWithoutAFile) {
    available_serial_ports = {"/dev/ttyUSB0"};
    findports_realtime(controls);
    FakeSerialPort port;
    WirelessPage page(port);
    page.init_comms(controls, 0);
    controls.set_text("realtime_set_events_buffer_tb", "500");
    controls.set_text("realtime_smoothing_tb", "1");
    controls.set_text("textBox2", "");
    page.set_buffer(controls);
    ui.shown.clear();
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_TRUE(ui.of_kind("message").empty()) << ui.of_kind("message")[0].text;
    EXPECT_TRUE(loop.recording_open());
    EXPECT_EQ(target_events, 500);
    EXPECT_EQ(graph_data.points(), 500);
    EXPECT_EQ(max_halves, 1);
    EXPECT_FALSE(controls.checked("undersample_cb"));
    EXPECT_EQ(controls.value("slider2_offset"), 230);
    // A capture into the loaded buffer.
    page.capture_data(controls);
    port.incoming = "3" "0001" "0000" "0010" "03E8" "03D4" "044C\n";
    page.tick(controls, 1);
    EXPECT_EQ(realtime_calibration_index, 1);
    EXPECT_EQ(graph_data.at(ch::acc_x, 0), static_cast<std::int32_t>(0.192 * 4096));
    EXPECT_EQ(graph_data.at(ch::temperature, 0), 300);
    loop.run_pass();
    EXPECT_TRUE(loop.recording_open());
    realtime_calibration_running = false;
    realtime_calibration_index = 0;
    realtime_wireless = false;
    available_serial_ports.clear();
    graph_data.release();
}

TEST_F(LiveBufferLoad, WithoutLiveCaptureAMissingFileStillStops) {
    controls.set_text("textBox4", "500");
    controls.set_text("eventsperfile", "500");
    controls.set_text("textBox2", (dir / "none.txt").string());
    realtime_wireless = false;
    AnalysisLoop loop(ports());
    EXPECT_EQ(loop.analysis_loop(), LoadOutcome::unable_to_open);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text.rfind("Unable to open file", 0), 0u);
}

}  // namespace
}  // namespace zark::test
