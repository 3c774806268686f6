// "Export splits list" in the real main window: a recording of five splits
// loaded, "1,3" typed in "Split list:" and the button pressed loads splits 1
// and 3 in turn and saves each whole through the save page's save, then says
// "All done!"; a list with a semicolon says "Please check your syntax" and
// starts nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "export/export_all.h"
#include "export/save.h"
#include "export/state.h"
#include "gps/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

class SplitListExportWindow : public test::ScriptedWindowTest {
protected:
    SplitListExportWindow() : ScriptedWindowTest("zark_gui_split_list") {}
    void TearDown() override {
        dr_continuous_calc_export_to_split_x_running = false;
        dr_continuous_calc_export_to_split_x = 0;
        ScriptedWindowTest::TearDown();
    }

    // 3000 records whose X acceleration counts the record, in splits of 1000:
    // splits 1, 3 and 5 are whole and follow one another.
    void load_counting_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            v.acc = {static_cast<std::int16_t>(i % 2000 - 1000), 0, -256};
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "counting.txt");
        answer_file_dialog_with(dir_ / "counting.txt");
        click("select_file_to_convert_button");
        form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
        click("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open());
        form_->controls().as<QLineEdit>("textBox3")->setText(QString::fromStdString((dir_ / "out").string()));
        std::filesystem::create_directories(dir_ / "out");
    }

    std::vector<std::filesystem::path> saved_files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "out")) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    bool all_done_shown() const {
        for (const auto& s : ui_.of_kind("message"))
            if (s.text == kExportAllDoneMessage) return true;
        return false;
    }

    void show_save_page() {
        auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
        auto* inner = form_->controls().as<QTabWidget>("tabControl_input_out");
        ASSERT_TRUE(tabs && inner);
        tabs->setCurrentWidget(form_->controls().widget("tab_input_out"));
        inner->setCurrentWidget(form_->controls().widget("tab_save"));
        auto* list = form_->controls().as<QLineEdit>("textBox15");
        ASSERT_TRUE(test::wait_until([&] { return list->isVisible() && form_->windowHandle()->isExposed(); },
                                     "the split list shown on the save page"));
        // The page scrolls: bring the list into view, as a user does.
        for (QWidget* w = list->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(list);
    }
};

// The data rows of a saved text file (its header line not counted) and the
// first value of its first and last row.
struct SavedRows {
    std::size_t rows = 0;
    std::string first, last;
};
SavedRows read_rows(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    SavedRows r;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::string first_field = line.substr(0, line.find('\t'));
        if (r.rows == 0) r.first = first_field;
        r.last = first_field;
        ++r.rows;
    }
    return r;
}

TEST_F(SplitListExportWindow, ExportsTheListedSplitsWhole) {
    load_counting_recording();
    show_save_page();
    form_->controls().as<QLineEdit>("textBox15")->setText("1,3");
    form_->repaint();
    test::save_screen(*form_, "split_list_page.png");
    click("export_all_data");
    ASSERT_TRUE(test::wait_until([&] { return all_done_shown(); }, "All done! after the listed splits"));
    EXPECT_FALSE(split_list_run_active());
    const auto files = saved_files();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
        const SavedRows r = read_rows(f);
        EXPECT_EQ(r.rows, 1000u) << f;
    }
    // Splits 1 and 3 by their names, in save order.
    EXPECT_NE(files[0].filename().string().find("split#1"), std::string::npos) << files[0];
    EXPECT_NE(files[1].filename().string().find("split#3"), std::string::npos) << files[1];
    EXPECT_EQ(form_->controls().as<QLineEdit>("split_loaded_tb")->text().toStdString(), "3");
    form_->repaint();
    test::save_screen(*form_, "split_list_export_done.png");
}

// "a-": every split's middle half, the first from its start and the last to
// its end, so the saved pieces hold the recording once.
TEST_F(SplitListExportWindow, AlternatingExportSavesEveryPointOnce) {
    load_counting_recording();
    show_save_page();
    form_->controls().as<QLineEdit>("textBox15")->setText("a-");
    click("export_all_data");
    ASSERT_TRUE(test::wait_until([&] { return all_done_shown(); }, "All done! after the alternating export"));
    const auto files = saved_files();
    ASSERT_EQ(files.size(), 5u);
    std::vector<std::size_t> rows;
    std::size_t total = 0;
    for (const auto& f : files) {
        rows.push_back(read_rows(f).rows);
        total += rows.back();
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::size_t>{500, 500, 500, 749, 751}));
    EXPECT_EQ(total, 3000u);
}

// A continuous dead-reckoning export that runs to split 2 keeps the list to it.
TEST_F(SplitListExportWindow, ARunningContinuousExportEndsTheListAtItsEndSplit) {
    load_counting_recording();
    show_save_page();
    dr_continuous_calc_export_to_split_x_running = true;
    dr_continuous_calc_export_to_split_x = 2;
    form_->controls().as<QLineEdit>("textBox15")->setText("1,3");
    click("export_all_data");
    ASSERT_TRUE(test::wait_until([&] { return all_done_shown(); }, "All done! after split 1"));
    const auto files = saved_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].filename().string().find("split#1"), std::string::npos) << files[0];
}

TEST_F(SplitListExportWindow, NothingLoadedSaysSo) {
    click("export_all_data");
    const auto messages = ui_.of_kind("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kSaveNothingLoadedMessage);
    EXPECT_FALSE(load_and_save_all_data);
}

TEST_F(SplitListExportWindow, ASemicolonIsRefusedAndStartsNothing) {
    load_counting_recording();
    show_save_page();
    form_->controls().as<QLineEdit>("textBox15")->setText("1;2");
    click("export_all_data");
    const auto messages = ui_.of_kind("message");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "Please check your syntax");
    EXPECT_FALSE(split_list_run_active());
    EXPECT_FALSE(load_and_save_all_data);
    EXPECT_TRUE(saved_files().empty());
}

}  // namespace
}  // namespace zark::ketravon
