// The main window's load buttons driving the analysis loop: "Select data
// file", "Load data", "Next", "Load new file" and "Close application", with
// the window growing for the analysis and shrinking back to the start screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include "app/qt/loop_driver.h"
#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/app/gui_fixture.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "loop/state.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"

namespace zark::ketravon {
namespace {

class MainFormLoadTest : public test::ScriptedWindowTest {
protected:
    MainFormLoadTest() : ScriptedWindowTest("zark_gui_load") {}
    // A record-mode recording of 3,000 points chosen through "Select data file".
    void choose_recording(const std::string& name) {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / name);
        form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
        answer_file_dialog_with(dir_ / name);
        click("select_file_to_convert_button");
    }
};

TEST_F(MainFormLoadTest, LoadChangeSplitLeaveAndLoadAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "walk" + std::to_string(round) + ".txt";
        auto* load = form_->controls().widget("convertnow");
        EXPECT_FALSE(load->isEnabled()) << "no file chosen yet";
        choose_recording(name);
        EXPECT_TRUE(load->isEnabled());
        EXPECT_EQ(text("textBox4"), "3000");
        EXPECT_EQ(form_->windowTitle().toStdString(),
                  "ZARK, 2025 (Ver: 11/Feb/2025) : -------->" + name + " <--------");
        click("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open());
        EXPECT_FALSE(load->isEnabled());
        EXPECT_EQ(form_->maximumWidth(), 8000);
        EXPECT_EQ(form_->minimumHeight(), 247);
        EXPECT_EQ(text("split_loaded_tb"), "1");
        EXPECT_EQ(graph_data.at(13, 0), 10 * 3600);
        EXPECT_FALSE(form_->controls().widget("prev_split_button")->isEnabled());

        click("next_portion");
        EXPECT_EQ(text("split_loaded_tb"), "2");
        EXPECT_EQ(graph_data.at(13, 0), 10 * 3600 + 500);
        EXPECT_TRUE(form_->controls().widget("prev_split_button")->isEnabled());

        click("reset_load_file_button");
        EXPECT_FALSE(form_->analysis().recording_open());
        EXPECT_EQ(text("eventsperfile"), "1000000");
        EXPECT_EQ(form_->windowTitle().toStdString(), "ZARK, 2025 (Ver: 11/Feb/2025)");
        EXPECT_EQ(form_->maximumHeight(), 212);
        EXPECT_TRUE(form_->controls().widget("select_file_to_convert_button")->isEnabled());
    }
}

TEST_F(MainFormLoadTest, CloseApplicationAsksWhileARecordingIsOpen) {
    choose_recording("c.txt");
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    const QString title = form_->windowTitle();
    ui_.yes_no_answers = {false, true};
    click("close_program_button");
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(form_->analysis().recording_open());
    EXPECT_EQ(form_->windowTitle(), title);
    EXPECT_EQ(text("split_loaded_tb"), "1");
    EXPECT_FALSE(store_.checked("close_app_cb"));
    ASSERT_EQ(ui_.of_kind("question").size(), 1u);
    EXPECT_EQ(ui_.of_kind("question")[0].text, "Are you sure that you would like to close the program?");
    click("close_program_button");
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(form_->analysis().recording_open());
}

// Lets the event loop run for a while, as the program does between inputs;
// used only to show that nothing happens meanwhile. What must happen is
// waited for with test::wait_until.
void run_events_for(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST_F(MainFormLoadTest, PassesFollowChangesAndStopWhenIdle) {
    choose_recording("p.txt");
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    auto settled_after = [&](long passes) {
        return [this, passes] { return form_->loop_driver()->passes() > passes && form_->loop_driver()->idle(); };
    };
    ASSERT_TRUE(test::wait_until(settled_after(0), "the passes after the load settle"));
    EXPECT_FALSE(form_->analysis().pass_wanted());
    const long settled = form_->loop_driver()->passes();
    EXPECT_GE(settled, 1) << "the first passes after the load ran";
    run_events_for(300);
    EXPECT_EQ(form_->loop_driver()->passes(), settled) << "no pass while nothing changes";

    // A control changed by the user: its pass runs and takes the snapshot.
    auto* traces = form_->controls().as<QCheckBox>("display_2d_traces_cb");
    ASSERT_NE(traces, nullptr);
    traces->setChecked(false);
    ASSERT_TRUE(test::wait_until(settled_after(settled), "the passes after the change"));
    EXPECT_EQ(store_.at("display_2d_traces_cb").snapshot, 0);
    EXPECT_FALSE(display_2d_traces_cb_val);
    EXPECT_FALSE(store_.at("line_thickness_tb").visible) << "the 2D display options are hidden";

    // A text box whose handler feeds the loop.
    form_->controls().as<QLineEdit>("form_transparency")->setText("75");
    test::wait_until([&] { return store_.text("form_transparency") == "60"; }, "the transparency box rewritten");
    EXPECT_EQ(store_.text("form_transparency"), "60");

    // An animation keeps passes coming until it ends, then they stop.
    store_.set_value("values2_slider", 40);
    const long before_request = form_->loop_driver()->passes();
    form_->loop_driver()->request_pass();
    ASSERT_TRUE(test::wait_until(settled_after(before_request), "the requested pass"));
    store_.set_text("animate_step", "4");
    animate_mode = 0;
    animate_left_white_line = true;
    form_->loop_driver()->request_pass();
    test::wait_until([&] { return !animate_left_white_line && form_->loop_driver()->idle(); },
                     "the white-line animation ends and its passes stop");
    EXPECT_FALSE(animate_left_white_line);
    EXPECT_GE(store_.value("values_slider"), 40);
    const long after = form_->loop_driver()->passes();
    run_events_for(200);
    EXPECT_EQ(form_->loop_driver()->passes(), after);
}

// A pass asked for while the split loads (its steps hand the window its
// events) runs once the load has ended, not in the middle of it.
TEST_F(MainFormLoadTest, APassAskedForDuringTheLoadRunsAfterIt) {
    choose_recording("p.txt");
    long at_start = -1, at_end = -1;
    QObject::connect(form_.get(), &Form1::load_started, [&] { at_start = form_->loop_driver()->passes(); });
    QObject::connect(form_.get(), &Form1::load_ended, [&] { at_end = form_->loop_driver()->passes(); });
    int asked = 0;
    for (PostLoadStep& step : form_->analysis().post_load_chain()) {
        // Asked for in the middle of the chain, with the window's events
        // handled right after, as the next step's progress does.
        if (step.name != "magnetometer_copies" && step.name != "trace_buffers") continue;
        step.run = [inner = step.run, this, &asked](PostLoadContext& c) {
            inner(c);
            form_->loop_driver()->request_pass();
            ++asked;
            QCoreApplication::processEvents();
        };
    }
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    ASSERT_EQ(asked, 2);
    ASSERT_GE(at_start, 0);
    EXPECT_EQ(at_end, at_start) << "no pass ran while the split loaded";
    EXPECT_TRUE(test::wait_until(
        [&] { return form_->loop_driver()->passes() > at_end && form_->loop_driver()->idle(); },
        "the passes after the load"));
}

}  // namespace
}  // namespace zark::ketravon
