// The column registry, the number stream and the row rules of the text save,
// checked byte for byte on small hand-made splits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "export/save_columns.h"
#include "export/text_writer.h"
#include "save_fixture.h"

namespace zark {
namespace {

using test::only;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += n + "\t";
    return s;
}

class SaveTextTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_save_state(); }
    void TearDown() override { graph_data.release(); }

    SaveRowSources sources(std::int64_t first_point = 0) {
        SaveRowSources s;
        s.matrix = &graph_data;
        s.split_first_point = first_point;
        return s;
    }
    static SaveRowRules all_rows(std::int64_t n) {
        SaveRowRules r;
        r.first = 0;
        r.end = n;
        return r;
    }
};

// The first row is written in the general format; the first Date-Time value
// switches the stream to fixed notation with six decimals for every later
// value. Date parts are zero-filled, milliseconds lose their leading "0.".
TEST_F(SaveTextTest, DateTimeSwitchesLaterRowsToFixedNotation) {
    graph_data.allocate(2);
    const std::int32_t acc[2][3] = {{2048, -1024, 4096}, {1, 8192, 0}};
    for (int i = 0; i < 2; ++i) {
        for (int a = 0; a < 3; ++a) graph_data.set(a, i, acc[i][a]);
        graph_data.set(17, i, 4);
        graph_data.set(58, i, 3);
        graph_data.set(59, i, 2024);
        graph_data.set(12, i, 9);
        graph_data.set(11, i, 5);
        graph_data.set(10, i, 7);
    }
    graph_data.set(40, 0, 250);
    graph_data.set(40, 1, 5);
    const SavePlan plan = build_save_plan(only(SaveItem::total_event_number, SaveItem::accel_x, SaveItem::datetime), {});
    SaveNumberStream stream;
    // Split 3 of 1000-point splits starts at data point 1000.
    const std::string text = save_text(plan, sources(1000), all_rows(2), stream);
    EXPECT_EQ(text,
              "Total Datapoint no.\tAcc_x\tAcc_y\tAcc_z\tDate-Time\t\n"
              "1001\t0.5\t-0.25\t1\t04/03/2024 09:05:07.250\t\n"
              "1002\t0.000244\t2.000000\t0.000000\t04/03/2024 09:05:07.005\t\n");
    EXPECT_TRUE(stream.fixed);
}

// The GPS columns leave the stream at precision 4, which the next row's
// earlier columns keep.
TEST_F(SaveTextTest, GpsPrecisionCarriesIntoTheNextRow) {
    graph_data.allocate(2);
    for (int i = 0; i < 2; ++i) {
        graph_data.set(6, i, 23456);
        graph_data.set(19, i, i);  // fix number: only the second row has a fix
        graph_data.set(79, i, 123456789);
        graph_data.set(80, i, -345678901);
        graph_data.set(81, i, 12345);
        graph_data.set(154, i, 6144);
        graph_data.set(157, i, 1000);
    }
    SaveColumnContext ctx;
    ctx.gps = true;
    const SavePlan plan = build_save_plan(only(SaveItem::temperature, SaveItem::gps_long_lat_alt), ctx);
    SaveNumberStream stream;
    const auto lines = lines_of(save_text(plan, sources(), all_rows(2), stream));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Temp C\tGPS fix present\tGPS fix number cont\tGPS Longitude\tGPS Latitude\tGPS Altitude\t"
              "GPS velocity m/s\tGPS ground speed m/s\t");
    EXPECT_EQ(lines[1], "234.56\t0\t0\t12.345679\t-34.56789\t3.013916\t1.5\t0.2441\t");
    EXPECT_EQ(lines[2], "234.6\t1\t0\t12.345679\t-34.56789\t3.013916\t1.5\t0.2441\t");
}

// "GPS fix number cont" is the whole-file synchronisation's fix number at the
// row's whole-recording data point (split start + row), 0 where none matched.
TEST_F(SaveTextTest, GpsFixNumberIsTheWholeFileSyncAtTheTotalDataPoint) {
    graph_data.allocate(4);
    SaveColumnContext ctx;
    ctx.gps = true;
    const SavePlan plan = build_save_plan(only(SaveItem::gps_long_lat_alt), ctx);
    const std::vector<std::int64_t> points = {3, 501, 503, 900};
    const std::vector<std::int32_t> numbers = {1, 7, 8, 9};
    SaveRowSources src = sources(500);  // rows are data points 500 .. 503
    src.gps_fix_points = points;
    src.gps_fix_numbers = numbers;
    SaveNumberStream stream;
    const auto lines = lines_of(save_text(plan, src, all_rows(4), stream));
    ASSERT_EQ(lines.size(), 5u);
    const char* want[] = {"0", "7", "0", "8"};
    for (int r = 0; r < 4; ++r) {
        const std::string& l = lines[static_cast<std::size_t>(r) + 1];
        const auto a = l.find('\t') + 1;
        EXPECT_EQ(l.substr(a, l.find('\t', a) - a), want[r]) << "row " << r;
    }
}

