// Whole-recording statistics: the reduction of one channel over a block, the
// hourly and per-minute blocks of a loaded split, the CSV, and the run over
// the splits of a recording checked against an independent numpy model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/per_load_parts.h"
#include "channels/differentials.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "core/geometry.h"
#include "core/state.h"
#include "export/export_all.h"
#include "export/state.h"
#include "export/statistics.h"
#include "import/state.h"
#include "markers/state.h"
#include "statistics_recording.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Looks a channel up by its table name; when no name matches it records a non-fatal failure and
// still returns the first channel, so the test goes on and reports every miss.
const StatisticsChannel& rule_of(std::string_view name) {
    for (const StatisticsChannel& c : statistics_channels())
        if (c.name == name) return c;
    ADD_FAILURE() << "no channel " << name;
    return statistics_channels()[0];
}

// Turns degrees into the raw integer counts a channel stores, rounded to the nearest count: 350
// degrees at 4096 per degree gives 1433600.
std::vector<std::int32_t> counts(std::initializer_list<double> values, double scale) {
    std::vector<std::int32_t> v;
    for (double x : values) v.push_back(static_cast<std::int32_t>(std::lround(x * scale)));
    return v;
}

// Each case gives the expected mean, median, min, max, sd and r in degrees or plain units. The
// plain case shows the population sd: deviations 1.5, 0.5, 0.5, 1.5 square to 5, over 4 is 1.25,
// root 1.118. Its median is element 2 of the sorted {1, 2, 3, 4}, so 3.
TEST(ChannelStatistics, PlainAndAngularBlocks) {
    struct Case {
        const char* what;
        std::string_view channel;
        std::vector<std::int32_t> values;
        double mean, median, min, max, sd, r;
    };
    // Two unit vectors at 350 and 10 degrees lie 20 degrees apart, so the length of their mean
    // vector is cos 10 degrees.
    const double c10 = std::cos(10.0 * std::numbers::pi / 180.0);
    const Case cases[] = {
        {"plain, median is element n div 2", "Analogue", {4, 1, 3, 2}, 2.5, 3, 1, 4, 1.118033988749895, 0},
        {"a heading across north", "Heading", counts({350, 10}, 4096), 0, 350, 10, 350, 10, c10},
        {"a heading of one direction", "Heading Smoothed", counts({90, 90, 90}, 4096), 90, 90, 90, 90, 0, 1},
        {"a heading west of north", "Heading", counts({340, 350, 345}, 4096), 345, 345, 340, 350, 4.08248290463863,
         (1.0 + 2.0 * std::cos(5.0 * std::numbers::pi / 180.0)) / 3.0},
        // Pitch and roll hold degrees x 500.
        {"pitch in degrees", "Pitch", counts({30, 40, 50}, 500), 40, 40, 30, 50, 8.16496580927726, 0},
        {"a roll upside down", "Roll Smoothed", counts({-170, 170}, 500), 180, 170, -170, 170, 10, 0},
        {"a roll just below level", "Roll", counts({-10, 0}, 500), -5, 0, -10, 0, 5, 0},
    };
    // One scratch buffer is reused by every call, so a result must not depend on what an earlier
    // call left in it.
    std::vector<std::int32_t> scratch;
    for (const Case& c : cases) {
        const StatisticsChannel& rule = rule_of(c.channel);
        const ChannelStatistics s = get_channel_data(c.values, rule, true, scratch);
        // For angles a mean that differs from the expected one by a whole turn is also accepted:
        // 359.9999999999 against 0 gives an error of about 1e-10.
        const double circle = rule.angle == AngleKind::none ? 0 : 360;
        double mean_error = std::abs(s.mean - c.mean);
        if (circle > 0) mean_error = std::min(mean_error, std::abs(std::abs(s.mean - c.mean) - 360.0));
        EXPECT_LT(mean_error, 1e-9) << c.what << ": " << s.mean;
        EXPECT_NEAR(s.median, c.median, 1e-9) << c.what;
        EXPECT_NEAR(s.min, c.min, 1e-9) << c.what;
        EXPECT_NEAR(s.max, c.max, 1e-9) << c.what;
        EXPECT_NEAR(s.sd, c.sd, 1e-6) << c.what;
        // The plain, pitch and roll cases all expect r to be 0; only headings give a mean vector
        // length here.
        EXPECT_NEAR(s.r, c.r, 1e-12) << c.what;
        // The mean directions lie in their own ranges.
        if (rule.angle == AngleKind::heading) {
            EXPECT_TRUE(s.mean >= 0 && s.mean < 360) << c.what;
        }
        if (rule.angle == AngleKind::tilt) {
            EXPECT_TRUE(s.mean > -180 && s.mean <= 180) << c.what;
        }
        // Without medians the median reads 0 and nothing else changes.
        const ChannelStatistics without = get_channel_data(c.values, rule, false, scratch);
        EXPECT_EQ(without.median, 0.0) << c.what;
        EXPECT_EQ(without.mean, s.mean) << c.what;
        EXPECT_EQ(without.sd, s.sd) << c.what;
    }
}

