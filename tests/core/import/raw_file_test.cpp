// The own binary .raw files: the writers' bytes against files laid out by hand,
// every written layout read back, merged files read split by split, bookmark
// collections reloaded as bookmarks, and files whose counts and lengths do
// not fit refused before anything loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "core/state.h"
#include "export/raw_writer.h"
#include "export/save.h"
#include "export/state.h"
#include "import/allocation_labels.h"
#include "import/raw_reader.h"
#include "import/state.h"
#include "orientation/mag_offsets.h"
#include "markers/bookmarks.h"
#include "markers/raw_file_bookmarks.h"
#include "markers/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each pair of characters becomes one byte, read as base-16. A lone character at the end is
// dropped because the loop needs k + 1 < size. For example, "5256" gives {0x52, 0x56}.
Bytes hex(std::string_view h) {
    Bytes b;
    for (std::size_t k = 0; k + 1 < h.size(); k += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(k, 2)), nullptr, 16)));
    return b;
}

// Reads the whole file as raw bytes, with no newline translation. The end of the file ends the
// vector.
Bytes read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Replaces the file with exactly these bytes, in binary mode. The file-based tests use it to lay
// out a hand-made or altered file before the program reads it.
void write_file(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Little-endian pieces of hand-made files.
void put32(Bytes& b, std::int64_t v) {
    // The value goes through int32 before uint32, so negatives are stored as two's complement: -1
    // becomes ff ff ff ff. The lowest byte is pushed first (k = 0, shift 0), which keeps the value
    // little-endian.
    const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(x >> (8 * k)));
}
// Appends the characters only, with no length and no terminator. Any length the layout needs is
// written separately with put32.
void put_text(Bytes& b, std::string_view t) { b.insert(b.end(), t.begin(), t.end()); }

// Writes through a file and gives its bytes.
template <class Write> Bytes written_bytes(const test::TempFolder& folder, Write write) {
    // Every call writes the same out.raw in the folder, so each call overwrites the bytes of the
    // one before. The writer's return value must be true.
    const auto path = folder / "out.raw";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(write(f));
    // The stream is closed before the file is read back, so everything the writer buffered is on
    // disk when read_file runs.
    std::fclose(f);
    return read_file(path);
}

// The identity row list 0..n-1, so the writer takes every point of the matrix in order. For
// example, n = 3 gives {0, 1, 2}.
std::vector<std::int64_t> all_rows(std::int64_t n) {
    std::vector<std::int64_t> r(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = i;
    return r;
}

// The writer subtracts these from channels 3, 4 and 5 in turn. The tests index them as c - 3:
// channel 3 less 5, channel 4 less -6, channel 5 less 7.
constexpr RawMagOffsets kOffsets{5, -6, 7};

class RawFileTest : public ::testing::Test {
protected:
    // graph_data is shared program state that several tests allocate. Releasing it after each test
    // keeps one test's points from reaching the next.
    void TearDown() override { graph_data.release(); }
    // Each test gets its own temporary folder for the files it writes and loads.
    test::TempFolder folder{"zark_raw"};
};

// Two points, channel c holding 1000 c + 7 then -(1000 c + 3): the plain
// layout byte for byte, the name after the last backslash, channels 3 to 5
// less their offsets, and the split itself left as it was.
TEST_F(RawFileTest, PlainLayoutMatchesTheHandMadeFileAndLeavesTheSplitAsItWas) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(2));
    // Channel c holds 1000 c + 7 at point 0 and -(1000 c + 3) at point 1. For example, channel 3
    // holds 3007 and -3003.
    for (int c = 0; c < 60; ++c) m.set(c, 0, 1000 * c + 7), m.set(c, 1, -(1000 * c + 3));
    const Bytes got = written_bytes(folder, [&](std::FILE* f) {
        // The name given to the writer is what raw_source_name keeps after the last backslash.
        return write_raw_records(f, RawLayout::plain, m, all_rows(2), kOffsets, raw_source_name("C:\\data\\x.bin"));
    });
    EXPECT_EQ(got, hex("52560200000005000000782e62696e07000000fdffffffef03000015fcffffd70700002df8ffffba0b000040f4ffffad0f0000"
                       "63f0ffff881300006eecffff771700008de8ffff5f1b0000a5e4ffff471f0000bde0ffff2f230000d5dcffff17270000edd8"
                       "ffffff2a000005d5ffffe72e00001dd1ffff6f42000095bdffff97e200006d1dffff7fe600008519ffff779400008d6bffff"
                       "5f980000a567ffff"));
    // The offsets are applied only to the bytes written: the matrix still holds 3007, not 3007 -
    // 5.
    EXPECT_EQ(m.at(3, 0), 3007);
    EXPECT_EQ(m.at(5, 1), -5003);
    // A forward-slash path is cut the same way, after its last separator.
    EXPECT_EQ(raw_source_name("/home/a/rec.bin"), "rec.bin");
}

