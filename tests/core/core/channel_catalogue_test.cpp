/*
 * Checks the channel catalogue's scales, meanings and writers, and the fixed-point conversions
 * between physical values and stored integers. It also checks the selector entries that turn
 * matrix values into shown numbers, the file-code table and the radius sources. The selector tests
 * share a three-point matrix whose raw values are an offset plus whole units of 4096, so each
 * expected result is a small exact number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/channel_catalogue.h"
#include "core/channel_selector.h"
#include "core/fixed_point.h"

namespace zark {
namespace {

TEST(ChannelCatalogue, ScalesOfRepresentativeChannels) {
    struct Case {
        int channel;
        double scale;
    };
    // Scales are compared exactly, so each catalogue entry must hold the very same double,
    // including the product 4096 x 4096 for channel 41.
    const Case cases[] = {
        {ch::acc_x, 4096},        {ch::mag_z, 4096},          {ch::temperature, 100},  {ch::pressure, 100000},
        {ch::analogue, 1},        {ch::vedba, 4096},          {ch::second, 1},         {ch::altitude_cm, 100},
        {ch::decimal_seconds, 1000}, {41, 4096.0 * 4096.0},   {ch::roll, 500},         {ch::pitch, 500},
        {ch::pitch_smoothed, 500}, {ch::heading, 4096},       {ch::gps_longitude, 1e7}, {ch::gps_latitude, 1e7},
        {ch::gps_altitude, 4096}, {ch::marked_events, 1},     {ch::bitwise, 1},        {173, 100000},
        {175, 100},               {ch::audio_trigger, 1},     {ch::cumulative_heading, 4096},
    };
    for (const auto& c : cases) EXPECT_EQ(channel_info(c.channel).scale, c.scale) << "channel " << c.channel;
}

TEST(ChannelCatalogue, ChannelsWithoutWriterOrMeaning) {
    // The first list need only lack a writer; the second must also have an empty meaning.
    for (int c : {24, 25, 26, 27, 36, 37, 70, 86, 115, 116, 117, 118, 138, 142})
        EXPECT_FALSE(channel_info(c).has_writer()) << "channel " << c;
    for (int c : {44, 45, 48, 60, 89, 147, 148, 149, 155, 172}) {
        EXPECT_TRUE(channel_info(c).meaning.empty()) << "channel " << c;
        EXPECT_FALSE(channel_info(c).has_writer()) << "channel " << c;
    }
    // Every entry needs a positive scale, and more than 140 entries must have a writer.
    int written = 0;
    for (const auto& info : channel_catalogue()) {
        EXPECT_GT(info.scale, 0.0);
        written += info.has_writer();
    }
    EXPECT_GT(written, 140);
    // Indexes outside the catalogue give an entry with an empty meaning rather than failing.
    EXPECT_TRUE(channel_info(-1).meaning.empty());
    EXPECT_TRUE(channel_info(179).meaning.empty());
}

TEST(FixedPoint, PhysicalValuesTruncateTowardZero) {
    struct Case {
        double physical, scale;
        std::int32_t stored;
    };
    // Products are truncated toward zero, not rounded. 1.1 x 4096 = 4505.6 stores 4505, -1.1
    // stores -4505 rather than -4506, and -0.0001 x 4096 = -0.4096 stores 0.
    const Case cases[] = {
        {45.5, scale::angle, 22750},
        {-3.21, scale::temperature, -321},
        {0.29, scale::temperature, 28},  // 28.999999999999996 in double arithmetic
        {1.1, scale::acceleration, 4505},
        {-1.1, scale::acceleration, -4505},
        {-0.0001, scale::acceleration, 0},
        {1013.25, scale::pressure, 101325000},
        {-63.123456789, scale::longitude_latitude, -631234567},
    };
    for (const auto& c : cases) EXPECT_EQ(to_fixed(c.physical, c.scale), c.stored) << c.physical;
    EXPECT_DOUBLE_EQ(from_fixed(22750, scale::angle), 45.5);
}

// Doubles beyond the int32 range, infinity included, clamp to its limits, and NaN becomes 0.
// Values inside the range truncate toward zero, so -2.9 gives -2.
TEST(FixedPoint, ToChannelSaturatesAndMapsNanToZero) {
    EXPECT_EQ(to_channel(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(to_channel(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_channel(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(to_channel(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_channel(2147483646.9), 2147483646);
    EXPECT_EQ(to_channel(-2.9), -2);
}

class SelectorTest : public ::testing::Test {
protected:
    // Subtracting the offsets in off and dividing by 4096 leaves 0, 3 or 4 exactly. At point 2
    // that gives the vector (3, 4, 0), of length 5.
    void SetUp() override {
        ASSERT_TRUE(m.allocate(3));
        m.set(0, 0, 4096);            // accel (1, 0, 0) g at point 0
        m.set(3, 1, 1000);            // magnetometer X equal to its offset at point 1
        m.set(3, 2, 1000 + 3 * 4096); // 3 units above the offset at point 2
        m.set(4, 2, 2000 + 4 * 4096);
        m.set(5, 2, 3000);
        m.set(108, 2, 4096 * 2);      // smoothed magnetometer, read as it stands
        m.set(53, 1, 1000 + 4096);
        m.set(140, 0, 22750);         // pitch 45.5 degrees
        m.set(7, 0, 101325000);
    }
    ChannelMatrix m;
    MagOffsets off{1000, 2000, 3000};
};

TEST_F(SelectorTest, EntryNamesAndChannels) {
    const auto sel = channel_selector();
    ASSERT_EQ(sel.size(), 71u);
    EXPECT_EQ(sel[0].name, "Accel vectorial sum");
    EXPECT_EQ(sel[3].channel, 203);
    EXPECT_EQ(sel[10].name, "Geomag X");
    // Because two entries share a name, callers must keep entry indexes rather than look entries
    // up by name.
    EXPECT_EQ(sel[2].name, sel[36].name);  // two entries share a name; entries are told apart by index
    EXPECT_EQ(sel[52].name, "Activity");
    EXPECT_EQ(sel[68].name, "Pressure diff (P1-P1)");
    EXPECT_EQ(sel[70].name, "Audio trigger");
    EXPECT_EQ(sel[44].divisor, 10000000);
}

// Entries that carry offsets subtract off before dividing by 4096; smoothed rows are divided as
// they stand.
TEST_F(SelectorTest, ValuesFollowTheEntryRules) {
    EXPECT_DOUBLE_EQ(selector_value(m, 0, 0, off), 1.0);        // |(1,0,0)|
    EXPECT_DOUBLE_EQ(selector_value(m, 10, 1, off), 0.0);       // Geomag X at the offset
    EXPECT_DOUBLE_EQ(selector_value(m, 10, 2, off), 3.0);
    EXPECT_DOUBLE_EQ(selector_value(m, 14, 2, off), 4.0);       // Geomag Y
    EXPECT_DOUBLE_EQ(selector_value(m, 2, 2, off), 5.0);        // |(3,4,0)| after offsets
    EXPECT_DOUBLE_EQ(selector_value(m, 3, 2, off), 2.0);        // smoothed: no offsets
    EXPECT_DOUBLE_EQ(selector_value(m, 11, 2, off), 2.0);       // Geomag X smoothed: no offset
    EXPECT_DOUBLE_EQ(selector_value(m, 13, 1, off), 1.0);       // Geomag X Median: offset subtracted
    EXPECT_DOUBLE_EQ(selector_value(m, 38, 0, off), 45.5);      // Pitch
    EXPECT_DOUBLE_EQ(selector_value(m, 23, 0, off), 1013.25);   // Pressure
}

TEST_F(SelectorTest, ReadsOutsideTheSplitGiveZero) {
    for (int entry : {0, 2, 10, 38}) {
        // Point 3 equals the allocated count, one past the last point.
        EXPECT_EQ(selector_value(m, entry, 3, off), 0.0) << entry;   // at target_events
        EXPECT_EQ(selector_value(m, entry, -1, off), 0.0) << entry;
    }
    // Entry 71 is one past the 71 entries, and an unallocated matrix also gives 0.
    EXPECT_EQ(selector_value(m, 71, 0, off), 0.0);
    EXPECT_EQ(selector_value(m, -1, 0, off), 0.0);
    ChannelMatrix none;
    EXPECT_EQ(selector_value(none, 4, 0, off), 0.0);
}

TEST(FileCodes, ChannelAndMultiplierPerCode) {
    struct Case {
        int code, channel;
        double multiplier;
    };
    const Case cases[] = {
        {0, 0, 4096}, {5, 5, 4096}, {6, 6, 100}, {7, 7, 100000}, {8, 8, 0}, {9, 9, 0}, {10, 10, 0},
        {11, 8, 1},   {12, 38, 4096}, {13, -1, 0}, {14, -1, 0}, {15, 69, 4096}, {16, 140, 4096},
        {17, 61, 4096}, {18, -1, 0}, {19, 157, 4096}, {20, 161, 1}, {21, -1, 0}, {31, -1, 0},
        {32, 163, 4096}, {37, 168, 4096}, {38, 39, 4096}, {39, -1, 0}, {40, 9, 4096}, {41, -1, 0}, {-1, -1, 0},
    };
    // Codes without a channel give -1 with multiplier 0. Codes 8 to 10 have a channel but
    // multiplier 0, and code 11 maps to channel 8 with multiplier 1, so two codes can share a
    // channel.
    for (const auto& c : cases) {
        const FileCode f = file_code(c.code);
        EXPECT_EQ(f.channel, c.channel) << "code " << c.code;
        EXPECT_EQ(f.multiplier, c.multiplier) << "code " << c.code;
    }
}

TEST(RadiusSources, NoneReadsZeroAndOthersDivide) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(2));
    m.set(0, 0, 12345);
    m.set(7, 0, 250000);
    m.set(87, 1, 3);
    // Source 0 gives 0 even though channel 0 holds 12345. 250000 in channel 7 reads 2.5, and 3 in
    // channel 87 reads 3.0. Point 2 is past the two allocated points, and source 10 also gives 0.
    EXPECT_EQ(radius_value(m, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(radius_value(m, 1, 0), 2.5);
    EXPECT_DOUBLE_EQ(radius_value(m, 9, 1), 3.0);
    EXPECT_EQ(radius_value(m, 1, 2), 0.0);
    EXPECT_EQ(radius_value(m, 10, 0), 0.0);
    EXPECT_EQ(radius_source(4).channel, 89);
}

}  // namespace
}  // namespace zark