TEST(ChannelStatistics, LongBlocksOfLargeValuesKeepTheirDigits) {
    // A million values near a billion counts that swing by one: a running
    // single-precision sum cannot even hold the offset to one count.
    std::vector<std::int32_t> v(1000001);
    // The values cycle 999999999, 1e9, 1000000001. Of the 1000001 values 333334 are low and 333333
    // are high, so the sum is 1e9 times n minus 1 and the mean sits 1e-6 below 1e9.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1000000000 + static_cast<std::int32_t>(i % 3) - 1;
    std::vector<std::int32_t> scratch;
    const ChannelStatistics s = get_channel_data(v, rule_of("Analogue"), true, scratch);
    EXPECT_NEAR(s.mean, 1e9, 1e-6);
    EXPECT_NEAR(s.sd, std::sqrt(2.0 / 3.0), 1e-6);
    // Sorted, the low values fill indices 0 to 333333, so element n div 2, index 500000, is 1e9.
    EXPECT_EQ(s.median, 1e9);

    std::vector<float> f(1000001);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = 1000.0f + static_cast<float>(i % 2) * 0.5f;
    std::vector<float> fs;
    // The float overload takes no channel rule and has its own float scratch. Its 1000.5 values
    // sit at the 500000 odd indices, so index 500000 of the sorted block is still 1000.
    const ChannelStatistics d = get_channel_data(f, true, fs);
    EXPECT_NEAR(d.mean, 1000.0 + 0.5 * 500000.0 / 1000001.0, 1e-9);
    EXPECT_NEAR(d.sd, 0.25, 1e-6);
    EXPECT_EQ(d.median, 1000.0);
}

class StatisticsBlocks : public ::testing::Test {
protected:
    // Clearing with false sets the store to hourly blocks; true sets minute blocks.
    void SetUp() override { store.clear(false); }
    // Collects points [first, first + points) of the recording as a split.
    int collect(std::int64_t first, std::int64_t points, bool medians = false, const DifferentialRows& d = {}) {
        test::load_statistics_split(clock, first, points);
        // Returns how many new block entries this split added to the store.
        return all_file_stats_data_collection(graph_data, points, first, d, medians, store);
    }
    std::vector<int> hours() const {
        std::vector<int> h;
        // time[0] is the hour of an hourly entry, whose time reads hour, day, month, year.
        for (const StatisticsEntry& e : store.entries) h.push_back(e.time[0]);
        return h;
    }
    test::StatisticsClock clock;
    StatisticsStore store;
};

TEST_F(StatisticsBlocks, HourlyBlocksOfOneSplit) {
    // 10 Hz from 09:59:00 to 12:00:30: 10:00 to 11:00 and 11:00 to 12:00.
    const std::int64_t n = 121 * 600 + 300 + 1;
    EXPECT_EQ(collect(0, n), 2);
    EXPECT_EQ(hours(), (std::vector<int>{10, 11}));
    EXPECT_EQ(store.entries[0].time, (std::vector<int>{10, 14, 3, 2024}));
    // 36 table channels with six values each: mean, median, min, max, sd, r.
    ASSERT_EQ(store.entries[0].values.size(), 36u * 6u);
    // The point at 11:00:00.000 belongs to both: the 10 o'clock block ends on it.
    const std::int64_t eleven = 61 * 600;
    const std::size_t light = 34;  // "Light Level"
    // A spike far above every generated value on the Light Level channel at that shared point;
    // index 3 of the channel's six values must then read it, scaled by 4096, in both hours.
    graph_data.set(39, eleven, 99999999);
    store.clear(false);
    all_file_stats_data_collection(graph_data, n, 0, {}, false, store);
    EXPECT_EQ(store.entries[0].values[light * 6 + 3], 99999999.0 / 4096);
    EXPECT_EQ(store.entries[1].values[light * 6 + 3], 99999999.0 / 4096);
    EXPECT_TRUE(store.missed_blocks().empty());
}

