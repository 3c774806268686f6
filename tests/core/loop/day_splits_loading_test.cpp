// A recording read in splits listed one by one (loading by days): each split
// is read from its own first point for its own length, a short last split
// included, in record mode and in a sector layout; and "Split file - Go!"
// over a recording that passes midnight, with the run that saves every day.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "loop_fixture.h"

#include "core/channel_catalogue.h"
#include "core/geometry.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "export/by_day.h"
#include "export/export_all.h"
#include "export/save_columns.h"
#include "export/state.h"

namespace zark::test {
namespace {

// True when a message with exactly this text was shown.
bool shown_message(const ScriptedUi& ui, const std::string& text) {
    for (const auto& m : ui.of_kind("message"))
        if (m.text == text) return true;
    return false;
}

class DaySplitsLoading : public LoopTest {
protected:
    void TearDown() override {
        clear_listed_splits();
        load_and_split_by_day_max_events = false;
        load_and_split_by_day_run = false;
        load_and_save_all_data = false;
        LoopTest::TearDown();
    }
    // Every point of the loaded split is the recording's point at the listed start + i.
    void expect_listed_split(const AnalysisLoop& loop, std::int64_t v, const ListedSplit& want) {
        ASSERT_EQ(loop.loaded_split(), v);
        ASSERT_EQ(target_events, want.points);
        ASSERT_GE(graph_data.points(), want.points);
        EXPECT_EQ(events_per_file, want.points) << "the split length is the day's";
        EXPECT_EQ(controls.text("eventsperfile"), std::to_string(want.points));
        EXPECT_EQ(Right_extreme_value, want.points - 1);
        for (std::int64_t i = 0; i < target_events; ++i) {
            const std::int64_t p = want.first_point + i;
            ASSERT_EQ(graph_data.at(ch::accumulated_seconds, i), table_time_of(p)) << "split " << v << " point " << i;
        }
    }
};

TEST_F(DaySplitsLoading, EachSplitIsReadFromItsOwnStartForItsOwnLength) {
    struct Case {
        const char* name;
        bool sector_layout;  // ZVR, 54 records per sector, whole sectors only
        std::vector<ListedSplit> splits;
    };
    const Case cases[] = {
        {"record mode, a short last split", false, {{0, 1200}, {1200, 3000}, {4300, 700}}},
        {"record mode, the first split the shortest, a gap skipped", false, {{0, 10}, {50, 2950}, {3000, 1999}}},
        {"sector layout, whole sectors, a short last split", true, {{0, 540}, {540, 1620}, {2160, 108}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.sector_layout) {
            LoggerFile file;
            file.command(0, "AMTP").command(9, "20").command(90, "R16");
            file.structure("ZVR");
            file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
            file.sectors(sector_format("ZVR"), 50, steady_time(23, 59, 50, 9));
            choose_written_recording(file, 1000000, "s.txt");
        } else {
            RecordFormat f;
            f.mag = true;
            choose_recording(f, 5000, 1000000);
        }
        set_listed_splits(c.splits);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        const std::int64_t days = static_cast<std::int64_t>(c.splits.size());
        EXPECT_EQ(max_halves, 2 * days - 1);
        EXPECT_EQ(controls.text("xfiles"), std::to_string(days));
        std::int64_t longest = 0;
        for (const ListedSplit& s : c.splits) longest = std::max(longest, s.points);
        EXPECT_EQ(graph_data.points(), longest) << "the matrix holds the longest split";
        expect_listed_split(loop, 1, c.splits[0]);
        // Last first, then every split through the split request; an even
        // split repeats the day before it.
        for (std::int64_t v = max_halves; v >= 1; --v) {
            SCOPED_TRACE("split " + std::to_string(v));
            selecting_data_split_value = v;
            load_new_data = true;
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            expect_listed_split(loop, v, c.splits[static_cast<std::size_t>((v - 1) / 2)]);
        }
        clear_listed_splits();
    }
}

// "Split file - Go!" over a 1 Hz recording from 22:00 that passes midnight
// after 7,200 points: two days, the second short; the batch run loads each
// day and saves it whole, the file named by the day's date, and ends with
// "All done!" and the first split chosen again.
TEST_F(DaySplitsLoading, SplitFileGoSavesEveryDayWhole) {
    RecordFormat f;
    f.mag = true;
    choose_recording(f, 9000, 1000000);
    controls.set_text("textBox3", dir.path().string());
    controls.set_text("split_filename", "days");
    for (const SaveItemInfo& info : save_item_table())
        controls.set_checked(info.check_box, info.item == SaveItem::total_event_number);
    controls.set_text("load_export_by_days_years_tb", "2024");
    controls.set_text("load_export_by_days_months_tb", "2");
    controls.set_text("load_export_by_days_days_tb", "28");
    controls.set_text("load_export_by_days_hours_tb", "22");
    controls.set_text("load_export_by_days_minutes_tb", "0");
    controls.set_text("load_export_by_days_seconds_tb", "0");
    controls.set_text("load_export_by_days_event_start_tb", "0");
    controls.set_checked("load_export_by_days_event_time_offset_cb", false);
    ASSERT_TRUE(load_export_by_days_go(ui, controls));
    ASSERT_EQ(listed_splits().size(), 2u);
    EXPECT_EQ(listed_splits()[0].first_point, 0);
    EXPECT_EQ(listed_splits()[0].points, 7200);
    EXPECT_EQ(listed_splits()[1].first_point, 7200);
    EXPECT_EQ(listed_splits()[1].points, 1800);
    EXPECT_FALSE(controls.at("load_export_by_days_groupbox").visible);
    EXPECT_FALSE(controls.at("convertnow").enabled);

    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    std::vector<std::int64_t> loaded = {loop.loaded_split()};
    for (int pass = 0; pass < 20 && load_and_save_all_data; ++pass)
        if (loop.run_pass() == PassOutcome::split_loaded) loaded.push_back(loop.loaded_split());
    EXPECT_FALSE(load_and_save_all_data);
    EXPECT_FALSE(load_and_split_by_day_run);
    EXPECT_EQ(loaded, (std::vector<std::int64_t>{1, 3}));
    EXPECT_TRUE(shown_message(ui, kExportAllDoneMessage));

    // Every data point of the recording once, in the file of its own day.
    std::map<std::string, std::vector<std::int64_t>> rows;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.find("days") != 0) continue;
        std::ifstream in(e.path());
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
            if (!line.empty()) rows[name].push_back(std::stoll(line));
    }
    ASSERT_EQ(rows.size(), 2u);
    const auto first_day = std::find_if(rows.begin(), rows.end(),
                                        [](const auto& r) { return r.first.find("Dated_28_2_2024_") != std::string::npos; });
    const auto second_day = std::find_if(rows.begin(), rows.end(),
                                         [](const auto& r) { return r.first.find("Dated_29_2_2024_") != std::string::npos; });
    ASSERT_NE(first_day, rows.end());
    ASSERT_NE(second_day, rows.end());
    ASSERT_EQ(first_day->second.size(), 7200u);
    ASSERT_EQ(second_day->second.size(), 1800u);
    for (std::int64_t i = 0; i < 7200; ++i) ASSERT_EQ(first_day->second[static_cast<std::size_t>(i)], i + 1);
    for (std::int64_t i = 0; i < 1800; ++i) ASSERT_EQ(second_day->second[static_cast<std::size_t>(i)], 7200 + i + 1);
}

// Input that cannot be split leaves everything as it was, with a message.
TEST_F(DaySplitsLoading, BadInputIsRefusedWithAMessage) {
    struct Case {
        const char* name;
        bool analysed;
        const char* start_point;
        const char* message;
    };
    const Case cases[] = {
        {"no recording analysed", false, "0", kByDayNoRecordingMessage},
        {"start point past the recording", true, "3000", kByDayStartBeyondMessage},
        {"start point below 0", true, "-1", kByDayStartBeyondMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.analysed) {
            RecordFormat f;
            choose_recording(f, 3000, 1000000);
        } else {
            day_counter_info.clear();
        }
        const std::string xfiles = controls.text("xfiles");
        controls.set_text("load_export_by_days_event_start_tb", c.start_point);
        EXPECT_FALSE(load_export_by_days_go(ui, controls));
        EXPECT_TRUE(shown_message(ui, c.message));
        EXPECT_TRUE(listed_splits().empty());
        EXPECT_FALSE(load_and_split_by_day_max_events);
        EXPECT_FALSE(load_and_save_all_data);
        EXPECT_EQ(controls.text("xfiles"), xfiles);
    }
}

}  // namespace
}  // namespace zark::test
