/*
 * Tests merging ethogram CSV files: parsing bookmark lines, ordering them, and merging several
 * files into one. The merged file keeps the first file's header and line ends, then lists
 * bookmarks sorted by start. For equal starts, only the last one read is kept. Missing files are
 * listed, bad lines are counted, and progress goes to an optional console callback.
 */
#include "tools/ethogram_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tools/tool_files.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::file_bytes;
using test::put_file;

// Builds kEthogramHeaderLines header lines, each "tag header i" with the given line end, so the
// test can tell whose header survived.
std::string header(const std::string& tag, const std::string& end = "\r\n") {
    std::string s;
    for (int i = 1; i <= kEthogramHeaderLines; ++i) s += tag + " header " + std::to_string(i) + end;
    return s;
}

// The first field is skipped, and fields may be separated by ',' or ';'. A trailing separator is
// allowed, and times beyond 32 bits parse. A missing or empty field, trailing junk or an
// out-of-range number gives nullopt.
TEST(EthogramLines, Parse) {
    struct Case {
        const char* line;
        std::optional<EthogramEntry> want;
    } cases[] = {
        {"999,10,20,3\r\n", EthogramEntry{10, 20, 3}},
        {"999,10,20,3", EthogramEntry{10, 20, 3}},
        {"999;-5;20;0\n", EthogramEntry{-5, 20, 0}},
        {"999,10,20,3,\r\n", EthogramEntry{10, 20, 3}},
        {"999,8000000000,8000000001,14", EthogramEntry{8000000000, 8000000001, 14}},
        {"999,10,20", std::nullopt},
        {"999,,20,3", std::nullopt},
        {"999,10,20,3x", std::nullopt},
        {"999,1a,20,3", std::nullopt},
        {"", std::nullopt},
        {"start,stop", std::nullopt},
        {"999,10,20,99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_ethogram_line(c.line), c.want) << c.line;
}

// Sorted by start, and of equal starts the one read last stays, wherever the
// run of equal starts lies.
TEST(EthogramLines, SortKeepsTheLastOfEqualStarts) {
    struct Case {
        const char* name;
        std::vector<EthogramEntry> in, want;
    } cases[] = {
        {"tie", {{50, 60, 1}, {10, 20, 2}, {10, 30, 3}}, {{10, 30, 3}, {50, 60, 1}}},
        {"three equal", {{5, 1, 1}, {5, 2, 2}, {5, 3, 3}}, {{5, 3, 3}}},
        {"runs apart", {{7, 1, 1}, {3, 1, 2}, {7, 2, 3}, {3, 2, 4}, {1, 0, 5}}, {{1, 0, 5}, {3, 2, 4}, {7, 2, 3}}},
        {"empty", {}, {}},
    };
    for (Case& c : cases) {
        sort_and_keep_last(c.in);
        EXPECT_EQ(c.in, c.want) << c.name;
    }
    // Many entries: the order found in one pass, as the exchange sort would.
    std::vector<EthogramEntry> many;
    // Because 7919 and 1000 share no factor, every start from 0 to 999 occurs, and i*7919 stays
    // below INT_MAX. stop = i records which duplicate survived.
    for (int i = 0; i < 200000; ++i) many.push_back({(i * 7919) % 1000, i, 0});
    sort_and_keep_last(many);
    ASSERT_EQ(many.size(), 1000u);
    for (int s = 0; s < 1000; ++s) {
        ASSERT_EQ(many[static_cast<std::size_t>(s)].start, s);
        // The last i with i * 7919 = s (mod 1000) below 200000.
        int last = -1;
        // Scans down from the last index, so the first match is the last one read.
        for (int i = 199999; i >= 0 && last < 0; --i)
            if ((i * 7919) % 1000 == s) last = i;
        ASSERT_EQ(many[static_cast<std::size_t>(s)].stop, last);
    }
}

// Starts 50 and 10 in the first file and 10 in the second: 10 from the
// second file, then 50, after the first file's 17 header lines.
TEST(EthogramMerge, FilesMergeWithTheFirstHeader) {
    test::TempFolder dir("zark_ethograms");
    put_file(dir / "day1.csv", header("one") + "999,50,60,1\r\n999,10,20,2\r\n");
    put_file(dir / "day2.csv", header("two") + "999,10,30,3\r\n\r\nnot a bookmark\r\n");
    const std::vector<std::filesystem::path> in = {dir / "day1.csv", dir / "day2.csv", dir / "gone.csv"};
    const auto out = merged_ethogram_name(in.front());
    EXPECT_EQ(out, dir / "day1_merged_ethogram.csv");
    std::vector<std::string> console;
    const EthogramMergeOutcome r = merge_ethograms(in, out, [&](const std::string& l) { console.push_back(l); });
    ASSERT_TRUE(r.written) << r.error;
    // Three bookmarks are read: two from day1 and one from day2. The blank line is not counted as
    // malformed, but "not a bookmark" is.
    EXPECT_EQ(r.read, 3u);
    EXPECT_EQ(r.kept, 2u);
    EXPECT_EQ(r.malformed, 1u);
    // A missing input is listed here and does not stop the merge.
    EXPECT_EQ(r.unreadable, (std::vector<std::filesystem::path>{dir / "gone.csv"}));
    EXPECT_EQ(file_bytes(out), header("one") + "999,10,30,3\r\n999,50,60,1\r\n");
    const auto rows = test::python_csv_rows(out, false);
    // 17 header rows plus the two kept bookmarks, parsed as plain CSV.
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[17], (std::vector<std::string>{"999", "10", "30", "3"}));
    EXPECT_EQ(rows[18], (std::vector<std::string>{"999", "50", "60", "1"}));
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.front(), "Starting ethogram --> " + (dir / "day1.csv").string());
    // "18" is the bookmark's line number in day1.csv, just after its 17 header lines.
    EXPECT_NE(std::find(console.begin(), console.end(), "18: 50 --> 60 (1)"), console.end());
    EXPECT_NE(std::find(console.begin(), console.end(), "Total Bookmarks read so far --> 3"), console.end());
}

// A header-only first file with LF line ends: the output keeps them.
TEST(EthogramMerge, LineEndsFollowTheFirstFile) {
    test::TempFolder dir("zark_ethograms");
    put_file(dir / "a.csv", header("a", "\n"));
    put_file(dir / "b.csv", header("b", "\n") + "999,3,4,5\n");
    const std::vector<std::filesystem::path> in = {dir / "a.csv", dir / "b.csv"};
    ASSERT_TRUE(merge_ethograms(in, dir / "out.csv").written);
    // Bookmarks from b.csv use LF line ends, following a.csv, which supplies only the header.
    EXPECT_EQ(file_bytes(dir / "out.csv"), header("a", "\n") + "999,3,4,5\n");
}

}  // namespace
}  // namespace zark
