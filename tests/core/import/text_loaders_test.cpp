// The whole-file readers: small fixtures of every format with their values
// worked out by hand, and hostile files, each refused with a message that
// says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/channel_catalogue.h"
#include "import/text_loaders.h"

namespace zark {
namespace {

// Views the string's own characters as unsigned bytes without copying them, so the span is valid
// only while the string lives and is unchanged.
std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Searches the parallel channel and row lists for the channel's index. A null result means the
// reader filled no row for that channel, which the tests use to check that a channel was left out.
const std::vector<std::int32_t>* row_of(const WholeFileRows& r, int channel) {
    for (std::size_t k = 0; k < r.channels.size(); ++k)
        if (r.channels[k] == channel) return &r.rows[k];
    return nullptr;
}

// Spaces, tabs, "\n" and "\r\n" all separate numbers, and each number is multiplied by 4096: 1
// gives 4096, -0.5 gives -2048 and 0.25 gives 1024. The six numbers make two whole points; the
// trailing 7 cannot complete a third.
TEST(ColumnText, ThreeNumbersPerPointTimes4096) {
    const TextReadResult r = read_column_text("1 2 3\n-0.5\t0.25 4\r\n  7 ");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(r.xyz, (std::vector<std::int32_t>{4096, 8192, 12288, -2048, 1024, 16384}));
    ASSERT_EQ(r.notes.size(), 1u);  // the lone 7 is left out, and said so
    EXPECT_NE(r.notes[0].find("1 number"), std::string::npos) << r.notes[0];
}

TEST(ColumnText, HostileTextIsRefusedWithItsWord) {
    struct Case {
        const char* text;
        const char* in_message;
    };
    // The cases are a word that is not a number, a value (1e999) too large for a double, empty
    // text, too few numbers for one point, commas read as part of one word rather than as
    // separators, and nan.
    const Case cases[] = {{"1 2 x", "\"x\""},      {"1 2 3\n4 5 1e999", "1e999"}, {"", "no data point"},
                          {"1 2", "no data point"}, {"1,2,3", "\"1,2,3\""},     {"1 2 nan", "nan"}};
    for (const Case& c : cases) {
        const TextReadResult r = read_column_text(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.message.find(c.in_message), std::string::npos) << c.text << ": " << r.message;
        // A refused text must return no partial coordinates.
        EXPECT_TRUE(r.xyz.empty()) << c.text;
    }
}

TEST(ColumnText, DivisorIsTheBoxNumberOr981) {
    // A positive number in the box is used as it stands. Text that is not a number, empty text and
    // zero all fall back to 9.81.
    EXPECT_EQ(column_divisor("2"), 2.0);
    EXPECT_EQ(column_divisor("0.5"), 0.5);
    EXPECT_EQ(column_divisor("g"), 9.81);
    EXPECT_EQ(column_divisor(""), 9.81);
    EXPECT_EQ(column_divisor("0"), 9.81);  // never a division by zero
}

TEST(AccelerometerCsvSet, SiblingsFillTheirChannels) {
    // The y, z, heart-rate and temperature files stand in for files found beside the x file.
    // Commas and line ends both separate their numbers.
    const std::string y = "0.5,0.5,0.5", z = "0\n0\n1", hrav = "60", temp = "20.5";
    CsvSiblings s;
    s.accy = &y, s.accz = &z, s.hrav = &hrav, s.temp = &temp;
    const TextReadResult r = read_accelerometer_csv_set("1,2,3\n", s, "accx_01.csv");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.points, 3);
    // Each point interleaves x, y and z, each times 4096. Point 2 is 3, 0.5 and 1, which gives
    // 12288, 2048 and 4096.
    EXPECT_EQ(r.xyz, (std::vector<std::int32_t>{4096, 2048, 0, 8192, 2048, 0, 12288, 2048, 4096}));
    ASSERT_NE(row_of(r.rows, ch::analogue), nullptr);
    // The single heart-rate number 60 fills all three points, because one slow-channel number
    // covers up to 1800 points.
    EXPECT_EQ(*row_of(r.rows, ch::analogue), (std::vector<std::int32_t>{60, 60, 60}));
    // Temperature is kept in hundredths: 20.5 gives 2050.
    EXPECT_EQ(*row_of(r.rows, ch::temperature), (std::vector<std::int32_t>{2050, 2050, 2050}));
    // No altitude text was given, so the pressure row is absent rather than filled with zeros.
    EXPECT_EQ(row_of(r.rows, ch::pressure), nullptr);
    // The missing altitude file is named.
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("alt_01.csv"), std::string::npos) << r.notes[0];
}

