// Block files of their own (.cap, .cat, .qev): values and scales of each
// record, the .qev transfer sector that holds no data points, and a split of
// such a file that the end of the file ends.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "core/fixed_point.h"
#include "core/state.h"
#include "import/mag_interpolation.h"
#include "import/sector_layouts.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

void put24le(std::uint8_t* p, std::int32_t v) {
    p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v >> 8), p[2] = static_cast<std::uint8_t>(v >> 16);
}
void put16be(std::uint8_t* p, std::int16_t v) {
    p[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8), p[1] = static_cast<std::uint8_t>(v);
}
void put16le(std::uint8_t* p, std::int16_t v) {
    p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

const LayoutDescriptor& descriptor(SectorKind k) {
    for (const auto& d : sector_layout_table())
        if (d.kind == k) return d;
    throw std::logic_error("no descriptor");
}

// A .qev data sector: ":" then 52 records from byte 8; record k's
// acceleration is (k, -2k, 100 + k) and the slow sensors carry k too.
std::vector<std::uint8_t> qev_sector(bool colon) {
    std::vector<std::uint8_t> s(512, 0);
    s[0] = colon ? ':' : ';';
    int pos = 8;
    for (int k = 0; k < 52; ++k) {
        put16be(&s[pos], static_cast<std::int16_t>(k * 64));
        put16be(&s[pos + 2], static_cast<std::int16_t>(-k * 64));
        put16be(&s[pos + 4], static_cast<std::int16_t>(2048 + k));
        pos += 7;
        if (k % 4 == 0) {
            put16le(&s[pos], static_cast<std::int16_t>(2200 + k));
            put16le(&s[pos + 2], static_cast<std::int16_t>(-1100 - k));
            put16le(&s[pos + 4], static_cast<std::int16_t>(k));
            pos += 6;
        }
        if (k % 8 == 0) {
            put24le(&s[pos], -65536 * 3 - k);         // -3 degC and a little
            put24le(&s[pos + 3], 64 * (100000 + k));  // 100000 Pa + k
            pos += 6;
        }
    }
    EXPECT_LE(pos, 512);
    return s;
}

class BlockFiles : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }
    test::TempFolder dir{"zark_blocks"};
};

TEST_F(BlockFiles, CapAndCatRecords) {
    std::vector<std::uint8_t> s(512, 0);
    for (int k = 0; k < 40; ++k) {
        put24le(&s[12 * k], 32768 * (k - 20));  // k - 20 g
        put24le(&s[12 * k + 3], -16384);        // -0.5 g
        put24le(&s[12 * k + 6], 8388607);       // largest
        put24le(&s[12 * k + 9], k % 2 ? 101325 + k : 0xFFFFFF);
    }
    ASSERT_TRUE(graph_data.allocate(40));
    EXPECT_EQ(decode_sector(SectorKind::cap_40, s.data(), graph_data, 0, 40), 40);
    for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(graph_data.at(49, k), (k - 20) * 4096);
        ASSERT_EQ(graph_data.at(0, k), (k - 20) * 4096);
        ASSERT_EQ(graph_data.at(50, k), -2048);
        ASSERT_EQ(graph_data.at(51, k), to_channel(8388607 / 32768.0 * 4096.0));
        // Pressure unsigned: 0xFFFFFF is 16777.215 bar, not -0.001.
        ASSERT_EQ(graph_data.at(7, k), k % 2 ? (101325 + k) * 100 : to_channel(16777215 / 1000.0 * 100000.0));
    }
    EXPECT_EQ(decode_sector(SectorKind::cat_40, s.data(), graph_data, 0, 40), 40);
    EXPECT_EQ(graph_data.at(6, 1), to_channel((101325 + 1) / 1000.0 * 100.0));
    EXPECT_EQ(graph_data.at(6, 0), 0);  // -1 thousandth: -0.1, truncated toward zero
}

