// Both passes of the logger-file analysis over generated recordings.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/split_geometry.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/logger_header.h"
#include "import/record_decoder.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

using test::LoggerFile;
using test::PointValues;
using test::RecordFormat;
using test::TimeOfDay;

// Each test starts from freshly reset import globals, writes its recordings into its own temporary
// folder, and answers the analysis's questions through the scripted UI, which also collects every
// message and question the analysis shows.
class LoggerAnalysis : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }

    // Writes the generated recording to disk, points the file-name box at it and runs the
    // analysis; every call with the default name overwrites the same "rec.txt", so a test that
    // analyses several files in one run gives each its own name.
    AnalysisOutcome analyse(const LoggerFile& f, const std::string& name = "rec.txt") {
        f.write(dir / name);
        analysis_controls.textBox2 = (dir / name).string();
        return analyse_textfile(ui);
    }
    // The time table holds blocks of n = max_number_of_events entries: day at i, hour at n + i,
    // minute at 2n + i, second at 3n + i (month and year follow at 4n and 5n).
    TimeOfDay table_time(std::int64_t i) const {
        const std::int64_t n = max_number_of_events;
        return {day_counter_info[n + i], day_counter_info[2 * n + i], day_counter_info[3 * n + i]};
    }
    int table_day(std::int64_t i) const { return day_counter_info[i]; }
    // The whole time table against the times the recording was written with.
    void expect_table(const std::function<TimeOfDay(std::int64_t)>& time, std::int64_t n) {
        // The count is checked first so that the loop below cannot read past the table, and at
        // most five mismatches are reported so that a wrong table does not flood the output.
        ASSERT_EQ(max_number_of_events, n);
        ASSERT_EQ(day_counter_info.points(), static_cast<std::int64_t>(n));
        int mismatches = 0;
        for (std::int64_t i = 0; i < n && mismatches < 5; ++i) {
            const TimeOfDay a = table_time(i), e = time(i);
            if (a.h != e.h || a.m != e.m || a.s != e.s) {
                ++mismatches;
                ADD_FAILURE() << "point " << i << ": " << a.h << ":" << a.m << ":" << a.s << " expected " << e.h << ":"
                              << e.m << ":" << e.s;
            }
        }
    }

    test::TempFolder dir{"zark_import"};
    test::ScriptedUi ui;
};

// Acceleration, magnetometer, temperature and pressure all on: 23-byte records, 22 to a sector.
RecordFormat amtp() {
    RecordFormat f;
    f.acc = f.mag = f.tmp = f.prs = true;
    return f;
}

// Only the time and the x acceleration (the point index, cast to 16 bits) vary between points; y
// and z stay at 1 and 2.
std::function<PointValues(std::int64_t)> at_times(std::function<TimeOfDay(std::int64_t)> time) {
    return [time](std::int64_t i) {
        PointValues v;
        v.acc = {static_cast<std::int16_t>(i), 1, 2};
        v.t = time(i);
        return v;
    };
}

// At 20 Hz, point 99 is 99 / 20 = 4.95 s after the start, so the stop second reads 4, and 100
// points cover 5 s, which rounds to 0.00 hours.
TEST_F(LoggerAnalysis, RecordModeCountsToFirstMarkerChangeAndTimesEveryPoint) {
    const auto f = amtp();  // 23-byte records, 22 to a sector
    const auto time = test::steady_time(10, 0, 0, 20);
    LoggerFile file;
    file.command_for(f);
    file.records(f, 100, at_times(time));
    // The two trailing arguments replace the record markers; the first changed marker ends the
    // data even though valid markers return afterwards.
    file.records(f, 3, at_times(time), {}, 0x11, 0x55);  // markers change: data end here
    file.records(f, 40, at_times(time));                 // ignored although the markers return
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, "100");
    expect_table(time, 100);
    EXPECT_EQ(table_day(0), 1);
    EXPECT_EQ(table_day(99), 1);
    EXPECT_EQ(freq_ctr, 20);
    EXPECT_EQ(analysis_controls.freq_det_val, "20");
    EXPECT_EQ(analysis_controls.hours_est, "0.00");
    EXPECT_EQ(analysis_controls.xfiles, "1");
    EXPECT_EQ(analysis_controls.start_h, "10");
    EXPECT_EQ(analysis_controls.stop_s, "4");  // point 99 at 10:00:04
    EXPECT_EQ(marked_events_global.size(), 100);
    EXPECT_TRUE(ui.of_kind("message").empty());
}

