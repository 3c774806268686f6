#include "tools/text_tools.h"
#include "tools/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tools/tool_files.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using test::file_bytes;
using test::put_file;

class TextTools : public ::testing::Test {
protected:
    test::TempFolder dir{"zark_text_tools"};
};

TEST_F(TextTools, OutputNames) {
    struct Case {
        std::string input;
        std::string merged, converted_tab, converted_comma, converted_semicolon, cut, cut2_txt;
    } cases[] = {
        {"/d/a.csv", "/d/a_merged_1.csv", "/d/a.csv", "/d/a.txt", "/d/a.csv", "/d/a_cut.csv", "/d/a_cut2.txt"},
        {"/d/run 2.txt", "/d/run 2_merged_1.txt", "/d/run 2.csv", "/d/run 2.txt", "/d/run 2.csv", "/d/run 2_cut.csv",
         "/d/run 2_cut2.txt"},
        // A name too short to lose four characters keeps them all: the folder is never cut.
        {"/d/abc", "/d/abc_merged_1.txt", "/d/abc.csv", "/d/abc.txt", "/d/abc.csv", "/d/abc_cut.csv", "/d/abc_cut2.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(merged_text_name(c.input).string(), c.merged);
        EXPECT_EQ(converted_name(c.input, DelimiterConversion::tab_to_comma).string(), c.converted_tab);
        EXPECT_EQ(converted_name(c.input, DelimiterConversion::comma_to_tab).string(), c.converted_comma);
        EXPECT_EQ(converted_name(c.input, DelimiterConversion::semicolon_to_comma).string(), c.converted_semicolon);
        EXPECT_EQ(cut_names(c.input, true).first.string(), c.cut);
        EXPECT_EQ(cut_names(c.input, false).second.string(), c.cut2_txt);
    }
}

// a.csv (header and two lines) and b.csv (header and one line) with the
// headers omitted: four lines, read back by Python's csv reader.
TEST_F(TextTools, MergeOmitsLaterHeaders) {
    struct Case {
        const char* name;
        std::string a, b;
        bool omit;
        Rows want;
    } cases[] = {
        {"omitted, CR LF", "h1,h2\r\n1,2\r\n3,4\r\n", "h1,h2\r\n5,6\r\n", true,
         {{"h1", "h2"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}},
        {"kept", "h1,h2\r\n1,2\r\n3,4\r\n", "h1,h2\r\n5,6\r\n", false,
         {{"h1", "h2"}, {"1", "2"}, {"3", "4"}, {"h1", "h2"}, {"5", "6"}}},
        // A last line without a line end is not glued to the next file's first.
        {"no final line end", "h1,h2\n1,2\n3,4", "h1,h2\n5,6", true, {{"h1", "h2"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_file(dir / "a.csv", c.a);
        put_file(dir / "b.csv", c.b);
        const std::vector<std::filesystem::path> in = {dir / "a.csv", dir / "b.csv"};
        const auto out = merged_text_name(in.front());
        std::vector<std::string> progress;
        const TextToolOutcome r = merge_text_files(in, out, c.omit, [&](std::size_t i, std::size_t n) {
            progress.push_back(std::to_string(i) + " of " + std::to_string(n));
        });
        ASSERT_TRUE(r.written) << r.error;
        EXPECT_EQ(r.lines, c.want.size());
        EXPECT_EQ(progress, (std::vector<std::string>{"1 of 2", "2 of 2"}));
        bool ok = false;
        EXPECT_EQ(test::python_csv_rows(out, false, &ok), c.want);
        EXPECT_TRUE(ok);
    }
}

// An input that cannot be read is left out and named; an output that is also
// an input is replaced only after it was read.
TEST_F(TextTools, MergeLeavesOutUnreadableInputsAndReadsItsOwnOutput) {
    put_file(dir / "a.csv", "h\n1\n");
    put_file(dir / "a_merged_1.csv", "h\n2\n");
    const std::vector<std::filesystem::path> in = {dir / "a.csv", dir / "missing.csv", dir / "a_merged_1.csv"};
    const TextToolOutcome r = merge_text_files(in, dir / "a_merged_1.csv", true);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.unreadable, (std::vector<std::filesystem::path>{dir / "missing.csv"}));
    EXPECT_EQ(file_bytes(dir / "a_merged_1.csv"), "h\n1\n2\n");
}

TEST_F(TextTools, ConvertChangesOnlyTheDelimiters) {
    std::string block(512, 'x');
    block[0] = '\t', block[511] = '\t', block[300] = ',';
    std::string block_want = block;
    block_want[0] = ',', block_want[511] = ',';
    // Across the reads' own blocks: more than a megabyte with delimiters at its edges.
    std::string big(3u << 20, 'y');
    for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = ';';
    big[(1u << 20) - 1] = ';', big[1u << 20] = ';';
    std::string big_want = big;
    for (char& ch : big_want)
        if (ch == ';') ch = ',';
    struct Case {
        const char* name;
        std::string bytes;
        DelimiterConversion how;
        std::string want;
    } cases[] = {
        {"tab to comma", std::string("1\t2\r\n"), DelimiterConversion::tab_to_comma, "1,2\r\n"},
        {"comma to tab", "a,b,\"c\"\n", DelimiterConversion::comma_to_tab, "a\tb\t\"c\"\n"},
        {"semicolon", "1;2;3\r\n", DelimiterConversion::semicolon_to_comma, "1,2,3\r\n"},
        {"exactly one block", block, DelimiterConversion::tab_to_comma, block_want},
        {"several megabytes", big, DelimiterConversion::semicolon_to_comma, big_want},
        {"empty", "", DelimiterConversion::tab_to_comma, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_file(dir / "in.txt", c.bytes);
        const TextToolOutcome r = convert_delimiters(dir / "in.txt", dir / "out.csv", c.how);
        ASSERT_TRUE(r.written) << r.error;
        EXPECT_TRUE(file_bytes(dir / "out.csv") == c.want);
    }
    // 1, tab, 2, CR, LF read by Python's csv reader as one row of two fields.
    put_file(dir / "t.txt", "1\t2\r\n");
    ASSERT_TRUE(convert_delimiters(dir / "t.txt", converted_name(dir / "t.txt", DelimiterConversion::tab_to_comma),
                                   DelimiterConversion::tab_to_comma)
                    .written);
    EXPECT_EQ(test::python_csv_rows(dir / "t.csv", false), (Rows{{"1", "2"}}));
}

// A semicolon file's output has its own name: it is read whole before it is replaced.
TEST_F(TextTools, SemicolonFileIsConvertedInPlace) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += std::to_string(i) + ";" + std::to_string(2 * i) + "\r\n";
    put_file(dir / "s.csv", text);
    const auto out = converted_name(dir / "s.csv", DelimiterConversion::semicolon_to_comma);
    ASSERT_EQ(out, dir / "s.csv");
    ASSERT_TRUE(convert_delimiters(dir / "s.csv", out, DelimiterConversion::semicolon_to_comma).written);
    std::string want = text;
    for (char& ch : want)
        if (ch == ';') ch = ',';
    EXPECT_TRUE(file_bytes(out) == want);
}

TEST_F(TextTools, ConvertOfAMissingFileWritesNothing) {
    const TextToolOutcome r = convert_delimiters(dir / "none.txt", dir / "none.csv", DelimiterConversion::tab_to_comma);
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.csv"));
}

std::string numbered_lines(int from, int to, const std::string& end) {
    std::string s;
    for (int i = from; i <= to; ++i) s += std::to_string(i) + "," + std::to_string(i * 10) + end;
    return s;
}

// A header and 250 lines cut at 100: the header and lines 1 to 100, then the
// header and lines 101 to 250; no character lost whatever the line ends.
TEST_F(TextTools, CutKeepsTheHeaderInBothFilesAndEveryCharacter) {
    struct Case {
        const char* name;
        std::string end;
        std::int64_t at;
        int first_lines;
    } cases[] = {
        {"CR LF", "\r\n", 100, 100},
        {"LF only", "\n", 100, 100},
        {"cut beyond the end", "\n", 400, 250},
        {"cut at 0", "\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = "time,value" + c.end;
        put_file(dir / "in.csv", header + numbered_lines(1, 250, c.end));
        const CutNames names = cut_names(dir / "in.csv", true);
        std::vector<std::string> console;
        const TextToolOutcome r = cut_text_file(dir / "in.csv", c.at, names, [&](const std::string& l) { console.push_back(l); });
        ASSERT_TRUE(r.written) << r.error;
        EXPECT_EQ(r.lines, static_cast<std::uint64_t>(c.first_lines));
        EXPECT_EQ(r.second_lines, static_cast<std::uint64_t>(250 - c.first_lines));
        EXPECT_TRUE(file_bytes(names.first) == header + numbered_lines(1, c.first_lines, c.end));
        EXPECT_TRUE(file_bytes(names.second) == header + numbered_lines(c.first_lines + 1, 250, c.end));
        const Rows first = test::python_csv_rows(names.first, false);
        const Rows second = test::python_csv_rows(names.second, false);
        ASSERT_EQ(first.size(), 1u + c.first_lines);
        ASSERT_EQ(second.size(), 1u + 250 - c.first_lines);
        EXPECT_EQ(first[0], (std::vector<std::string>{"time", "value"}));
        EXPECT_EQ(second[0], (std::vector<std::string>{"time", "value"}));
        if (c.first_lines < 250) {
            EXPECT_EQ(second[1], (std::vector<std::string>{std::to_string(c.first_lines + 1),
                                                          std::to_string(10 * (c.first_lines + 1))}));
        }
        EXPECT_TRUE(console.empty());
    }
}

TEST_F(TextTools, CutLastLineWithoutLineEndAndTheLineBox) {
    put_file(dir / "in.txt", "h\tk\n1\t2\n3\t4");
    const CutNames names = cut_names(dir / "in.txt", false);
    ASSERT_TRUE(cut_text_file(dir / "in.txt", 1, names).written);
    EXPECT_EQ(file_bytes(names.first), "h\tk\n1\t2\n");
    EXPECT_EQ(file_bytes(names.second), "h\tk\n3\t4\n");
    EXPECT_EQ(test::python_csv_rows(names.second, true), (Rows{{"h", "k"}, {"3", "4"}}));
    struct Box {
        const char* text;
        std::int64_t line;
    } boxes[] = {{"100", 100}, {"abc", 5}, {"", 5}, {"-3", 0}, {"0", 0}};
    for (const Box& b : boxes) EXPECT_EQ(cut_line_from_text(b.text), b.line) << b.text;
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// A line longer than the most the reader holds at once comes in pieces: the
// merge and the cut copy it whole, its carriage return (at a piece's edge
// here) kept before its line feed, and the lines after it stay lines.
TEST_F(TextTools, LinesLongerThanTheReadersPiece) {
    const std::string longest(LineReader::kLongestPiece - 1, 'x');
    const std::string longer(LineReader::kLongestPiece + 12345, 'y');
    put_file(dir / "a.txt", "h\n" + longest + "\r\n1\n");
    put_file(dir / "b.txt", longer + "\nh2\n2\n");
    const std::vector<std::filesystem::path> in = {dir / "a.txt", dir / "b.txt"};
    const TextToolOutcome merged = merge_text_files(in, dir / "m.txt", true);
    ASSERT_TRUE(merged.written);
    EXPECT_EQ(merged.lines, 5u);
    EXPECT_TRUE(file_bytes(dir / "m.txt") == "h\n" + longest + "\r\n1\nh2\n2\n");
    const CutNames names = cut_names(dir / "b.txt", false);
    // Progress every few megabytes, rising, against the file's size.
    std::vector<std::uint64_t> done;
    const auto size = std::filesystem::file_size(dir / "b.txt");
    ASSERT_TRUE(cut_text_file(dir / "b.txt", 1, names, {}, [&](std::uint64_t d, std::uint64_t total) {
                    EXPECT_EQ(total, size);
                    done.push_back(d);
                }).written);
    ASSERT_FALSE(done.empty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_LE(done.back(), size);
    EXPECT_TRUE(file_bytes(names.first) == longer + "\nh2\n");
    EXPECT_TRUE(file_bytes(names.second) == longer + "\n2\n");
}

}  // namespace
}  // namespace zark