// Without GPS data the GPS item writes nothing; dead-reckoned positions are
// written at precision 16 from the export array's four values per point
// (longitude, latitude, altitude, flag), the flag not written.
TEST_F(SaveTextTest, DeadReckoningUsesSixteenDigitsAndGpsNeedsData) {
    graph_data.allocate(2);
    SaveColumnContext ctx;
    ctx.gps = false;
    const SavePlan plan = build_save_plan(only(SaveItem::gps_long_lat_alt, SaveItem::DR_LLA), ctx);
    EXPECT_EQ(joined(plan.headers), "DR Long\tDR Lat\tDR Alt\t");
    const std::vector<double> dr = {1.0 / 3.0, -2.0 / 3.0, 150.25, 1, 999, 999, 0, 0};
    SaveRowSources src = sources();
    src.dead_reckoned = dr;
    SaveNumberStream stream;
    const auto lines = lines_of(save_text(plan, src, all_rows(2), stream));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "0.3333333333333333\t-0.6666666666666666\t150.25\t");
    EXPECT_EQ(lines[2], "999\t999\t0\t");
    EXPECT_EQ(stream.precision, 16);
}

// Single-fix rows: "NA" three times when the second repeats the previous row's
// or there is no fix (channel 18 not 4095); the three names head the columns
// whether or not the GPS item is ticked.
TEST_F(SaveTextTest, SingleFixGpsWritesNaForRepeatedSecondsAndMissingFixes) {
    graph_data.allocate(4);
    const int seconds[4] = {5, 5, 6, 7};
    const int fix[4] = {4095, 4095, 4095, 0};
    for (int i = 0; i < 4; ++i) {
        graph_data.set(10, i, seconds[i]);
        graph_data.set(18, i, fix[i]);
        graph_data.set(79, i, 10000000 * (i + 1));
        graph_data.set(80, i, -5000000);
        graph_data.set(81, i, 4096 * 10);
    }
    SaveColumnContext ctx;
    ctx.gps = true;
    ctx.gps_single_fix = true;
    for (bool ticked : {true, false}) {
        SaveChoice choice = only(SaveItem::local_event_number);
        choice[static_cast<std::size_t>(SaveItem::gps_long_lat_alt)] = ticked;
        const SavePlan plan = build_save_plan(choice, ctx);
        SaveNumberStream stream;
        EXPECT_EQ(lines_of(save_text(plan, sources(), all_rows(4), stream)),
                  (std::vector<std::string>{"Datapoint no.\tGPS Longitude\tGPS Latitude\tGPS Altitude\t",
                                            "1\t1\t-0.5\t10\t", "2\tNA\tNA\tNA\t", "3\t3\t-0.5\t10\t",
                                            "4\tNA\tNA\tNA\t"}))
            << "GPS item ticked: " << ticked;
    }
}