// The count stops at the first erased sector, so only the 30 written records are timed.
TEST_F(LoggerAnalysis, RecordModeEndingInErasedBytes) {
    const auto f = amtp();
    const auto time = test::steady_time(8, 30, 0, 1);
    LoggerFile file;
    file.command_for(f);
    file.records(f, 30, at_times(time)).erased_sectors(2);
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, "30");
    expect_table(time, 30);
}

// At 4 Hz from 23:59:58, points 0 to 3 fall on :58 and 4 to 7 on :59, so point 8 is the first at
// 00:00:00 and the first to carry day 2.
TEST_F(LoggerAnalysis, RecordModeDayRolloverAndRate) {
    RecordFormat f;  // "A" only: 11-byte records
    const auto time = test::steady_time(23, 59, 58, 4);
    LoggerFile file;
    file.command_for(f);
    file.records(f, 40, at_times(time));
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    expect_table(time, 40);
    EXPECT_EQ(table_day(7), 1);   // 23:59:59
    EXPECT_EQ(table_day(8), 2);   // 00:00:00
    EXPECT_EQ(table_day(39), 2);
    EXPECT_EQ(freq_ctr, 4);
    // The stop-day control reads 1 although the table's day counter for the last point reads 2.
    EXPECT_EQ(analysis_controls.stop_d, "1");
}

// Records whose markers are both zero make the file a dud: the flag is raised, no points are
// counted and no time table is built.
TEST_F(LoggerAnalysis, DudFileStopsWithNoPoints) {
    const auto f = amtp();
    LoggerFile file;
    file.command_for(f);
    file.records(f, 50, at_times(test::steady_time(1, 0, 0, 1)), {}, 0, 0);
    EXPECT_EQ(analyse(file), AnalysisOutcome::dud_file);
    EXPECT_EQ(dud_file, 1);
    EXPECT_EQ(analysis_controls.textBox4, "0");
    EXPECT_TRUE(day_counter_info.empty());
}

TEST_F(LoggerAnalysis, SectorModeTimesCarryMinutesAndCountDayAtSectorStart) {
    // 54-record layout at 20 Hz from 23:58:57: seconds fall back inside sectors
    // (minute and hour carried), and midnight falls on a sector start.
    const auto sf = test::sector_format("ZVR");
    // At 54 points per second, sector k falls entirely within one second, so sector 0 is all
    // 23:59:59 and sector 1 begins the new day.
    const auto time = [](std::int64_t i) {
        // 54 points per second from 23:59:59: sector 1 starts at 00:00:00.
        return test::steady_time(23, 59, 59, 54)(i);
    };
    LoggerFile file;
    file.command(0, "AM").structure("ZVR");
    file.sectors(sf, 4, time);
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, std::to_string(4 * 54));
    expect_table(time, 4 * 54);
    EXPECT_EQ(table_day(53), 1);
    EXPECT_EQ(table_day(54), 2);
    EXPECT_EQ(table_day(4 * 54 - 1), 2);
    // Sector layouts count no rate of their own and no rate was logged: no
    // estimate rather than a division by zero.
    EXPECT_EQ(freq_ctr, 0);
    // With no rate the estimate is the bare "0", not a formatted "0.00".
    EXPECT_EQ(analysis_controls.hours_est, "0");
}

// A rate of 1 Hz logged in the command sector gives 200 × 54 = 10800 points / 3600 = 3.00 hours.
TEST_F(LoggerAnalysis, SectorModeHoursFromTheLoggedRate) {
    const auto sf = test::sector_format("ZVR");
    LoggerFile file;
    file.command(0, "AM").command(108, "A001").structure("ZVR");  // 1 Hz logged
    file.sectors(sf, 200, test::steady_time(0, 0, 0, 1));         // 10800 points: 3 hours
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.hours_est, "3.00");
}