TEST(AccelerometerCsvSet, SlowChannelsHoldEachNumberOver1800Points) {
    std::string x;
    // 3700 zeros give 3700 points, enough for the two altitude numbers to cover 3600 points with
    // 100 points left over.
    for (int i = 0; i < 3700; ++i) x += "0 ";
    const std::string alt = "1 2";
    CsvSiblings s;
    s.accy = &x, s.accz = &x, s.alt = &alt;
    const TextReadResult r = read_accelerometer_csv_set(x, s, "accx.csv");
    ASSERT_TRUE(r.ok) << r.message;
    const auto& a = *row_of(r.rows, ch::pressure);
    // Altitude 1 is stored as 100000 for points 0 to 1799, and altitude 2 as 200000 for points
    // 1800 to 3599.
    EXPECT_EQ(a[1799], 100000);
    EXPECT_EQ(a[1800], 200000);
    EXPECT_EQ(a[3599], 200000);
    EXPECT_EQ(a[3600], 0);  // past the numbers of the file
}

TEST(AccelerometerCsvSet, MissingOrShortAxisFilesAreRefused) {
    const std::string y = "1 2 3", shorter = "1 2", bad = "1 two 3";
    {
        CsvSiblings s;
        s.accy = &y;
        // Without a z file the read is refused, and the message names the file expected beside
        // "accx_7.csv".
        const TextReadResult r = read_accelerometer_csv_set("1 2 3", s, "accx_7.csv");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("\"accz_7.csv\" is not in its folder"), std::string::npos) << r.message;
    }
    {
        CsvSiblings s;
        s.accy = &y, s.accz = &shorter;
        // A z file with two numbers against three x numbers is refused instead of being padded.
        const TextReadResult r = read_accelerometer_csv_set("1 2 3", s, "accx_7.csv");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("fewer numbers"), std::string::npos) << r.message;
    }
    {
        CsvSiblings s;
        s.accy = &y, s.accz = &y, s.temp = &bad;
        // A bad word in an optional file also refuses the whole set; the message names both the
        // file and the word.
        const TextReadResult r = read_accelerometer_csv_set("1 2 3", s, "accx_7.csv");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("temp_7.csv"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("\"two\""), std::string::npos) << r.message;
    }
    // The sibling name is formed by replacing the leading "accx" with the channel's name. A name
    // that does not begin with "accx" gives an empty name.
    EXPECT_EQ(csv_sibling_name("accx_01.csv", "hrav"), "hrav_01.csv");
    EXPECT_EQ(csv_sibling_name("acc_01.csv", "hrav"), "");
}

TEST(HexDat, RecordsBetweenLineEnds) {
    // Only the digits and the upper-case letters A to F decode. Lower case and any other character
    // give 0.
    EXPECT_EQ(HexCharToInt('0'), 0);
    EXPECT_EQ(HexCharToInt('9'), 9);
    EXPECT_EQ(HexCharToInt('A'), 10);
    EXPECT_EQ(HexCharToInt('F'), 15);
    EXPECT_EQ(HexCharToInt('a'), 0);
    EXPECT_EQ(HexCharToInt('G'), 0);
    // The three cases are the lowest word, a word just below zero and the highest positive word.
    EXPECT_EQ(hex_acceleration(0x8000), -2048);
    EXPECT_EQ(hex_acceleration(0xFFF0), -1);
    EXPECT_EQ(hex_acceleration(0x7FFF), 8191);
    // Bytes before the first line end are skipped; the last record may end the file.
    const std::string file = "junk\r\n8000 0004 FFF0 \r\n0010 7FFF 0000 ";
    const TextReadResult r = read_hex_dat(bytes(file));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.points, 2);
    EXPECT_EQ(*row_of(r.rows, ch::acc_x), (std::vector<std::int32_t>{-2048, 4}));
    EXPECT_EQ(*row_of(r.rows, ch::acc_y), (std::vector<std::int32_t>{1, 8191}));
    EXPECT_EQ(*row_of(r.rows, ch::acc_z), (std::vector<std::int32_t>{-1, 0}));
    // The decoded acceleration rows are filled with the same values as the raw rows.
    EXPECT_EQ(*row_of(r.rows, ch::acc_decoded_x), *row_of(r.rows, ch::acc_x));
    EXPECT_EQ(*row_of(r.rows, ch::acc_decoded_z), *row_of(r.rows, ch::acc_z));
}

