// .cap, .cat, .qev and .zark recordings analysed (data points, rate, time
// table) and loaded split by split through the split loader; .zark headers of
// every version, the file check, and hostile headers and cut files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "channels/state.h"
#include "core/fixed_point.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "import/block_files.h"
#include "import/file_cursor.h"
#include "import/sector_layouts.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/block_file_generator.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

// Resetting the import globals both before and after each test keeps one analysis's tables and
// flags from reaching the next.
class BlockFileAnalysis : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }

    // The flag passed in (for example &cap_file) is set to 1 so that the block-file analysis
    // chooses that reader for the path placed in textBox2.
    AnalysisOutcome analyse(const std::string& name, const std::vector<std::uint8_t>& bytes, int* kind) {
        test::write_bytes(dir / name, bytes);
        *kind = 1;
        analysis_controls.textBox2 = (dir / name).string();
        return analyse_block_file(ui);
    }
    // Loads every split of E points; `check(first point, split)` per split.
    void every_split(const std::string& name, std::int64_t e,
                     const std::function<void(std::int64_t, const SplitLoadResult&)>& check) {
        // This must run after a successful analysis, since it reads the point count that analysis
        // stored.
        const std::int64_t t = max_number_of_events;
        const std::int64_t n = split_count(t, e);
        // At least two splits are needed so that split boundaries are exercised.
        ASSERT_GE(n, 2);
        // Split numbers run from 1 to 2n - 1; each load is checked against the point count
        // split_points gives for that number.
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            // graph_data is reallocated for each split, so each load writes into fresh storage of
            // e points.
            ASSERT_TRUE(graph_data.allocate(e));
            const SplitLoadResult r = load_split(dir / name, v, e, &ui);
            ASSERT_EQ(r.points, split_points(v, e, t));
            // The first point comes from seek_to_split with the loaded layout, so each check
            // indexes the same points the loader read.
            check(seek_to_split(v, e, loaded_recording_layout()).first_point, r);
        }
    }
    std::string message_text() const {
        const auto m = ui.of_kind("message");
        return m.empty() ? "" : m.back().text;
    }

    test::TempFolder dir{"zark_blockfiles"};
    test::ScriptedUi ui;
};

// x runs through -4..4 times 4096 and y through 0..-4 times 2048. slow is positive on odd points
// and negative on even ones, which covers the negative readings .cat allows.
test::BlockPoint cap_point(std::int64_t i) {
    test::BlockPoint p;
    p.acc = {4096 * static_cast<std::int32_t>(i % 9 - 4), -2048 * static_cast<std::int32_t>(i % 5), 32768};
    p.slow = static_cast<std::int32_t>(i % 2 ? 101325 + i : -1 - i);  // .cat: negative temperatures
    return p;
}

TEST_F(BlockFileAnalysis, CapAndCatEverySplit) {
    for (bool cat : {false, true}) {
        SCOPED_TRACE(cat ? ".cat" : ".cap");
        test::reset_import_globals();
        // Seven blocks of 40 points: the block size of the cap_40 and cat_40 layouts the analysis
        // is expected to select.
        const std::int64_t points = 40 * 7;
        ASSERT_EQ(analyse(cat ? "a.cat" : "a.cap", test::cap_cat_bytes(points, cap_point), cat ? &cat_file : &cap_file),
                  AnalysisOutcome::analysed);
        EXPECT_EQ(analysis_controls.textBox4, std::to_string(points));
        EXPECT_EQ(analysis_controls.freq_det_val, "50");
        EXPECT_EQ(selected_layout().kind, cat ? SectorKind::cat_40 : SectorKind::cap_40);
        // A request for 100 points comes back as 80, two whole 40-point blocks.
        const std::int64_t e = rounded_split_length(100, points, loaded_recording_layout());
        EXPECT_EQ(e, 80);
        every_split(cat ? "a.cat" : "a.cap", e, [&](std::int64_t first, const SplitLoadResult& r) {
            for (std::int64_t j = 0; j < r.points; ++j) {
                const std::int64_t i = first + j;
                const test::BlockPoint p = cap_point(i);
                // Raw 4096 * k becomes 512 * k, an eighth; for i = 0, raw -16384 gives -2048.
                ASSERT_EQ(graph_data.at(49, j), 512 * (i % 9 - 4)) << i;  // 24-bit / 32768 g
                ASSERT_EQ(graph_data.at(50, j), -256 * (i % 5)) << i;
                ASSERT_EQ(graph_data.at(2, j), 4096);
                // For .cat, slow is scaled by 100/1000. For .cap only its low 24 bits are kept, so
                // even point 0 with slow -1 reads 0xFFFFFF = 16777215 before scaling.
                if (cat) ASSERT_EQ(graph_data.at(6, j), to_channel(p.slow / 1000.0 * 100.0)) << i;
                else ASSERT_EQ(graph_data.at(7, j), to_channel((p.slow & 0xFFFFFF) / 1000.0 * 100000.0)) << i;
            }
        });
    }
}

