// The whole-file variants of the 54-record, Kobbin 54-record and Kobbin
// 38-record layouts: the arrays of the whole recording equal every split's
// decode, put end to end, and hold their second copy at data point + total.
#include <gtest/gtest.h>

#include "core/split_geometry.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/sector_layouts.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import/whole_file_decode.h"
#include "import_test_support.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

// Builds a distinct sample from the point index so a point decoded into the wrong place fails the
// comparison. Accelerometer values are multiples of 16, and the magnetometer and group bytes also
// vary with p. For example, p = 5 gives acc {16 × (5 − 100), −80, 16 × (35 − 100)} = {−1520, −80,
// −1040} and mag {16, −7, 13}.
test::SectorPoint point(std::int64_t p) {
    test::SectorPoint v;
    v.acc = {static_cast<std::int16_t>(16 * (p % 200 - 100)), static_cast<std::int16_t>(-16 * (p % 150)),
             static_cast<std::int16_t>(16 * ((p * 7) % 200 - 100))};
    v.mag = {static_cast<std::int16_t>(p % 2000 + 11), static_cast<std::int16_t>(-(p % 2000) - 2),
             static_cast<std::int16_t>(2 * (p % 1000) + 3)};
    v.group = {0x65, static_cast<std::uint8_t>(p & 0xFF), 0x40, 0x7E, static_cast<std::uint8_t>((p * 3) & 0xFF), 0x80};
    return v;
}

class WholeFile : public ::testing::Test {
protected:
    // Import state is global, so it is reset before and after each test to keep one test's
    // analysis or arrays from reaching the next.
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }
    test::TempFolder dir{"zark_whole"};
    test::ScriptedUi ui;
};

TEST_F(WholeFile, EqualsEverySplitPutEndToEnd) {
    struct Case {
        const char* code;
        bool kobbin_answer;
        SectorKind kind;
    };
    // Only ZBO asks a yes/no question during analysis. Its queued answer of true must lead to the
    // Kobbin 38 kind; the other two codes get no answer queued.
    const Case cases[] = {{"ZVR", false, SectorKind::pressure_mag_54},
                          {"CVO", false, SectorKind::kobbin_54},
                          {"ZBO", true, SectorKind::acc_mag_32gb_kobbin_38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // All cases run in one test body, so the globals are reset again for each case and not
        // only in SetUp.
        test::reset_import_globals();
        test::LoggerFile file;
        file.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
        file.structure(c.code);
        // The calibration values are written only for the layouts that carry them. CVO's twelve
        // values go in as little-endian 16-bit words, two bytes apart from header offset 468.
        if (std::string(c.code) == "ZVR") file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
        if (std::string(c.code) == "CVO") {
            const int cal[12] = {27504, 26435, -1000, 36477, -10685, 3024, 2855, 140, -7, 15500, -14600, 6000};
            for (int i = 0; i < 12; ++i) file.header_le16(468 + 2 * i, static_cast<std::uint16_t>(cal[i]));
        }
        // Nine sectors of generated points are followed by one erased sector, so analysis finds
        // the data end before the erased space.
        file.sectors(test::sector_format(c.code), 9, test::steady_time(10, 0, 0, 20), {}, point);
        file.erased_sectors(1);
        file.write(dir / "w.txt");
        analysis_controls.textBox2 = (dir / "w.txt").string();
        if (std::string(c.code) == "ZBO") ui.yes_no_answers.push_back(c.kobbin_answer);
        ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        ASSERT_EQ(selected_layout().kind, c.kind);
        // t is the event count found by analysis. The whole-file decode must report the same count
        // and hold 6 × t accelerometer floats: three axes for each point, twice over.
        const std::int64_t t = max_number_of_events;

        ASSERT_TRUE(decode_whole_recording_full(dir / "w.txt"));
        ASSERT_EQ(ctr_1000000_full, t);
        ASSERT_EQ(all_dr_acc_array.size(), static_cast<std::size_t>(6 * t));

        // The split length is rounded from three blocks' worth of records for this recording.
        // Split numbers then run from 1 to 2n − 1, where n is the split count for that length.
        const std::int64_t r = selected_layout().records_per_block;
        const std::int64_t e = rounded_split_length(3 * r, t, loaded_recording_layout());
        const std::int64_t n = split_count(t, e);
        std::int64_t covered = 0;
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            // The graph buffer is allocated afresh at the split length before each load, so each
            // split starts from an empty buffer.
            ASSERT_TRUE(graph_data.allocate(e));
            const std::int64_t first = seek_to_split(v, e, loaded_recording_layout()).first_point;
            const SplitLoadResult res = load_split(dir / "w.txt", v, e, &ui);
            ASSERT_EQ(res.points, split_points(v, e, t));
            for (std::int64_t j = 0; j < res.points; ++j) {
                const std::int64_t p = first + j;
                // Each point is checked at its own index and again at p + t, the second copy of
                // the whole-file arrays.
                for (std::int64_t copy : {p, p + t}) {
                    for (int a = 0; a < 3; ++a) {
                        // Split channels hold integers scaled by 4096 (acc 49 to 51, mag 3 to 5)
                        // or by 1000 (pressure, channel 7). The whole-file floats must equal them
                        // divided back exactly; for example, 2048 in channel 49 must appear as
                        // 0.5f.
                        ASSERT_EQ(all_dr_acc_array[3 * copy + a], static_cast<float>(graph_data.at(49 + a, j) / 4096.0))
                            << p;
                        ASSERT_EQ(all_mag_array[3 * copy + a], static_cast<float>(graph_data.at(3 + a, j) / 4096.0)) << p;
                    }
                    ASSERT_EQ(all_pressure_array[copy], static_cast<float>(graph_data.at(7, j) / 1000.0)) << p;
                }
            }
            // Splits may overlap, so the furthest end reached is kept rather than a sum. It must
            // land exactly on t, so the splits reach the end of the recording and no further.
            covered = std::max(covered, first + res.points);
        }
        EXPECT_EQ(covered, t);
        // Something was decoded: the arrays are not all zero.
        EXPECT_NE(all_mag_array[3 * 5], 0.0f);
        EXPECT_NE(all_dr_acc_array[3 * 7 + 1], 0.0f);
    }
}

// Layouts without a whole-file variant are refused; so are arrays of no points.
TEST_F(WholeFile, OnlyTheThreeLayouts) {
    // SetUp has reset every global and no recording has been analysed, so the decode returns false
    // without the file being opened for data.
    EXPECT_FALSE(decode_whole_recording_full(dir / "none.txt"));  // record mode
    EXPECT_FALSE(begin_whole_file_arrays(0));
    // A sector handed over before the arrays exist is not decoded.
    memblock.assign(512, 0);
    // A zeroed 512-byte sector handed to the per-record translator must leave the full counter at
    // 0, because no whole-file arrays have been begun.
    translate_a_record_calc_pressure_mag_on_load_method_full(0);
    EXPECT_EQ(ctr_1000000_full, 0);
}

}  // namespace
}  // namespace zark