// Four points with milliseconds 0, 500, 0, 500: the undersampled layout keeps
// points 0 and 2, byte for byte (channels 0-16, date, 38-39, 9, 111, 28, 32).
TEST_F(RawFileTest, UndersampledLayoutMatchesTheHandMadeFile) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(4));
    // Channel c at point i holds 100 c + i, so every stored value shows both its channel and its
    // point.
    for (int c = 0; c < 120; ++c)
        for (int i = 0; i < 4; ++i) m.set(c, i, 100 * c + i);
    // Channel 40 holds the milliseconds. Only points with 0 are whole-second points, which the
    // undersampled layout keeps.
    for (int i = 0; i < 4; ++i) m.set(40, i, i % 2 ? 500 : 0);
    // With step 1 every whole-second point in [0, 4) is kept: points 0 and 2, while 1 and 3 (500
    // ms) are left out.
    const std::vector<std::int64_t> rows = undersampled_raw_rows(m, 0, 4, 1);
    ASSERT_EQ(rows, (std::vector<std::int64_t>{0, 2}));
    const Bytes got = written_bytes(folder, [&](std::FILE* f) {
        return write_raw_records(f, RawLayout::undersampled, m, rows, kOffsets, "ignored");
    });
    EXPECT_EQ(got, hex("52550200000000000000020000006400000066000000c8000000ca00000027010000290100009601000098010000ed010000ef01"
                       "0000580200005a020000bc020000be02000020030000220300008403000086030000e8030000ea0300004c0400004e040000"
                       "b0040000b20400001405000016050000780500007a050000dc050000de0500004006000042060000a4060000a6060000a816"
                       "0000aa1600000c1700000e170000d80e0000da0e00003c0f00003e0f000084030000860300005c2b00005e2b0000f00a0000"
                       "f20a0000800c0000820c0000"));
}

// A split of 2000 points at 10 Hz saved in each written layout and read back:
// every stored channel equal (3-5 less the offsets), N the rows written; the
// undersampled file holds only whole-second points, every k-th of them.
TEST_F(RawFileTest, EveryWrittenLayoutReadsBack) {
    constexpr std::int64_t n = 2000;
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n));
    for (int c = 0; c < 160; ++c)
        for (std::int64_t i = 0; i < n; ++i) m.set(c, i, static_cast<std::int32_t>((c * 7919 + i * 104729) % 200003 - 100000));
    for (std::int64_t i = 0; i < n; ++i) {
        // The milliseconds cycle 0, 100, ..., 900: ten points per second, so every tenth point is
        // a whole-second point.
        m.set(40, i, static_cast<std::int32_t>((i % 10) * 100));
        // Channel 10 counts whole seconds, (i / 10) mod 60, and channel 11 counts minutes, (i /
        // 600) mod 60. Together they feed the time-of-day checks below.
        m.set(10, i, static_cast<std::int32_t>((i / 10) % 60)), m.set(11, i, static_cast<std::int32_t>((i / 600) % 60));
        // These channels are held fixed. Channel 12 = 9 feeds the hours in the time of day, and
        // 2024 in channel 59 shows up as 24 in the year plane of the day table.
        m.set(12, i, 9), m.set(17, i, 14), m.set(58, i, 3), m.set(59, i, 2024);
    }
    struct Case {
        RawLayout layout;
        char letter;
        // The undersampled layout keeps every k-th whole-second point. The other layouts use 1 and
        // write every row.
        std::int64_t k;  // undersampling step
    } cases[] = {{RawLayout::plain, 'V', 1}, {RawLayout::fly_wire, 'G', 1}, {RawLayout::undersampled, 'U', 1},
                 {RawLayout::undersampled, 'U', 3}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(1, tc.letter) + " k=" + std::to_string(tc.k));
        const std::vector<std::int64_t> rows =
            tc.layout == RawLayout::undersampled ? undersampled_raw_rows(m, 0, n, tc.k) : all_rows(n);
        const Bytes bytes = written_bytes(folder, [&](std::FILE* f) {
            return write_raw_records(f, tc.layout, m, rows, kOffsets, "rec.bin");
        });
        RawHeader h;
        std::string message;
        // This overload parses the header from bytes in memory, with no file involved.
        ASSERT_TRUE(read_raw_header(bytes, h, message)) << message;
        EXPECT_EQ(h.letter, tc.letter);
        ASSERT_EQ(h.points, static_cast<std::int64_t>(rows.size()));
        if (tc.layout == RawLayout::undersampled)
            EXPECT_EQ(h.points, (n / 10 + tc.k - 1) / tc.k);
        else
            EXPECT_EQ(h.name, "rec.bin");
        ChannelMatrix back;
        ASSERT_TRUE(back.allocate(h.points));
        ASSERT_TRUE(read_raw_points(bytes, h, 0, h.points, back, message)) << message;
        // raw_channels_of lists the channels the layout's letter stores. Each is compared with the
        // source row it came from, less the offset for channels 3 to 5.
        for (const int c : raw_channels_of(tc.letter)) {
            const std::int32_t off = c >= 3 && c <= 5 ? kOffsets[static_cast<std::size_t>(c - 3)] : 0;
            for (std::int64_t j = 0; j < h.points; ++j) {
                const std::int64_t i = rows[static_cast<std::size_t>(j)];
                ASSERT_EQ(back.at(c, j), m.at(c, i) - off) << "channel " << c << " row " << j;
                if (tc.layout == RawLayout::undersampled) {
                    // Each row the undersampled file holds must come from a point whose
                    // milliseconds are 0.
                    ASSERT_EQ(m.at(40, i), 0);
                }
            }
        }
        // Derivation fills channels computed from stored ones: 13 is the time of day, 49 and 136
        // copy channels 0 and 5, and with fly-wire 101 copies 95.
        derive_raw_channels(back, h.points, h.fly_wire);
        // Row 1 is source point 1 for the full layouts (9 h 0 min 0 s gives 32400). For
        // undersampled k = 3 it is source point 30: 9 h 0 min 3 s gives 32403.
        EXPECT_EQ(back.at(13, 1), back.at(12, 1) * 3600 + back.at(11, 1) * 60 + back.at(10, 1));
        EXPECT_EQ(back.at(49, 7), back.at(0, 7));
        EXPECT_EQ(back.at(136, 7), back.at(5, 7));
        if (h.fly_wire) {
            EXPECT_EQ(back.at(101, 7), back.at(95, 7));
        }
        // The day table keeps per-point date and time planes, with the year stored less 2000: 2024
        // becomes 24.
        const DayCounterTable days = raw_day_table(back, h.points);
        EXPECT_EQ(days.at(kPlaneYear, 0), 24);
        EXPECT_EQ(days.at(kPlaneMinute, h.points - 1), back.at(11, h.points - 1));
    }
}

