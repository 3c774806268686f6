// .obx recordings: every variant analysed (data points, rate, time table),
// then every split loaded: values back in their channels with their scales,
// slow sensors held over the records the variant gives, the footer words, and
// the time blocks between data blocks skipped.
#include <gtest/gtest.h>

#include <cmath>

#include "core/fixed_point.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "import/block_files.h"
#include "import/mag_interpolation.h"
#include "orientation/state.h"
#include "import/sector_layouts.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/block_file_generator.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::ObxVariant;

// Pressure raw q / 8 of full scale, temperature raw 0: with c0 = 50, c00 =
// 100000 and c10 = 800 the sensor reads 25 degC and 100000 + 100 q Pa.
const std::array<std::uint8_t, 18> kCoefficients = {0x03, 0x20, 0x00, 0x18, 0x6A, 0x00, 0x03, 0x20};
int pressure_q(std::int64_t i) { return static_cast<int>(i % 16) - 8; }

test::BlockPoint obx_point(std::int64_t i) {
    test::BlockPoint p;
    p.acc = {static_cast<std::int32_t>(40 * (i % 50) - 1000), static_cast<std::int32_t>(-7 * (i % 90)), 2048};
    p.mag = {static_cast<std::int16_t>(100 + i % 400), static_cast<std::int16_t>(-50 - i % 300), static_cast<std::int16_t>(i % 7)};
    const std::int32_t raw = 458752 * pressure_q(i);
    p.group = {static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw), 0, 0, 0};
    p.wheel = static_cast<std::int16_t>(i * 3 - 500);
    return p;
}

struct Variant {
    ObxVariant v;
    const char* name;
    double coeff;       // g per count
    int mag_step;       // magnetometer sample every mag_step records (1: every record, 0: none)
    int pressure_split; // records from this one on take the second pressure sample (-1: one sample; 0: none)
    bool footer39;
};
const Variant kVariants[] = {
    {ObxVariant::standard, "standard", 6.1e-05, 6, 0, true},
    {ObxVariant::remag, "remag", 6.1e-05, 1, 0, true},
    {ObxVariant::wheel, "wheel", 0, 0, 0, false},
    {ObxVariant::v2, "v2", 1.0 / 2048.0, 4, 16, true},
    {ObxVariant::v2_fast, "v2_fast", 1.0 / 2048.0, 4, -1, true},
    {ObxVariant::v2_1000, "v2_1000", 1.0 / 2048.0, 0, 0, false},
    {ObxVariant::v2_865, "v2_865", 1.0 / 2048.0, 1, 0, false},
};

class ObxFiles : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }
    test::TempFolder dir{"zark_obx"};
    test::ScriptedUi ui;
};

// The record of block-local index k that holds the sample copied into k.
int mag_sample(int k, int step) { return step == 1 ? k : std::min(24, step * (k / step)); }