TEST_F(StatisticsBlocks, SplitsThatHoldNoWholeHour) {
    struct Case {
        const char* what;
        std::int64_t first, points;
        int entries;
    };
    // A block is stored only when the split holds both the point at its start hour and the point
    // at the next hour. From 600, 36001 points end at point 36600, 11:00:00.0; 36000 points end at
    // 10:59:59.9.
    const Case cases[] = {
        {"no point at a whole hour", 700, 30000, 0},
        {"a whole hour without its end", 500, 36000, 0},
        {"start and end exactly", 600, 36001, 1},
        {"one point short of the end", 600, 36000, 0},
    };
    for (const Case& c : cases) {
        store.clear(false);
        EXPECT_EQ(collect(c.first, c.points), c.entries) << c.what;
        EXPECT_EQ(static_cast<int>(store.entries.size()), c.entries) << c.what;
    }
}

TEST_F(StatisticsBlocks, OverlappingSplitsStoreAnHourOnceAndNameTheHoursNoSplitHeld) {
    // Splits of 200 minutes overlapping by half, from 09:59: split 1 holds
    // 10:00 to 13:00, split 2 12:00 to 13:00 again and 13:00 to 14:00.
    const std::int64_t e = 120000;
    EXPECT_EQ(collect(split_start(1, e), e), 3);
    EXPECT_EQ(collect(split_start(2, e), e), 1);
    EXPECT_EQ(hours(), (std::vector<int>{10, 11, 12, 13}));
    // An hour already in the store is not added again, so the count excludes it.
    EXPECT_EQ(collect(split_start(2, e), e), 0);  // a split seen again adds nothing
    EXPECT_EQ(store.entries.size(), 4u);
    EXPECT_TRUE(store.missed_blocks().empty());

    // Splits of an hour and a half, starting every 45 minutes from 09:59: the
    // one from 10:44 holds 11:00 to 12:00, but none holds 12:00 to 13:00,
    // which the recording holds (13:00 to 14:00 is cut by its end).
    store.clear(false);
    // 54000 points are 90 minutes; the loop collects every split that starts before the end and
    // cuts the last ones to the points that remain.
    const std::int64_t shorter = 54000;
    const std::int64_t total = 200 * 600;  // 09:59 to 13:19
    for (int s = 1; split_start(s, shorter) < total; ++s)
        collect(split_start(s, shorter), std::min(shorter, total - split_start(s, shorter)));
    EXPECT_EQ(hours(), (std::vector<int>{10, 11}));
    const auto missed = store.missed_blocks();
    ASSERT_EQ(missed.size(), 1u);
    // The hourly text format is hour:minute day/month/year.
    EXPECT_EQ(block_time_text(missed[0], false), "12:00 14/03/2024");
}

TEST_F(StatisticsBlocks, MinuteBlocks) {
    // Minute entries carry the minute first, then hour, day, month and year.
    store.clear(true);
    // 09:59:00 to 10:02:30 at 10 Hz: 09:59, 10:00 and 10:01 whole.
    EXPECT_EQ(collect(0, 3 * 600 + 300), 3);
    ASSERT_EQ(store.entries.size(), 3u);
    EXPECT_EQ(store.entries[0].time, (std::vector<int>{59, 9, 14, 3, 2024}));
    EXPECT_EQ(store.entries[1].time, (std::vector<int>{0, 10, 14, 3, 2024}));
    EXPECT_EQ(store.entries[2].time, (std::vector<int>{1, 10, 14, 3, 2024}));
    EXPECT_EQ(block_time_text(store.entries[1].time, true), "10:00 14/03/2024");
}

// Splits a CSV line at commas; std::getline yields no field after a final comma, so a row ending
// in one still counts as many fields as the header.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ',')) out.push_back(f);
    return out;
}