// Stored time and year values at the ends of their range: the time of day and
// the day table are held to their channels' ranges, never wrapped.
TEST(RawFile, ExtremeStoredTimesAndYearsAreHeldToTheirRange) {
    constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max(), small = std::numeric_limits<std::int32_t>::min();
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(3));
    // Point 0 holds every time part at the int32 maximum, point 1 at the minimum, and point 2
    // holds 1 h 2 min 3 s.
    const std::int32_t hours[3] = {big, small, 1}, minutes[3] = {big, small, 2}, seconds[3] = {big, small, 3};
    const std::int32_t years[3] = {small, big, 2024};
    for (int i = 0; i < 3; ++i) {
        m.set(12, i, hours[i]);
        m.set(11, i, minutes[i]);
        m.set(10, i, seconds[i]);
        m.set(59, i, years[i]);
    }
    derive_raw_channels(m, 3, false);
    // Hours at the int32 maximum times 3600 cannot fit, so the time of day stops at the maximum
    // rather than wrapping. Point 1 stops at the minimum in the same way.
    EXPECT_EQ(m.at(13, 0), big);
    EXPECT_EQ(m.at(13, 1), small);
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(m.at(13, 2), 3723);
    const DayCounterTable days = raw_day_table(m, 3);
    // A year of int32 minimum less 2000 is held to the int16 minimum of the year plane, and point
    // 1 to its maximum. Point 2 gives 2024 - 2000 = 24.
    EXPECT_EQ(days.at(kPlaneYear, 0), std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(days.at(kPlaneYear, 1), std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(days.at(kPlaneYear, 2), 24);
}

// A merged file of 10 points from two sources (6 and 4), with channel c of
// point i = 100 c + i and the day planes, read in splits of 4: 2.5 split
// lengths give five splits, the last shortened to the 2 points left.
Bytes merged_file(bool fly_wire) {
    // The layout built here is "RW", N, the source count K, and per source a name length, name and
    // point count. Then come channels 0-9 channel by channel, byte planes for seconds, minutes and
    // hours, channels 90-95 if fly-wire, byte planes for day, month and year - 2000, and channels
    // 38-39.
    constexpr int n = 10;
    Bytes b;
    put_text(b, "RW");
    put32(b, n);
    put32(b, 2);
    // The source point counts 6 + 4 add up to N = 10, so points 0-5 come from a.bin and 6-9 from
    // b.bin.
    put32(b, 5), put_text(b, "a.bin"), put32(b, 6);
    put32(b, 5), put_text(b, "b.bin"), put32(b, 4);
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < n; ++i) put32(b, 100 * c + i);
    for (int plane = 0; plane < 3; ++plane)  // seconds, minutes, hours
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(10 * plane + i));
    if (fly_wire)
        for (int c = 90; c <= 95; ++c)
            for (int i = 0; i < n; ++i) put32(b, 100 * c + i);
    for (int plane = 0; plane < 3; ++plane)  // day, month, year - 2000
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(plane == 0 ? 1 + i / 5 : plane == 1 ? 7 : 25));
    for (int c = 38; c <= 39; ++c)
        for (int i = 0; i < n; ++i) put32(b, 100 * c + i);
    return b;
}