TEST_F(LoggerAnalysis, SectorModeSecondsFallingBackInsideASector) {
    // The fixture resets only once per test, so each layout resets the globals itself and writes a
    // file of its own name.
    for (const char* code : {"ZVR", "ZBO", "ZOI", "ZVY", "ZJO", "MVR", "JQR", "JQO", "FW2", "VBQ"}) {
        SCOPED_TRACE(code);
        test::reset_import_globals();
        const auto sf = test::sector_format(code);
        // At 20 Hz a sector of any of these layouts spans only a few seconds, so starting at
        // 11:58:58 puts the minute and hour changes inside sectors.
        const auto time = test::steady_time(11, 58, 58, 20);  // minute and hour change inside sectors
        LoggerFile file;
        file.command(0, "AM").structure(code);
        file.sectors(sf, 5, time);
        // One "no" is queued for the question the analysis may ask, and the queue is cleared
        // afterwards so that an unused answer cannot reach the next layout.
        ui.yes_no_answers = {false};
        ASSERT_EQ(analyse(file, std::string(code) + ".txt"), AnalysisOutcome::analysed);
        ui.yes_no_answers.clear();
        expect_table(time, 5 * sf.records);
    }
}

TEST_F(LoggerAnalysis, SectorModeEndsAtFirstMarkerChangeAndCountsTriggers) {
    const auto sf = test::sector_format("ZVR");
    const auto time = test::steady_time(9, 0, 0, 54);
    LoggerFile file;
    file.command(0, "AM").structure("ZVR");
    file.sectors(sf, 6, time, [](std::int64_t d) {
        test::SectorValues v;
        // A trigger is recorded at the first point of its sector, giving 2 × 54 and 4 × 54 below.
        if (d == 2 || d == 4) v.byte511 = 5;   // audio triggers
        if (d == 3) v.byte511 = 1;             // a card restart, not a trigger
        if (d == 0) v.date = {12, 7, 24};      // the start date, read ahead with the calibration
        return v;
    });
    // A single sector with a changed marker ends the data, so its byte 511 is never read as a
    // trigger.
    file.sectors(sf, 1, time, [](std::int64_t) {
        test::SectorValues v;
        v.marker10 = 0x11;
        v.byte511 = 9;  // past the end: not counted
        return v;
    });
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, std::to_string(6 * 54));
    EXPECT_TRUE(audio_triggers_present);
    EXPECT_EQ(audio_triggers, (std::vector<int>{2 * 54, 4 * 54}));
    EXPECT_EQ(analysis_controls.day_offset, "12");
    EXPECT_EQ(analysis_controls.month_offset, "7");
    // The two-digit year written into sector 0 (24) appears as 2024.
    EXPECT_EQ(analysis_controls.year_offset, "2024");
    EXPECT_TRUE(analysis_controls.interpolate_cb_visible);
    EXPECT_FALSE(analysis_controls.keller_depth_choice_panel_visible);
}

// Sector 1 adds a trigger, two sectors with byte 511 at 32 clear the list and stop detection, so
// sector 6's value is ignored and the list ends empty.
TEST_F(LoggerAnalysis, TwoSectorsOf32EmptyTheTriggerList) {
    const auto sf = test::sector_format("ZVR");
    LoggerFile file;
    file.command(0, "AM").structure("ZVR");
    file.sectors(sf, 8, test::steady_time(9, 0, 0, 54), [](std::int64_t d) {
        test::SectorValues v;
        if (d == 1) v.byte511 = 7;
        if (d == 3 || d == 4) v.byte511 = 32;
        if (d == 6) v.byte511 = 7;  // after detection stopped
        return v;
    });
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_FALSE(audio_triggers_present);
    EXPECT_TRUE(audio_triggers.empty());
}

