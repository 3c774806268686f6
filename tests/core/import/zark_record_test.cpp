// .zark records: each channel code stores its value with its multiplier into
// its channel (and copies, and burst planes); codes without a channel write
// nothing; the channel list is refused when it is longer than a record may
// be; the file check of version 4 on.
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "import/state.h"
#include "import/zark_record.h"
#include "import_test_support.h"

namespace zark {
namespace {

// Every channel of the 8 points starts at −9, so any cell a code does not write still reads −9
// afterwards. TearDown also zeroes the cyph counters itself.
class ZarkRecords : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_import_globals();
        ASSERT_TRUE(graph_data.allocate(8));
        for (int c = 0; c < kNumberOfChannels; ++c)
            for (int i = 0; i < 8; ++i) graph_data.set(c, i, -9);
    }
    void TearDown() override {
        test::reset_import_globals();
        cyph_fail = cyph_tested = 0;
    }
};

TEST_F(ZarkRecords, CodesStoreIntoTheirChannels) {
    struct Case {
        std::int32_t code;
        double value;
        std::vector<std::pair<int, std::int32_t>> channels;  // channel, value
    };
    // Values are stored times a per-code multiplier with the fraction dropped. For example, code 1
    // gives −0.5 × 4096 = −2048, code 6 gives 21.567 × 100 = 2156.7 → 2156, and code 7 gives
    // 1.0132 × 100000 = 101320. Codes listing two channels write the same value into both.
    const Case cases[] = {
        {1, -0.5, {{1, -2048}, {50, -2048}}},
        {4, 0.25, {{4, 1024}, {135, 1024}}},
        {6, 21.567, {{6, 2156}}},
        {7, 1.0132, {{7, 101320}}},
        {11, 17.9, {{8, 17}}},
        {12, 2.0, {{38, 8192}}},
        {16, 0.5, {{140, 2048}, {67, 2048}}},
        {17, -1.0, {{61, -4096}, {68, -4096}}},
        {15, 0.75, {{69, 3072}, {133, 3072}}},
        {20, 5.0, {{161, 5}}},
        {35, 1.5, {{166, 6144}}},
        {38, 0.125, {{39, 512}}},
        {40, 0.5, {{9, 2048}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::int32_t codes[] = {c.code};
        const double values[] = {c.value};
        // Each case writes point 2 with no burst planes. Only that case's own channels are
        // checked, so earlier cases' writes to other channels do not matter.
        decode_zark_record(codes, values, graph_data, 2, {}, 0, 0);
        for (const auto& [ch, v] : c.channels) EXPECT_EQ(graph_data.at(ch, 2), v) << "channel " << ch;
    }
}

TEST_F(ZarkRecords, CodesWithoutAChannelWriteNothing) {
    // Every code here, including 21 to 31, receives 123.0, yet no channel at point 1 may change
    // from −9.
    std::vector<std::int32_t> codes = {8, 9, 10, 13, 14, 18, 39};
    for (int c = 21; c <= 31; ++c) codes.push_back(c);
    const std::vector<double> values(codes.size(), 123.0);
    decode_zark_record(codes, values, graph_data, 1, {}, 0, 0);
    for (int c = 0; c < kNumberOfChannels; ++c) ASSERT_EQ(graph_data.at(c, 1), -9) << c;
}

TEST_F(ZarkRecords, BurstCodesFillTheirPlanes) {
    // The burst planes lie plane after plane, eight points each, so plane p of point i sits at p ×
    // 8 + i. Code 40 fills plane 0 and code 42 fills plane 2.
    std::vector<float> burst(3 * 8, 0.0f);
    const std::int32_t codes[] = {40, 42};
    const double values[] = {1.25, -3.5};
    decode_zark_record(codes, values, graph_data, 5, burst, 3, 8);
    EXPECT_FLOAT_EQ(burst[0 * 8 + 5], 1.25f);
    EXPECT_FLOAT_EQ(burst[2 * 8 + 5], -3.5f);
    // A burst code beyond the planes the file names is not stored.
    const std::int32_t stray[] = {47};
    // Code 47 would name plane 7, beyond the three planes given, so point 6 stays 0 in every
    // plane.
    decode_zark_record(stray, values, graph_data, 6, burst, 3, 8);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(burst[p * 8 + 6], 0.0f) << p;
}

TEST_F(ZarkRecords, ChannelListsOutsideTheLimitsAreRefused) {
    std::string message;
    // Fifty codes are the most a record accepts. Fifty-one are refused with a message naming the
    // count, and an empty list is refused too.
    EXPECT_TRUE(zark_codes_acceptable(std::vector<std::int32_t>(50, 1), 0, message));
    EXPECT_FALSE(zark_codes_acceptable(std::vector<std::int32_t>(51, 1), 0, message));
    EXPECT_NE(message.find("51 channels"), std::string::npos) << message;
    EXPECT_FALSE(zark_codes_acceptable({}, 0, message));
    const std::int32_t burst[] = {0, 41, 44};
    // Code 44 names plane 4, so it needs more than two planes; the same list passes with five. A
    // negative code is refused whatever the plane count.
    EXPECT_FALSE(zark_codes_acceptable(burst, 2, message));  // plane 4 of 2
    EXPECT_TRUE(zark_codes_acceptable(burst, 5, message));
    const std::int32_t negative[] = {3, -1};
    EXPECT_FALSE(zark_codes_acceptable(negative, 0, message));
}

TEST_F(ZarkRecords, FileCheckAtDataPointThree) {
    // With one code, 0, each record is a single value for channel 0, and version 4 turns the file
    // check on.
    zark_file_codes = {0};
    zark_file_version = 4;
    // Channel 0 values 4096 x (1, 2, 5): 20480 - 8192 + 4096 = 16384; 16384 AND 3838 = 0.
    const double xs[] = {1, 2, 5, 7, 9};
    // Each run resets the counters and sets the expected check value, then feeds five one-value
    // records. All five must count as records, and the check must be made exactly once.
    auto run = [&](std::int32_t check) {
        cyph_fail = cyph_tested = 0;
        zark_cyph = check;
        ctr_1000000 = 0;
        for (double x : xs) {
            zark_file_preload_record = {x};
            translate_a_record_zark_file_method(true);
        }
        EXPECT_EQ(ctr_1000000, 5);
        EXPECT_EQ(cyph_tested, 1);
    };
    // 16384 & 3838 is 0, the value the check computes, so it passes; 7 differs and fails once.
    run(16384 & 3838);
    EXPECT_EQ(cyph_fail, 0);
    run(7);
    EXPECT_EQ(cyph_fail, 1);
    // Older files are not checked.
    zark_file_version = 3;
    // Under version 3 the same five records are read, but neither counter may move.
    cyph_fail = cyph_tested = 0;
    ctr_1000000 = 0;
    for (double x : xs) zark_file_preload_record = {x}, translate_a_record_zark_file_method(true);
    EXPECT_EQ(cyph_tested, 0);
    EXPECT_EQ(cyph_fail, 0);
}

}  // namespace
}  // namespace zark
