/*
 * Exercises the bookmark multisession pieces one at a time. bm_statistics reduces a bookmark's
 * values to summary figures. bm_statistics_headers and bm_statistics_cells turn the ticked
 * parameters into matching column names and cell text. bm_header_file_columns builds the header
 * file's column list from a BmHeaderLayout. BmMultisessionFiles is driven start → append rows →
 * stop, and its header and master files stand under their final names only after stop. Its output
 * is checked byte for byte and through a Python reference reader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/binary_io.h"
#include "export/bookmark_multisession.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using test::ScriptedUi;

// Binary mode keeps each byte as written, so trailing tabs and line ends compare exactly; a
// missing file gives an empty string.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each case fixes the rules shown: the median is the upper middle value for even counts, and sd
// and variance divide by n. For {1,2,3,4} the mean is 2.5, the squared deviations sum to 5, the
// variance is 5/4 = 1.25 and the sd is sqrt(1.25) ≈ 1.118. at_max and at_min are indices of the
// first occurrence, so {5,1,5,1} gives 0 and 1.
TEST(BookmarkMultisession, StatisticsOfABookmarksValues) {
    struct Case {
        std::vector<double> values;
        BmStatistics want;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {4, 1, 2.5, 3, 1.118033988749895, 1.25, 3, 0}},  // the upper of the two middle values
        {{1, 2, 3}, {3, 1, 2, 2, 0.816496580927726, 2.0 / 3.0, 2, 0}},
        {{4, 3, 2, 1}, {4, 1, 2.5, 3, 1.118033988749895, 1.25, 0, 3}},  // order does not change the median
        {{5, 1, 5, 1}, {5, 1, 3, 5, 2, 4, 0, 1}},                         // the first of equal extremes
        {{-7}, {-7, -7, -7, -7, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        const auto s = bm_statistics(c.values);
        ASSERT_TRUE(s);
        EXPECT_DOUBLE_EQ(s->max, c.want.max);
        EXPECT_DOUBLE_EQ(s->min, c.want.min);
        EXPECT_DOUBLE_EQ(s->mean, c.want.mean);
        EXPECT_DOUBLE_EQ(s->median, c.want.median);
        EXPECT_NEAR(s->sd, c.want.sd, 1e-12);
        EXPECT_NEAR(s->variance, c.want.variance, 1e-12);
        EXPECT_EQ(s->at_max, c.want.at_max);
        EXPECT_EQ(s->at_min, c.want.at_min);
    }
    // An empty input yields no statistics at all, rather than zeros.
    EXPECT_FALSE(bm_statistics({}));
}

// Ticking sd brings both Std Dev and Variance columns, and the at-extremes flags add the two "at
// time date event" columns. As shown, the Max column of "Battery Voltage" is named with " / HR"
// inserted before Max.
TEST(BookmarkMultisession, StatisticsColumnsFollowTheTickedParameters) {
    BmHeaderParameters all{true, true, true, true, true, true, true};
    EXPECT_EQ(bm_statistics_headers("Accel X", all),
              (std::vector<std::string>{"Accel X Max", "Accel X Min", "Accel X Mean", "Accel X Median", "Accel X Std Dev",
                                        "Accel X Variance", "Accel X Max at time date event",
                                        "Accel X Min at time date event"}));
    BmHeaderParameters some;
    some.max = some.sd = true;
    EXPECT_EQ(bm_statistics_headers("Battery Voltage", some),
              (std::vector<std::string>{"Battery Voltage / HR Max", "Battery Voltage Std Dev", "Battery Voltage Variance"}));
    EXPECT_TRUE(bm_statistics_headers("VeDBA", BmHeaderParameters{}).empty());

    const BmStatistics s = *bm_statistics(std::vector<double>{2, 9, 1});
    // For {2,9,1}: max 9, min 1, mean 4, median 2 (middle of 1,2,9), variance 38/3 and sd its
    // root, both shown to ten significant digits here. The at-extremes cells come from the
    // callback given the index: max at 1, min at 2.
    const auto cells = bm_statistics_cells(s, all, [](std::int64_t i) { return "point " + std::to_string(i); });
    EXPECT_EQ(cells, (std::vector<std::string>{"9", "1", "4", "2", "3.559026084", "12.66666667", "point 1", "point 2"}));
}

// The expected size is 34: 12 fixed columns, 11 start/stop columns, 2 per present marked-event
// value (2 and 5), the integral, 4 pressure and altitude columns, the range column and one
// statistics column.
TEST(BookmarkMultisession, HeaderFileColumns) {
    BmHeaderLayout l;
    l.marked_events_present[2] = l.marked_events_present[5] = true;
    l.integral_item = "VeDBA";
    l.range_column = true;
    l.statistics_groups = {"Temp"};
    l.parameters.mean = true;
    const auto c = bm_header_file_columns(l);
    ASSERT_EQ(c.size(), 12u + 11u + 4u + 1u + 4u + 1u + 1u);
    EXPECT_EQ(c[5], "Date (d/m/y)");
    EXPECT_EQ(c[11], "Duration(s)");
    EXPECT_EQ(c[12], "Start smoothed pressure");
    // From index 23 on come the optional columns, in the order marked events, integral, pressure
    // block, range, statistics.
    EXPECT_EQ(std::vector<std::string>(c.begin() + 23, c.end()),
              (std::vector<std::string>{"Marked Events 2 total", "Marked Events 2 total VeDBA", "Marked Events 5 total",
                                        "Marked Events 5 total VeDBA", "Integral of...VeDBA", "Ground air press",
                                        "Altitude begin", "Altitude end", "Delta max/min altitude", "Bookmark Range",
                                        "Temp Mean"}));
    // Wild-Boar swaps Date for Day#, renames the ground pressure column and drops the 11 columns
    // that followed the fixed 12.
    l.wildboar = true;
    l.marked_events_present = {};
    l.integral_item.clear();
    l.range_column = false;
    const auto w = bm_header_file_columns(l);
    EXPECT_EQ(w[5], "Day#");
    EXPECT_EQ(std::vector<std::string>(w.begin() + 12, w.end()),
              (std::vector<std::string>{"Grd air press", "Altitude begin", "Altitude end", "Delta max/min altitude",
                                        "Temp Mean"}));
}

// The naming of folder, "seal" and "3" gives files named seal_bookmark_multi_header_3.txt and
// seal_bookmark_multi_master_3.txt.
class BookmarkMultisessionFiles : public ::testing::Test {
protected:
    test::TempFolder folder{"zark_bm_multi"};
    ExportNaming naming{folder.path().string(), "seal", "3"};
    ScriptedUi ui;
};

TEST_F(BookmarkMultisessionFiles, HeaderRowStatisticsReadByPythonsCsv) {
    BmHeaderLayout l;
    l.statistics_groups = {"Accel X"};
    l.parameters = {true, true, true, true, true, false, false};
    const auto columns = bm_header_file_columns(l);
    BmMultisessionFiles files;
    // A false third argument keeps a master file too; RefusedOverwriteOrSummariesOnly passes true
    // and gets no master file.
    ASSERT_TRUE(files.start(ui, naming, false, true, columns, {"Counter", "Category", "Bookmark number", "Acc_x"}));
    // One bookmark over the values 1, 2, 3, 4: its fixed fields, then the statistics.
    std::vector<std::string> row = {"1", "1", "Rest", "0", "seal", "14/12/2026", "10:00:00", "000", "1", "1", "4", "0.3"};
    // The fixed fields are padded with "0" so that exactly six cells remain for Max, Min, Mean,
    // Median, Std Dev and Variance.
    row.resize(columns.size() - 6, "0");
    const std::vector<double> values{1, 2, 3, 4};
    for (std::string& cell : bm_statistics_cells(*bm_statistics(values), l.parameters, {})) row.push_back(cell);
    ASSERT_EQ(row.size(), columns.size());
    ASSERT_TRUE(files.append_header_row(row));
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(files.append_master_row({std::to_string(files.multi_counter()), "Rest", "1", std::to_string(k + 1)}));
    EXPECT_EQ(files.multi_counter(), 4);
    // Nothing stands under the names until the multisession stops.
    EXPECT_FALSE(std::filesystem::exists(files.header_path()));
    ASSERT_TRUE(files.stop(ui));
    EXPECT_EQ(files.header_path(), folder.path() / "seal_bookmark_multi_header_3.txt");
    EXPECT_EQ(files.master_path(), folder.path() / "seal_bookmark_multi_master_3.txt");
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);

    const auto expected = folder.path() / "expected.tsv";
    std::ofstream(expected) << "Bookmark number\tCategory\t~Accel X Max~1e-9\t~Accel X Min~1e-9\t~Accel X Mean~1e-9\t"
                               "~Accel X Median~1e-9\t~Accel X Std Dev~5e-7\t~Accel X Variance~1e-9\n"
                               "1\tRest\t4\t1\t2.5\t3\t1.118034\t1.25\n";
    // The script's output, stderr included, is collected so a mismatch report is printed when
    // pclose shows a non-zero exit.
    const std::string command = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/save_reader.py '" +
                                files.header_path().string() + "' '" + expected.string() + "' 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string report;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) report += buf;
    EXPECT_EQ(::pclose(p), 0) << report;
    // Every master line, the column line included, ends with a tab before the newline.
    EXPECT_EQ(read_all(files.master_path()),
              "Counter\tCategory\tBookmark number\tAcc_x\t\n0\tRest\t1\t1\t\n1\tRest\t1\t2\t\n2\tRest\t1\t3\t\n3\tRest\t1\t4\t\n");
}

// Answering No leaves the old file and starts nothing. A later Yes start in summaries-only mode
// rejects master rows, and stop replaces the header with just its column line.
TEST_F(BookmarkMultisessionFiles, RefusedOverwriteOrSummariesOnly) {
    const auto existing = folder.path() / "seal_bookmark_multi_header_3.txt";
    ASSERT_TRUE(write_text_file(existing, "old"));
    BmMultisessionFiles files;
    ui.yes_no_answers = {false};
    EXPECT_FALSE(files.start(ui, naming, false, true, {"a"}, {"b"}));
    EXPECT_FALSE(files.running());
    EXPECT_EQ(ui.of_kind("question").at(0).text, "Overwrite existing file? " + existing.string());
    EXPECT_EQ(read_all(existing), "old");

    ui.yes_no_answers = {true};
    ASSERT_TRUE(files.start(ui, naming, true, true, {"a"}, {"b"}));
    EXPECT_FALSE(files.append_master_row({"x"}));  // summaries only: no master file
    ASSERT_TRUE(files.stop(ui));
    EXPECT_EQ(read_all(existing), "a\t\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "seal_bookmark_multi_master_3.txt"));
}

}  // namespace
}  // namespace zark