TEST_F(RawFileTest, MergedFileReadsSplitBySplitAndShortensTheLast) {
    for (const bool fly_wire : {false, true}) {
        SCOPED_TRACE(fly_wire ? "with fly-wire" : "plain");
        const auto path = folder / "merged.raw";
        write_file(path, merged_file(fly_wire));
        RawHeader h;
        std::string message;
        // This overload reads the header from the file path rather than from bytes.
        ASSERT_TRUE(read_raw_header(path, h, message)) << message;
        EXPECT_EQ(h.type, raw_w);
        EXPECT_EQ(h.fly_wire, fly_wire);
        EXPECT_EQ(h.sources, (std::vector<std::string>{"a.bin", "b.bin"}));
        // Split 5 of E = 4 starts at 8 and holds the last 2 points; split 2 starts at 2.
        struct Split {
            std::int64_t first, count;
        } splits[] = {{8, 2}, {2, 4}};
        for (const Split& s : splits) {
            ChannelMatrix m;
            ASSERT_TRUE(m.allocate(4));
            // Only s.count points starting at s.first are read into rows 0.. of the matrix.
            ASSERT_TRUE(read_raw_points(path, h, s.first, s.count, m, nullptr, message)) << message;
            for (std::int64_t j = 0; j < s.count; ++j) {
                const std::int64_t i = s.first + j;
                // Channel 0 holds 100 * 0 + i, so it gives back the file point number.
                EXPECT_EQ(m.at(0, j), i);
                EXPECT_EQ(m.at(9, j), 900 + i);
                EXPECT_EQ(m.at(10, j), i);
                // Channel 12 is filled from the hours plane, 20 + i. Channel 10 above is filled
                // from the seconds plane, i.
                EXPECT_EQ(m.at(12, j), 20 + i);
                EXPECT_EQ(m.at(17, j), 1 + i / 5);
                // The year byte 25 is read back as 2000 + 25.
                EXPECT_EQ(m.at(59, j), 2025);
                EXPECT_EQ(m.at(39, j), 3900 + i);
                // Without the fly-wire block channel 92 keeps the zero of the fresh matrix.
                EXPECT_EQ(m.at(92, j), fly_wire ? 9200 + i : 0);
            }
            EXPECT_EQ(m.at(0, s.count), 0) << "nothing past the split's points";
        }
        // Source numbers count from 0, so a.bin's points are 0 and b.bin's are 1.
        EXPECT_EQ(raw_source_numbers(h, 4, 4), (std::vector<int>{0, 0, 1, 1}));
        DayCounterTable days;
        // The day table is read for all 10 points of the file, not only a split's.
        ASSERT_TRUE(read_raw_merged_days(path, h, days, message)) << message;
        ASSERT_EQ(days.points(), 10);
        // Day of point 9 is 1 + 9 / 5 = 2. Hour of point 3 is 20 + 3 = 23.
        EXPECT_EQ(days.at(kPlaneDay, 9), 2);
        EXPECT_EQ(days.at(kPlaneHour, 3), 23);
        EXPECT_EQ(days.at(kPlaneSecond, 3), 3);
        EXPECT_EQ(days.at(kPlaneYear, 0), 25);
    }
}