// Header names that depend on the recording and the options.
TEST_F(SaveTextTest, HeaderNamesFollowSensorsAndOptions) {
    struct Case {
        const char* what;
        SaveChoice choice;
        SaveColumnContext ctx;
        std::string header;
    };
    SaveColumnContext keller;
    keller.keller = true;
    keller.pressure_label = "Pressure bar";
    SaveColumnContext dual = keller;
    dual.dual_keller = true;
    SaveColumnContext flywire;
    flywire.new_flywire_2 = true;
    SaveColumnContext keller_flywire = keller;
    keller_flywire.new_flywire_2 = true;
    SaveColumnContext work_done;
    work_done.vecsum_work_done = true;
    SaveColumnContext basic_only;
    basic_only.extended = false;
    SaveColumnContext raw_ident;
    raw_ident.raw_ident = true;
    SaveColumnContext populate;
    populate.populate_behaviour = true;
    SaveColumnContext labels;
    for (int k = 0; k < 16; ++k) labels.bitwise_labels[static_cast<std::size_t>(k)] = "L" + std::to_string(k + 1);

    const std::vector<Case> cases = {
        {"plain pressure", only(SaveItem::pressure, SaveItem::smoothed_pressure), {},
         "Pressure hbar\tSmth Press\t"},
        {"one Keller sensor", only(SaveItem::pressure, SaveItem::smoothed_pressure), keller,
         "Pressure bar\tSmth Pressure bar sm\t"},
        {"two Keller sensors", only(SaveItem::pressure, SaveItem::smoothed_pressure), dual,
         "Pressure bar\t(2) Pressure bar\tPressure diff bar (P1-P2)\tSmth Pressure bar sm\t(2) Pressure bar sm\t"
         "Pressure diff (P1-P2) sm\t"},
        {"fly-wire 2", only(SaveItem::accel_x), flywire,
         "Acc_x\tAcc_y\tAcc_z\tFW1 Acc_x\tFW1 Acc_y\tFW1 Acc_z\tFW2 Acc_x\tFW2 Acc_y\tFW2 Acc_z\t"},
        {"fly-wire 2 with Keller", only(SaveItem::accel_x), keller_flywire, "Acc_x\tAcc_y\tAcc_z\t"},
        {"work done", only(SaveItem::acc_sm_vec_sum), work_done,
         "Acc smoothed vec_sum work done\tAccel smoothed vectorial sum+\t"},
        {"extended off", only(SaveItem::battery, SaveItem::cyto, SaveItem::vedba), basic_only,
         "Battery V\tCyto 1\tCyto 2\tCyto 3\tCyto 4\t"},
        {"raw ident after Filename", only(SaveItem::file_name, SaveItem::accel_x), raw_ident,
         "Filename\tRaw file ident\tAcc_x\tAcc_y\tAcc_z\t"},
        {"behaviour without populate", only(SaveItem::behaviour), {}, ""},
        {"behaviour with populate", only(SaveItem::behaviour), populate, "Bookmark behaviour category\t"},
        {"time parts", only(SaveItem::sepDDMMYY, SaveItem::time_separates), {}, "DD\tMM\tYY\tHours\tMinutes\tSeconds\t"},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(build_save_plan(c.choice, c.ctx).headers), c.header) << c.what;

    const auto bits = build_save_plan(only(SaveItem::bitwise), labels).headers;
    ASSERT_EQ(bits.size(), 16u);
    EXPECT_EQ(bits.front(), "Bitwise 1 L1");
    EXPECT_EQ(bits.back(), "Bitwise 16 L16");
    EXPECT_EQ(build_save_plan(only(SaveItem::bitwise), {}).headers[9], "Bitwise 10 BW10");
}

// Every item at its start tick: all but cyto, FFT and turning points. The
// table follows file order and every check box is found by its name.
TEST_F(SaveTextTest, StartTicksAndCheckBoxNames) {
    const SaveChoice start = start_save_choice();
    const std::vector<SaveItem> unticked = {SaveItem::cyto, SaveItem::fft, SaveItem::fft_sweep,
                                            SaveItem::fft_zero_crossings, SaveItem::fft_zero_crossings_manual,
                                            SaveItem::turning_points};
    for (const auto& info : save_item_table()) {
        const bool expect_unticked = std::find(unticked.begin(), unticked.end(), info.item) != unticked.end();
        EXPECT_EQ(start[static_cast<std::size_t>(info.item)], !expect_unticked) << info.check_box;
        ASSERT_EQ(find_save_item(info.check_box), &info);
    }
    EXPECT_EQ(find_save_item("save_nothing"), nullptr);
}

// Derived values of a row: offsets, battery, vector sum reflected about 1,
// bits, two-digit time parts, whole-number channels.
TEST_F(SaveTextTest, RowValuesOfDerivedColumns) {
    graph_data.allocate(2);
    // Row 0: |a| = 0.5 g -> sum+ 1.5; row 1: |a| = 1.25 g -> sum+ 1.25.
    graph_data.set(0, 0, 2048);
    graph_data.set(0, 1, 3072);
    graph_data.set(1, 1, 4096);
    for (int i = 0; i < 2; ++i) {
        graph_data.set(3, i, 5000);
        graph_data.set(38, i, 2048);          // 3.3 V
        graph_data.set(161, i, i ? 0x8001 : 0x0002);
        graph_data.set(12, i, 7);
        graph_data.set(8, i, 1234);
    }
    SaveColumnContext ctx;
    ctx.mag_offsets = {904, 0, 0};
    for (int k = 0; k < 16; ++k) ctx.bitwise_labels[static_cast<std::size_t>(k)] = "b";
    const SavePlan plan = build_save_plan(
        only(SaveItem::mag_x, SaveItem::time_separates, SaveItem::analogue, SaveItem::battery,
             SaveItem::acc_vec_sum, SaveItem::bitwise),
        ctx);
    SaveNumberStream stream;
    const auto lines = lines_of(save_text(plan, sources(), all_rows(2), stream));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "1\t0\t0\t07\t00\t00\t1234\t3.3\t0.5\t1.5\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t");
    EXPECT_EQ(lines[2], "1\t0\t0\t07\t00\t00\t1234\t3.3\t1.25\t1.25\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t");
}