// Two full sectors of 22 records give the 44 points; the fixes follow the data area.
TEST_F(LoggerAnalysis, LoggerGpsFixesEndAt69) {
    const auto f = amtp();  // 22 records to a sector
    const auto time = test::steady_time(12, 0, 0, 2);
    LoggerFile file;
    file.command_for(f).command(6, "G").command(94, "T");
    file.records(f, 44, at_times(time));
    std::vector<std::string> fixes;
    for (int k = 0; k < 20; ++k) fixes.push_back(test::gps_fix_text(12, 0, k));
    // The second argument writes the end mark after the fixes, so the fix written afterwards at
    // 13:00:00 must not be kept.
    file.gps_fixes(fixes, true);
    file.gps_fixes({test::gps_fix_text(13, 0, 0)}, false);  // after the end mark: not kept
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, "44");
    EXPECT_EQ(analysis_controls.GPS_yes_no, "Yes");
    EXPECT_EQ(analysis_controls.number_GPS, "20");
    ASSERT_EQ(gps_array.size(), 20u);
    // Each kept fix starts with its time as six digits, hhmmss.
    EXPECT_EQ(std::string(gps_array[0].begin(), gps_array[0].begin() + 6), "120000");
    EXPECT_EQ(std::string(gps_array[19].begin(), gps_array[19].begin() + 6), "120019");
}

// The file is written by hand rather than through analyse, because the last 20 bytes must be cut
// after generation.
TEST_F(LoggerAnalysis, GpsAreaCutShortByTheFileEnd) {
    const auto f = amtp();
    LoggerFile file;
    file.command_for(f).command(6, "G").command(94, "T");
    file.records(f, 22, at_times(test::steady_time(12, 0, 0, 2)));
    std::vector<std::string> fixes;
    for (int k = 0; k < 30; ++k) fixes.push_back(test::gps_fix_text(12, 1, k));
    file.gps_fixes(fixes, false);  // no end mark: the file ends inside the area
    auto bytes = file.bytes();
    bytes.resize(bytes.size() - 20);  // the last fix is cut
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the analysis opens it.
    std::ofstream(dir / "cut.txt", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    analysis_controls.textBox2 = (dir / "cut.txt").string();
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    // Of 30 fixes the cut one is dropped and the 29 complete ones are kept.
    EXPECT_EQ(gps_array.size(), 29u);
}

// A command sector with only "A", "G" and the three "999" entries leads to GPS recovery: the fixes
// are read, no data points are counted, and a message tells the user how to export them.
TEST_F(LoggerAnalysis, GpsRecoveryReadsOnlyTheGpsArea) {
    LoggerFile file;
    file.command(0, "A").command(6, "G").command(38, "999").command(43, "999").command(48, "999");
    std::vector<std::string> fixes;
    for (int k = 0; k < 16; ++k) fixes.push_back(test::gps_fix_text(7, 0, k));
    file.gps_fixes(fixes, true);
    ASSERT_EQ(analyse(file), AnalysisOutcome::gps_recovery);
    EXPECT_EQ(gps_array.size(), 16u);
    EXPECT_EQ(analysis_controls.textBox4, "0");
    ASSERT_FALSE(ui.of_kind("message").empty());
    EXPECT_EQ(ui.of_kind("message").back().text,
              "GPS Recovery initiated. Please select destination directory and click \"Export GPS files\" to save "
              "these to disk.");
}

// Each bad file must end with its own outcome, exactly one non-empty message and no points.
TEST_F(LoggerAnalysis, BadFilesGetAClearMessage) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        AnalysisOutcome outcome;
    };
    LoggerFile headers_only;
    headers_only.command_for(amtp());
    std::vector<std::uint8_t> short_file(700, 'A');
    auto truncated_record = headers_only.bytes();
    // Resizing pads with 0xAA, leaving 10 bytes after the two header sectors, less than one
    // 23-byte record.
    truncated_record.resize(1024 + 10, 0xAA);  // less than one 23-byte record
    const std::vector<Case> cases = {
        {"empty", {}, AnalysisOutcome::too_short},
        {"shorter_than_two_sectors", short_file, AnalysisOutcome::too_short},
        {"headers_only", headers_only.bytes(), AnalysisOutcome::no_data},
        {"truncated_record", truncated_record, AnalysisOutcome::no_data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Globals and the shown list are reset for every case, so the count of one message applies
        // to that case alone.
        test::reset_import_globals();
        ui.shown.clear();
        const auto p = dir / c.name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        analysis_controls.textBox2 = p.string();
        EXPECT_EQ(analyse_textfile(ui), c.outcome);
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        EXPECT_FALSE(ui.of_kind("message")[0].text.empty());
        EXPECT_EQ(analysis_controls.textBox4, "0");
    }
    test::reset_import_globals();
    ui.shown.clear();
    analysis_controls.textBox2 = (dir / "no_such_file.txt").string();
    EXPECT_EQ(analyse_textfile(ui), AnalysisOutcome::unable_to_open);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Unable to open file\nThe file does not exist.");
}