test::BlockPoint qev_point(std::int64_t i) {
    test::BlockPoint p;
    p.acc = {static_cast<std::int32_t>(10 * (i % 100)), static_cast<std::int32_t>(-3 * (i % 70)), 2048};
    p.mag = {static_cast<std::int16_t>(2200 + i % 500), static_cast<std::int16_t>(-1100 - i % 300), static_cast<std::int16_t>(i % 11)};
    return p;
}

// .qev: settings in sector 1, the sectors' own start times, time sectors
// between data sectors skipped, the last data sector not counted.
TEST_F(BlockFileAnalysis, QevEverySplitWithTheTimeOfTheTable) {
    const auto time = test::steady_time(23, 59, 50, 25);
    const std::int64_t sectors = 11;
    ASSERT_EQ(analyse("a.qev", test::qev_bytes(sectors, 8, 25, time, qev_point, 3), &qev_file), AnalysisOutcome::analysed);
    // Ten counted sectors of 52 points give 520 points.
    const std::int64_t t = (sectors - 1) * 52;
    ASSERT_EQ(analysis_controls.textBox4, std::to_string(t));
    EXPECT_EQ(analysis_controls.freq_det_val, "25");
    EXPECT_DOUBLE_EQ(g_range_coeff, 1.0 / 4096.0);
    // day_counter_info holds planes of t entries each: day in plane 0, then hour, minute and
    // second in planes 1 to 3, and month in plane 4.
    for (std::int64_t i = 0; i < t; ++i) {
        const auto tod = time(i);
        ASSERT_EQ(day_counter_info[t + i], tod.h) << i;
        ASSERT_EQ(day_counter_info[2 * t + i], tod.m) << i;
        ASSERT_EQ(day_counter_info[3 * t + i], tod.s) << i;
        ASSERT_EQ(day_counter_info[i], tod.h == 23 ? 12 : 13) << i;  // the sectors' own dates
        ASSERT_EQ(day_counter_info[4 * t + i], 3);
    }
    every_split("a.qev", rounded_split_length(200, t, loaded_recording_layout()),
                [&](std::int64_t first, const SplitLoadResult& r) {
                    for (std::int64_t j = 0; j < r.points; ++j) {
                        const std::int64_t i = first + j;
                        const test::BlockPoint p = qev_point(i);
                        // Both horizontal axes are negated and doubled; raw z of 2048 doubles to
                        // 4096.
                        ASSERT_EQ(graph_data.at(49, j), -2 * p.acc[0]) << i;
                        ASSERT_EQ(graph_data.at(50, j), -2 * p.acc[1]) << i;
                        ASSERT_EQ(graph_data.at(51, j), 4096);
                        // The magnetometer value of every fourth point is held over the next
                        // three, so point 6 shows point 4's values, scaled by 4096/2200 with x
                        // negated.
                        const test::BlockPoint m = qev_point(i - i % 4);  // held over the next 3
                        ASSERT_EQ(graph_data.at(4, j), to_channel(-m.mag[0] / 2200.0 * 4096.0)) << i;
                        ASSERT_EQ(graph_data.at(3, j), to_channel(m.mag[1] / 2200.0 * 4096.0)) << i;
                    }
                });
}

// Codes listed in a spec with no case here (10 and 13) read 99.
double zark_value(std::int64_t i, std::int32_t code) {
    switch (code) {
        case 0: return static_cast<double>(i % 10 - 5) / 4.0;
        case 1: return 0.5;
        case 3: return static_cast<double>(i) / 8.0;
        case 7: return 1.0 + static_cast<double>(i % 100) / 1000.0;
        case 11: return static_cast<double>(i);
        case 40: return 0.25 * static_cast<double>(i);
        default: return 99.0;  // codes without a channel
    }
}