// Undersampling writes a row each time the counter reaches k: at 800 Hz and
// step 1 the 80th, 160th, ... points.
TEST_F(SaveTextTest, UndersamplingWritesEveryKthPoint) {
    graph_data.allocate(1000);
    SaveRowRules rules = all_rows(1000);
    rules.every = 80;
    SaveNumberStream stream;
    const auto lines = lines_of(save_text(build_save_plan(only(SaveItem::local_event_number), {}), sources(), rules,
                                          stream));
    std::vector<std::string> want = {"Datapoint no.\t"};
    for (int n = 80; n <= 1000; n += 80) want.push_back(std::to_string(n) + "\t");
    EXPECT_EQ(lines, want);
}

// The Marked Event filter: no Marked Events leaves the header alone; marked
// points (channel 86 or 87) are written and get 255 in channel 46, others not.
TEST_F(SaveTextTest, MarkedEventFilterWritesMarkedPointsAndFlagsThem) {
    graph_data.allocate(10);
    const SavePlan plan = build_save_plan(only(SaveItem::local_event_number), {});
    SaveRowRules rules = all_rows(10);
    rules.filter = SaveRowRules::Filter::marked;
    SaveNumberStream stream;
    EXPECT_EQ(save_text(plan, sources(), rules, stream), "Datapoint no.\t\n");

    graph_data.set(87, 3, 2);
    graph_data.set(86, 7, 1);
    EXPECT_EQ(save_text(plan, sources(), rules, stream), "Datapoint no.\t\n4\t\n8\t\n");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(graph_data.at(46, i), (i == 3 || i == 7) ? 255 : 0) << i;

    // Without a filter channel 46 is left alone.
    graph_data.set(46, 3, 0);
    save_text(plan, sources(), all_rows(10), stream);
    EXPECT_EQ(graph_data.at(46, 3), 0);
}

// The non-bookmarked export writes the points that lie in no bookmark.
TEST_F(SaveTextTest, NonBookmarkedFilterWritesPointsOutsideBookmarks) {
    graph_data.allocate(5);
    const bool bookmarked[5] = {true, false, false, true, false};
    SaveRowRules rules = all_rows(5);
    rules.filter = SaveRowRules::Filter::not_bookmarked;
    rules.bookmarked = bookmarked;
    SaveNumberStream stream;
    EXPECT_EQ(save_text(build_save_plan(only(SaveItem::local_event_number), {}), sources(), rules, stream),
              "Datapoint no.\t\n2\t\n3\t\n5\t\n");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(graph_data.at(46, i), bookmarked[i] ? 0 : 255) << i;
}

// Omitted header, and the header-only mode that writes no rows.
TEST_F(SaveTextTest, HeaderAndRowsCanBeLeftOut) {
    graph_data.allocate(3);
    const SavePlan plan = build_save_plan(only(SaveItem::local_event_number, SaveItem::counter), {});
    SaveRowSources src = sources();
    src.counter = 12;
    SaveRowRules no_header = all_rows(3);
    no_header.header = false;
    SaveNumberStream stream;
    EXPECT_EQ(save_text(plan, src, no_header, stream), "12\t1\t\n12\t2\t\n12\t3\t\n");
    SaveRowRules header_only = all_rows(3);
    header_only.rows = false;
    EXPECT_EQ(save_text(plan, src, header_only, stream), "Counter\tDatapoint no.\t\n");
}

// Fly-wire copies: three floats per point; "0" six times when they are empty.
TEST_F(SaveTextTest, FlyWireCopiesOrZeros) {
    graph_data.allocate(2);
    SaveColumnContext ctx;
    ctx.new_flywire_2 = true;
    const SavePlan plan = build_save_plan(only(SaveItem::accel_x), ctx);
    SaveNumberStream stream;
    EXPECT_EQ(lines_of(save_text(plan, sources(), all_rows(1), stream))[1], "0\t0\t0\t0\t0\t0\t0\t0\t0\t");
    const std::vector<float> fw1 = {0.5f, 1.5f, -1.0f, 0.25f, 0.75f, 2.0f};
    const std::vector<float> fw2 = {3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    SaveRowSources src = sources();
    src.flywire1 = fw1;
    src.flywire2 = fw2;
    const auto lines = lines_of(save_text(plan, src, all_rows(2), stream));
    EXPECT_EQ(lines[1], "0\t0\t0\t0.5\t1.5\t-1\t3\t4\t5\t");
    EXPECT_EQ(lines[2], "0\t0\t0\t0.25\t0.75\t2\t6\t7\t8\t");
}

}  // namespace
}  // namespace zark
