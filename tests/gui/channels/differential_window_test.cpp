// Differential channels in the real main window: a source ticked on the
// "Differential channels" page, "Add" and "Process channels" fill the
// processed list and the row at once; the turning-point search over it marks
// the crossings of the logger's swinging acceleration, and "Convert to Marked
// Events" writes them into the Marked Events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QWindow>
#include <cmath>
#include <numbers>

#include "channels/differential_page.h"
#include "channels/differentials.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"
#include "view3d/trace_buffers.h"

namespace zark::ketravon {
namespace {

class DifferentialWindow : public test::ScriptedWindowTest {
protected:
    DifferentialWindow() : ScriptedWindowTest("zark_gui_diffs") {}
    // Acceleration X swings as a sine of 200 points.
    void choose_swinging_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 4000, [&](std::int64_t i) {
            test::PointValues v;
            v.acc = {static_cast<std::int16_t>(std::lround(200 * std::sin(2 * std::numbers::pi * (i + 0.5) / 200))), 0,
                     -256};
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "swing.txt");
        answer_file_dialog_with(dir_ / "swing.txt");
        click("select_file_to_convert_button");
    }
    QListWidget* list(const char* name) { return form_->controls().as<QListWidget>(name); }
};

TEST_F(DifferentialWindow, ProcessedDifferentialAndItsTurningPointsFromThePage) {
    choose_swinging_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());

    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(form_->controls().widget("tab_differential_channels"));
    auto* inner = form_->controls().as<QTabWidget>("tabControl_differentials");
    ASSERT_NE(inner, nullptr);
    inner->setCurrentWidget(form_->controls().widget("tab_differentials_select"));
    QListWidget* sources = list("differential_channels_channels_enable_cbl");
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->count(), 63);
    ASSERT_EQ(sources->item(4)->text().toStdString(), "Accel X");
    ASSERT_TRUE(test::wait_until([&] { return sources->isVisible() && form_->windowHandle()->isExposed(); },
                                 "the differential page shown"));

    // Range 2, "Accel X" ticked, "Add", "Process channels".
    form_->controls().as<QLineEdit>("differential_channels_stepping_tb")->setText("2");
    sources->item(4)->setCheckState(Qt::Checked);
    click("differential_channels_channels_add_to_selected_button");
    QListWidget* selected = list("differential_channels_channels_selected_cbl");
    ASSERT_EQ(selected->count(), 1);
    EXPECT_EQ(selected->item(0)->text().toStdString(), "Accel X Range: 2");
    click("differential_channels_process_channels_button");

    QListWidget* view = list("differential_channels_channels_view_cbl");
    ASSERT_EQ(view->count(), 1);
    EXPECT_EQ(view->item(0)->text().toStdString(), "Accel X (R=2)");
    EXPECT_EQ(view->item(0)->checkState(), Qt::Checked);
    // The source list now offers the differential of the processed entry.
    ASSERT_EQ(sources->count(), 64);
    for (int i = 0; i < sources->count(); ++i)  // every source can still be ticked
        EXPECT_TRUE(sources->item(i)->data(Qt::CheckStateRole).isValid()) << i;
    EXPECT_EQ(sources->item(63)->text().toStdString(), "Diff of Accel X (R=2)");
    const auto row = differentials.row(0);
    ASSERT_EQ(static_cast<std::int64_t>(row.size()), target_events);
    for (std::int64_t i : {std::int64_t{10}, std::int64_t{150}, target_events / 2}) {
        const double expected = (graph_data.at(ch::acc_x, i) - graph_data.at(ch::acc_x, i - 1)) / 4096.0;
        EXPECT_NEAR(row[static_cast<std::size_t>(i)], expected, 1e-6) << i;
    }

    EXPECT_TRUE(test::wait_until([&] { return selected->visualItemRect(selected->item(0)).height() > 0; },
                                 "the selected list shown with its entry"));
    // The source list shows six whole entries at a time, inside the page.
    const QRect sixth = sources->visualItemRect(sources->item(5));
    EXPECT_TRUE(sources->viewport()->rect().contains(sixth)) << "the sixth source is cut off";
    QWidget* page = form_->controls().widget("tab_differentials_select");
    EXPECT_TRUE(page->rect().contains(QRect(sources->mapTo(page, QPoint(0, 0)), sources->size())))
        << "the source list reaches past its page";
    form_->repaint();
    test::save_screen(*form_, "differential_channels.png");

    // The processed entries sit with the per-entry settings.
    inner->setCurrentWidget(form_->controls().widget("tab_differentials_entry"));
    EXPECT_TRUE(test::wait_until(
        [&] { return view->isVisible() && view->visualItemRect(view->item(0)).height() > 0; },
        "the processed list shown with its entry"));
    // "Pick colour" gives the entry the colour chosen in the dialog; the
    // sample beside it shows it.
    ui_.colour_answers.push_back(Rgb{10, 200, 30});
    click("differential_channels_colour_select_button");
    EXPECT_TRUE(ui_.colour_answers.empty()) << "the colour dialog was asked";
    EXPECT_FLOAT_EQ(differential_trace_style(0).green, 200 / 255.0f);
    auto* sample = form_->controls().as<QLabel>("differential_channels_colour_select_rect");
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(test::wait_until([&] { return sample->isVisible(); }, "the colour sample shown"));
    const QImage shown = sample->grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(middle, QColor(10, 200, 30)) << middle.name().toStdString();
    form_->repaint();
    test::save_screen(*form_, "differential_entry.png");

    // Turning points between the white lines, both directions.
    // "Turning points" on the channels page searches and brings the
    // turning-point page forward.
    inner->setCurrentWidget(form_->controls().widget("tab_differentials_select"));
    Left_extreme_value = 0;
    values_slider_value = 0;
    values2_slider_value = 1999;
    form_->controls().as<QCheckBox>("diffs_turning_points_pos_cb")->setChecked(true);
    form_->controls().as<QCheckBox>("diffs_turning_points_neg_cb")->setChecked(true);
    click("turning_points_find_button");
    EXPECT_EQ(inner->currentWidget(), form_->controls().widget("tab_turning_points"));
    auto* rate = form_->controls().as<QLabel>("turning_points_rate_label");
    ASSERT_NE(rate, nullptr);
    // The differential (a cosine) changes sign every 100 points: 20 crossings in 2000 points.
    EXPECT_EQ(rate->text().toStdString().rfind("20 marks", 0), 0u) << rate->text().toStdString();
    EXPECT_TRUE(test::wait_until(
        [&] { return rate->isVisible() && rate->width() >= rate->sizeHint().width(); },
        "the turning-point read-out laid out"));
    form_->repaint();
    test::save_screen(*form_, "differential_turning_points.png");

    form_->controls().store().set_text("expression_build_marked_events_category_value_tb", "8");
    auto count_events = [](std::int64_t from, std::int64_t to, std::int32_t value) {
        int k = 0;
        for (std::int64_t i = from; i < to; ++i) k += graph_data.at(ch::marked_events, i) == value;
        return k;
    };

    // "Mark Events current Bookmark Category" with "Dynamic clear/Mark Events"
    // ticked: only the bookmark over the first 1000 points of the split is searched.
    const SplitRange split = bookmark_search_range(current_split, initial_events_per_file);
    bookmark_table = {Bookmark{.start = split.first, .stop = split.first + 999, .category = 0}};
    bookmark_table_changed();
    form_->controls().as<QCheckBox>("diffs_turning_points_mark_events_cb")->setChecked(true);
    click("diffs_turning_points_mark_events_bookmark_button");
    EXPECT_EQ(values_slider_value, 0);
    EXPECT_EQ(values2_slider_value, 999);
    EXPECT_EQ(count_events(0, 1000, 8), 5);
    EXPECT_EQ(count_events(0, 1000, 9), 5);
    EXPECT_EQ(count_events(1000, 2000, 8) + count_events(1000, 2000, 9), 0);
    form_->controls().as<QCheckBox>("diffs_turning_points_mark_events_cb")->setChecked(false);
    bookmark_table.clear();
    bookmark_table_changed();

    // The PPAM input list offers the processed entry; choosing it makes PPAM
    // smoothed VeDBA minus the differential.
    auto* ppam = form_->controls().as<QComboBox>("ppam_combo");
    ASSERT_NE(ppam, nullptr);
    ASSERT_EQ(ppam->count(), 65);
    EXPECT_EQ(ppam->itemText(64).toStdString(), "Diff Accel X (R=2)");
    ppam->setCurrentIndex(64);
    form_->controls().as<QLineEdit>("pam_cx_tb")->setText("1");
    form_->controls().as<QLineEdit>("pam_minimum_pitch_tb")->setText("-1000");
    click("calculate_pam_button");
    for (std::int64_t i : {std::int64_t{10}, std::int64_t{150}}) {
        const double expected = (graph_data.at(ch::vedba_smoothed, i) / 4096.0 - row[static_cast<std::size_t>(i)]) * 4096.0;
        EXPECT_NEAR(graph_data.at(ch::ppam, i), expected, 1.0) << i;
    }

    values_slider_value = 0;
    values2_slider_value = 1999;
    click("turning_points_find_button");
    click("turning_points_convert_to_marked_events_button");
    int eights = 0, nines = 0;
    for (std::int64_t i = 0; i < 2000; ++i) {
        eights += graph_data.at(ch::marked_events, i) == 8;
        nines += graph_data.at(ch::marked_events, i) == 9;
    }
    EXPECT_EQ(eights, 10);
    EXPECT_EQ(nines, 10);

    // "Close" goes back to the page shown before the turning points.
    click("turning_points_close_button");
    EXPECT_EQ(inner->currentWidget(), form_->controls().widget("tab_differentials_select"));
    inner->setCurrentWidget(form_->controls().widget("tab_differentials_entry"));
    click("turning_points_find_button");
    EXPECT_EQ(inner->currentWidget(), form_->controls().widget("tab_turning_points"));
    click("turning_points_close_button");
    EXPECT_EQ(inner->currentWidget(), form_->controls().widget("tab_differentials_entry"));

    // "Clear channels" empties the lists and gives back the 63 sources.
    click("differentials_clear_selected_button");
    EXPECT_EQ(view->count(), 0);
    EXPECT_EQ(selected->count(), 0);
    EXPECT_EQ(sources->count(), 63);
}

}  // namespace
}  // namespace zark::ketravon
