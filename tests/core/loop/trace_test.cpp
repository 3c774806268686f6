// The diagnostic trace: newest routine first, numbered from 1; console lines;
// the update-pass trimming and counter line.
#include <gtest/gtest.h>

#include <vector>

#include "app/state.h"
#include "loop/trace.h"
#include "support/scripted_ui.h"
#include "loop/state.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// The trace writes to this fixture's store, scripted UI and console vector, and its clock always
// gives one fixed string, so lines can be compared exactly.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        debug_textbox_counter = 0;
        debug_console_fns_val = false;
        set_trace_outputs({&controls_, &ui_, [this](std::string_view line) { console_.emplace_back(line); },
                           [] { return std::string("12/12/2026 10:00:00"); }});
    }
    void TearDown() override {
        // The outputs are emptied so that later traces do not write into this fixture's members
        // after they are destroyed.
        set_trace_outputs({});
        debug_console_fns_val = false;
        debug_textbox_counter = 0;
    }
    ControlStore controls_{control_table(), polled_controls()};
    test::ScriptedUi ui_;
    std::vector<std::string> console_;
};

TEST_F(TraceTest, ListsRoutinesNewestFirstOnlyWhileCaptureIsTicked) {
    // Before capture is ticked, a step neither lists nor pumps the UI.
    trace_step("before");
    EXPECT_EQ(controls_.text("debug_textbox_fn_list"), "");
    controls_.set_checked("debug_capture_fn", true);
    trace_step("A");
    trace_step("B");
    EXPECT_EQ(controls_.text("debug_textbox_fn_list"), "2 B\r\n1 A\r\n");
    // The UI is pumped once for each captured step, so the step traced before capture was ticked
    // adds none.
    EXPECT_EQ(ui_.pumps, 2);
    EXPECT_TRUE(console_.empty());
}

TEST_F(TraceTest, ConsoleLinesCarryDateTimeAndName) {
    debug_console_fns_val = true;
    trace_step("load_file");
    trace_step("resync", TraceColour::green);
    ASSERT_EQ(console_.size(), 2u);
    EXPECT_EQ(console_[0], "12/12/2026 10:00:00 load_file");
    // A green line is wrapped in the escape code for green and ends with the code for white.
    EXPECT_EQ(console_[1], "\x1b[32m12/12/2026 10:00:00 resync\x1b[37m");
}

TEST_F(TraceTest, TheBoxKeepsABoundedNumberOfLines) {
    controls_.set_checked("debug_capture_fn", true);
    // Fifty entries more than the limit are written, and the lines are counted by their CRLF
    // endings.
    for (int i = 0; i < kTraceBoxMaxLines + 50; ++i) trace_list_entry("r");
    const std::string& text = controls_.text("debug_textbox_fn_list");
    std::size_t lines = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(kTraceBoxMaxLines));
    // The newest entry, numbered kTraceBoxMaxLines + 50, stays at the top, so the oldest are the
    // ones dropped.
    EXPECT_EQ(text.rfind(std::to_string(kTraceBoxMaxLines + 50) + " r\r\n", 0), 0u);  // newest kept
}

TEST_F(TraceTest, UpdatePassTrimsAndPrefixesTheCounter) {
    controls_.set_text("debug_textbox_fn_list", std::string(60, 'x'));
    // The 60 characters are over the limit of 50, so the pass cuts the box down to a single space.
    controls_.set_checked("spare_debug1_cb", true);  // limit "50"
    trace_update_block(false);
    EXPECT_EQ(controls_.text("debug_textbox_fn_list"), " ");
    controls_.set_checked("debug_capture_fn", true);
    trace_update_block(true);
    // With capture ticked, the pass puts its counter line, numbered from 1, in front of the space.
    EXPECT_EQ(controls_.text("debug_textbox_fn_list"), "\r\n1 VSM: 1\r\n ");
    debug_clear_click();
    EXPECT_EQ(controls_.text("debug_textbox_fn_list"), "");
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST(DebugWindow, SwitchShowsOrHidesTheTraceControls) {
    ControlStore controls{control_table(), polled_controls()};
    controls.set_checked("checkbox_debug", true);
    // Switching the debug window off hides its controls and also unticks capture, so nothing is
    // listed into a hidden box.
    apply_debug_window_switch(controls);
    EXPECT_TRUE(controls.at("debug_textbox_fn_list").visible);
    EXPECT_TRUE(controls.at("debug_clear").visible);
    controls.set_checked("debug_capture_fn", true);
    controls.set_checked("checkbox_debug", false);
    apply_debug_window_switch(controls);
    EXPECT_FALSE(controls.at("debug_string_max").visible);
    EXPECT_FALSE(controls.at("spare_debug2_cb").visible);
    EXPECT_FALSE(controls.checked("debug_capture_fn"));

    controls.set_checked("debug_console_fns", true);
    // The console flag follows the box only when this handler runs.
    debug_console_fns_changed(controls);
    EXPECT_TRUE(debug_console_fns_val);
    controls.set_checked("debug_console_fns", false);
    debug_console_fns_changed(controls);
    EXPECT_FALSE(debug_console_fns_val);
}

}  // namespace
}  // namespace zark
