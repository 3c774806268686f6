// The own .raw file in the real main window: a generated recording loaded,
// "Raw data" ticked on the save page and "Save data (current split)" pressed
// writes a .raw file (its name shown with ".raw"); "Load new file", the file
// chosen in the file dialog and "Load data" load it again with every stored
// channel equal to the first load's (the magnetometer without its offsets).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include "app/qt/main_form.h"
#include "core/state.h"
#include "export/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "import/raw_reader.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "markers/bookmarks.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

// Fixture for the .raw tests: it writes a generated logger recording into the test folder, brings
// any control's page to the front, and copies every channel a .raw file stores out of the loaded
// split so that two loads can be compared channel by channel.
class RawFileWindow : public test::ScriptedWindowTest {
protected:
    RawFileWindow() : ScriptedWindowTest("zark_gui_raw") {}
    // Writes 3,000 records with magnetometer, temperature and pressure words and picks the file
    // through "Select data file". Each value cycles with its own period, so every channel changes
    // from point to point. The start time lies just before midnight, so the time channels wrap
    // inside the recording, which the first test checks.
    void choose_recording() {
        test::RecordFormat f;
        f.mag = true;
        f.tmp = true;
        f.prs = true;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            // The periods 97, 53 and 11 differ, so the three axes never move together; point 0,
            // for example, gives {-40, 200, -256}.
            v.acc = {static_cast<std::int16_t>(i % 97 - 40), static_cast<std::int16_t>(200 - i % 53),
                     static_cast<std::int16_t>(-256 + i % 11)};
            v.mag = {static_cast<std::int16_t>(300 + i % 31), static_cast<std::int16_t>(-120 + i % 17),
                     static_cast<std::int16_t>(40 - i % 23)};
            v.temp = static_cast<std::int16_t>(500 + i % 7);
            v.pressure = 1000 + static_cast<std::uint32_t>(i % 13);
            v.t = test::steady_time(23, 59, 50, 10)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "walk.txt");
        answer_file_dialog_with(dir_ / "walk.txt");
        click("select_file_to_convert_button");
    }
    // Brings the pages that hold `control` to the front (every tab widget
    // above it) and waits until it is on screen.
    void show_control(const char* control) {
        QWidget* w = form_->controls().widget(control);
        ASSERT_NE(w, nullptr) << control;
        for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()); tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w);
        ASSERT_TRUE(test::wait_until([&] { return w->isVisible() && form_->windowHandle()->isExposed(); },
                                     "the control's page shown"));
        form_->repaint();
    }
    // The channels a .raw file stores, as the loaded split holds them.
    std::map<int, std::vector<std::int32_t>> stored_channels() const {
        std::map<int, std::vector<std::int32_t>> out;
        for (const int c : raw_channels_of('V')) {
            auto& v = out[c];
            for (std::int64_t i = 0; i < target_events; ++i) v.push_back(graph_data.at(c, i));
        }
        return out;
    }
};

