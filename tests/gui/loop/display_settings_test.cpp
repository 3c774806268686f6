// The 2D display boxes and the channel settings on their pages: each sits on
// the page a researcher looks for it on, with its caption, and a change made
// on its widget reaches what the loop computes on the next passes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <functional>
#include <string>

#include "app/qt/loop_driver.h"
#include "app/view_sources.h"
#include "core/notifications.h"
#include "channels/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/state.h"
#include "orientation/state.h"
#include "support/logger_generator.h"
#include "ui/control_status.h"

namespace zark::ketravon {
namespace {

// The tab page a row sits on, through its group boxes and panels.
std::string_view tab_page_of(std::string_view name) {
    for (const ControlRow* row = find_control(name); row != nullptr; row = find_control(row->page)) {
        const ControlRow* holder = find_control(row->page);
        if (holder != nullptr && holder->kind == ControlKind::tab_page) return holder->name;
    }
    return {};
}

// The text a user reads for a control: a check box's own text, else the label
// shown beside it.
std::string shown_caption(QWidget* widget) {
    if (auto* box = qobject_cast<QCheckBox*>(widget)) return box->text().toStdString();
    if (widget == nullptr || widget->parentWidget() == nullptr) return {};
    for (QLabel* label : widget->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label != widget) return label->text().toStdString();
    return {};
}

class DisplaySettingsTest : public test::ScriptedWindowTest {
protected:
    DisplaySettingsTest() : ScriptedWindowTest("zark_gui_display_settings") {}