TEST_F(StatisticsBlocks, CsvFieldsMatchTheHeader) {
    struct Case {
        bool per_minute, medians;
        std::size_t time_fields;
    };
    // Per-minute rows add a minute field to the four hourly time fields.
    for (const Case& c : {Case{false, false, 4}, Case{false, true, 4}, Case{true, false, 5}}) {
        store.clear(c.per_minute);
        const std::int64_t n = 121 * 600;
        // A constant differential makes its mean and median exactly 2.5.
        std::vector<float> diff(static_cast<std::size_t>(n), 2.5f);
        DifferentialRows rows;
        rows.rows.push_back(diff);
        rows.names.push_back("Diff VeDBA (R=5)");
        collect(0, n, c.medians, rows);
        const std::string text = statistics_csv_text(store);
        std::stringstream lines(text);
        std::string line;
        std::getline(lines, line);
        const std::vector<std::string> header = fields(line);
        // Each table channel gives six columns and the one differential five, ending with its SD.
        ASSERT_EQ(header.size(), c.time_fields + 36 * 6 + 5);
        EXPECT_EQ(header[c.time_fields], "Acc X Mean");
        EXPECT_EQ(header[c.time_fields + 5], "Acc X r_value (Heading only)");
        EXPECT_EQ(header.back(), "Diff VeDBA (R=5) SD");
        int rows_seen = 0;
        while (std::getline(lines, line)) {
            ++rows_seen;
            EXPECT_EQ(line.back(), ',');
            const std::vector<std::string> row = fields(line);
            ASSERT_EQ(row.size(), header.size());
            // The differential's mean, and its median: 0 without medians.
            EXPECT_EQ(std::stod(row[row.size() - 5]), 2.5);
            EXPECT_EQ(std::stod(row[row.size() - 4]), c.medians ? 2.5 : 0.0);
            // Acc X Median reads 0 exactly when medians are off, and not otherwise.
            EXPECT_EQ(std::stod(row[c.time_fields + 1]) == 0.0, !c.medians);  // "Acc X Median"
        }
        EXPECT_EQ(rows_seen, static_cast<int>(store.entries.size()));
        EXPECT_GT(rows_seen, 0);
    }
}

// "Stats whole file" over a recording of several splits, driven as the loop
// drives it: each asked split is loaded, then the step runs.
class StatisticsRun : public ::testing::Test {
protected:
    void SetUp() override {
        controls.reset_to_start();
        // The folder name carries the process id, so test runs in other processes use their own
        // folders.
        dir = std::filesystem::temp_directory_path() / ("zark_statistics_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        controls.set_text("textBox3", dir.string());
        controls.set_text("split_filename", "run");
        controls.set_text("split_counter", "4");
        // The run must hand back this selection of split 3 when it ends.
        differentials.selection.processed = 0;
        load_and_save_all_data = false;
        selecting_data_split_value = 3;
    }
    // Clears the run flags so a later test never starts inside an unfinished run.
    void TearDown() override {
        std::filesystem::remove_all(dir);
        load_and_save_all_data = false;
        actual_load_save_all_selective = 0;
        load_new_data = false;
    }
    // A recording of `total` points in splits of `e`.
    void open_recording(std::int64_t total, std::int64_t e) {
        total_events = total;
        initial_events_per_file = events_per_file = e;
        // Counts every split whose start lies before the end of the recording.
        number_of_splits_in_file = 1;
        while (split_start(number_of_splits_in_file + 1, e) < total) ++number_of_splits_in_file;
        SizeSymbols sizes;
        sizes.E = e;
        sizes.V = sizes.T = sizes.B = sizes.F = sizes.D = sizes.G = 4;
        sizes.burst = sizes.values = sizes.image_width = sizes.channels = sizes.marker_channels = 4;
        sizes.splits = number_of_splits_in_file;
        // The per-load arrays are sized for this recording; the test requires the allocation to
        // return null.
        ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), sizes, {}), nullptr);
        test::load_statistics_split(clock, 0, std::min(e, total));
        controls.set_text("split_loaded_tb", "1");
    }
    // Runs to the end; returns the splits loaded.
    std::vector<int> run() {
        std::vector<int> loaded;
        // The 50-step cap ends the loop even when a run never stops asking for splits.
        for (int step = 0; step < 50 && load_and_save_all_data; ++step) {
            const BatchStepResult r = load_and_save_step(ui, controls);
            // Any result other than a request for another split ends the run.
            if (r != BatchStepResult::next_split) break;
            const int s = static_cast<int>(selecting_data_split_value);
            const std::int64_t first = split_start(s, initial_events_per_file);
            // Loads the split the step selected, the last one cut to the points that remain, as a
            // load would.
            test::load_statistics_split(clock, first, std::min(initial_events_per_file, total_events - first));
            controls.set_text("split_loaded_tb", std::to_string(s));
            // Cleared as a finished load would leave it before the next step.
            load_new_data = false;
            loaded.push_back(s);
        }
        return loaded;
    }
    test::StatisticsClock clock;
    test::ScriptedUi ui;
    ControlStore controls{control_table(), polled_controls()};
    std::filesystem::path dir;
};