TEST_F(BlockFiles, QevSectorValuesAndHolds) {
    const auto s = qev_sector(true);
    ASSERT_TRUE(graph_data.allocate(60));
    g_range_coeff = 0.012;
    EXPECT_EQ(decode_sector(SectorKind::qev_52, s.data(), graph_data, 0, 60), 52);
    EXPECT_DOUBLE_EQ(g_range_coeff, 1.0 / 2048.0);
    for (int k = 0; k < 52; ++k) {
        ASSERT_EQ(graph_data.at(49, k), -k * 128) << k;  // -x
        ASSERT_EQ(graph_data.at(50, k), k * 128) << k;   // -y
        ASSERT_EQ(graph_data.at(51, k), to_channel((2048 + k) / 2048.0 * 4096.0));
        const int m = 4 * (k / 4);  // sample of record m held over the next 3
        ASSERT_EQ(graph_data.at(4, k), to_channel(-(2200 + m) / 2200.0 * 4096.0)) << k;
        ASSERT_EQ(graph_data.at(3, k), to_channel((-1100 - m) / 2200.0 * 4096.0)) << k;
        ASSERT_EQ(graph_data.at(135, k), graph_data.at(4, k));
        if (k % 8 == 0) {
            ASSERT_EQ(graph_data.at(6, k), to_channel((-65536.0 * 3 - k) / 65536.0 * 100.0));
            ASSERT_EQ(graph_data.at(7, k), (100000 + k) * 1000);
        }
    }
}

// A .qev sector that does not begin with ":" holds no data points: nothing
// is written and the data point does not move.
TEST_F(BlockFiles, QevTransferSectorDecodesNothing) {
    const auto s = qev_sector(false);
    ASSERT_TRUE(graph_data.allocate(60));
    graph_data.set(49, 5, 77);
    EXPECT_EQ(decode_sector(SectorKind::qev_52, s.data(), graph_data, 0, 60), 0);
    EXPECT_EQ(graph_data.at(49, 5), 77);
    memblock = s;
    ctr_1000000 = 10;
    target_events = 60;
    translate_a_record_qevobx_file_method();
    EXPECT_EQ(ctr_1000000, 10);
    memblock = qev_sector(true);
    translate_a_record_qevobx_file_method();
    EXPECT_EQ(ctr_1000000, 62);
}

// A split of a .qev file whose count overstates its data, with transfer
// sectors among the data: the end of the file ends the split.
TEST_F(BlockFiles, QevSplitEndsAtTheEndOfTheFile) {
    std::vector<std::uint8_t> file(1024, 0);
    for (bool colon : {true, false, false, true, false}) {
        const auto s = qev_sector(colon);
        file.insert(file.end(), s.begin(), s.end());
    }
    {
        std::ofstream out(dir / "q.qev", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    max_number_of_events = 1000;
    ASSERT_TRUE(graph_data.allocate(1000));
    test::ScriptedUi ui;
    const auto r = load_layout_split(descriptor(SectorKind::qev_52), dir / "q.qev", 1, 1000, &ui);
    EXPECT_TRUE(r.end_of_file);
    EXPECT_EQ(r.points, 104);
    EXPECT_EQ(graph_data.at(50, 52 + 3), 3 * 128);  // the second data sector follows the first directly
}

// Decoded .qev sectors interpolated: the magnetometer held over records
// a + 1 .. a + 3 becomes the blend from sample a to sample a + 4 (D = 4).
TEST_F(BlockFiles, QevHeldMagnetometerBecomesBlends) {
    const auto s = qev_sector(true);
    ASSERT_TRUE(graph_data.allocate(104));
    decode_sector(SectorKind::qev_52, s.data(), graph_data, 0, 104);
    decode_sector(SectorKind::qev_52, s.data(), graph_data, 52, 104);
    target_events = 104;
    interpolate_mag_data_by_52_per_sector_qevobx();
    const auto m = [](int k) { return to_channel((-1100 - k) / 2200.0 * 4096.0); };
    const auto blend = [](std::int32_t a, std::int32_t b, int j, int d) {
        return a - static_cast<std::int32_t>(std::trunc((double(b) - a) / -d * j));
    };
    for (int a = 0; a <= 36; a += 4)
        for (int j = 1; j <= 3; ++j) ASSERT_EQ(graph_data.at(3, a + j), blend(m(a), m(a + 4), j, 4)) << a << " " << j;
    EXPECT_EQ(graph_data.at(3, 41), m(40));  // position 41 keeps its held value
    // Position 51 from the rewritten 50 towards the next block's first sample.
    EXPECT_EQ(graph_data.at(3, 51), blend(graph_data.at(3, 50), m(0), 2, 3));
}

}  // namespace
}  // namespace zark
