// The merge of the own .raw files: outputs read back by the .raw reader (A's
// values, then B's), the merged file against one laid out by hand, the chain
// over three files, the selection's clash rules, and the pairs refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "export/raw_writer.h"
#include "import/raw_reader.h"
#include "support/temp_folder.h"
#include "tools/raw_merge.h"

namespace zark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads every byte in binary mode, so the comparisons below see the file exactly as written, with
// no newline translation.
Bytes file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
// The stream opens without append, so it replaces any earlier file at the same path.
void put_bytes(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
void put32(Bytes& b, std::int64_t v) {
    // Going through int32_t first stores negative values in two's complement; for example -50
    // becomes 0xFFFFFFCE.
    const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    // Writes the low byte first, so -50 is stored as CE FF FF FF.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(x >> (8 * k)));
}
// Adds only the characters, with no length and no terminator; callers write the length themselves
// with put32 before the text.
void put_text(Bytes& b, std::string_view t) { b.insert(b.end(), t.begin(), t.end()); }

// Value of channel c at point i of file f: times and dates in their ranges, others signed.
std::int32_t value(int f, int c, std::int64_t i) {
    // Keeps the time channels in 0..59 so each fits in one byte of the merged layout; for example
    // f = 1, c = 11, i = 5 gives (5 + 7 + 11) % 60 = 23.
    if (c >= 10 && c <= 12) return static_cast<std::int32_t>((i + 7 * f + c) % 60);
    if (c == 17) return static_cast<std::int32_t>(1 + i % 28);
    if (c == 58) return 1 + f;
    // The years 2017 and 2018 let the merged file store them as 17 and 18.
    if (c == 59) return 2017 + f;
    // Every other channel gets a value that differs by channel, file and point, so a value in the
    // wrong place shows. For example c = 0, f = 0, i = 0 gives -50, which also tests the sign.
    return static_cast<std::int32_t>(1000 * c + 100 * f + i - 50);
}

// A plain-layout file laid out by hand: "R" letter, N, [name], channels 0-12, 17, 58, 59, 38, 39.
Bytes plain_file(char letter, int f, std::int64_t n, const std::string& name = {}) {
    // Every file starts with 'R' and the layout letter.
    Bytes b = {'R', static_cast<std::uint8_t>(letter)};
    put32(b, n);
    // Only the 'V' layout has a name field: its length, then its characters.
    if (letter == 'V') {
        put32(b, static_cast<std::int64_t>(name.size()));
        put_text(b, name);
    }
    // Channel-major order: all n points of one channel, then the next channel, in
    // kRawPlainChannels order.
    for (int c : kRawPlainChannels)
        for (std::int64_t i = 0; i < n; ++i) put32(b, value(f, c, i));
    return b;
}

// Every plain channel of points [0, n) of `path` through the reader.
ChannelMatrix read_back(const std::filesystem::path& path, RawHeader& h) {
    std::string message;
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void.
    EXPECT_TRUE(read_raw_header(path, h, message)) << message;
    ChannelMatrix m;
    // The max asks for at least one point, even when the header gives zero points.
    EXPECT_TRUE(m.allocate(std::max<std::int64_t>(h.points, 1)));
    EXPECT_TRUE(read_raw_points(path, h, 0, h.points, m, nullptr, message)) << message;
    return m;
}

// The values of files `files` (numbers and sizes) one after another, against m.
void expect_concatenated(const ChannelMatrix& m, std::initializer_list<std::pair<int, std::int64_t>> files) {
    // Running offset into the merged matrix: each file's points start where the previous file's
    // points ended.
    std::int64_t at = 0;
    for (const auto& [f, n] : files) {
        for (int c : kRawPlainChannels)
            for (std::int64_t i = 0; i < n; ++i) ASSERT_EQ(m.at(c, at + i), value(f, c, i)) << "file " << f << " channel " << c << " point " << i;
        at += n;
    }
}

class RawMerge : public ::testing::Test {
protected:
    // A fresh folder is made for each test, so output files never carry over between tests.
    test::TempFolder dir{"zark_merge"};
};

// Two named files merge into a "W" file the reader loads with A's values,
// then B's, listing both sources with their data points.
TEST_F(RawMerge, TwoNamedFilesGiveAMergedFileWithAThenB) {
    put_bytes(dir / "a.raw", plain_file('V', 0, 300, "a.bin"));
    put_bytes(dir / "b.raw", plain_file('V', 1, 200, "b.bin"));
    std::string message;
    // A is passed first, so its 300 points must come before B's 200.
    ASSERT_TRUE(merge_2_files(dir / "a.raw", dir / "b.raw", dir / "ab.raw", message)) << message;
    RawHeader h;
    const ChannelMatrix m = read_back(dir / "ab.raw", h);
    // Two 'V' inputs give the 'W' layout, which lists its sources.
    EXPECT_EQ(h.letter, 'W');
    EXPECT_EQ(h.points, 500);
    EXPECT_EQ(h.sources, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(h.source_sizes, (std::vector<std::int64_t>{300, 200}));
    EXPECT_FALSE(h.fly_wire);
    expect_concatenated(m, {{0, 300}, {1, 200}});
    // Points 299 and 300 lie on either side of the 300-point boundary, so they are expected to map
    // to sources 0 and 1.
    EXPECT_EQ(raw_source_numbers(h, 299, 2), (std::vector<int>{0, 1}));
}

// The merged file of two one-point named files, byte for byte against one laid out by hand.
TEST_F(RawMerge, MergedFileMatchesTheHandMadeLayout) {
    put_bytes(dir / "a.raw", plain_file('V', 0, 1, "A"));
    put_bytes(dir / "b.raw", plain_file('V', 1, 1, "BC"));
    std::string message;
    ASSERT_TRUE(merge_2_files(dir / "a.raw", dir / "b.raw", dir / "ab.raw", message)) << message;
    // Header of the 'W' layout: total points, number of sources, then each source's name length,
    // name and point count.
    Bytes expected = {'R', 'W'};
    put32(expected, 2);  // points
    put32(expected, 2);  // sources
    put32(expected, 1), put_text(expected, "A"), put32(expected, 1);
    put32(expected, 2), put_text(expected, "BC"), put32(expected, 1);
    // Each channel holds A's one point and then B's. Channels 0-9 keep 4 bytes per value.
    for (int c = 0; c <= 9; ++c) put32(expected, value(0, c, 0)), put32(expected, value(1, c, 0));
    // In the merged layout the time channels shrink to one byte per value, which their 0..59 range
    // allows.
    for (int c = 10; c <= 12; ++c) expected.push_back(std::uint8_t(value(0, c, 0))), expected.push_back(std::uint8_t(value(1, c, 0)));
    for (int c : {17, 58}) expected.push_back(std::uint8_t(value(0, c, 0))), expected.push_back(std::uint8_t(value(1, c, 0)));
    // The year channel is stored as the year minus 2000: 2017 and 2018 give 17 and 18.
    expected.push_back(17), expected.push_back(18);  // years less 2000
    // Channels 38 and 39 go back to 4 bytes, so the expected file is 29 header bytes plus 108 data
    // bytes.
    for (int c : {38, 39}) put32(expected, value(0, c, 0)), put32(expected, value(1, c, 0));
    EXPECT_EQ(file_bytes(dir / "ab.raw"), expected);
}

// A merged file merges again: its sources stay in data order before the other file's.
TEST_F(RawMerge, MergedFileMergesAgainInDataOrder) {
    put_bytes(dir / "a.raw", plain_file('V', 0, 5, "a"));
    put_bytes(dir / "b.raw", plain_file('V', 1, 6, "b"));
    put_bytes(dir / "c.raw", plain_file('V', 2, 7, "c"));
    std::string message;
    ASSERT_TRUE(merge_2_files(dir / "a.raw", dir / "b.raw", dir / "ab.raw", message));
    // The merged file is given as B, so the expected order is C's source and then the two sources
    // the merged file already holds.
    ASSERT_TRUE(merge_2_files(dir / "c.raw", dir / "ab.raw", dir / "cab.raw", message)) << message;
    RawHeader h;
    const ChannelMatrix m = read_back(dir / "cab.raw", h);
    EXPECT_EQ(h.sources, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(h.source_sizes, (std::vector<std::int64_t>{7, 5, 6}));
    expect_concatenated(m, {{2, 7}, {0, 5}, {1, 6}});
}

// The plain and undersampled kinds keep their own layouts, A's values then B's.
TEST_F(RawMerge, PlainAndUndersampledKeepTheirLayouts) {
    put_bytes(dir / "s1.raw", plain_file('S', 0, 4));
    put_bytes(dir / "s2.raw", plain_file('S', 1, 3));
    std::string message;
    ASSERT_TRUE(merge_2_files(dir / "s1.raw", dir / "s2.raw", dir / "s.raw", message)) << message;
    RawHeader h;
    ChannelMatrix m = read_back(dir / "s.raw", h);
    EXPECT_EQ(h.letter, 'S');
    EXPECT_EQ(h.points, 7);
    // Two letter bytes, a 4-byte count, then all 18 plain channels at 4 bytes per point for 7
    // points, giving 510 bytes. The 'S' output has no name field and does not shrink any channel.
    EXPECT_EQ(std::filesystem::file_size(dir / "s.raw"), 2u + 4 + 18 * 4 * 7);
    expect_concatenated(m, {{0, 4}, {1, 3}});

    // A named file with a plain one gives a plain file.
    put_bytes(dir / "v.raw", plain_file('V', 2, 2, "v"));
    // A 'V' input with an 'S' input gives an 'S' output, so the name list is dropped.
    ASSERT_TRUE(merge_2_files(dir / "v.raw", dir / "s1.raw", dir / "vs.raw", message));
    m = read_back(dir / "vs.raw", h);
    EXPECT_EQ(h.letter, 'S');
    expect_concatenated(m, {{2, 2}, {0, 4}});

    // Undersampled: every array of the layout, A's then B's.
    const auto u_file = [](int f, std::int64_t n) {
        Bytes b = {'R', 'U'};
        put32(b, n);
        for (std::size_t k = 0; k < std::size(kRawUndersampledChannels); ++k)
            for (std::int64_t i = 0; i < n; ++i) put32(b, 10000 * static_cast<std::int64_t>(k) + 100 * f + i);
        return b;
    };
    put_bytes(dir / "u1.raw", u_file(0, 3));
    put_bytes(dir / "u2.raw", u_file(1, 2));
    ASSERT_TRUE(merge_2_files(dir / "u1.raw", dir / "u2.raw", dir / "u.raw", message)) << message;
    Bytes expected = {'R', 'U'};
    put32(expected, 5);
    // The merge works array by array: A's 3 points and then B's 2 points inside each array, not
    // A's whole file followed by B's.
    for (std::size_t k = 0; k < std::size(kRawUndersampledChannels); ++k) {
        for (int i = 0; i < 3; ++i) put32(expected, 10000 * static_cast<std::int64_t>(k) + i);
        for (int i = 0; i < 2; ++i) put32(expected, 10000 * static_cast<std::int64_t>(k) + 100 + i);
    }
    EXPECT_EQ(file_bytes(dir / "u.raw"), expected);
}

// Two bookmark collections: A's category names and colour table, every
// bookmark of A then of B with its values.
TEST_F(RawMerge, BookmarkCollectionsKeepEveryBookmark) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(20));
    for (int c = 0; c < 60; ++c)
        for (int i = 0; i < 20; ++i) m.set(c, i, 100 * c + i);
    const auto collection = [&](const std::filesystem::path& p, std::vector<RawBookmarkOut> marks, std::uint8_t colour) {
        RawCollection col;
        // The colour byte picks the suffix letter, so A's names end in 'b' and B's names end in
        // 'c'.
        for (int k = 0; k < 14; ++k) col.category_names[static_cast<std::size_t>(k)] = "cat" + std::to_string(k) + char('a' + colour);
        for (auto& rgb : col.category_colours) rgb = {colour, colour, colour};
        col.bookmarks = std::move(marks);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(write_raw_collection(f, col, m, RawMagOffsets{0, 0, 0}));
        std::fclose(f);
    };
    RawBookmarkOut b1{2, 4, 1, 3, 0, {0.1, 0.2, 0.3, 0.4}}, b2{10, 10, 0, 5, 1, {}}, b3{15, 18, 1, 7, 2, {1, 1, 1, 1}};
    collection(dir / "m1.raw", {b1, b2}, 1);
    collection(dir / "m2.raw", {b3}, 2);
    std::string message;
    ASSERT_TRUE(merge_2_files(dir / "m1.raw", dir / "m2.raw", dir / "m.raw", message)) << message;
    RawHeader h;
    ASSERT_TRUE(read_raw_header(dir / "m.raw", h, message)) << message;
    EXPECT_EQ(h.letter, 'M');
    EXPECT_EQ(h.points, 3 + 1 + 4);
    ASSERT_EQ(h.bookmarks.size(), 3u);
    // The name "cat3b" and the colours {1,1,1} come from A, so B's category table is not used.
    EXPECT_EQ(h.category_names[3], "cat3b");
    EXPECT_EQ(h.category_colours[13], (std::array<std::uint8_t, 3>{1, 1, 1}));
    // B's single bookmark comes third, after A's two, with its category 7 kept.
    EXPECT_EQ(h.bookmarks[2].category, 7);
    EXPECT_EQ(h.bookmarks[0].colour, (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
    ChannelMatrix back;
    ASSERT_TRUE(back.allocate(8));
    ASSERT_TRUE(read_raw_points(dir / "m.raw", h, 0, 8, back, nullptr, message));
    // The points of each bookmark range in order; the merged data must be these rows of the source
    // matrix.
    const std::int64_t points[] = {2, 3, 4, 10, 15, 16, 17, 18};
    for (int c : kRawPlainChannels)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(back.at(c, i), 100 * c + points[i]) << c << " " << i;
}

// Pairs that cannot be merged are refused with the reason, and nothing is written.
TEST_F(RawMerge, PairsRefused) {
    put_bytes(dir / "s.raw", plain_file('S', 0, 2));
    // A minimal 'M' file: two zero counts, one comma for each of the 14 categories, and a colour
    // table of 14 × 3 = 42 zero bytes.
    Bytes m = {'R', 'M'};
    put32(m, 0), put32(m, 0);
    for (int k = 0; k < 14; ++k) put_text(m, ",");
    m.insert(m.end(), 42, 0);
    put_bytes(dir / "m.raw", m);
    Bytes cut = plain_file('S', 1, 5);
    // Dropping 3 bytes leaves the last value incomplete.
    cut.resize(cut.size() - 3);
    put_bytes(dir / "cut.raw", cut);
    put_bytes(dir / "junk.raw", Bytes{'x', 'y', 'z'});
    struct Case {
        const char* a;
        const char* b;
    };
    // The cases are: plain with bookmarks in both orders, a truncated B, an A that does not start
    // with 'R', and a B that does not exist.
    for (const Case c : {Case{"s.raw", "m.raw"}, Case{"m.raw", "s.raw"}, Case{"s.raw", "cut.raw"},
                         Case{"junk.raw", "s.raw"}, Case{"s.raw", "none.raw"}}) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        std::string message;
        EXPECT_FALSE(merge_2_files(dir / c.a, dir / c.b, dir / "out.raw", message));
        EXPECT_FALSE(message.empty());
        // A refused merge must not leave even a partial output file.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.raw"));
    }
    std::string message;
    // Mixing a plain file with a bookmark collection must give the specific note kMergeMixNote.
    merge_2_files(dir / "s.raw", dir / "m.raw", dir / "out.raw", message);
    EXPECT_EQ(message, kMergeMixNote);
}

// The selection's clash rules, letter by letter.
TEST_F(RawMerge, SelectionClashTable) {
    put_bytes(dir / "S.raw", plain_file('S', 0, 2));
    put_bytes(dir / "V.raw", plain_file('V', 0, 3, "v"));
    {
        Bytes u = {'R', 'U'};
        put32(u, 1);
        // One undersampled point, with a zero in every array.
        for (std::size_t k = 0; k < std::size(kRawUndersampledChannels); ++k) put32(u, 0);
        put_bytes(dir / "U.raw", u);
        Bytes m = {'R', 'M'};
        put32(m, 0), put32(m, 0);
        for (int k = 0; k < 14; ++k) put_text(m, ",");
        m.insert(m.end(), 42, 0);
        put_bytes(dir / "M.raw", m);
    }
    std::string message;
    // Merging V with itself gives a 'W' file of 3 + 3 = 6 points.
    ASSERT_TRUE(merge_2_files(dir / "V.raw", dir / "V.raw", dir / "W.raw", message));
    // This file does not start with 'R', so the selection should refuse it.
    put_bytes(dir / "X.raw", Bytes{'n', 'o', 't'});
    struct Case {
        const char* letters;
        std::size_t accepted;
        MergeKind kind;
        bool clash;
    };
    // In this table a 'V' start also takes 'S' and 'W' files, and an 'S' start takes 'W' but not
    // 'V'. SS, UU and MM each keep only their first file. Once a clash occurs, nothing after it is
    // taken: VMV keeps one file and VVSUV keeps three.
    const Case cases[] = {
        {"VVV", 3, MergeKind::named, false},      {"VSV", 3, MergeKind::named, false},
        {"SS", 1, MergeKind::plain, true},        {"SV", 1, MergeKind::plain, true},
        {"VMV", 1, MergeKind::named, true},       {"SU", 1, MergeKind::plain, true},
        {"UU", 1, MergeKind::undersampled, true}, {"MM", 1, MergeKind::bookmarks, true},
        {"SW", 2, MergeKind::plain, false},       {"WVV", 3, MergeKind::named, false},
        {"XVV", 2, MergeKind::named, false},      {"VVSUV", 3, MergeKind::named, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        std::vector<std::filesystem::path> chosen;
        for (const char* l = c.letters; *l; ++l) chosen.push_back(dir / (std::string(1, *l) + ".raw"));
        const MergeSelection s = select_merge_files(chosen);
        EXPECT_EQ(s.files.size(), c.accepted);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.clash, c.clash);
        // The selection has one point count for each accepted file.
        EXPECT_EQ(s.points.size(), s.files.size());
        // Only the cases that start with X expect a refused entry.
        EXPECT_EQ(s.refused.size(), c.letters[0] == 'X' ? 1u : 0u);
    }
    const MergeSelection v = select_merge_files(std::vector<std::filesystem::path>{dir / "V.raw", dir / "W.raw"});
    EXPECT_EQ(v.points, (std::vector<std::int64_t>{3, 6}));
}

// Three named files: A_merged_1.raw, then full_merged.raw holding A, B and C;
// two files keep the name A_merged_1.raw.
TEST_F(RawMerge, ThreeFilesGiveMergedOneAndFullMerged) {
    put_bytes(dir / "A.raw", plain_file('V', 0, 4, "A.bin"));
    put_bytes(dir / "B.raw", plain_file('V', 1, 5, "B.bin"));
    put_bytes(dir / "C.raw", plain_file('V', 2, 6, "C.bin"));
    const std::vector<std::filesystem::path> chosen = {dir / "A.raw", dir / "B.raw", dir / "C.raw"};
    const MergeSelection s = select_merge_files(chosen);
    ASSERT_EQ(s.files.size(), 3u);
    EXPECT_EQ(merge_base_name(s.files[0]), "A");
    // Three files need two merges: an intermediate A_merged_1.raw and the final full_merged.raw.
    const auto outputs = merge_outputs(dir.path(), "A", 3);
    EXPECT_EQ(outputs, (std::vector<std::filesystem::path>{dir / "A_merged_1.raw", dir / "full_merged.raw"}));
    EXPECT_EQ(merge_outputs(dir.path(), "A", 2), (std::vector<std::filesystem::path>{dir / "A_merged_1.raw"}));
    // Four files give three outputs, one per merge. A single file needs no merge and gives none.
    EXPECT_EQ(merge_outputs(dir.path(), "A", 4).size(), 3u);
    EXPECT_TRUE(merge_outputs(dir.path(), "A", 1).empty());
    std::vector<MergeStep> steps;
    // The callback records every progress step, so the last one can be checked below.
    const MergeRunResult r = merge_selection(s, outputs, [&](const MergeStep& st) { steps.push_back(st); });
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.written, outputs);
    ASSERT_FALSE(steps.empty());
    // The last step must be step 2 of 2 and end at fraction 1.0, matching the two merges.
    EXPECT_EQ(steps.back().step, 2);
    EXPECT_EQ(steps.back().steps, 2);
    EXPECT_EQ(steps.back().fraction, 1.0);
    RawHeader h;
    const ChannelMatrix m = read_back(dir / "full_merged.raw", h);
    EXPECT_EQ(h.sources, (std::vector<std::string>{"A.bin", "B.bin", "C.bin"}));
    expect_concatenated(m, {{0, 4}, {1, 5}, {2, 6}});
}

// More than 1000 files: the first 1000 are taken, the rest left out with a message.
TEST_F(RawMerge, SelectionHoldsAtMostAThousandFiles) {
    const Bytes one = plain_file('V', 0, 1, "n");
    std::vector<std::filesystem::path> chosen;
    for (int i = 0; i < 1002; ++i) {
        // 1002 files, so f1000.raw and f1001.raw are past the limit.
        chosen.push_back(dir / ("f" + std::to_string(i) + ".raw"));
        put_bytes(chosen.back(), one);
    }
    const MergeSelection s = select_merge_files(chosen);
    EXPECT_EQ(s.files.size(), kMergeFileLimit);
    ASSERT_EQ(s.refused.size(), 1u);
    // The single refused entry names f1000.raw, the first file left out.
    EXPECT_NE(s.refused[0].find("f1000.raw"), std::string::npos);
}

// A failed merge leaves an existing output as it was.
TEST_F(RawMerge, FailedMergeKeepsTheOldOutput) {
    put_bytes(dir / "a.raw", plain_file('S', 0, 2));
    Bytes cut = plain_file('S', 1, 5);
    cut.resize(cut.size() - 3);
    put_bytes(dir / "cut.raw", cut);
    // This earlier output must come through the failing merge unchanged.
    put_bytes(dir / "out.raw", Bytes{'o', 'l', 'd'});
    std::string message;
    // The truncated B makes the merge fail after A has been read.
    EXPECT_FALSE(merge_2_files(dir / "a.raw", dir / "cut.raw", dir / "out.raw", message));
    EXPECT_EQ(file_bytes(dir / "out.raw"), (Bytes{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace zark
