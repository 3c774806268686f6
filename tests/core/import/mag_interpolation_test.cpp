// Interpolation of held slow-sensor values: the decoders' steps become
// straight-line blends between anchors, in the write order that decides the
// result where a blend rewrites an anchor another blend reads later.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "channels/state.h"
#include "core/fixed_point.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/mag_interpolation.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

class MagInterpolation : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_import_globals();
        interpolate_incoming_data = 1;
    }
    void TearDown() override {
        test::reset_import_globals();
        interpolate_incoming_data = 1;
    }
    // A split of te points inside a larger matrix, every value `fill`.
    void split_of(std::int64_t te, std::int32_t fill = 0) {
        ASSERT_TRUE(graph_data.allocate(te + 64));
        for (int c = 0; c < kNumberOfChannels; ++c)
            for (std::int64_t i = 0; i < te + 64; ++i) graph_data.set(c, i, fill);
        target_events = te;
    }
    test::TempFolder dir{"zark_interp"};
    test::ScriptedUi ui;
};

// Blend of the routines: value(a) + trunc((value(a') - value(a)) x j / d).
std::int32_t blend(std::int32_t a, std::int32_t b, int j, int d) {
    return a - static_cast<std::int32_t>(std::trunc((double(b) - a) / -d * j));
}

TEST_F(MagInterpolation, StepOfFourBecomesFifthsAndNegativesTruncateTowardZero) {
    split_of(120);
    for (int i = 6; i <= 9; ++i) graph_data.set(3, i, 100);
    for (int i = 10; i <= 13; ++i) graph_data.set(3, i, 200);
    graph_data.set(4, 6, 0);
    for (int i = 7; i <= 13; ++i) graph_data.set(4, i, -7);
    interpolate_mag_data_by_54_per_sector();
    const int expected3[] = {100, 120, 140, 160, 200};
    const int expected4[] = {0, -1, -2, -4, -7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(graph_data.at(3, 6 + i), expected3[i]) << i;
        EXPECT_EQ(graph_data.at(4, 6 + i), expected4[i]) << i;
        EXPECT_EQ(graph_data.at(134, 6 + i), expected3[i]);
        EXPECT_EQ(graph_data.at(135, 6 + i), expected4[i]);
    }
}

// Segment (10, 18) rewrites its far anchor 18 in its j = 8 pass: segment
// (18, 26) used the old value 900 for j = 1 to 7 and the new 800 for j = 8.
TEST_F(MagInterpolation, FarAnchorIsReadAtTheMomentOfEachWrite) {
    split_of(108);
    graph_data.set(6, 18, 900);
    graph_data.set(6, 26, 1800);
    interpolate_mag_data_by_54_per_sector();
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(graph_data.at(6, 10 + j), 100 * j) << j;
    EXPECT_EQ(graph_data.at(6, 18), 800);
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(graph_data.at(6, 18 + j), 900 + 100 * j) << j;
    EXPECT_EQ(graph_data.at(6, 26), 800 + 888);
}

// Blends between extreme values leave the 32-bit range only through a base
// far from the anchors; the channel saturates instead of wrapping.
TEST_F(MagInterpolation, BlendsSaturate) {
    split_of(60);
    global_sampling_freq = 50;
    graph_data.set(6, 16, INT_MIN);
    graph_data.set(6, 17, INT_MAX);
    graph_data.set(6, 29, INT_MAX);
    interpolate_mag_data_by_28_per_sector_obx();
    for (int i = 17; i <= 27; ++i) EXPECT_EQ(graph_data.at(6, i), INT_MAX) << i;
}

