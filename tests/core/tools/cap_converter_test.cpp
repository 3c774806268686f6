/*
 * Tests the tool that turns tab-separated acceleration text into a .cap file. Each row packs into
 * 12 bytes; input lines parse into rows; a pressure reading fills the rows since the previous
 * reading. Rows go into an intermediate text file next to the input, and each full run of 40 rows
 * becomes one 512-byte block. The last test checks that a missing input is reported, not written.
 */
#include "tools/cap_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "core/import/import_test_support.h"
#include "core/tools/tool_files.h"
#include "import/sector_layouts.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::file_bytes;
using test::put_file;

// Splits at each '\n' and drops the newline from each piece, so a final newline adds no empty
// line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        out.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return out;
}

// From the first case, each field is stored as three little-endian two's-complement bytes. x, y
// and z are scaled by 32768 (2.5 becomes 81920, 0x014000) and pressure by 1000 (2.5 becomes 2500,
// 0x0009C4).
TEST(CapConverter, Records) {
    struct Case {
        CapRow row;
        std::array<std::uint8_t, 12> want;
    } cases[] = {
        {{-1.0, 2.5, 0.0, 2.5}, {0x00, 0x80, 0xFF, 0x00, 0x40, 0x01, 0, 0, 0, 0xC4, 0x09, 0x00}},
        // Truncated toward zero: -1/32768 - a little gives -1, +a little gives 0.
        {{-1.5 / 32768, 1.9 / 32768, 255.99, 16777.215}, {0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0xB8, 0xFE, 0x7F, 0xFF, 0xFF, 0xFF}},
        // Beyond 24 bits only the low bits are kept.
        {{512.0, -512.0, 0, 16777.216}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, -0.001}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
    };
    // The stream output names the failing case, since arrays print poorly.
    for (const Case& c : cases) EXPECT_EQ(cap_record(c.row), c.want) << c.row.x << " " << c.row.pressure;
}