// The merged file through the program's load: the analysis counts its splits
// of the box's length, and split 5 of 4-point splits loads the 2 points left
// with their source numbers, source names and the whole time table.
TEST_F(RawFileTest, MergedFileLoadsItsLastSplitShortened) {
    const auto path = folder / "merged.raw";
    write_file(path, merged_file(false));
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    // The analysis reads the path and split length from the shared analysis_controls, so they are
    // set before it runs.
    analysis_controls.textBox2 = path.string();
    // A split length of 4 points.
    analysis_controls.eventsperfile = "4";
    store.set_text("textBox2", path.string());
    ASSERT_TRUE(analyse_raw_file(ui));
    EXPECT_FALSE(raw_file_loaded_whole());
    EXPECT_EQ(analysis_controls.textBox4, "10");
    // 10 points in 4-point splits need 3 splits of the box's length, counted upward.
    EXPECT_EQ(analysis_controls.xfiles, "3");
    // The file is longer than one split, so it is loaded part by part.
    EXPECT_EQ(rawpartial, 1);
    ASSERT_TRUE(graph_data.allocate(4));
    // Split 5 starts at point 8, leaving only points 8 and 9.
    ASSERT_TRUE(load_raw_data_into_array_partial_initial(ui, store, 5, 4));
    EXPECT_EQ(target_events, 2);
    EXPECT_EQ(graph_data.at(0, 0), 8);
    EXPECT_EQ(graph_data.at(0, 1), 9);
    // Matrix rows past the 2 loaded points keep their zero.
    EXPECT_EQ(graph_data.at(0, 2), 0);
    EXPECT_EQ(graph_data.at(49, 1), 9);
    // Point 8 has hours 28, minutes 18 and seconds 8 from the byte planes: 28 * 3600 + 18 * 60 + 8
    // = 101888. This is not wrapped to a 24-hour day.
    EXPECT_EQ(graph_data.at(13, 0), 28 * 3600 + 18 * 60 + 8);
    // Points 8 and 9 both lie past a.bin's 6 points, so both carry source number 1 (b.bin).
    EXPECT_EQ(raw_ident_array, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(merged_raw_file_filename_strings, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_TRUE(store.at("disp_raw_ident").visible && store.checked("disp_raw_ident"));
    EXPECT_EQ(day_counter_info.points(), 10);
    // A clean load shows the user nothing.
    EXPECT_TRUE(ui.shown.empty());
    // The split length lives in shared state, so it is put back to a large value for the tests
    // after this one.
    analysis_controls.eventsperfile = "1000000";
}

// Two bookmarks of 3 and 2 points ([0, 2] and [5, 6] of the split), the first
// category's name holding ",": the collection byte for byte, with the comma
// stored as ";" so the fourteen names read back whole.
RawCollection two_bookmarks() {
    RawCollection c;
    // A name holding the separator, to show how the writer keeps the fourteen names apart.
    c.category_names[0] = "A,b";
    // Categories 1 to 13 are named "Category B" to "Category N", since 'A' + 13 is 'N'.
    for (int k = 1; k < 14; ++k) c.category_names[static_cast<std::size_t>(k)] = std::string("Category ") + char('A' + k);
    // Category k gets the colour (k, 2k, 3k). For example, category 4 is (4, 8, 12), which the
    // read-back checks below.
    for (std::uint8_t k = 0; k < 14; ++k) c.category_colours[k] = {k, static_cast<std::uint8_t>(2 * k), static_cast<std::uint8_t>(3 * k)};
    // The first two fields are the inclusive first and last split points: [0, 2] is 3 points. The
    // fourth is the category, and the four doubles are the colour.
    c.bookmarks.push_back({0, 2, 1, 3, 0, {1.0, 0.5, 0.25, 0.5}});
    c.bookmarks.push_back({5, 6, 0, 13, 1, {0.0, 1.0, 0.0, 0.5}});
    return c;
}

// The bytes expected from two_bookmarks over the 8-point matrix of the next test, as text for
// hex().
const char* const kTwoBookmarksFile =
    "524d0200000005000000413b622c43617465676f727920422c43617465676f727920432c43617465676f727920442c43617465676f727920"
    "452c43617465676f727920462c43617465676f727920472c43617465676f727920482c43617465676f727920492c43617465676f72792"
    "04a2c43617465676f7279204b2c43617465676f7279204c2c43617465676f7279204d2c43617465676f7279204e2c0100000003000000"
    "00000000000000000d00000001000000000000000000f03f000000000000e03f000000000000d03f000000000000e03f000000000000"
    "0000000000000000f03f0000000000000000000000000000e03f00000001020302040603060904080c050a0f060c12070e1508101809"
    "121b0a141e0b16210c18240d1a2703000000000000000100000002000000640000006500000066000000c8000000c9000000ca000000"
    "270100002801000029010000960100009701000098010000ed010000ee010000ef01000058020000590200005a020000bc020000bd02"
    "0000be020000200300002103000022030000840300008503000086030000e8030000e9030000ea0300004c0400004d0400004e040000"
    "b0040000b1040000b2040000a4060000a5060000a6060000a8160000a9160000aa1600000c1700000d1700000e170000d80e0000d90e"
    "0000da0e00003c0f00003d0f00003e0f0000020000000500000006000000690000006a000000cd000000ce0000002c0100002d010000"
    "9b0100009c010000f2010000f30100005d0200005e020000c1020000c20200002503000026030000890300008a030000ed030000ee03"
    "00005104000052040000b5040000b6040000a9060000aa060000ad160000ae1600001117000012170000dd0e0000de0e0000410f0000"
    "420f0000";

TEST_F(RawFileTest, BookmarkCollectionMatchesTheHandMadeFileAndReadsBack) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(8));
    // Channel c at point i holds 100 c + i, so every read-back value names its source point.
    for (int c = 0; c < 120; ++c)
        for (int i = 0; i < 8; ++i) m.set(c, i, 100 * c + i);
    const Bytes got = written_bytes(folder, [&](std::FILE* f) { return write_raw_collection(f, two_bookmarks(), m, kOffsets); });
    EXPECT_EQ(got, hex(kTwoBookmarksFile));

    RawHeader h;
    std::string message;
    ASSERT_TRUE(read_raw_header(got, h, message)) << message;
    EXPECT_EQ(h.type, raw_m);
    // The file holds only bookmarked points: 3 + 2 = 5.
    EXPECT_EQ(h.points, 5);
    EXPECT_EQ(h.category_names[0], "A;b");
    EXPECT_EQ(h.category_names[13], "Category N");
    EXPECT_EQ(h.category_colours[4][2], 12);
    ASSERT_EQ(h.bookmarks.size(), 2u);
    // In the file the bookmarks are packed one after another, so the second starts at point 3,
    // after the first's three points.
    EXPECT_EQ(h.bookmarks[1].first, 3);
    EXPECT_EQ(h.bookmarks[1].length, 2);
    EXPECT_EQ(h.bookmarks[1].category, 13);
    EXPECT_EQ(h.bookmarks[0].colour[2], 0.25);
    ChannelMatrix back;
    ASSERT_TRUE(back.allocate(5));
    ASSERT_TRUE(read_raw_points(got, h, 0, 5, back, message)) << message;
    // The file's five points come from split points 0-2 of the first bookmark and 5-6 of the
    // second.
    const std::int64_t source[] = {0, 1, 2, 5, 6};
    for (const int c : raw_channels_of('M'))
        for (std::int64_t j = 0; j < 5; ++j)
            ASSERT_EQ(back.at(c, j), m.at(c, source[j]) - (c >= 3 && c <= 5 ? kOffsets[static_cast<std::size_t>(c - 3)] : 0))
                << "channel " << c;

    // A bookmark outside the split is not written.
    RawCollection outside = two_bookmarks();
    // The split has points 0-7, so a bookmark ending at 8 makes the whole write return false.
    outside.bookmarks[1].stop = 8;
    std::FILE* f = std::tmpfile();
    EXPECT_FALSE(write_raw_collection(f, outside, m, kOffsets));
    std::fclose(f);
}

