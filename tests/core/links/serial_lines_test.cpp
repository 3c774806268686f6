// The live serial line's decoder and line assembler: fields in both byte
// orders, the length and digit checks, the long format's overrides, and lines
// joined from whatever pieces the port delivers.
#include "links/serial_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zark {
namespace {

// A standard line: status digit, acceleration X, Y, Z (bytes swapped), then
// magnetometer X, Z, Y (big-endian), each four hex characters.
std::string standard_line(char status, const char* ax, const char* ay, const char* az, const char* mx, const char* mz,
                          const char* my) {
    return std::string(1, status) + ax + ay + az + mx + mz + my;
}

TEST(LiveDecoder, FieldsInBothByteOrders) {
    struct Case {
        const char* field;
        int big_endian;
        int swapped;
    };
    const Case cases[] = {
        {"0010", 0x0010, 0x1000}, {"03E8", 1000, static_cast<std::int16_t>(0xE803)}, {"FFFF", -1, -1},
        {"8000", -32768, 0x0080}, {"7FFF", 32767, static_cast<std::int16_t>(0xFF7F)}, {"03e8", 1000, static_cast<std::int16_t>(0xE803)},
    };
    for (const Case& k : cases) {
        const std::string line = std::string("0") + k.field;
        EXPECT_EQ(live_field_big_endian(line, 0), k.big_endian) << k.field;
        EXPECT_EQ(live_field_swapped(line, 0), k.swapped) << k.field;
    }
}

TEST(LiveDecoder, StandardLineValues) {
    // "0010" on acceleration: 0x1000 = 4096 counts, 4096 div 16 = 256, x 0.012 = 3.072 g.
    // "03E8" on magnetometer X: 1000 / 1100; "FFFF" is -1 in both orders (0 g after the div 16).
    const auto s = decode_live_line(standard_line('7', "0010", "FFFF", "F0FF", "03E8", "03E8", "FFFF"), false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->status, 7);
    EXPECT_DOUBLE_EQ(s->acc[0], 3.072);
    EXPECT_DOUBLE_EQ(s->acc[1], 0.0);                    // -1 div 16 truncates to 0
    EXPECT_DOUBLE_EQ(s->acc[2], (-16 / 16) * 0.012);     // 0xFFF0 = -16 -> -1 count
    EXPECT_NEAR(s->mag[0], 0.909, 0.0005);
    EXPECT_DOUBLE_EQ(s->mag[0], 1000 / 1100.0);
    EXPECT_DOUBLE_EQ(s->mag[2], 1000 / 980.0);           // field 4 is Z
    EXPECT_DOUBLE_EQ(s->mag[1], -1 / 1100.0);            // field 5 is Y
    EXPECT_TRUE(s->acc_corrected);
}

TEST(LiveDecoder, DivisionBy16TruncatesTowardZero) {
    // 0xFFE1 = -31: -31 div 16 = -1 (not -2 as a floor would give).
    const auto s = decode_live_line(standard_line('0', "E1FF", "1F00", "0000", "0000", "0000", "0000"), false);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->acc[0], -0.012);
    EXPECT_DOUBLE_EQ(s->acc[1], 0.012);  // 31 div 16 = 1
}

TEST(LiveDecoder, LinesRejected) {
    const std::string good = standard_line('1', "0010", "0010", "0010", "0000", "0000", "0000");
    ASSERT_EQ(good.size(), 25u);
    struct Case {
        std::string line;
        bool brevanta;
        const char* why;
    };
    std::string bad_digit = good;
    bad_digit[24] = 'G';
    std::string bad_status = good;
    bad_status[0] = ' ';
    const Case cases[] = {
        {good.substr(0, 24), false, "24 characters"},
        {bad_digit, false, "a non-hex 25th character"},
        {bad_status, false, "a blank status"},
        {good, true, "25 characters in the long format"},
        {good + std::string(23, '0'), true, "48 characters in the long format"},
        {"", false, "empty"},
    };
    for (const Case& k : cases) EXPECT_FALSE(decode_live_line(k.line, k.brevanta)) << k.why;
    EXPECT_TRUE(decode_live_line(good, false));
    EXPECT_TRUE(decode_live_line(good + "trailing text", false)) << "only the first 25 characters count";
}

