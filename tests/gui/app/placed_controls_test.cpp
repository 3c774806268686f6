// Controls that the code read but no page held, now placed: each sits on its
// page with its caption, and a change made in the real window reaches what the
// code computes or shows (the working acceleration, the window's opacity, the
// 3D view's refresh clock, the bookmark bands).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <array>
#include <cmath>
#include <string>

#include "app/qt/loop_driver.h"
#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"
#include "ui/control_status.h"
#include "ui/control_table.h"
#include "view3d/bookmark_bands.h"
#include "view3d/qt/view_panel.h"
#include "orientation/state.h"
#include "view3d/state.h"

namespace zark::ketravon {
namespace {

class PlacedControlsTest : public test::ScriptedWindowTest {
protected:
    PlacedControlsTest() : ScriptedWindowTest("zark_gui_placed") {}

    // A record-mode recording of 2,000 points with constant acceleration and
    // magnetometer counts, loaded through the load buttons.
    void load_recording(std::array<std::int16_t, 3> acc = {1000, -2000, 4096}, std::array<std::int16_t, 3> mag = {}) {
        test::RecordFormat f;
        f.mag = true;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 2000, [acc, mag](std::int64_t i) {
            test::PointValues v;
            v.acc = acc;
            v.mag = mag;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_.path() / "placed.txt");
        form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
        answer_file_dialog_with(dir_.path() / "placed.txt");
        click("select_file_to_convert_button");
        click("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open());
        ASSERT_TRUE(test::wait_until([&] { return form_->loop_driver()->idle(); }, "the passes after the load settle"));
    }

    // Types `text` into a box as a user does (the box reports its change).
    void type(const char* name, const std::string& text) {
        auto* box = form_->controls().as<QLineEdit>(name);
        ASSERT_NE(box, nullptr) << name;
        box->setText(QString::fromStdString(text));
    }
};

// The tab page a row sits on, through its group boxes and panels.
std::string_view tab_page_of(std::string_view name) {
    for (const ControlRow* row = find_control(name); row != nullptr; row = find_control(row->page)) {
        const ControlRow* holder = find_control(row->page);
        if (holder != nullptr && holder->kind == ControlKind::tab_page) return holder->name;
    }
    return {};
}

TEST_F(PlacedControlsTest, EachSitsOnItsPageWithItsCaption) {
    struct Case {
        const char* name;
        const char* page;
        const char* caption;  // the check box's text or the label beside the box
    };
    const Case cases[] = {
        {"form_transparency", "tab_2d_display", "Transparency of this window"},
        {"opengl_polling_interval", "tab_3d_offsets_refresh", "3D refresh interval (ms)"},
        {"opengl_offset_x", "tab_3d_offsets_refresh", "3D acc X offset"},
        {"opengl_offset_y", "tab_3d_offsets_refresh", "3D acc Y offset"},
        {"opengl_offset_z", "tab_3d_offsets_refresh", "3D acc Z offset"},
        {"offset_tb_x", "tab_3d_offsets_refresh", "X offset (g)"},
        {"offset_tb_y", "tab_3d_offsets_refresh", "Y offset (g)"},
        {"offset_tb_z", "tab_3d_offsets_refresh", "Z offset (g)"},
        {"bookmarks_hide_cb", "tabPage26", "Hide bookmarks"},
        {"heading_heave_1g_correction_cb", "tab_accmag_detail", "Correct heading by heave reduction"},
        {"gps_v_col_opacity_tb", "gps_layout_tab", "Track opacity"},
    };
    const QWidget* unplaced = form_->findChild<QWidget*>("zark_unplaced_controls");
    ASSERT_NE(unplaced, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlRow* row = find_control(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(tab_page_of(c.name), c.page);
        EXPECT_EQ(row->kind == ControlKind::check_box ? row->caption : row->label, c.caption);
        const QWidget* widget = form_->controls().widget(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(unplaced->isAncestorOf(widget));
        EXPECT_EQ(find_unbuilt(c.name), nullptr) << "shown greyed";
        EXPECT_TRUE(widget->isEnabled());
    }
    // The new page of the 3D controls says what it holds.
    const ControlRow* page = find_control("tab_3d_offsets_refresh");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->caption, "Acc offsets and refresh");
}

// A 3D offset bar moved by the user: its box shows the offset in g, the 2D
// offset bar follows, and the working acceleration is the decoded counts
// minus the offset x 4096.
TEST_F(PlacedControlsTest, OffsetBarsMoveTheWorkingAcceleration) {
    ASSERT_NO_FATAL_FAILURE(load_recording());
    struct Case {
        const char* bar;
        const char* box;
        const char* twin;
        int channel;
        int decoded;
        int position;
        const char* shown;
        int working;  // decoded - (position - 250) x 4096 / 1000, in floating point, truncated
    };
    const Case cases[] = {
        {"opengl_offset_x", "offset_tb_x", "accx_offset_slider", ch::acc_x, ch::acc_decoded_x, 300, "0.05", 15795},
        {"opengl_offset_y", "offset_tb_y", "accy_offset_slider", ch::acc_y, ch::acc_decoded_y, 150, "-0.1", -31590},
        {"opengl_offset_z", "offset_tb_z", "accz_offset_slider", ch::acc_z, ch::acc_decoded_z, 251, "0.001", 65531},
    };
    // The decoder keeps the counts x 16.
    const int decoded[] = {16000, -32000, 65536};
    for (int k = 0; k < 3; ++k) ASSERT_EQ(graph_data.row(cases[k].decoded)[10], decoded[k]) << "the decoded counts";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        auto* bar = form_->controls().as<QSlider>(c.bar);
        ASSERT_NE(bar, nullptr);
        bar->setValue(c.position);
        const auto* box = form_->controls().as<QLabel>(c.box);
        ASSERT_NE(box, nullptr) << "a read-out";
        ASSERT_TRUE(test::wait_until([&] { return box->text() == c.shown && form_->loop_driver()->idle(); },
                                     "the offset box shows the bar's offset"));
        EXPECT_EQ(store_.value(c.twin), c.position);
        for (const std::int64_t i : {std::int64_t{0}, std::int64_t{10}, graph_data.points() - 1})
            EXPECT_EQ(graph_data.row(c.channel)[i], c.working) << "point " << i;
    }
}

// "Transparency of this window": a whole number 0 to 60 (out of range is
// clamped, anything else 0); the window's opacity is 1 - number / 100.
TEST_F(PlacedControlsTest, TransparencyBoxSetsTheWindowOpacity) {
    ASSERT_NO_FATAL_FAILURE(load_recording());
    struct Case {
        const char* typed;
        const char* kept;
        double opacity;
    };
    const Case cases[] = {{"30", "30", 0.7}, {"75", "60", 0.4}, {"abc", "0", 1.0}, {"-5", "0", 1.0}, {"60", "60", 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type("form_transparency", c.typed);
        ASSERT_TRUE(test::wait_until([&] { return text("form_transparency") == c.kept; }, "the box rewritten"));
        EXPECT_NEAR(form_->windowOpacity(), c.opacity, 0.01);
    }
}

// The 3D view's refresh clock takes its interval from the box at every tick:
// 5 to 1000 ms as typed, anything else 50 ms.
TEST_F(PlacedControlsTest, RefreshIntervalBoxSetsTheViewClock) {
    ASSERT_NE(form_->view_panel(), nullptr);
    struct Case {
        const char* typed;
        int interval;
    };
    const Case cases[] = {{"200", 200}, {"5", 5}, {"1000", 1000}, {"4", 50}, {"1001", 50}, {"fast", 50}, {"30", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type("opengl_polling_interval", c.typed);
        form_->view_panel()->call_3d_render_routine();
        EXPECT_EQ(opengl_timer_interval_ms, c.interval);
    }
}

// "Correct heading by heave reduction": a logger nose up 30 degrees facing
// north-east (256 counts per g; the magnetometer's words are x, z, y) whose
// acceleration sums to 0.6 g, outside 1 g +- 0.2. Ticked, the third axis is
// rebuilt to make 1 g, the tilt changes and so does the heading; unticked, the
// heading is the first one again.
TEST_F(PlacedControlsTest, HeaveCorrectionBoxChangesTheHeading) {
    ASSERT_NO_FATAL_FAILURE(load_recording({77, 0, -133}, {0, 1000, 500}));
    const std::int32_t plain = graph_data.at(ch::heading, 500);
    auto* box = form_->controls().as<QCheckBox>("heading_heave_1g_correction_cb");
    ASSERT_NE(box, nullptr);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        const long before = form_->loop_driver()->passes();
        box->setChecked(on);
        ASSERT_TRUE(test::wait_until(
            [&] { return form_->loop_driver()->passes() > before && form_->loop_driver()->idle(); },
            "the split reloaded after the tick"));
        EXPECT_EQ(heading_heave_1g_correction_cb_val, on);
        if (on) {
            EXPECT_NE(graph_data.at(ch::heading, 500), plain) << "heading unchanged";
        } else {
            EXPECT_EQ(graph_data.at(ch::heading, 500), plain);
        }
    }
}

// "Hide bookmarks" ticked in the window hides the bands the traces draw.
TEST_F(PlacedControlsTest, HideBookmarksReachesTheBookmarkBands) {
    auto* box = form_->controls().as<QCheckBox>("bookmarks_hide_cb");
    ASSERT_NE(box, nullptr);
    for (const bool on : {true, false}) {
        box->setChecked(on);
        EXPECT_EQ(bookmark_band_options(&store_).hide, on);
    }
}

}  // namespace
}  // namespace zark::ketravon
