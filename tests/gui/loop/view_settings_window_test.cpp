// The 3D controls' "View settings" page and the expression builder's page of
// the real main window with a recording loaded: a choice made on a page is
// what the loop's next pass acts on, and a spinning instance turns pass after
// pass while the driver keeps passes coming, and stays put once it stops.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "app/qt/loop_driver.h"
#include "core/channel_catalogue.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "loop/state.h"
#include "markers/marked_events.h"
#include "support/logger_generator.h"
#include "vis/state.h"

namespace zark::ketravon {
namespace {

class ViewSettingsWindow : public test::ScriptedWindowTest {
protected:
    ViewSettingsWindow() : ScriptedWindowTest("zark_gui_view_settings") {}
    // 1,000 points whose X acceleration climbs by one count per point.
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 1000, [](std::int64_t i) {
            test::PointValues v;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            v.acc = {static_cast<std::int16_t>(i % 1000 - 500), 0, 0};
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "climb.txt");
        form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
        answer_file_dialog_with(dir_ / "climb.txt");
        click("select_file_to_convert_button");
        click("convertnow");
    }
    void TearDown() override {
        for (Visualisation& v : myViz) v = Visualisation{};
        myVizCreated = 0;
        ScriptedWindowTest::TearDown();
    }
};

TEST_F(ViewSettingsWindow, AnimalChoiceReachesThePassAndAnInstanceSpins) {
    load_recording();
    ASSERT_TRUE(form_->analysis().recording_open());

    // The animal and the view of its X axis chosen in their boxes: the pass
    // takes them as its snapshots and reads the pictures. Only that reaction
    // writes the snapshots, so seeing them is seeing it run (the last pass's
    // report may already be a later pass's by the time the wait returns).
    auto* animal_box = form_->controls().as<QComboBox>("animal_select");
    auto* x_view = form_->controls().as<QComboBox>("perspective_x");
    ASSERT_NE(animal_box, nullptr);
    ASSERT_NE(x_view, nullptr);
    ASSERT_EQ(animal_box->itemText(5), "Penguin");
    animal_box->setCurrentIndex(5);
    x_view->setCurrentIndex(1);
    ASSERT_TRUE(test::wait_until([] { return animal == 5 && animal_x == 1; }, "the pass took the animal"));

    // An instance with auto-spin on turns with every pass; passes keep coming
    // by themselves while it spins and stop when it no longer does.
    myVizCreated = 1;
    Visualisation& v = myViz[0];
    v.vis_type = 1;
    v.vis_active = true;
    v.auto_spin_on = true;
    v.spin_step = 0.05;
    form_->loop_driver()->request_pass();
    ASSERT_TRUE(test::wait_until([&] { return v.spin_angle > 0.5; }, "the instance turned ten steps"));
    EXPECT_NE(v.view_rotation, (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    v.auto_spin_on = false;
    ASSERT_TRUE(test::wait_until([&] { return form_->loop_driver()->idle(); }, "the passes stop"));
    const auto still = v.view_rotation;
    form_->loop_driver()->request_pass();
    ASSERT_TRUE(test::wait_until([&] { return form_->loop_driver()->idle(); }, "one pass more"));
    EXPECT_EQ(v.view_rotation, still);
}

// Each setting changed with its widget on its page reaches the store at once
// and the next pass's change test takes it (its snapshot follows).
TEST_F(ViewSettingsWindow, SettingsChangedOnTheirPagesAreTakenByThePass) {
    load_recording();
    ASSERT_TRUE(form_->analysis().recording_open());
    struct Case {
        const char* name;
        int value;  // combo index, check state (0/1) or track bar position
    };
    const Case cases[] = {
        {"perspective_z", 2},
        {"opengl_mag_find_method_combo", 1},
        {"opengl_mag_find_method_rev_cb", 0},
        {"opengl_mag_find_method_1st_rot_cb", 0},
        {"opengl_mag_find_method_ellipsoid_colour_amplify_slider", 450},
        {"opengl_mag_find_method_ellipsoid_colour_subtract_slider", 20},
        {"expression_build_bookmark_categories_combo", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = form_->controls().widget(c.name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled());
        ASSERT_NE(store_.value(c.name), c.value) << "the case changes nothing";
        if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(c.value);
        else if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(c.value != 0);
        else if (auto* bar = qobject_cast<QSlider*>(w)) bar->setValue(c.value);
        else FAIL() << "unexpected widget";
        EXPECT_EQ(store_.value(c.name), c.value);
        EXPECT_TRUE(test::wait_until([&] { return store_.at(c.name).snapshot == c.value; }, "the pass took the change"));
    }
    // The builder's category is the one category of the three boxes.
    EXPECT_EQ(store_.value("bookmark_category_combo"), 3);
    EXPECT_EQ(store_.value("time_series_expression_builder_bookmark_category_combo"), 3);
}

TEST_F(ViewSettingsWindow, ExpressionTypedOnItsPageMarksTheSplit) {
    load_recording();
    ASSERT_TRUE(form_->analysis().recording_open());
    form_->controls().as<QCheckBox>("exp_builder_marked_events_cb")->setChecked(true);
    form_->controls().as<QLineEdit>("marked_events_category_value_tb")->setText("7");
    auto* box = form_->controls().as<QPlainTextEdit>("expression_build_tb");
    ASSERT_NE(box, nullptr);
    // Accel X above 0.25 g: the records' counts (256 per g) above 64, points 565 to 999.
    box->setPlainText("If ( Ch ( Accel X ) > 0.25 )");
    click("expression_build_search_button");
    int marked = 0, wrong = 0;
    for (std::int64_t i = 0; i < target_events; ++i) {
        const bool want = i % 1000 - 500 > 64;
        const int got = graph_data.at(ch::marked_events, i);
        marked += got == 7;
        if (got != (want ? 7 : 0) && ++wrong <= 3) ADD_FAILURE() << "point " << i << " holds " << got;
    }
    EXPECT_EQ(marked, 435);
    EXPECT_EQ(wrong, 0);
    // The boxes show the expression as stored, and its constant.
    EXPECT_EQ(box->toPlainText().toStdString(), "If ( Ch ( Accel X ) > 0.25 ) ");
    EXPECT_EQ(text("expression_builder_adjust_values_tb"), "0.25");
    // An unreadable expression is told and marks nothing more.
    box->setPlainText("If ( Ch ( Accel Q ) > 0.25 )");
    click("expression_build_search_button");
    ASSERT_FALSE(ui_.of_kind("message").empty());
    EXPECT_EQ(ui_.of_kind("message").back().text,
              "The expression cannot be read from here on: Ch ( Accel Q ) > 0.25 )");
}

}  // namespace
}  // namespace zark::ketravon