TEST(HexDat, AFileWithoutRecordsIsRefused) {
    // The cases are an empty file, a record with no line end before it, line ends with no record,
    // and a last record without the trailing space that completes the good file's last record.
    for (const std::string& file : {std::string(), std::string("8000 0004 FFF0 "), std::string(100, '\n'),
                                   std::string("\r\n8000 0004 FFF0")}) {
        const TextReadResult r = read_hex_dat(bytes(file));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("no record"), std::string::npos);
    }
}

// A record of the letter-coded format: digit i is byte i - 'A'.
std::string old_record(const std::vector<std::pair<int, int>>& digits) {
    // Every byte starts as 'A', which is digit 0, so only the listed positions carry values.
    std::string rec(kOldRecordBytes, 'A');
    for (const auto& [at, d] : digits) rec[static_cast<std::size_t>(at)] = static_cast<char>('A' + d);
    return rec;
}

TEST(OldFormat, ASectorAndARecord) {
    const std::string first = old_record({{3, 1}, {0, 2}, {1, 3},                        // x: 4656 -> 3536
                                          {9, 15},                                        // z: 15 x 16
                                          {13, 15}, {14, 15}, {15, 15}, {16, 15},         // mag x: 65535 -> -2
                                          {19, 1},                                        // mag y: 16
                                          {27, 1}, {28, 2}, {29, 3},                      // temperature 0x123
                                          {34, 1},                                        // pressure 0x100
                                          {38, 9}, {39, 5}, {40, 2}, {41, 3}, {42, 5}, {43, 2}});
    std::string sector = first;
    // Records 1 to 7 change only position 39. Eight records plus 16 unused bytes make up one
    // 512-byte sector.
    for (int k = 1; k < 8; ++k) sector += old_record({{39, k}});
    sector += std::string(16, 'Z');  // the unused end of a sector
    const std::string file = sector + old_record({{41, 7}});
    // The ninth record begins a second sector that the file does not complete, which produces the
    // single note.
    const TextReadResult r = read_old(bytes(file));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.points, 9);
    ASSERT_EQ(r.notes.size(), 1u);  // the file ends inside its second sector
    const auto at0 = [&](int channel) { return (*row_of(r.rows, channel))[0]; };
    EXPECT_EQ(at0(ch::acc_x), 3536);
    EXPECT_EQ(at0(ch::acc_y), 0);
    EXPECT_EQ(at0(ch::acc_z), 240);
    EXPECT_EQ(at0(ch::acc_decoded_x), 3536);
    EXPECT_EQ(at0(ch::acc_decoded_z), 240);
    EXPECT_EQ(at0(3), -5);   // -2 / 1370 x 4096, truncated
    EXPECT_EQ(at0(4), 47);   // 16 / 1370 x 4096
    // Temperature 0x123 is 291, and 291 times 10 gives 2910.
    EXPECT_EQ(at0(ch::temperature), 2910);
    // Pressure 0x100 is 256, and 256 times 1000 gives 256000.
    EXPECT_EQ(at0(ch::pressure), 256000);
    EXPECT_EQ(at0(ch::second), 15);
    EXPECT_EQ(at0(ch::minute), 23);
    EXPECT_EQ(at0(ch::hour), 12);
    // Record 3 has digit 3 at position 39, so its second is 3.
    EXPECT_EQ((*row_of(r.rows, ch::second))[3], 3);
    EXPECT_EQ((*row_of(r.rows, ch::minute))[8], 7);  // the record after the sector's unused bytes
}