// Loading the collection as the program's load does (the points, then the
// bookmarks it carries): two bookmarks in the table with their list texts,
// category names in their boxes, the bookmark count and export range shown.
TEST_F(RawFileTest, BookmarkCollectionLoadsAsBookmarks) {
    const auto path = folder / "bm.raw";
    write_file(path, hex(kTwoBookmarksFile));
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    analysis_controls.textBox2 = path.string();
    store.set_text("textBox2", path.string());
    // The shared raw flag is set for this load and cleared at the end of the test.
    raw = 1;
    ASSERT_TRUE(analyse_raw_file(ui));
    EXPECT_EQ(analysis_controls.textBox4, "5");
    EXPECT_EQ(raw_type, raw_m);
    ASSERT_TRUE(graph_data.allocate(5));
    // The split length and the target are both the file's 5 points, so the whole file loads at
    // once.
    target_events = events_per_file = 5;
    ASSERT_TRUE(load_raw_data_into_array(ui, store));
    // The bookmarks come from the header the analysis kept, after the points are in.
    take_raw_file_bookmarks(store, analysed_raw_header());
    EXPECT_FALSE(store.at("disp_raw_ident").visible) << "a collection names no source";
    ASSERT_EQ(bookmark_table.size(), 2u);
    EXPECT_EQ(bookmark_table[1].start, 3);
    // The stop is inclusive: the second bookmark's 2 points are file points 3 and 4.
    EXPECT_EQ(bookmark_table[1].stop, 4);
    EXPECT_EQ(bookmark_list_entries(5),
              (std::vector<std::string>{"Bookmark no. 1: Split: 1 D'point 1 to 3", "Bookmark no. 2: Split: 1 D'point 4 to 5"}));
    EXPECT_EQ(store.text("bm_categ_a"), "A;b");
    EXPECT_EQ(store.text("number_of_bookmarks_tb"), "2");
    // The export range ends at the bookmark count.
    EXPECT_EQ(store.text("bookmark_export_stop"), "2");
    // The load derives channel 49 as a copy of channel 0.
    EXPECT_EQ(graph_data.at(49, 3), graph_data.at(0, 3));
    EXPECT_EQ(day_counter_info.points(), 5);
    raw = 0;
}

// A plain file loaded again and saved as text with the acceleration: each row
// names the source file the point came from.
TEST_F(RawFileTest, LoadedFileSavesItsSourceNameColumn) {
    ChannelMatrix m;
    // Three zero points: only the source name matters here.
    ASSERT_TRUE(m.allocate(3));
    const auto path = folder / "v.raw";
    // The writer's bytes land in out.raw and are copied to v.raw, which is the file loaded.
    write_file(path, written_bytes(folder, [&](std::FILE* f) {
                   return write_raw_records(f, RawLayout::plain, m, all_rows(3), kOffsets, "seal_07.bin");
               }));
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    analysis_controls.textBox2 = path.string();
    store.set_text("textBox2", path.string());
    raw = 1;
    ASSERT_TRUE(analyse_raw_file(ui));
    ASSERT_TRUE(graph_data.allocate(3));
    target_events = events_per_file = 3;
    // The ident box is hidden first, so showing it must come from the load.
    store.set_visible("disp_raw_ident", false);
    ASSERT_TRUE(load_raw_data_into_array(ui, store));
    EXPECT_TRUE(store.at("disp_raw_ident").visible);
    EXPECT_TRUE(store.checked("disp_raw_ident"));
    // Only the acceleration item is checked, so the saved row holds it and the source-name column.
    for (const SaveItemInfo& info : save_item_table()) store.set_checked(info.check_box, info.item == SaveItem::accel_x);
    store.set_text("textBox3", folder.path().string());
    store.set_text("split_loaded_tb", "1");
    const SaveOutcome out = save(ui, store);
    // The shared raw flag is cleared before any assertion can end the test early.
    raw = 0;
    ASSERT_EQ(out.status, SaveStatus::written);
    std::ifstream in(out.path);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_NE(header.find("Raw file ident"), std::string::npos) << header;
    EXPECT_NE(row.find("seal_07.bin"), std::string::npos) << row;
}

