// Split count, split lengths, rounding to layouts and the seek to a split,
// and the record loop landing every split on the data point it belongs to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/split_geometry.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/record_decoder.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

TEST(SplitGeometry, CountIsTheSmallestCover) {
    struct Case {
        std::int64_t t, e, n;
    };
    const Case cases[] = {{10, 5, 2},      {11, 5, 3},       {1, 5, 1},  {5, 5, 1},  {6, 5, 2},
                          {2500000, 1000000, 3}, {3000001, 1000000, 4}, {0, 5, 0}, {7, 0, 0}, {7, -3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " / " + std::to_string(c.e));
        const auto n = split_count(c.t, c.e);
        EXPECT_EQ(n, c.n);
        if (n > 0) {
            EXPECT_GE(n * c.e, c.t);
            EXPECT_LT((n - 1) * c.e, c.t);
        }
    }
}

TEST(SplitGeometry, PointsPerSplitNeverOverrunTheSplitLength) {
    // 2.5 M points in splits of 1 M: five splits from 0, 0.5 M, 1 M, 1.5 M, 2 M.
    const std::int64_t e = 1000000, t = 2500000;
    const std::int64_t starts[] = {0, 500000, 1000000, 1500000, 2000000};
    const std::int64_t points[] = {1000000, 1000000, 1000000, 1000000, 500000};
    for (int v = 1; v <= 5; ++v) {
        EXPECT_EQ(split_start(v, e), starts[v - 1]);
        EXPECT_EQ(split_points(v, e, t), points[v - 1]);
    }
    EXPECT_EQ(split_points(6, e, t), 0);
    EXPECT_EQ(split_points(0, e, t), 0);
    // T = kE + 1: the last split holds one point, none holds more than E.
    for (std::int64_t tt : {std::int64_t{3001}, std::int64_t{3000}, std::int64_t{2999}, std::int64_t{1500}}) {
        SCOPED_TRACE(tt);
        const std::int64_t n = split_count(tt, 1000);
        std::int64_t covered = 0;
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            EXPECT_LE(split_points(v, 1000, tt), 1000);
            EXPECT_LE(split_start(v, 1000) + split_points(v, 1000, tt), tt);
            covered = std::max(covered, split_start(v, 1000) + split_points(v, 1000, tt));
        }
        EXPECT_EQ(covered, tt);
    }
    EXPECT_EQ(split_points(1, 1000, 700), 700);  // one split: the whole recording
}

TEST(SplitGeometry, RoundingToTheLayout) {
    struct Case {
        const char* name;
        SplitLayout layout;
        std::int64_t requested, total, expected;
    };
    const Case cases[] = {
        {"54", sector_layout(54), 1000000, 5000000, 999972},
        {"37 drops records", dropping_sector_layout(37), 1000000, 5000000, 999999},
        {"38", sector_layout(38), 1000000, 5000000, 999932},
        {"43", sector_layout(43), 1000000, 5000000, 999922},
        {"record mode", record_mode_layout(23), 1000000, 5000000, 1000000},
        {"shorter recording", sector_layout(54), 1000000, 700000, 700000},
        {"equal", sector_layout(54), 1000000, 1000000, 1000000},
        {"below one unit", sector_layout(54), 50, 5000, 108},
        {"nothing asked", sector_layout(54), 0, 5000, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rounded_split_length(c.requested, c.total, c.layout), c.expected);
    }
}

TEST(SplitGeometry, SeekLandsOnTheSplitStart) {
    // Record mode, E = 1000, 22 records to a sector: split 4 starts at 1500,
    // in sector 68 (1496) after 4 records.
    const auto rm = record_mode_layout(23);
    const auto s = seek_to_split(4, 1000, rm);
    EXPECT_EQ(s.first_point, 1500);
    EXPECT_EQ(s.byte_offset, 1024 + 512 * 68);
    EXPECT_EQ(s.drop_records, 4);
    // Layouts decoded a sector at a time start every split on a sector once
    // the split length is rounded to them.
    for (int r : {23, 38, 43, 47, 52, 54, 55}) {
        SCOPED_TRACE(r);
        const auto layout = sector_layout(r);
        const std::int64_t e = rounded_split_length(1000000, 10000000, layout);
        for (std::int64_t v = 1; v <= 2 * split_count(10000000, e) - 1; ++v) {
            const auto k = seek_to_split(v, e, layout);
            ASSERT_TRUE(k.on_block_boundary) << v;
            ASSERT_EQ(k.byte_offset, 1024 + 512 * (split_start(v, e) / r));
        }
    }
    const auto obx = block_layout(256, 30, 256);
    EXPECT_EQ(seek_to_point(95, obx).byte_offset, 256 + 256 * 3);
    EXPECT_EQ(seek_to_point(95, obx).drop_records, 5);
}