// Every version of the header: what each adds is read, the records land in
// their channels with their multipliers, and every split starts at its point.
TEST_F(BlockFileAnalysis, ZarkEveryVersionEverySplit) {
    for (int version : {2, 3, 4, 5, 6, 9, 10}) {
        SCOPED_TRACE("version " + std::to_string(version));
        test::reset_import_globals();
        test::ZarkFileSpec spec;
        spec.version = version;
        spec.codes = {0, 10, 1, 3, 13, 7, 11};
        // Code 40 and the burst names are written only for version 10 and later.
        if (version >= 10) spec.codes.push_back(40), spec.burst_names = {"burst one"};
        spec.analogue = 2;
        spec.rate = 25;
        spec.marked_event_labels = {"a", "bb"};
        const std::int64_t points = 50;
        // The check value of points 0-2 of channel 0.
        const auto ch0 = [](std::int64_t i) { return to_channel(zark_value(i, 0) * 4096.0); };
        // The arithmetic is done in int64. Points 0 to 2 give -5120 - (-4096) + -3072 = -4096, and
        // -4096 & 3838 = 0, so the file carries 0.
        spec.check_value = static_cast<std::int32_t>((std::int64_t(ch0(2)) - ch0(1) + ch0(0)) & 3838);
        const auto time = test::steady_time(23, 59, 55, 2);
        ASSERT_EQ(analyse("a.zark", test::zark_bytes(spec, points, time, zark_value), &zark_file),
                  AnalysisOutcome::analysed);
        EXPECT_EQ(analysis_controls.textBox4, "50");
        // Each field is read only from the version that adds it: marked events from 3, labels from
        // 5, analogue count from 6, rate from 9.
        EXPECT_EQ(zark_header.analogue, version >= 6 ? 2 : 0);
        EXPECT_EQ(zark_header.marked_event_labels.size(), version >= 5 ? 2u : 0u);
        if (version >= 9) { EXPECT_EQ(analysis_controls.freq_det_val, "25"); }
        if (version >= 3) { EXPECT_EQ(marked_events_global[4], 1); }
        for (std::int64_t i = 0; i < points; ++i) {
            const auto tod = time(i);
            ASSERT_EQ(day_counter_info[points + i], tod.h);
            ASSERT_EQ(day_counter_info[3 * points + i], tod.s);
            // The day counter starts at 1 and becomes 2 once the time passes midnight.
            ASSERT_EQ(day_counter_info[i], tod.h == 23 ? 1 : 2);
            ASSERT_EQ(day_counter_info[5 * points + i], 24);
            ASSERT_EQ(day_counter_info_decimals[i], (i * 37) % 1000);
        }
        // 14-point splits over 50 points leave a short last split.
        every_split("a.zark", 14, [&](std::int64_t first, const SplitLoadResult& r) {
            for (std::int64_t j = 0; j < r.points; ++j) {
                const std::int64_t i = first + j;
                // Code 0 is scaled by 4096 and copied into channel 49. Code 1's 0.5 becomes 2048.
                // Code 3's i/8 becomes 512i in channels 3 and 134. Code 7 is scaled by 100000,
                // code 11 goes raw into channel 8, and code 40's 0.25i becomes 1024i.
                ASSERT_EQ(graph_data.at(0, j), to_channel(zark_value(i, 0) * 4096.0)) << i;
                ASSERT_EQ(graph_data.at(49, j), graph_data.at(0, j));
                ASSERT_EQ(graph_data.at(1, j), 2048);
                ASSERT_EQ(graph_data.at(3, j), 512 * i);
                ASSERT_EQ(graph_data.at(134, j), 512 * i);
                ASSERT_EQ(graph_data.at(7, j), to_channel(zark_value(i, 7) * 100000.0));
                ASSERT_EQ(graph_data.at(8, j), i);
                if (version >= 10) { ASSERT_EQ(graph_data.at(9, j), 1024 * i); }
            }
        });
        // The check value written above matched the data, so no failure was counted.
        EXPECT_EQ(cyph_fail, 0);
    }
}