// An undersampled file asks whether to make smoothed magnetometer channels;
// No marks the recording as undersampled.
TEST_F(RawFileTest, UndersampledFileAsksAboutSmoothedMagnetometer) {
    ChannelMatrix m;
    // Twenty zero points. The milliseconds are all 0, yet all_rows writes every point.
    ASSERT_TRUE(m.allocate(20));
    const auto path = folder / "u.raw";
    write_file(path, written_bytes(folder, [&](std::FILE* f) {
                   return write_raw_records(f, RawLayout::undersampled, m, all_rows(20), kOffsets, "");
               }));
    for (const bool yes : {true, false}) {
        test::ScriptedUi ui;
        // One scripted answer for the single question the load asks.
        ui.yes_no_answers.push_back(yes);
        ControlStore store{control_table(), polled_controls()};
        analysis_controls.textBox2 = path.string();
        store.set_text("textBox2", path.string());
        ASSERT_TRUE(analyse_raw_file(ui));
        ASSERT_TRUE(graph_data.allocate(20));
        target_events = 20;
        // Set to smoothed before the load, to see whether the load changes it.
        store.set_value("combo_data_set_norm_raw_or_smooth", static_cast<int>(NormSource::smoothed));
        ASSERT_TRUE(load_raw_data_into_array(ui, store));
        ASSERT_EQ(ui.of_kind("question").size(), 1u);
        EXPECT_EQ(ui.of_kind("question")[0].text, "Create smoothed Mag channels?");
        // Yes makes the smoothed channels and leaves the recording as not undersampled. No marks
        // it undersampled.
        EXPECT_EQ(undersampled_raw, yes ? 0 : 1);
        // Without smoothed channels the normalised magnetometer comes from the raw one.
        EXPECT_EQ(store.value("combo_data_set_norm_raw_or_smooth"),
                  static_cast<int>(yes ? NormSource::smoothed : NormSource::raw));
    }
}

// Files whose header announces more than they hold, or that are not .raw
// files: refused with a message, before any data is read.
TEST_F(RawFileTest, HostileHeadersAreRefusedWithAMessage) {
    // "RV", N, a zero name length, then `values` int32 values. plain(2, 36) is taken and plain(2,
    // 35) refused, so a plain point holds 18 values.
    const auto plain = [](std::int64_t n, std::int64_t values) {
        Bytes b;
        put_text(b, "RV"), put32(b, n), put32(b, 0);
        for (std::int64_t k = 0; k < values; ++k) put32(b, k);
        return b;
    };
    // One point and a 2-byte name "ab", so any announced length above 2 runs past the file.
    const auto with_name = [](std::int64_t length) {
        Bytes b;
        put_text(b, "RV"), put32(b, 1), put32(b, length), put_text(b, "ab");
        return b;
    };
    // B bookmarks announced, one block of length `first_length` and `values` values present.
    const auto collection = [](std::int64_t b_count, std::int64_t n, std::int64_t first_length, bool comma,
                               std::int64_t values) {
        Bytes b;
        put_text(b, "RM"), put32(b, b_count), put32(b, n);
        for (int k = 0; k < 14; ++k) put_text(b, comma ? "c," : "c");
        // 12 + 32 + 42 = 86 zero bytes stand in for these parts, so only the counts and lengths
        // decide the outcome.
        b.resize(b.size() + 12 + 32 + 42, 0);  // one bookmark's attributes and colour, category colours
        put32(b, first_length);
        for (std::int64_t k = 0; k < values; ++k) put32(b, k);
        return b;
    };
    // One point, K sources announced but only one written ("a", `size` points), then 54 bytes. 54
    // is what one merged point takes: 10 channels of 4 bytes, 6 byte planes and 2 channels of 4
    // bytes, 40 + 6 + 8.
    const auto merged = [](std::int64_t k_count, std::int64_t size) {
        Bytes b;
        put_text(b, "RW"), put32(b, 1), put32(b, k_count), put32(b, 1), put_text(b, "a"), put32(b, size);
        for (int k = 0; k < 54; ++k) b.push_back(0);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message_part;
    } cases[] = {
        {"empty", {}, "not a ZARK .raw file"},
        {"unknown letter", hex("525a01000000"), "not a ZARK .raw file"},
        {"no R", hex("585601000000"), "not a ZARK .raw file"},
        {"count cut", hex("525601"), "ends inside its header"},
        {"negative N", plain(-1, 0), "negative"},
        {"N beyond the file", plain(2, 18 * 2 - 1), "shorter than its header says (2 data points)"},
        {"N far beyond the file", plain(0x7fffffff, 18), "shorter than its header says"},
        {"name length beyond the file", with_name(3), "name length of 3 bytes"},
        {"name length huge", with_name(0x7fffffff), "name length"},
        {"B beyond the file", collection(1000000, 1, 1, true, 18), "announces 1000000 bookmarks"},
        {"n beyond N", collection(1, 1, 2, true, 36), "shorter than its header says"},
        {"n negative", collection(1, 1, -5, true, 18), "negative"},
        {"category names without end", collection(1, 1, 1, false, 18), "category names"},
        {"K beyond the file", merged(5000, 1), "announces 5000 merged sources"},
        {"source sizes beyond N", merged(1, 7), "more data points than it announces"},
        {"source sizes short of N", merged(1, 0), "hold 0 data points, not the 1"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        RawHeader h;
        std::string message;
        // Each case is refused, and the message must name why.
        EXPECT_FALSE(read_raw_header(tc.bytes, h, message));
        EXPECT_NE(message.find(tc.message_part), std::string::npos) << message;
    }
    // The file as the header says is taken (the control for the table above).
    RawHeader h;
    std::string message;
    // Two points of 18 values each: exactly what the header announces.
    EXPECT_TRUE(read_raw_header(plain(2, 36), h, message)) << message;
    // A name with control bytes is shown with "_" in their place.
    Bytes named;
    // Five name bytes, three of them control bytes: 0x01, newline and 0x7f.
    put_text(named, "RV"), put32(named, 0), put32(named, 5), put_text(named, std::string("a\x01" "b\n\x7f", 5));
    ASSERT_TRUE(read_raw_header(named, h, message)) << message;
    // Each control byte, 0x7f included, becomes "_", so the name keeps its 5-character length.
    EXPECT_EQ(h.name, "a_b__");
    // The same collection builder with comma-ended names and matching sizes is taken, so each
    // refused collection case turns on its one changed value.
    EXPECT_TRUE(read_raw_header(collection(1, 1, 1, true, 18), h, message)) << message;
}

// A file cut after its analysis: the load says so and leaves no data.
TEST_F(RawFileTest, FileCutAfterAnalysisLoadsNothing) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(50));
    // Channel 0 holds 77, so a load that got through would show up at graph_data(0, 0).
    for (std::int64_t i = 0; i < 50; ++i) m.set(0, i, 77);
    const auto path = folder / "cut.raw";
    write_file(path, written_bytes(folder, [&](std::FILE* f) {
                   return write_raw_records(f, RawLayout::plain, m, all_rows(50), kOffsets, "n");
               }));
    test::ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    analysis_controls.textBox2 = path.string();
    store.set_text("textBox2", path.string());
    // The analysis sees the full file, and only after it is the file cut.
    ASSERT_TRUE(analyse_raw_file(ui));
    Bytes bytes = read_file(path);
    // 10 bytes less than the header announces.
    bytes.resize(bytes.size() - 10);
    write_file(path, bytes);
    ASSERT_TRUE(graph_data.allocate(50));
    target_events = 50;
    // The load checks the length again and refuses, with graph_data left at zero.
    EXPECT_FALSE(load_raw_data_into_array(ui, store));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find("shorter than its header says"), std::string::npos);
    EXPECT_EQ(graph_data.at(0, 0), 0);
}