class SplitLoading : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }
    test::TempFolder dir{"zark_import"};
    test::ScriptedUi ui;
};

// Every split of a multi-split record-mode recording decodes each data point
// to the time the whole-recording table holds for it.
TEST_F(SplitLoading, EverySplitMatchesTheTimeTable) {
    struct Case {
        const char* name;
        test::RecordFormat format;
        std::int64_t points, split_length;
    };
    test::RecordFormat amtp;
    amtp.mag = amtp.tmp = amtp.prs = true;  // 23 bytes, 22 to a sector
    test::RecordFormat a;                   // 11 bytes, 46 to a sector
    test::RecordFormat am17;                // 17 bytes, 30 to a sector, 2-byte tail
    am17.mag = true;
    const Case cases[] = {{"23 bytes, E 1000", amtp, 4321, 1000},
                          {"23 bytes, odd E", amtp, 3001, 999},
                          {"11 bytes, T = 3E + 1", a, 3001, 1000},
                          {"17 bytes, E 44", am17, 500, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_import_globals();
        const auto time = test::steady_time(22, 0, 0, 1);  // every point its own second, across midnight
        test::LoggerFile file;
        file.command_for(c.format).command(86, "S");
        file.records(c.format, c.points, [&](std::int64_t i) {
            test::PointValues v;
            v.t = time(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir / "s.txt");
        analysis_controls.textBox2 = (dir / "s.txt").string();
        analysis_controls.eventsperfile = std::to_string(c.split_length);
        ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        const std::int64_t t = max_number_of_events;
        ASSERT_EQ(t, c.points);
        const std::int64_t e = rounded_split_length(c.split_length, t, current_split_layout());
        const std::int64_t n = split_count(t, e);
        ASSERT_EQ(analysis_controls.xfiles, std::to_string(n));
        ASSERT_TRUE(graph_data.allocate(e));
        std::int64_t last_covered = 0;
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            graph_data.clear();
            const auto r = load_record_mode_split(dir / "s.txt", v, e, &ui);
            ASSERT_FALSE(r.end_of_file);
            ASSERT_FALSE(r.marker_change);
            ASSERT_EQ(r.points, split_points(v, e, t));
            const std::int64_t start = split_start(v, e);
            for (std::int64_t i = 0; i < r.points; ++i) {
                const std::int64_t p = start + i;
                const int expected = (day_counter_info[t + p] * 60 + day_counter_info[2 * t + p]) * 60 +
                                     day_counter_info[3 * t + p];
                ASSERT_EQ(graph_data.at(13, i), expected) << "point " << i;
            }
            last_covered = std::max(last_covered, start + r.points);
        }
        EXPECT_EQ(last_covered, t);
    }
}

TEST_F(SplitLoading, FileShorterThanTheCountEndsTheSplitCleanly) {
    test::RecordFormat f;
    test::LoggerFile file;
    file.command_for(f);
    file.records(f, 100, [](std::int64_t i) {
        test::PointValues v;
        v.t = test::steady_time(3, 0, 0, 1)(i);
        return v;
    });
    file.write(dir / "c.txt");
    analysis_controls.textBox2 = (dir / "c.txt").string();
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    // The recording is said to be longer than the file (a count from elsewhere).
    max_number_of_events = 5000;
    ASSERT_TRUE(graph_data.allocate(1000));
    auto r = load_record_mode_split(dir / "c.txt", 1, 1000, &ui);
    EXPECT_TRUE(r.end_of_file);
    EXPECT_EQ(r.points, 100);
    EXPECT_EQ(graph_data.at(13, 99), 3 * 3600 + 99);
    EXPECT_EQ(graph_data.at(13, 100), 0);
    r = load_record_mode_split(dir / "c.txt", 3, 1000, &ui);  // starts past the end of the file
    EXPECT_TRUE(r.end_of_file);
    EXPECT_EQ(r.points, 0);
    r = load_record_mode_split(dir / "missing.txt", 1, 1000, &ui);
    EXPECT_TRUE(r.end_of_file);
    EXPECT_EQ(r.points, 0);
}

}  // namespace
}  // namespace zark