TEST(OldFormat, NeverMorePointsThanTheFileHolds) {
    // 61 bytes is one byte short of a record and is refused. 62 bytes gives exactly one point.
    EXPECT_FALSE(read_old(bytes(std::string(61, 'A'))).ok);
    EXPECT_NE(read_old(bytes(std::string(61, 'A'))).message.find("shorter than one record"), std::string::npos);
    EXPECT_EQ(read_old(bytes(std::string(62, 'A'))).points, 1);
    // Three whole sectors give 3 × 8 = 24 points. The file ends on a sector boundary, so no note
    // is added.
    EXPECT_EQ(read_old(bytes(std::string(3 * 512, 'A'))).points, 24);
    EXPECT_TRUE(read_old(bytes(std::string(3 * 512, 'A'))).notes.empty());
    // Bytes outside "A".."P" still give digits 0..15: 255 - 65 = 190 gives 14.
    const TextReadResult r = read_old(bytes(std::string(512, '\xff')));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ((*row_of(r.rows, ch::hour))[0], 2 * 10 + 14);
}

// An .ldat file: P, G, G x G chunk counts, then x, y, z floats.
std::string ldat(std::int32_t p, std::int32_t g, const std::vector<std::int32_t>& totals,
                 const std::vector<float>& xyz) {
    std::string s;
    // Appends the value's four raw bytes in the machine's own byte order, so the fixture matches
    // what the reader expects only on a platform with the same order.
    const auto put = [&s](const void* v) { s.append(static_cast<const char*>(v), 4); };
    put(&p), put(&g);
    for (std::int32_t t : totals) put(&t);
    for (float f : xyz) put(&f);
    return s;
}