// Cutting 5 bytes leaves the 25th record incomplete, so only 24 are counted.
TEST_F(LoggerAnalysis, TruncatedLastRecordIsNotCounted) {
    const auto f = amtp();
    LoggerFile file;
    file.command_for(f);
    file.records(f, 25, at_times(test::steady_time(6, 0, 0, 1)));
    auto bytes = file.bytes();
    bytes.resize(bytes.size() - 5);
    std::ofstream(dir / "t.txt", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    analysis_controls.textBox2 = (dir / "t.txt").string();
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, "24");
}

TEST_F(LoggerAnalysis, CalendarOfThe38RecordLayoutTurnsTheMonth) {
    // One sector per hour: the day counter passes 28 (February 2017) and the
    // calendar moves to 1 March.
    const auto sf = test::sector_format("ZBO");
    // 38 records per sector and the hour taken from the sector number: each sector is one hour,
    // and sector 24d + h is hour h of day d + 1.
    const auto time = [](std::int64_t i) { return TimeOfDay{static_cast<int>(i / 38 % 24), 0, 0}; };
    LoggerFile file;
    file.command(0, "AM").structure("ZBO");
    file.sectors(sf, 28 * 24 + 5, time);
    ui.yes_no_answers = {false};
    ASSERT_EQ(analyse(file), AnalysisOutcome::analysed);
    const std::int64_t n = max_number_of_events;
    // The first point of each sector carries its date; the blocks at 4n and 5n hold month and
    // year.
    auto day = [&](std::int64_t sector) { return day_counter_info[sector * 38]; };
    auto month = [&](std::int64_t sector) { return day_counter_info[4 * n + sector * 38]; };
    auto year = [&](std::int64_t sector) { return day_counter_info[5 * n + sector * 38]; };
    EXPECT_EQ(day(0), 1);
    EXPECT_EQ(month(0), 2);
    EXPECT_EQ(year(0), 17);
    // Sector 27 × 24 + 23 is the last hour of 28 February and sector 28 × 24 the first of 1 March,
    // with the year still 17.
    EXPECT_EQ(day(27 * 24 + 23), 28);
    EXPECT_EQ(month(27 * 24 + 23), 2);
    EXPECT_EQ(day(28 * 24), 1);
    EXPECT_EQ(month(28 * 24), 3);
    EXPECT_EQ(year(28 * 24), 17);
}