// Time-only files count a day at every midnight; files without timing get
// the load's synthetic time.
TEST_F(BlockFileAnalysis, ZarkTimeOnlyCrossesMidnightTwice) {
    test::ZarkFileSpec spec;
    spec.codes = {9, 0};
    // Hours run 0, 5, 10, 15, 20, 1, ..., falling at points 5 and 10, so the counter reaches 3;
    // point 11 has hour 55 % 24 = 7.
    const auto time = [](std::int64_t i) { return test::TimeOfDay{static_cast<int>((i * 5) % 24), 1, 2}; };
    ASSERT_EQ(analyse("t.zark", test::zark_bytes(spec, 12, time, zark_value), &zark_file), AnalysisOutcome::analysed);
    EXPECT_TRUE(zark_file_time_present);
    EXPECT_EQ(day_counter_info[0], 1);
    EXPECT_EQ(day_counter_info[5], 2);   // 20 h, then 1 h
    EXPECT_EQ(day_counter_info[11], 3);  // 21 h, then 2 h
    EXPECT_EQ(day_counter_info[12 + 11], 7);
    EXPECT_EQ(day_counter_info[4 * 12 + 11], 1);  // January 2000
    EXPECT_EQ(day_counter_info[5 * 12 + 11], 0);

    test::reset_import_globals();
    spec.codes = {0};
    // Only code 0, so the file carries no time.
    ASSERT_EQ(analyse("n.zark", test::zark_bytes(spec, 12, time, zark_value), &zark_file), AnalysisOutcome::analysed);
    EXPECT_TRUE(zark_file_no_timing_present);
}

TEST_F(BlockFileAnalysis, ZarkTimingDoubles) {
    const ZarkTime t = zark_date_and_time(640812.0 * 1e9 + 231519250.0);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 8);
    EXPECT_EQ(t.day, 12);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.millisecond, 250);
    // Not a number, or out of every range: fields stay inside their ranges.
    const ZarkTime bad = zark_date_and_time(std::nan(""));
    EXPECT_EQ(bad.month, 1);
    EXPECT_EQ(bad.day, 1);
    EXPECT_EQ(zark_time(-5.0e20).hour, 0);
}

// A failed file check ends the first split after data point 3 with a message.
TEST_F(BlockFileAnalysis, ZarkFailedCheckEndsTheSplit) {
    test::ZarkFileSpec spec;
    spec.version = 4;
    spec.codes = {0};
    // The data gives 0, so any other check value fails.
    spec.check_value = 1;  // points 0-2 give (-3072 + 4096 - 5120) AND 3838 = 0
    ASSERT_EQ(analyse("c.zark", test::zark_bytes(spec, 30, test::steady_time(1, 0, 0, 1), zark_value), &zark_file),
              AnalysisOutcome::analysed);
    ASSERT_TRUE(graph_data.allocate(30));
    const SplitLoadResult r = load_split(dir / "c.zark", 1, 30, &ui);
    EXPECT_EQ(cyph_fail, 1);
    // Four points are kept: the split ends right after data point 3.
    EXPECT_EQ(r.points, 4);
    EXPECT_NE(message_text().find("check value"), std::string::npos);
}

// Hostile headers: a clear message and no data points; a file cut inside its
// records loads the whole records present and says so.
TEST_F(BlockFileAnalysis, ZarkHostileHeaders) {
    const auto time = test::steady_time(1, 0, 0, 1);
    using Spec = std::function<void(test::ZarkFileSpec&)>;
    using Bytes = std::function<void(std::vector<std::uint8_t>&)>;
    struct Case {
        const char* what;
        Spec spec;
        Bytes bytes;
        const char* message;
    };
    // Returns a patch that overwrites 4 bytes at a fixed offset, in host byte order, after the
    // file is generated.
    const auto put32 = [](std::int64_t at, std::int32_t v) {
        return [=](std::vector<std::uint8_t>& b) { std::memcpy(&b[static_cast<std::size_t>(at)], &v, 4); };
    };
    const Case cases[] = {
        {"newer version", [](auto& s) { s.version = 11; }, {}, "latest version of ZARK"},
        {"version 0", [](auto& s) { s.version = 0; }, {}, "not a .zark"},
        {"51 channels", [](auto& s) { s.codes.assign(51, 0); }, {}, "51 channels"},
        {"no channels", [](auto& s) { s.codes.clear(); }, {}, "0 channels"},
        {"negative code", [](auto& s) { s.codes = {-4}; }, {}, "unknown channel code"},
        {"burst code beyond the names", [](auto& s) { s.codes = {0, 43}; }, {}, "burst channel code"},
        {"huge burst name count", {}, put32(24, 0x7fffffff), "burst channel names"},
        {"huge record count", {}, put32(4, 0x7fffffff), "ends inside its header"},
        {"cut in the header", {}, [](std::vector<std::uint8_t>& b) { b.resize(30); }, "ends inside its header"},
    };
    // Each case resets the globals and clears the shown messages, so message_text reads only that
    // case's message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::reset_import_globals();
        ui.shown.clear();
        test::ZarkFileSpec spec;
        // Every case starts from codes 0 and 9 and then applies its own spec or byte patch.
        spec.codes = {0, 9};
        if (c.spec) c.spec(spec);
        auto bytes = test::zark_bytes(spec, 20, time, zark_value);
        if (c.bytes) c.bytes(bytes);
        EXPECT_EQ(analyse("h.zark", bytes, &zark_file), AnalysisOutcome::no_data);
        EXPECT_EQ(analysis_controls.textBox4, "0");
        EXPECT_NE(message_text().find(c.message), std::string::npos) << message_text();
    }
}