// Accepted lines: CRLF or LF, a leading '+' or space, exponents. A fourth field that is nan, empty
// or absent becomes kNoPressure. A non-number, inf, fewer than three fields or an empty line gives
// nullopt.
TEST(CapConverter, InputLines) {
    struct Case {
        const char* line;
        std::optional<CapRow> want;
    } cases[] = {
        {"0.5\t-1\t1.25\t1013.2\r\n", CapRow{0.5, -1, 1.25, 1013.2}},
        {"0.5\t-1\t1.25\tnan\n", CapRow{0.5, -1, 1.25, kNoPressure}},
        {"0.5\t-1\t1.25\t\r\n", CapRow{0.5, -1, 1.25, kNoPressure}},
        {"0.5\t-1\t1.25", CapRow{0.5, -1, 1.25, kNoPressure}},
        {"+0.5\t 2\t3e-1\t7", CapRow{0.5, 2, 0.3, 7}},
        {"x\t1\t1\t1", std::nullopt},
        {"1\t1\t1\tabc", std::nullopt},
        {"1\t1", std::nullopt},
        {"1\tinf\t1\t1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parse_cap_input_line(c.line);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.line;
        if (!got) continue;
        // Exact equality holds because every expected value is the same decimal text the parser
        // reads.
        EXPECT_EQ(got->x, c.want->x) << c.line;
        EXPECT_EQ(got->y, c.want->y) << c.line;
        EXPECT_EQ(got->z, c.want->z) << c.line;
        EXPECT_EQ(got->pressure, c.want->pressure) << c.line;
    }
    // Fields are written with six significant digits, as with %g, joined by tabs and ending in a
    // newline.
    EXPECT_EQ(intermediate_line({0.123456789, -1, 1234567.0, 999}), "0.123457\t-1\t1.23457e+06\t999\n");
}

// a, -, -, b: lines 1 to 3 with pressure a; line 4 waits for a later reading.
TEST(CapConverter, PressureIsHeldForward) {
    test::TempFolder dir("zark_cap");
    put_file(dir / "in.txt", "0.1\t0.2\t0.3\t2.5\n0.4\t0.5\t0.6\tnan\n0.7\t0.8\t0.9\tnan\n1\t1.1\t1.2\t3.5\n1.3\t1.4\t1.5\tnan\n");
    const CapConversion r = convert_text_to_cap(dir / "in.txt");
    ASSERT_TRUE(r.written) << r.error;
    // The intermediate file has a fixed name in the input's folder, while the .cap name appends to
    // the full input name.
    EXPECT_EQ(r.intermediate, dir / "text_re_press.txt");
    EXPECT_EQ(r.cap, dir / "in.txt.cap");
    EXPECT_EQ(lines_of(file_bytes(r.intermediate)),
              (std::vector<std::string>{"0.1\t0.2\t0.3\t2.5", "0.4\t0.5\t0.6\t2.5", "0.7\t0.8\t0.9\t2.5"}));
    // Rows 4 and 5 never reach the intermediate file, so nothing counts toward a block.
    EXPECT_EQ(r.lines, 0u);  // fewer than 40: no block
    EXPECT_EQ(file_bytes(r.cap), "");
}

// 85 written lines give two blocks; the last 5 are not packed. The blocks
// decode through the .cap layout to the values written (six digits).
TEST(CapConverter, BlocksDecodeToTheValuesWritten) {
    // Resets shared import state before decode_sector is used.
    test::reset_import_globals();
    test::TempFolder dir("zark_cap");
    std::string text;
    std::vector<CapRow> rows;
    for (int i = 0; i < 86; ++i) {
        // x is rounded to four decimals so that the "%.4f" text below parses back to the same
        // double.
        const CapRow row{std::round((i - 40) * 0.0371 * 1e4) / 1e4, -1.0 + i * 0.01, 0.5, 1.0 + (i / 10) * 0.125};
        rows.push_back(row);
        char line[128];
        // A reading on every tenth line (and on line 86, which ends the block of 81 to 85).
        if (i % 10 == 0 || i == 85) std::snprintf(line, sizeof line, "%.4f\t%.2f\t%.1f\t%.3f\n", row.x, row.y, row.z, row.pressure);
        else std::snprintf(line, sizeof line, "%.4f\t%.2f\t%.1f\tnan\n", row.x, row.y, row.z);
        text += line;
    }
    put_file(dir / "acc.txt", text);
    std::vector<std::string> console;
    const CapConversion r = convert_text_to_cap(dir / "acc.txt", [&](const std::string& l) { console.push_back(l); });
    ASSERT_TRUE(r.written) << r.error;
    // Rows 0 to 84 are written: row 85's reading closes the group 80 to 84, and row 85 itself has
    // no later reading.
    EXPECT_EQ(lines_of(file_bytes(r.intermediate)).size(), 85u);
    EXPECT_EQ(r.lines, 80u);
    const std::string cap = file_bytes(r.cap);
    // 85 rows make two blocks of 40 and leave 5 rows over.
    ASSERT_EQ(cap.size(), 2u * 512u);
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(80));
    for (int b = 0; b < 2; ++b) {
        // Each block decodes into columns 40*b onward of an 80-column matrix. 40 records of 12
        // bytes fill 480 bytes, and the last 32 bytes are zero.
        EXPECT_EQ(decode_sector(SectorKind::cap_40, reinterpret_cast<const std::uint8_t*>(cap.data()) + 512 * b, m, 40 * b, 80), 40);
        EXPECT_EQ(cap.substr(512 * b + 480, 32), std::string(32, '\0'));
    }
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        const CapRow& row = rows[static_cast<std::size_t>(i)];
        // Row i carries the reading from row i/10*10, so row 37 uses row 30's pressure of 1.375.
        const double held = rows[static_cast<std::size_t>(i / 10 * 10)].pressure;
        // The decoder's units: 4096 per g, pressure / 1000 x 100000.
        EXPECT_NEAR(m.at(0, i) / 4096.0, row.x, 1.0 / 4096);
        EXPECT_NEAR(m.at(1, i) / 4096.0, row.y, 1.0 / 4096);
        EXPECT_NEAR(m.at(2, i) / 4096.0, row.z, 1.0 / 4096);
        // Channel 7 holds pressure times 100000, so dividing by 100 should give pressure times
        // 1000, within one unit.
        EXPECT_NEAR(m.at(7, i) / 100.0, held * 1000, 1.0);
    }
    EXPECT_NE(std::find(console.begin(), console.end(), "Total lines written 80"), console.end());
}

// No pressure at all: nothing is written, the .cap file stays empty; lines
// that are no numbers are left out and counted.
TEST(CapConverter, NoReadingWritesNothing) {
    test::TempFolder dir("zark_cap");
    // "bad line" is unreadable, while "4\t5\t6" is a valid row with no pressure and is not
    // counted.
    put_file(dir / "in.txt", "1\t2\t3\tnan\nbad line\n4\t5\t6\n");
    const CapConversion r = convert_text_to_cap(dir / "in.txt");
    // With no reading, conversion still counts as written, with both outputs empty.
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_EQ(file_bytes(r.intermediate), "");
    EXPECT_EQ(file_bytes(r.cap), "");
    EXPECT_EQ(r.unreadable_lines, 1u);
    const CapConversion missing = convert_text_to_cap(dir / "none.txt");
    EXPECT_FALSE(missing.written);
    EXPECT_FALSE(missing.error.empty());
}

}  // namespace
}  // namespace zark