// The fixed seed 11 makes every one of the 60 random files the same on each run, so a failing
// trial can be reproduced from its number.
TEST_F(LoggerAnalysis, HostileFilesNeverCrash) {
    const char* codes[] = {"", "999", "MVR", "JQR", "JQO", "FW2", "BVO", "ZBO", "CVO", "ZOI",
                           "ZVY", "ZVR", "AAA", "ZJO", "ZVO", "ZVJ", "VBQ", "QQQ"};
    const std::string letters = "AMTPXDSGH,man-9RWV0123456789";
    std::mt19937 gen(11);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        test::reset_import_globals();
        ui.shown.clear();
        LoggerFile file;
        for (int k = 0; k < 130; ++k)
            if (gen() % 3 == 0) file.command_sector[k] = static_cast<std::uint8_t>(letters[gen() % letters.size()]);
        // The layout code is drawn from known codes, an empty one and unknown ones, with a random
        // separator character and a random flag.
        file.structure(codes[gen() % std::size(codes)], static_cast<char>(gen() % 256), gen() % 2);
        for (auto& b : file.header_sector)
            if (gen() % 4 == 0) b = static_cast<std::uint8_t>(gen());
        auto bytes = file.bytes();
        const std::size_t extra = gen() % 6000;
        for (std::size_t k = 0; k < extra; ++k) bytes.push_back(static_cast<std::uint8_t>(gen() % 4 == 0 ? gen() : 0xAA));
        // One file in five is cut to a random length, which can cut into the header sectors.
        if (gen() % 5 == 0) bytes.resize(gen() % bytes.size());
        const auto p = dir / ("h" + std::to_string(trial));
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        analysis_controls.textBox2 = p.string();
        // Four random answers are queued so that any yes/no question the analysis asks gets an
        // answer.
        for (int k = 0; k < 4; ++k) ui.yes_no_answers.push_back(gen() % 2);
        const auto outcome = analyse_textfile(ui);
        ui.yes_no_answers.clear();
        // An analysed file must agree everywhere on its point count: the maximum, the table size
        // and the shown count.
        if (outcome == AnalysisOutcome::analysed) {
            const std::int64_t n = max_number_of_events;
            ASSERT_GT(n, 0);
            ASSERT_EQ(day_counter_info.points(), static_cast<std::int64_t>(n));
            ASSERT_EQ(analysis_controls.textBox4, std::to_string(n));
            // For layouts with one record per block, every split number from 1 to 2 ×
            // split_count(n, e) − 1 is loaded with at most 700 points per split, and each must
            // decode exactly the points split_points expects.
            if (sector_records_per_block() == 1) {
                const std::int64_t e = std::min<std::int64_t>(n, 700);
                ASSERT_TRUE(graph_data.allocate(e));
                for (std::int64_t v = 1; v <= 2 * split_count(n, e) - 1; ++v) {
                    const auto r = load_record_mode_split(p, v, e, nullptr);
                    ASSERT_EQ(r.points, split_points(v, e, n));
                }
            }
        } else if (outcome != AnalysisOutcome::gps_recovery) {
            EXPECT_EQ(analysis_controls.textBox4, "0");
            // A declined plausibility question must end the analysis silently: the question was
            // asked, no message follows and no table is kept.
            if (outcome == AnalysisOutcome::refused) {
                // Declined at the plausibility question: nothing more is said.
                ASSERT_FALSE(ui.of_kind("question").empty());
                EXPECT_EQ(ui.of_kind("question").back().caption, "Implausible file");
                EXPECT_TRUE(ui.of_kind("message").empty());
                EXPECT_TRUE(day_counter_info.empty());
            } else if (outcome != AnalysisOutcome::dud_file) {
                EXPECT_EQ(ui.of_kind("message").size(), 1u);
            }
        }
    }
}

TEST(SplitCountBox, SmallestCoverAndUnreadableSplitLength) {
    struct Case {
        const char* points;
        const char* per_split;
        const char* expected;
    };
    // The split count is the rounded-up quotient, e.g. 10 points at 3 per split give 4; an
    // unreadable, zero or negative split length still gives 3 for 2,500,000 points, as 1,000,000
    // does, and 0 points give 0 splits.
    const Case cases[] = {{"3000000", "1000000", "3"}, {"3000001", "1000000", "4"}, {"2999999", "1000000", "3"},
                          {"1", "1000000", "1"},       {"0", "1000000", "0"},       {"2500000", "abc", "3"},
                          {"2500000", "0", "3"},       {"2500000", "-5", "3"},      {"10", "3", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.points) + " / " + c.per_split);
        analysis_controls.textBox4 = c.points;
        analysis_controls.eventsperfile = c.per_split;
        recalc_file_count();
        EXPECT_EQ(analysis_controls.xfiles, c.expected);
    }
    // This test has no fixture, so the controls are restored here to keep its values from reaching
    // later tests.
    analysis_controls = AnalysisControls{};
}

}  // namespace
}  // namespace zark