TEST_P(ObxFiles, EverySplitDecodesWithScalesHoldsAndTimes) {
    const Variant c = GetParam();
    const int r = test::obx_records(c.v);
    const auto time = test::steady_time(23, 58, 30, 7);  // crosses midnight
    const std::int64_t blocks = 9;
    test::write_bytes(dir / "a.obx", test::obx_bytes(c.v, blocks, 0, time, obx_point, 2, kCoefficients));
    obx_file = 1;
    analysis_controls.textBox2 = (dir / "a.obx").string();
    ASSERT_EQ(analyse_block_file(ui), AnalysisOutcome::analysed);
    // The last data block is not counted; the time blocks hold no data points.
    const std::int64_t t = (blocks - 1) * r;
    ASSERT_EQ(analysis_controls.textBox4, std::to_string(t));
    ASSERT_EQ(max_number_of_events, t);
    EXPECT_EQ(selected_layout().records_per_block, r);
    EXPECT_EQ(selected_layout().block_bytes, 256);
    // Time table: each record's second, minutes carried from the header's start.
    for (std::int64_t i = 0; i < t; ++i) {
        const auto tod = time(i);
        ASSERT_EQ(day_counter_info[t + i], tod.h) << i;
        ASSERT_EQ(day_counter_info[2 * t + i], tod.m) << i;
        ASSERT_EQ(day_counter_info[3 * t + i], tod.s) << i;
        // 31 December 2023 until midnight, then 1 January 2024.
        ASSERT_EQ(day_counter_info[i], tod.h == 23 ? 31 : 1) << i;
        ASSERT_EQ(day_counter_info[5 * t + i], tod.h == 23 ? 23 : 24) << i;
    }

    // Splits of 2 blocks and a bit: rounded to whole pairs of blocks.
    const std::int64_t e = rounded_split_length(2 * r + 5, t, loaded_recording_layout());
    ASSERT_EQ(e, 2 * r);
    const std::int64_t n = split_count(t, e);
    for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
        SCOPED_TRACE("split " + std::to_string(v));
        const std::int64_t first = seek_to_split(v, e, loaded_recording_layout()).first_point;
        ASSERT_TRUE(graph_data.allocate(e));
        max_number_of_events = t;
        const SplitLoadResult res = load_split(dir / "a.obx", v, e, &ui);
        ASSERT_EQ(res.points, split_points(v, e, t));
        for (std::int64_t j = 0; j < res.points; ++j) {
            const std::int64_t i = first + j;
            const int k = static_cast<int>(i % r);
            const std::int64_t base = i - k;
            const test::BlockPoint p = obx_point(i);
            const std::int64_t d = i / r;
            const double b = 1234;
            ASSERT_EQ(graph_data.at(38, j), to_channel((((b * 5.0 / 6.6) - 39.5) / 611.5 * 4096.0) / 6.6));
            if (c.footer39) { ASSERT_EQ(graph_data.at(39, j), 3000 + d); }
            if (c.v == ObxVariant::wheel) {
                ASSERT_EQ(graph_data.at(8, j), p.wheel) << i;
                continue;
            }
            for (int a = 0; a < 3; ++a) {
                const std::int32_t acc = to_channel(p.acc[a] * c.coeff * 4096.0);
                ASSERT_EQ(graph_data.at(49 + a, j), acc) << i << " axis " << a;
                ASSERT_EQ(graph_data.at(a, j), acc);
            }
            if (c.mag_step > 0) {
                const test::BlockPoint s = obx_point(base + mag_sample(k, c.mag_step));
                for (int a = 0; a < 3; ++a) {
                    ASSERT_EQ(graph_data.at(3 + a, j), to_channel(s.mag[a] / 2200.0 * 4096.0)) << i << " axis " << a;
                    ASSERT_EQ(graph_data.at(134 + a, j), graph_data.at(3 + a, j));
                }
            }
            if (c.pressure_split != 0) {
                const int sample = (c.pressure_split > 0 && k >= c.pressure_split) ? c.pressure_split : 0;
                ASSERT_EQ(graph_data.at(7, j), (100000 + 100 * pressure_q(base + sample)) * 1000) << i;
                ASSERT_EQ(graph_data.at(6, j), 2500);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ObxFiles, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

class ObxHostile : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }
    test::TempFolder dir{"zark_obx_bad"};
    test::ScriptedUi ui;
};

// A file cut inside its header or inside a data block: a message and no data
// points, or the whole blocks before the cut; never a read past the end.
TEST_F(ObxHostile, TruncatedFiles) {
    const auto bytes = test::obx_bytes(ObxVariant::v2, 6, 0, test::steady_time(1, 2, 3, 40), obx_point);
    struct Case {
        std::size_t keep;
        std::int64_t points;
    };
    const Case cases[] = {{100, 0}, {256, 0}, {256 + 256, 0}, {256 + 3 * 256 + 100, 2 * 28}, {bytes.size() - 1, 4 * 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        test::reset_import_globals();
        test::write_bytes(dir / "t.obx", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.keep));
        obx_file = 1;
        analysis_controls.textBox2 = (dir / "t.obx").string();
        ui.shown.clear();
        const AnalysisOutcome o = analyse_block_file(ui);
        EXPECT_EQ(analysis_controls.textBox4, std::to_string(c.points));
        if (c.points == 0) {
            EXPECT_EQ(o, AnalysisOutcome::no_data);
            EXPECT_FALSE(ui.of_kind("message").empty());
            continue;
        }
        ASSERT_TRUE(graph_data.allocate(1000));
        const SplitLoadResult r = load_split(dir / "t.obx", 1, 1000, &ui);
        EXPECT_EQ(r.points, c.points);
    }
}

// A data block whose kind byte is none of the known ones ends the data there.
TEST_F(ObxHostile, UnknownBlockEndsTheData) {
    auto bytes = test::obx_bytes(ObxVariant::standard, 6, 0, test::steady_time(1, 2, 3, 20), obx_point);
    bytes[256 + 3 * 256] = 'Q';
    test::write_bytes(dir / "q.obx", bytes);
    obx_file = 1;
    analysis_controls.textBox2 = (dir / "q.obx").string();
    ASSERT_EQ(analyse_block_file(ui), AnalysisOutcome::analysed);
    EXPECT_EQ(analysis_controls.textBox4, std::to_string(2 * 30));
    EXPECT_EQ(block_file_data_blocks.size(), 3u);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// Which interpolation a loaded split of each block format gets: the .obx
// variants whose magnetometer is held over records, and .qev; none for the
// re-magnetised, wheel, 865 Hz and 1000 Hz variants.
TEST(ObxInterpolation, RoutedByVariant) {
    struct Case {
        const char* what;
        int obx, qev, remag, wheel, v2, f865, f1000;
        bool interpolated;
    };
    const Case cases[] = {
        {"standard", 1, 0, 0, 0, 0, 0, 0, true}, {"remag", 1, 0, 1, 0, 0, 0, 0, false},
        {"wheel", 1, 0, 0, 1, 0, 0, 0, false},   {"2.0", 1, 0, 0, 0, 1, 0, 0, true},
        {"2.0 865", 1, 0, 0, 0, 1, 1, 0, false}, {"2.0 1000", 1, 0, 0, 0, 1, 0, 1, false},
        {".qev", 0, 1, 0, 0, 0, 0, 0, true},
    };
    test::reset_import_globals();
    ASSERT_TRUE(graph_data.allocate(120));
    target_events = 120;
    interpolate_incoming_data = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        obx_file = c.obx, qev_file = c.qev, ombrel_remag = c.remag, ombrel_magwheel = c.wheel, ombrel2 = c.v2;
        ombrel20_865Hz = c.f865, ombrel20_acc_1000Hz = c.f1000;
        EXPECT_EQ(interpolate_loaded_split(), c.interpolated);
    }
    test::reset_import_globals();
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// The decoders of .obx and .qev store acceleration in g; the load divides it
// by scale_acc_to_use once afterwards, so the decoders must not divide too.
TEST(ObxScale, DecodersLeaveTheScaleToTheLoad) {
    test::reset_import_globals();
    const auto t = test::steady_time(1, 0, 0, 10);
    const auto obx = test::obx_bytes(ObxVariant::standard, 1, 0, t, obx_point);
    const auto qev = test::qev_bytes(1, 16, 10, t, obx_point);
    ChannelMatrix a, b;
    ASSERT_TRUE(a.allocate(60));
    ASSERT_TRUE(b.allocate(60));
    g_range_coeff = 6.1e-05;
    scale_acc_to_use = 1.0;
    decode_sector(SectorKind::obx_30, obx.data() + 256, a, 0, 30);
    decode_sector(SectorKind::qev_52, qev.data() + 1024, a, 0, 0);  // nothing written: limit 0
    scale_acc_to_use = 9.81;
    g_range_coeff = 6.1e-05;
    decode_sector(SectorKind::obx_30, obx.data() + 256, b, 0, 30);
    for (int k = 0; k < 30; ++k) ASSERT_EQ(a.at(49, k), b.at(49, k));
    EXPECT_NE(a.at(49, 3), 0);
    decode_sector(SectorKind::qev_52, qev.data() + 1024, b, 0, 52);
    EXPECT_EQ(b.at(49, 5), -2 * obx_point(5).acc[0]);
    scale_acc_to_use = 1.0;
    test::reset_import_globals();
}

}  // namespace
}  // namespace zark