TEST_F(StatisticsRun, HourlyRowsEqualNumpyOverTheRecording) {
    // 10 Hz from 09:59:00 to 12:00:30 in splits of 72,100 points: split 1
    // holds 10:00 to 11:00 whole, split 2 11:00 to 12:00.
    const std::int64_t total = 121 * 600 + 300 + 1;
    open_recording(total, 72100);
    ASSERT_EQ(number_of_splits_in_file, 3);  // the third holds the last 801 points
    controls.set_checked("all_file_stats_per_minute_cb", false);
    controls.set_checked("all_file_stats_include_median_cb", true);
    // This box sets how many splits the run loads: 3 here gives splits 1, 2 and 3.
    controls.set_text("all_file_stats_per_minute_tb", "3");
    // The list and save range set here are checked afterwards to show the run leaves them alone.
    controls.set_text("textBox15", "O-");
    controls.set_checked("save_split_cb", true);
    controls.set_checked("save_between_white_lines_cb", false);
    ASSERT_TRUE(all_file_stats_actual(ui, controls));
    EXPECT_TRUE(statistics_run_active());
    // The run saves nothing: the user's list and save range stay.
    EXPECT_EQ(controls.text("textBox15"), "O-");
    EXPECT_TRUE(controls.checked("save_split_cb"));
    EXPECT_FALSE(controls.checked("save_between_white_lines_cb"));
    EXPECT_EQ(run(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(statistics_run_active());
    EXPECT_EQ(selecting_data_split_value, 3);  // the selection from before the run
    EXPECT_GE(ui.pumps, 2);
    EXPECT_GE(ui.of_kind("progress").size(), 2u);
    ASSERT_FALSE(ui.of_kind("message").empty());
    EXPECT_EQ(ui.of_kind("message").back().text, "All done!");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
    // The file is named with counter 4 and the counter then moves on to 5.
    EXPECT_EQ(controls.text("split_counter"), "5");

    const auto csv = dir / "run_all_file_hourly_stats_4.csv";
    ASSERT_TRUE(std::filesystem::exists(csv));
    // The two whole hours, 10:00 and 11:00, each found in one split.
    EXPECT_EQ(all_file_stats_timing.entries.size(), 2u);
    const auto recording = dir / "recording.bin";
    test::write_statistics_recording(recording.string(), clock, total);
    // The reference script reads the raw recording and the CSV; it must exit 0 and print nothing,
    // and anything it prints becomes the failure text.
    const std::string command = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                                "/tests/reference/statistics_reference.py '" + recording.string() + "' '" +
                                csv.string() + "' 10 11 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string report;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) report += buf;
    EXPECT_EQ(::pclose(p), 0) << report;
    EXPECT_EQ(report, "");
}

TEST_F(StatisticsRun, NamesTheHoursNoSplitHeldAndKeepsAFileTheUserKeeps) {
    // Splits of 40 minutes: no hour lies whole in one.
    const std::int64_t total = 200 * 600;
    open_recording(total, 24000);
    controls.set_checked("all_file_stats_per_minute_cb", false);
    // Text that is not a number in the split-count box runs split 1 alone.
    controls.set_text("all_file_stats_per_minute_tb", "x");  // not a number: split 1 only
    ASSERT_TRUE(all_file_stats_actual(ui, controls));
    EXPECT_EQ(run(), (std::vector<int>{1}));
    EXPECT_TRUE(all_file_stats_timing.entries.empty());
    EXPECT_TRUE(all_file_stats_timing.missed_blocks().empty());  // split 1 sees only 10:00

    controls.set_text("all_file_stats_per_minute_tb", "9");
    // The run asks one yes/no question; a no keeps the earlier file, so its size and the counter
    // stay, and the used-up script shows it was asked.
    ui.yes_no_answers.push_back(false);  // the file of the first run is kept
    const auto first_file = dir / "run_all_file_hourly_stats_4.csv";
    ASSERT_TRUE(std::filesystem::exists(first_file));
    controls.set_text("split_counter", "4");
    const auto before = std::filesystem::file_size(first_file);
    ASSERT_TRUE(all_file_stats_actual(ui, controls));
    // "9" runs nine splits of 40 minutes, each starting 20 minutes after the last, so none holds a
    // whole hour.
    EXPECT_EQ(run(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(ui.script_used_up());
    EXPECT_EQ(std::filesystem::file_size(first_file), before);
    EXPECT_EQ(controls.text("split_counter"), "4");
    const auto messages = ui.of_kind("message");
    ASSERT_GE(messages.size(), 2u);
    // The next-to-last message names each hour the recording holds whole that no split held; 13:00
    // to 14:00 is cut by the end.
    EXPECT_EQ(messages[messages.size() - 2].text,
              std::string(kStatisticsMissedBlocksMessage) + "10:00 14/03/2024, 11:00 14/03/2024, 12:00 14/03/2024");
    EXPECT_EQ(messages.back().text, "All done!");
}

}  // namespace
}  // namespace zark