TEST_F(RawFileWindow, SavedAsRawAndLoadedAgainThroughTheFileDialog) {
    choose_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    // Kept because target_events is overwritten by each later load.
    const std::int64_t points = target_events;
    ASSERT_EQ(points, 3000);
    auto first = stored_channels();
    // Channels 3 to 5 have magxoff, magyoff and magzoff taken off, so `first` holds the
    // magnetometer as the .raw reload gives it back.
    const std::array<std::int32_t, 3> offsets{magxoff, magyoff, magzoff};
    for (int c = 3; c <= 5; ++c)
        for (auto& v : first[c]) v -= offsets[static_cast<std::size_t>(c - 3)];
    ASSERT_NE(first[0], std::vector<std::int32_t>(3000, 0)) << "the recording's acceleration is read";
    ASSERT_NE(first[17][0], first[17][2999]) << "the recording crosses midnight";
    EXPECT_FALSE(form_->controls().widget("disp_raw_ident")->isVisible()) << "a logger file has no source names";

    // The output folder is set to dir_, which is where the wait below looks for the written file.
    form_->controls().as<QLineEdit>("textBox3")->setText(QString::fromStdString(dir_.path().string()));
    auto* raw_box = form_->controls().as<QCheckBox>("output_raw_cb");
    ASSERT_NE(raw_box, nullptr);
    raw_box->setChecked(true);
    click("save_data_button");
    // The scan runs again on each poll until a .raw file appears; if there are several, `saved`
    // keeps the last one the iterator yields.
    std::filesystem::path saved;
    ASSERT_TRUE(test::wait_until(
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
                if (e.path().extension() == ".raw") saved = e.path();
            return !saved.empty();
        },
        "the .raw file written"));
    const std::string shown = form_->controls().as<QLabel>("save_filename")->text().toStdString();
    EXPECT_EQ(shown, saved.string());
    // 18 bytes come before the arrays, followed by 18 arrays of 3,000 four-byte values (216,000
    // bytes), for 216,018 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(saved), 2u + 4 + 4 + 8 + 18u * 3000 * 4) << "header, name walk.txt, 18 arrays";
    show_control("save_filename");
    test::save_screen(*form_, "raw_saved.png");

    // The saved file goes back through the same path as a logger file: reset, file dialog, "Select
    // data file" (which shows 3,000 points), then "Load data".
    click("reset_load_file_button");
    ASSERT_FALSE(form_->analysis().recording_open());
    answer_file_dialog_with(saved);
    click("select_file_to_convert_button");
    EXPECT_EQ(text("textBox4"), "3000");
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    EXPECT_EQ(raw, 1);
    EXPECT_EQ(target_events, points);
    const auto again = stored_channels();
    for (const auto& [c, values] : first) EXPECT_EQ(again.at(c), values) << "channel " << c;
    // Channel 13 holds the seconds of the day built from channels 12, 11 and 10; 23:59:55, for
    // example, gives 86,395.
    EXPECT_EQ(graph_data.at(13, 5), graph_data.at(12, 5) * 3600 + graph_data.at(11, 5) * 60 + graph_data.at(10, 5));
    // The file names its source: "Raw identifier" is shown ticked on the load page.
    auto* ident = form_->controls().as<QCheckBox>("disp_raw_ident");
    ASSERT_NE(ident, nullptr);
    show_control("disp_raw_ident");
    EXPECT_TRUE(ident->isChecked());
    EXPECT_EQ(ident->text().toStdString(), "Raw identifier");
    // The server shows the page again after the load: wait until the box is on the screen's pixels.
    const QPoint centre = ident->mapToGlobal(ident->rect().center());
    EXPECT_TRUE(test::wait_until(
        [&] {
            form_->repaint();
            const QImage shot = form_->screen()->grabWindow(0).toImage();
            return shot.valid(centre) && shot.pixelColor(centre) != QColor(Qt::black);
        },
        "the load page drawn on the screen"));
    test::save_screen(*form_, "raw_loaded_load_page.png");

    // Two bookmarks exported from the bookmarks page's action list as a
    // bookmark collection, which loads again as those two bookmarks.
    form_->controls().as<QLineEdit>("textBox3")->setText(QString::fromStdString(dir_.path().string()));
    // The bookmark over points 100 to 102 gives three points and the one over 200 to 201 gives
    // two, so the collection holds 5 points and lists them as "1 to 3" and "4 to 5".
    ASSERT_TRUE(add_bookmark(100, 102));
    ASSERT_TRUE(add_bookmark(200, 201));
    show_control("load_save_bookmark_action_button");
    auto* actions = form_->controls().as<QComboBox>("load_save_bookmark_action_combo");
    ASSERT_NE(actions, nullptr);
    actions->setCurrentIndex(2);  // "Export bookmarked data in range (*.raw format)"
    click("load_save_bookmark_action_button");
    std::filesystem::path collection;
    // The result is kept rather than asserted at once, so that a timeout can report every message
    // the window showed.
    const bool exported = test::wait_until(
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
                if (e.path().filename().string().find("_multi_raw_from_bookmarks_") != std::string::npos) collection = e.path();
            return !collection.empty();
        },
        "the bookmark collection written", std::chrono::seconds(10));
    std::string said;
    for (const auto& m : ui_.shown) said += " [" + m.kind + ": " + m.text + "]";
    ASSERT_TRUE(exported) << "shown:" << said;
    // The file may appear before the export finishes, so its closing message is waited for as
    // well.
    ASSERT_TRUE(test::wait_until(
        [&] {
            for (const auto& m : ui_.of_kind("message"))
                if (m.text == "All done!") return true;
            return false;
        },
        "\"All done!\" shown"));
    show_control("bookmark_export_non_bookmarked_data_button");
    test::save_screen(*form_, "raw_bookmarks_page.png");

    click("reset_load_file_button");
    answer_file_dialog_with(collection);
    click("select_file_to_convert_button");
    EXPECT_EQ(text("textBox4"), "5");
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    auto* list = form_->controls().as<QComboBox>("bookmark_combo");
    ASSERT_TRUE(test::wait_until([&] { return list->count() == 2; }, "the two bookmarks listed"));
    EXPECT_EQ(list->itemText(0).toStdString(), "Bookmark no. 1: Split: 1 D'point 1 to 3");
    EXPECT_EQ(list->itemText(1).toStdString(), "Bookmark no. 2: Split: 1 D'point 4 to 5");
    EXPECT_FALSE(form_->controls().as<QPushButton>("go_to_bookmark_split")->isEnabled());
    // Point 3 of the collection is the first point of the second bookmark, which is recording
    // point 200 of the reload.
    EXPECT_EQ(graph_data.at(0, 3), again.at(0)[200]);
}