    // A record-mode recording of 3,000 points, loaded through the window.
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "d.txt");
        form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
        answer_file_dialog_with(dir_ / "d.txt");
        click("select_file_to_convert_button");
        click("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open());
        settle("the passes after the load");
    }
    // Waits until the passes the last change started have run.
    void settle(const char* what) {
        const long before = form_->loop_driver()->passes();
        ASSERT_TRUE(test::wait_until(
            [&] { return form_->loop_driver()->passes() > before && form_->loop_driver()->idle(); }, what));
    }
};

TEST_F(DisplaySettingsTest, EachControlSitsOnItsPageWithItsCaption) {
    const QWidget* unplaced = form_->findChild<QWidget*>("zark_unplaced_controls");
    ASSERT_NE(unplaced, nullptr);
    struct Case {
        const char* name;
        const char* page;
        const char* caption;
    };
    const Case cases[] = {
        {"display_tab_accel_cb", "tab_2d_display", "Graph acceleration (raw / smoothed)"},
        {"display_tab_accelsmamp_cb", "tab_2d_display", "Graph acceleration smoothed vectorial sum"},
        {"display_tab_mag_cb", "tab_2d_display", "Graph magnetometry"},
        {"display_tab_temp_cb", "tab_2d_display", "Graph temperature"},
        {"display_tab_press_cb", "tab_2d_display", "Graph pressure"},
        {"display_tab_vedba_cb", "tab_2d_display", "Graph VeDBA"},
        {"enable_speed", "tab_2d_display", "Visual averaging"},
        {"vec_sum_smooth_slider", "tab_channel_smoothing", "Vector-sum smoothing"},
        {"textBox1", "tab_2d_display", "Acceleration smoothing width"},
        {"vedba_smoothing", "tab_channel_smoothing", "VeDBA smoothing"},
        {"vedba_slider", "tab_2d_sliders", "Acceleration smoothing"},
        {"apply_accel_median_filter", "tab_accmag_detail", "Median filter on acceleration (reloads the split)"},
        {"vecsum_force_power_cb", "tab_accmag_detail", "Acc smoothed vec-sum --> power"},
        {"heading_heave_1g_correction_cb", "tab_accmag_detail", "Correct heading by heave reduction"},
        {"heading_heave_1g_correction_tb", "tab_accmag_detail", "Heave tolerance (g)"},
        {"angular_velocity_stepping_slider", "tab_activity_detail", "Angular velocity step"},
        {"mag_speed_smooth_slider", "tab_activity_detail", "Redo speed sensor smoothing"},
        {"bookmark_enhance_cb", "tabPage26", "Enhance selected bookmark"},
        {"colour_by_bookmark_cb", "tabPage26", "Colour 3D by bookmark"},
        {"graph_gps_vel_cb", "tab_gps", "Show velocity m/s"},
        {"opengl_even_invert_select_pads_cb", "tab_3d", "Invert selected sky-sphere cells"},
        {"two_vec_diff_select_combo", "tab_2d_display", "Angles of"},
        {"two_vec_diff_select_slider1", "tab_2d_display", "Angle a"},
        {"two_vec_diff_select_slider2", "tab_2d_display", "Angle b"},
        {"two_vec_diff_dp_tb", "tab_2d_display", "Angle between (degrees)"},
        {"save_tab_type_of_save_combo", "tab_save", "I want to:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tab_page_of(c.name), c.page);
        QWidget* widget = form_->controls().widget(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(unplaced->isAncestorOf(widget)) << "not placed on a page";
        EXPECT_EQ(shown_caption(widget), c.caption);
        // Enabled unless its work is not built, and then it says why.
        EXPECT_EQ(widget->isEnabled(), find_unbuilt(c.name) == nullptr);
    }
    // The save chooser offers the three kinds of save, in the order its panels follow.
    auto* save_type = form_->controls().as<QComboBox>("save_tab_type_of_save_combo");
    ASSERT_NE(save_type, nullptr);
    ASSERT_EQ(save_type->count(), 3);
    EXPECT_EQ(save_type->itemText(2).toStdString(), "Save data as per split list");
}

// A change on a widget, then what the loop made of it once the passes ran.
TEST_F(DisplaySettingsTest, ChangesOnTheWidgetsReachTheLoop) {
    load_recording();
    auto& w = form_->controls();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a 2D display box unticked unticks its trace box, and the view's trace flags follow",
         [&] {
             w.as<QCheckBox>("display_tab_accel_cb")->setChecked(true);
             w.as<QCheckBox>("display_tab_mag_cb")->setChecked(true);
         },
         [&] {
             EXPECT_TRUE(store_.checked("CB1"));
             EXPECT_TRUE(store_.checked("CB2"));
             const auto checks = trace_checks_from(store_);
             EXPECT_TRUE(checks[0]);
             EXPECT_TRUE(checks[7]);
         }},
        {"the same box unticked",
         [&] { w.as<QCheckBox>("display_tab_accel_cb")->setChecked(false); },
         [&] {
             EXPECT_FALSE(store_.checked("CB1"));
             EXPECT_TRUE(store_.checked("CB2")) << "the other trace stays";
             EXPECT_FALSE(trace_checks_from(store_)[0]);
         }},
        {"vector-sum smoothing bar",
         [&] { w.as<QSlider>("vec_sum_smooth_slider")->setValue(55); },
         [&] { EXPECT_EQ(vec_sum_smooth_val, 55); }},
        {"angular velocity step",
         [&] { w.as<QSlider>("angular_velocity_stepping_slider")->setValue(7); },
         [&] { EXPECT_EQ(angular_velocity_stepping_slider_val, 7); }},
        {"heave correction with a typed tolerance",
         [&] {
             w.as<QLineEdit>("heading_heave_1g_correction_tb")->setText("0.35");
             w.as<QCheckBox>("heading_heave_1g_correction_cb")->setChecked(true);
         },
         [&] {
             EXPECT_TRUE(heading_heave_1g_correction_cb_val);
             EXPECT_DOUBLE_EQ(heading_heave_1g_correction_tb_val, 0.35);
         }},
        {"heave tolerance that is not a number falls back to 0.2",
         [&] {
             w.as<QLineEdit>("heading_heave_1g_correction_tb")->setText("abc");
             w.as<QCheckBox>("heading_heave_1g_correction_cb")->setChecked(false);
         },
         [&] {
             EXPECT_FALSE(heading_heave_1g_correction_cb_val);
             EXPECT_DOUBLE_EQ(heading_heave_1g_correction_tb_val, 0.2);
             EXPECT_EQ(store_.text("heading_heave_1g_correction_tb"), "0.2");
         }},
        {"acceleration median filter",
         [&] { w.as<QCheckBox>("apply_accel_median_filter")->setChecked(true); },
         [&] { EXPECT_TRUE(apply_accel_median_filter_val); }},
        {"visual averaging turns undersampling off",
         [&] { w.as<QCheckBox>("enable_speed")->setChecked(true); },
         [&] { EXPECT_FALSE(store_.checked("undersample_cb")); }},
        {"save chooser on the split list",
         [&] { w.as<QComboBox>("save_tab_type_of_save_combo")->setCurrentIndex(2); },
         [&] {
             EXPECT_FALSE(store_.at("save_tab_save_by_within_split_panel").visible);
             EXPECT_TRUE(store_.at("save_tab_save_by_split_list_panel").visible);
         }},
        {"save chooser back on the current split",
         [&] { w.as<QComboBox>("save_tab_type_of_save_combo")->setCurrentIndex(0); },
         [&] {
             EXPECT_TRUE(store_.at("save_tab_save_by_within_split_panel").visible);
             EXPECT_FALSE(store_.at("save_tab_save_by_split_list_panel").visible);
         }},
        // Vector 1 turned 90 degrees about Z is (0, 1, 0); vector 2 stays (1, 0, 0).
        {"two vectors at right angles",
         [&] {
             w.as<QComboBox>("two_vec_diff_select_combo")->setCurrentIndex(0);
             w.as<QSlider>("two_vec_diff_select_slider1")->setValue(90);
         },
         [&] {
             EXPECT_EQ(store_.text("two_vec_diff_dp_tb"), "90");
             EXPECT_EQ(w.as<QLabel>("two_vec_diff_dp_tb")->text().toStdString(), "90");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        settle(c.what);
        c.check();
    }
}

// The loop asks the window for a page by announcement: the acceleration
// scale's "Set" reads the split again and the window then shows the 2D display
// page, wherever the user was.
TEST_F(DisplaySettingsTest, TheLoopBringsForwardThePageItAsksFor) {
    load_recording();
    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    ASSERT_NE(tabs, nullptr);
    auto* mag_page = form_->controls().widget("tab_mag_offsets_orient_anim");
    tabs->setCurrentWidget(mag_page);
    ASSERT_EQ(tabs->currentWidget(), mag_page);
    click("acc_scale_set_button");
    ASSERT_TRUE(test::wait_until([&] { return tabs->currentWidget() != mag_page; }, "the page the loop asks for"));
    EXPECT_EQ(tabs->currentWidget(), form_->controls().widget("tab_2d_display"));
    // The passes that follow leave it there.
    ASSERT_TRUE(test::wait_until([&] { return form_->loop_driver()->idle(); }, "the passes after the split was read again"));
    EXPECT_EQ(tabs->currentWidget(), form_->controls().widget("tab_2d_display"));
    // The loop's page numbers name the pages of its own order, not the
    // window's tab positions (the window holds pages between them): its
    // eighth page is "Bookmarks"; a number it never asks for moves nothing.
    notifications().announce(Announcement{Notice::tab_page_wanted, 7});
    EXPECT_EQ(tabs->currentWidget(), form_->controls().widget("tab_bookmarks"));
    notifications().announce(Announcement{Notice::tab_page_wanted, 5});
    EXPECT_EQ(tabs->currentWidget(), form_->controls().widget("tab_bookmarks"));
}

}  // namespace
}  // namespace zark::ketravon