// The arrays of a whole .raw load that cannot be made: the message names the
// array, nothing of the file stays loaded and the program goes on.
TEST_F(RawFileTest, ArraysThatCannotBeMadeAreNamed) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(3));
    for (std::int64_t i = 0; i < 3; ++i) m.set(0, i, 77);
    const auto path = folder / "labels.raw";
    write_file(path, written_bytes(folder, [&](std::FILE* f) {
                   return write_raw_records(f, RawLayout::plain, m, all_rows(3), kOffsets, "seal_07.bin");
               }));
    // Each pass refuses the allocation of one named array.
    for (const char* label : {"abs raw type", "marked_events_global"}) {
        SCOPED_TRACE(label);
        test::ScriptedUi ui;
        ControlStore store{control_table(), polled_controls()};
        analysis_controls.textBox2 = path.string();
        store.set_text("textBox2", path.string());
        ASSERT_TRUE(analyse_raw_file(ui));
        ASSERT_TRUE(graph_data.allocate(3));
        target_events = events_per_file = 3;
        // Emptied so the count checked at the end comes from this pass's load only.
        marked_events_global.clear();
        // Allocations whose label matches are refused, and all others go ahead.
        set_allocation_refusal([&](std::string_view l) { return l == label; });
        const bool loaded = load_raw_data_into_array(ui, store);
        // The refusal is removed before any assertion, so an early end leaves no refusal behind
        // for later loads.
        set_allocation_refusal({});
        EXPECT_FALSE(loaded);
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        // The message ends with two spaces and the array's label.
        EXPECT_EQ(ui.of_kind("message")[0].text,
                  "Please lower the number of events you are trying to load. Memory allocation error:  " +
                      std::string(label));
        EXPECT_EQ(graph_data.at(0, 0), 0);
        // Not refused, the same file loads.
        EXPECT_TRUE(load_raw_data_into_array(ui, store));
        EXPECT_EQ(graph_data.at(0, 0), 77);
        // One marked-events entry per loaded point: 3.
        EXPECT_EQ(marked_events_global.size(), 3);
    }
}

}  // namespace
}  // namespace zark