TEST_F(BlockFileAnalysis, ZarkCutInsideItsRecords) {
    test::ZarkFileSpec spec;
    spec.codes = {0, 9, 3};
    auto bytes = test::zark_bytes(spec, 40, test::steady_time(1, 0, 0, 1), zark_value);
    // With 24 bytes per record, removing 15 records and 7 bytes from 40 leaves 24 whole records
    // and a 17-byte part.
    bytes.resize(bytes.size() - 24 * 15 - 7);  // 15 records and a bit gone
    ASSERT_EQ(analyse("cut.zark", bytes, &zark_file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, "24");
    EXPECT_NE(message_text().find("24 complete data points"), std::string::npos);
    ASSERT_TRUE(graph_data.allocate(24));
    const SplitLoadResult r = load_split(dir / "cut.zark", 1, 24, &ui);
    EXPECT_EQ(r.points, 24);
    // The last whole record loads in full: code 3's 23/8 times 4096 is 11776.
    EXPECT_EQ(graph_data.at(3, 23), 512 * 23);
}

// Version 1 carries no data-point count: such a file loads nothing.
TEST_F(BlockFileAnalysis, ZarkVersionOneHoldsNoPoints) {
    test::ZarkFileSpec spec;
    spec.version = 1;
    spec.codes = {0};
    EXPECT_EQ(analyse("v1.zark", test::zark_bytes(spec, 5, test::steady_time(1, 0, 0, 1), zark_value), &zark_file),
              AnalysisOutcome::no_data);
    EXPECT_EQ(analysis_controls.textBox4, "0");
}

// Truncated .cap and .qev files: the whole blocks before the cut, or a
// message and no data points.
TEST_F(BlockFileAnalysis, TruncatedCapAndQev) {
    auto cap = test::cap_cat_bytes(40 * 3, cap_point);
    // Two whole 512-byte blocks and 300 bytes of a third are kept, giving 80 points.
    cap.resize(512 * 2 + 300);
    ASSERT_EQ(analyse("t.cap", cap, &cap_file), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, "80");
    // Room for 200 points is allocated, but the load returns only the 80 present.
    ASSERT_TRUE(graph_data.allocate(200));
    EXPECT_EQ(load_split(dir / "t.cap", 1, 200, &ui).points, 80);

    test::reset_import_globals();
    // Less than one whole block: no data points.
    cap.resize(511);
    EXPECT_EQ(analyse("s.cap", cap, &cap_file), AnalysisOutcome::no_data);

    // Neither cut leaves the .qev file with a data point the analysis accepts.
    for (std::size_t keep : {std::size_t{700}, std::size_t{1024 + 512 + 100}}) {
        test::reset_import_globals();
        auto qev = test::qev_bytes(4, 16, 25, test::steady_time(1, 0, 0, 25), qev_point);
        qev.resize(keep);
        EXPECT_EQ(analyse("t.qev", qev, &qev_file), AnalysisOutcome::no_data);
        EXPECT_EQ(analysis_controls.textBox4, "0");
    }
}

}  // namespace
}  // namespace zark