// A merged file of 2,500 points from two sources (channel 0 holds the point
// number) loaded in splits of 1,000: "Next" steps half a split at a time, and
// the fifth split holds the 500 points left.
TEST_F(RawFileWindow, MergedFileLoadsSplitBySplit) {
    constexpr std::int32_t n = 2500;
    const auto path = dir_ / "merged.raw";
    {
        std::ofstream out(path, std::ios::binary);
        const auto put32 = [&out](std::int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        out.write("RW", 2);
        put32(n), put32(2);
        put32(5), out.write("a.bin", 5), put32(1500);
        put32(5), out.write("b.bin", 5), put32(1000);
        for (int c = 0; c < 10; ++c)
            for (std::int32_t i = 0; i < n; ++i) put32(c == 0 ? i : 100 * c);
        // The time planes run at ten points a second from 08:00 on day 3 of month 3 of 2025. Point
        // 2499, for example, reads 08:04:09.
        for (int plane = 0; plane < 6; ++plane)  // seconds, minutes, hours, day, month, year - 2000
            for (std::int32_t i = 0; i < n; ++i)
                out.put(static_cast<char>(plane == 0 ? (i / 10) % 60 : plane == 1 ? (i / 600) % 60 : plane == 2 ? 8 : plane == 5 ? 25 : 3));
        for (int c = 0; c < 2; ++c)
            for (std::int32_t i = 0; i < n; ++i) put32(7);
    }
    // Splits of 1,000 points, so the first load holds points 0 to 999.
    form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
    answer_file_dialog_with(path);
    click("select_file_to_convert_button");
    EXPECT_EQ(text("textBox4"), "2500");
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    ASSERT_EQ(target_events, 1000);
    EXPECT_EQ(graph_data.at(0, 999), 999);
    // raw_ident_array holds one source index per loaded point.
    EXPECT_EQ(raw_ident_array.size(), 1000u);
    // Split k starts at point (k - 1) × 500. Split 4 starts at 1500, the first point of b.bin, so
    // its source index is 1. Split 5 starts at 2000 and holds only the 500 points up to 2499.
    for (int split = 2; split <= 5; ++split) {
        click("next_portion");
        ASSERT_EQ(text("split_loaded_tb"), std::to_string(split));
        const std::int64_t first = (split - 1) * 500;
        EXPECT_EQ(graph_data.at(0, 0), first) << "split " << split;
        EXPECT_EQ(graph_data.at(12, 0), 8);
        EXPECT_EQ(raw_ident_array.at(0), first < 1500 ? 0 : 1) << "split " << split;
    }
    EXPECT_EQ(target_events, 500);
    EXPECT_EQ(graph_data.at(0, 499), 2499);
    // Channel 59 is the year, 2000 plus the stored 25.
    EXPECT_EQ(graph_data.at(59, 499), 2025);
}

// A recording of three splits of 1,000 points with bookmarks in splits 1 and
// 3: "Export bookmarked data in range (*.raw format)" loads split 1, then
// split 3, writes one bookmark collection for each and says "All done!"; each
// file loads again with its bookmarks, their list texts, categories and points.
TEST_F(RawFileWindow, BookmarksOfSeveralSplitsAreExportedSplitBySplit) {
    // eventsperfile is typed after the file is chosen but before "Load data", and the test then
    // expects three splits.
    choose_recording();
    form_->controls().as<QLineEdit>("eventsperfile")->setText("1000");
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    ASSERT_EQ(number_of_files, 3);
    ASSERT_EQ(text("split_loaded_tb"), "1");
    std::vector<std::int32_t> first_values;
    // Split 1's channel-0 values are read now, because the export leaves split 3 loaded.
    for (int i = 100; i <= 110; ++i) first_values.push_back(graph_data.at(0, i));
    const auto out = dir_.path() / "bookmarks";
    std::filesystem::create_directories(out);
    form_->controls().as<QLineEdit>("textBox3")->setText(QString::fromStdString(out.string()));
    // Recording points: 100-110 lie in split 1, 1100-1120 and 1500-1502 in split 3 (points 1000-1999).
    ASSERT_TRUE(add_bookmark(100, 110, 2));
    ASSERT_TRUE(add_bookmark(1100, 1120, 0));
    ASSERT_TRUE(add_bookmark(1500, 1502, 5));
    show_control("load_save_bookmark_action_button");
    auto* actions = form_->controls().as<QComboBox>("load_save_bookmark_action_combo");
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->itemText(2).toStdString(), "Export bookmarked data in range (*.raw format)");
    actions->setCurrentIndex(2);
    click("load_save_bookmark_action_button");
    const auto all_done = [&] {
        for (const auto& m : ui_.of_kind("message"))
            if (m.text == "All done!") return true;
        return false;
    };
    // The export loads each split with bookmarks in turn, so the wait is allowed 30 seconds.
    ASSERT_TRUE(test::wait_until(all_done, "\"All done!\" after the splits", std::chrono::seconds(30)));
    EXPECT_EQ(text("split_loaded_tb"), "3");
    std::vector<std::int32_t> third_values;
    // Split-local points 100, 120, 500 and 502 are recording points 1100, 1120, 1500 and 1502, the
    // first and last points of each bookmark in split 3.
    for (int i : {100, 120, 500, 502}) third_values.push_back(graph_data.at(0, i));
    show_control("load_save_bookmark_action_button");
    test::save_screen(*form_, "raw_bookmarks_of_splits.png");

    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(out)) files.push_back(e.path());
    // Sorting fixes the order. expected[] assumes the sorted names put split 1's collection first.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) EXPECT_NE(f.filename().string().find("_multi_raw_from_bookmarks_"), std::string::npos) << f;

    // Each entry gives the point count shown in textBox4, the bookmark list texts, the categories
    // in table order, and channel-0 values at points of the file. In split 3's file, 1100 to 1120
    // gives 21 points and 1500 to 1502 gives 3 more, so there are 24 and file point 21 is
    // recording point 1500.
    struct Expected {
        std::string points;
        std::vector<std::string> list;
        std::vector<int> categories;
        std::vector<std::pair<int, std::int32_t>> values;  // point in the file, channel 0
    } expected[] = {
        {"11", {"Bookmark no. 1: Split: 1 D'point 1 to 11"}, {2}, {{0, first_values[0]}, {10, first_values[10]}}},
        {"24",
         {"Bookmark no. 1: Split: 1 D'point 1 to 21", "Bookmark no. 2: Split: 1 D'point 22 to 24"},
         {0, 5},
         {{0, third_values[0]}, {20, third_values[1]}, {21, third_values[2]}, {23, third_values[3]}}},
    };
    // Each collection is loaded from a fresh start screen, the same way as a logger file.
    for (std::size_t k = 0; k < 2; ++k) {
        click("reset_load_file_button");
        answer_file_dialog_with(files[k]);
        click("select_file_to_convert_button");
        EXPECT_EQ(text("textBox4"), expected[k].points) << files[k];
        click("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open()) << files[k];
        auto* list = form_->controls().as<QComboBox>("bookmark_combo");
        const auto& want = expected[k].list;
        ASSERT_TRUE(test::wait_until([&] { return list->count() == static_cast<int>(want.size()); },
                                     "the file's bookmarks listed"));
        for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->itemText(i).toStdString(), want[static_cast<std::size_t>(i)]);
        ASSERT_EQ(bookmark_table.size(), expected[k].categories.size());
        for (std::size_t i = 0; i < bookmark_table.size(); ++i)
            EXPECT_EQ(bookmark_table[i].category, expected[k].categories[i]) << files[k] << " bookmark " << i;
        for (const auto& [point, value] : expected[k].values) EXPECT_EQ(graph_data.at(0, point), value) << point;
    }
}

}  // namespace
}  // namespace zark::ketravon