// Each routine over every split length from 1 to 200: nothing outside the
// split changes, and a split too short for a block gets only the edge holds.
TEST_F(MagInterpolation, EverySplitLengthStaysInside) {
    const std::function<void()> routines[] = {interpolate_mag_data_by_54_per_sector,
                                              interpolate_mag_data_by_52_per_sector,
                                              interpolate_mag_data_by_47_per_sector_zoi,
                                              interpolate_mag_data_by_30_per_sector_obx,
                                              interpolate_mag_data_by_28_per_sector_obx,
                                              interpolate_mag_data_by_52_per_sector_qevobx};
    for (int r = 0; r < 6; ++r) {
        for (std::int64_t te = 1; te <= 200; ++te) {
            SCOPED_TRACE("routine " + std::to_string(r) + ", te " + std::to_string(te));
            split_of(te, -5);
            for (int c : {3, 4, 5, 6, 7, 8})
                for (std::int64_t i = 0; i < te; ++i) graph_data.set(c, i, static_cast<std::int32_t>(i * 37 % 101));
            routines[r]();
            for (int c : {3, 4, 5, 6, 7, 8, 134, 135, 136})
                for (std::int64_t i = te; i < te + 64; ++i) ASSERT_EQ(graph_data.at(c, i), -5) << c << " " << i;
            if (r == 0 && te <= 53 && te >= 8) {
                // Only the edge holds: the middle keeps its values.
                for (std::int64_t i = 3; i < te - 3; ++i) ASSERT_EQ(graph_data.at(3, i), i * 37 % 101) << i;
                ASSERT_EQ(graph_data.at(3, 0), 3 * 37 % 101);
                ASSERT_EQ(graph_data.at(3, te - 1), (te - 4) * 37 % 101);
            }
        }
    }
}

// Decoded recordings of the three logger layouts: after interpolation the
// magnetometer between two anchors is the blend of the samples the decoders
// held there, and 134-136 equal 3-5.
TEST_F(MagInterpolation, DecodedHeldStepsBecomeBlendsPerLayout) {
    struct Case {
        const char* code;
        int records;
        int first_anchor, last_anchor, spacing, divisor;
        int sample_offset;  // record whose sample an anchor holds, from the anchor
    };
    // In the 54 layout the first block's boundary segment (54, 60) rewrites
    // the second block's anchor 6, so its first plain anchor is 10.
    const Case cases[] = {{"ZVO", 54, 10, 46, 4, 5, 1}, {"ZJO", 52, 6, 42, 4, 5, 1}, {"ZOI", 47, 0, 40, 4, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        test::reset_import_globals();
        interpolate_incoming_data = 1;
        auto values = [](std::int64_t p) {
            test::SectorPoint v;
            v.mag = {static_cast<std::int16_t>((p * p) % 9000), static_cast<std::int16_t>(-3 * p),
                     static_cast<std::int16_t>(5000 - 7 * p)};
            v.bend = static_cast<std::int16_t>(p * 11 % 700);
            return v;
        };
        test::LoggerFile f;
        f.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
        f.structure(c.code);
        f.sectors(test::sector_format(c.code), 4, test::steady_time(1, 0, 0, 10), {}, values);
        f.erased_sectors(1);
        f.write(dir / "i.txt");
        analysis_controls.textBox2 = (dir / "i.txt").string();
        ui.yes_no_answers.push_back(false);
        ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        const std::int64_t t = max_number_of_events;
        ASSERT_TRUE(graph_data.allocate(t));
        ASSERT_EQ(load_split(dir / "i.txt", 1, t, &ui).points, t);
        ASSERT_TRUE(interpolate_loaded_split());
        const double scale = std::string(c.code) == "ZOI" ? 512.0 : 4096.0;
        const auto ch3 = [&](std::int64_t p) { return to_channel(values(p).mag[0] / 1100.0 * scale); };
        const std::int64_t s = c.records;  // second block
        for (int a = c.first_anchor; a <= c.last_anchor; a += c.spacing) {
            const std::int32_t va = ch3(s + a + c.sample_offset), vb = ch3(s + a + c.spacing + c.sample_offset);
            for (int j = 1; j < c.spacing; ++j) {
                ASSERT_EQ(graph_data.at(3, s + a + j), blend(va, vb, j, c.divisor)) << "anchor " << a << " j " << j;
                ASSERT_EQ(graph_data.at(134, s + a + j), graph_data.at(3, s + a + j));
            }
        }
    }
}

TEST_F(MagInterpolation, RoutineFollowsTheLayoutAndTheCheckBox) {
    split_of(200, 0);
    graph_data.set(3, 10, 500);
    calc_pressure_mag_on_load = 1;
    interpolate_incoming_data = 0;
    EXPECT_FALSE(interpolate_loaded_split());
    EXPECT_EQ(graph_data.at(3, 7), 0);  // untouched
    interpolate_incoming_data = 1;
    EXPECT_TRUE(interpolate_loaded_split());
    EXPECT_EQ(graph_data.at(3, 7), 100);
    calc_pressure_mag_on_load = 0;
    new_flywire_2 = 1;  // shows the check box but has no routine
    EXPECT_FALSE(interpolate_loaded_split());
}

}  // namespace
}  // namespace zark