TEST(LiveDecoder, LowerCaseHexDecodesAsUpperCase) {
    const auto upper = decode_live_line(standard_line('A', "ABCD", "00EF", "0000", "03E8", "0A0B", "0C0D"), false);
    const auto lower = decode_live_line(standard_line('a', "abcd", "00ef", "0000", "03e8", "0a0b", "0c0d"), false);
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(lower->status, 10);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(lower->acc[k], upper->acc[k]) << k;
        EXPECT_DOUBLE_EQ(lower->mag[k], upper->mag[k]) << k;
    }
    EXPECT_NE(lower->mag[0], 0.0);
}

TEST(LiveDecoder, LongFormatOverridesTheStandardFields) {
    // Fields 6 to 8: acceleration big-endian / 16384; 9 to 11: magnetometer X, Y, Z / 1638.4.
    const std::string line = standard_line('2', "0010", "0010", "0010", "03E8", "03E8", "03E8") + "4000" + "C000" +
                             "2000" + "0666" + "FFFF" + "0CCD";
    ASSERT_EQ(line.size(), 49u);
    const auto s = decode_live_line(line, true);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->acc[0], 1.0);
    EXPECT_DOUBLE_EQ(s->acc[1], -1.0);
    EXPECT_DOUBLE_EQ(s->acc[2], 0.5);
    EXPECT_DOUBLE_EQ(s->mag[0], 0x0666 / 1638.4);
    EXPECT_DOUBLE_EQ(s->mag[1], -1 / 1638.4);
    EXPECT_DOUBLE_EQ(s->mag[2], 0x0CCD / 1638.4);
    EXPECT_FALSE(s->acc_corrected);
    // The same line read as a standard line takes the first six fields.
    const auto standard = decode_live_line(line, false);
    ASSERT_TRUE(standard);
    EXPECT_DOUBLE_EQ(standard->acc[0], 3.072);
}

std::vector<std::string> drain(LineAssembler& a) {
    std::vector<std::string> out;
    std::string line;
    while (a.next_line(line)) out.push_back(line);
    return out;
}

TEST(LiveLineAssembler, JoinsPiecesIntoLines) {
    const std::string stream = "first line\nsecond\r\n\nthird";
    // Every way of cutting the stream in two gives the same lines.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        LineAssembler a;
        a.feed(stream.substr(0, cut));
        std::vector<std::string> got = drain(a);
        a.feed(stream.substr(cut));
        for (auto& l : drain(a)) got.push_back(l);
        EXPECT_EQ(got, (std::vector<std::string>{"first line", "second", ""})) << "cut at " << cut;
        EXPECT_EQ(a.pending(), 5u) << "\"third\" waits for its end";
    }
    // One byte at a time.
    LineAssembler a;
    std::vector<std::string> got;
    for (char ch : stream) {
        a.feed(std::string_view(&ch, 1));
        for (auto& l : drain(a)) got.push_back(l);
    }
    EXPECT_EQ(got.size(), 3u);
}

TEST(LiveLineAssembler, OverlongLinesAreDroppedAndTheNextLineKept) {
    LineAssembler a;
    const std::string garbage(3 * LineAssembler::kMaxLine, 'x');
    // In pieces without a line end: the buffer never holds more than a line's worth.
    for (std::size_t at = 0; at < garbage.size(); at += 100) {
        a.feed(std::string_view(garbage).substr(at, 100));
        EXPECT_LE(a.pending(), LineAssembler::kMaxLine + 100);
    }
    a.feed("tail of it\nnext\n");
    EXPECT_EQ(drain(a), std::vector<std::string>{"next"});
    // A whole overlong line in one piece.
    a.feed(garbage + "\nafter\n");
    EXPECT_EQ(drain(a), std::vector<std::string>{"after"});
    EXPECT_EQ(a.dropped_lines(), 2u);
    // A line of exactly the longest length is kept.
    a.feed(std::string(LineAssembler::kMaxLine, 'y') + "\n");
    EXPECT_EQ(drain(a).size(), 1u);
}

TEST(LiveLineAssembler, ClearDropsTheLineBegun) {
    LineAssembler a;
    a.feed("half a li");
    a.clear();
    a.feed("ne\nwhole\n");
    EXPECT_EQ(drain(a), (std::vector<std::string>{"ne", "whole"}));
}

}  // namespace
}  // namespace zark