TEST(Lidar, NormalisedPointsColoursAndChunkHistograms) {
    // P is 4 points and G is 2, so 2 × 2 = 4 chunk counts follow: 2, 1, 1 and 0.
    const std::string file = ldat(4, 2, {2, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4, 4});
    LidarCloud c;
    std::string why;
    ASSERT_TRUE(read_lidar(bytes(file), c, why)) << why;
    EXPECT_EQ(c.points, 4);
    // Each entry is the index of the first point of its chunk, that is, the sum of the counts
    // before it.
    EXPECT_EQ(c.chunk_running_totals, (std::vector<int>{0, 2, 3, 4}));
    // Only the empty last chunk is marked as having no data.
    EXPECT_EQ(c.bins_data_present, (std::vector<std::uint8_t>{1, 1, 1, 0}));
    // x and y from 0 to 4 are mapped onto -1 to 1, so 1 gives -0.5. Heights are mapped onto 0 to
    // 0.2, so 1 gives 0.05.
    const std::vector<float> expected = {-1, -1, 0, -0.5f, -0.5f, 0.05f, 0, 0, 0.1f, 1, 1, 0.2f};
    ASSERT_EQ(c.store.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(c.store[k], expected[k], 1e-6) << k;
    EXPECT_FLOAT_EQ(c.min_x, -1);
    EXPECT_FLOAT_EQ(c.max_x, 1);
    EXPECT_FLOAT_EQ(c.max_z, 0.2f);
    // Colours by height: entries 0, 249, 499 and 999 of the table.
    const float colours[4][3] = {{0, 0, 1}, {0, 0.996f, 1}, {0, 1, 0.004f}, {1, 0.004f, 0}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.colours[3 * i + k], colours[i][k], 1e-4) << i << "," << k;
    // Chunk 0: its two heights at both ends of its own range, 49.75 bins apart in the cloud's.
    const auto own = [&](int chunk, int slot) { return c.indiv_hist_bins[chunk * 201 + slot]; };
    const auto all = [&](int chunk, int slot) { return c.global_hist_bins[chunk * 201 + slot]; };
    EXPECT_FLOAT_EQ(c.bins_min_max[0], 0);
    EXPECT_FLOAT_EQ(c.bins_min_max[1], 0.05f);
    EXPECT_EQ(own(0, 0), 1);
    EXPECT_EQ(own(0, 199), 1);
    EXPECT_EQ(own(0, 200), 1);
    EXPECT_EQ(all(0, 0), 1);
    // In the cloud's range of 0 to 0.2, height 0.05 lies 0.05 / 0.2 × 199 = 49.75 bins up, which
    // falls in bin 49.
    EXPECT_EQ(all(0, 49), 1);
    EXPECT_EQ(c.indiv_hit_starts[1], 1);
    EXPECT_EQ(c.indiv_hit_starts[199], 1);
    EXPECT_EQ(c.global_hist_starts[50], 2);
    // A chunk of one point (no range of its own) counts it in bin 0.
    EXPECT_EQ(own(1, 0), 1);
    EXPECT_EQ(own(1, 200), 1);
    EXPECT_EQ(all(2, 199), 1);
    // The last chunk gets no histogram.
    EXPECT_EQ(own(3, 200), 0);
}

TEST(Lidar, AChunkOutOfHeightOrderKeepsItsCountsInTheHistogram) {
    // Chunk 0 holds heights 1, 9, 2: its range is taken from its first and
    // last point (1 to 2), so the 9 lies far above it and counts in the top bin.
    const std::string file = ldat(4, 2, {3, 1, 0, 0}, {0, 0, 1, 1, 1, 9, 2, 2, 2, 4, 4, 0});
    LidarCloud c;
    std::string why;
    ASSERT_TRUE(read_lidar(bytes(file), c, why)) << why;
    int counted = 0;
    for (int slot = 0; slot < 200; ++slot) counted += c.indiv_hist_bins[slot];
    // The 9 lies outside the chunk's 1-to-2 range, yet it is still counted once; all three points
    // land in the 200 bins.
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(c.indiv_hist_bins[199], 2);  // the 9 and the last point
}

TEST(Lidar, HeightsFurtherApartThanAFloatHoldsAreScaledToTheView) {
    // -3e38 to 3e38 spans more than the float range: the difference is taken in double.
    const std::string file = ldat(2, 1, {2}, {-3e38f, -3e38f, -3e38f, 3e38f, 3e38f, 3e38f});
    LidarCloud c;
    std::string why;
    ASSERT_TRUE(read_lidar(bytes(file), c, why)) << why;
    const std::vector<float> expected = {-1, -1, 0, 1, 1, 0.2f};
    ASSERT_EQ(c.store.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(c.store[k], expected[k], 1e-6) << k;
    EXPECT_FLOAT_EQ(c.max_z, 0.2f);
    // The lowest point takes the first colour, the highest the last.
    EXPECT_NEAR(c.colours[2], 1, 1e-6);
    EXPECT_NEAR(c.colours[3], 1, 1e-6);
}

TEST(Lidar, HostileCloudsAreRefused) {
    struct Case {
        const char* what;
        std::string file;
        const char* in_message;
    };
    // The "short" case declares 3 points but holds only two. The "negative count" case sums to 2
    // but is still refused. The "huge bins" case declares G = 70000, which would need 70000² chunk
    // counts.
    const std::vector<Case> cases = {
        {"equal heights", ldat(2, 1, {2}, {0, 0, 5, 1, 1, 5}), "same z"},
        {"equal x", ldat(2, 1, {2}, {3, 0, 0, 3, 1, 1}), "same x"},
        {"short", ldat(3, 1, {3}, {0, 0, 0, 1, 1, 1}), "bytes long"},
        {"counts", ldat(2, 2, {1, 0, 0, 0}, {0, 0, 0, 1, 1, 1}), "add up"},
        {"negative count", ldat(2, 2, {3, -1, 0, 0}, {0, 0, 0, 1, 1, 1}), "add up"},
        {"no points", ldat(0, 1, {0}, {}), "no point cloud"},
        {"huge bins", ldat(1, 70000, {}, {}), "no point cloud"},
        {"header only", std::string("\x01\x00\x00", 3), "too short"},
        {"not a number", ldat(2, 1, {2}, {0, 0, 0, 1, 1, std::nanf("")}), "not a number"},
    };
    for (const Case& c : cases) {
        LidarCloud cloud;
        std::string why;
        EXPECT_FALSE(read_lidar(bytes(c.file), cloud, why)) << c.what;
        EXPECT_NE(why.find(c.in_message), std::string::npos) << c.what << ": " << why;
        // No refusal may leave a partly filled cloud; its point count stays at 0.
        EXPECT_EQ(cloud.points, 0) << c.what;
    }
}

}  // namespace
}  // namespace zark
