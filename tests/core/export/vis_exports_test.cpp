// The visualisation exports: each file's text against a hand-written golden
// text, the KML read back by Python's xml.etree, and the shared run (names,
// the overwrite question, the counter, a failed write).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/binary_io.h"
#include "core/channel_matrix.h"
#include "core/control_store.h"
#include "export/vis_exports.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

// Runs a shell command and returns everything it printed, read one character at a time until EOF.
// If popen cannot start the command, the result is empty and no expectation fires. Otherwise a
// non-zero exit status fails the test, and the captured output is shown with the failure. The KML
// check appends 2>&1, so a Python traceback lands in the same text.
std::string run(const std::string& command) {
    std::FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    if (!p) return out;
    for (int ch; (ch = std::fgetc(p)) != EOF;) out.push_back(static_cast<char>(ch));
    EXPECT_EQ(::pclose(p), 0) << out;
    return out;
}

// Splits the text at newlines with getline, so "a\nb\n" gives two lines, not three. A final
// newline adds no empty entry, and the line counts below (header plus rows) rely on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Reads a whole file back through read_file, passing 1u << 26 as its second argument. The bytes
// are copied into a string unchanged, so golden texts compare byte for byte, newlines included.
std::string read_text(const std::filesystem::path& p) {
    const FileBytes b = read_file(p, 1u << 26);
    return std::string(b.bytes.begin(), b.bytes.end());
}

// ---- rose plot ----

TEST(RoseExport, SectorLabelsWrapAtNorth) {
    // Each case pairs a sector index and a sector count with its label. The width is 360 / sectors
    // and sector k is centred on k × width, so the label runs half a width either side, wrapped
    // into 0..360. With 144 sectors the width is 2.5, so sector 0 spans -1.25 to 1.25 and prints
    // as 358.75 to 1.25. With 4 sectors, sector 0 is 315 to 45. A single sector spans -180 to 180,
    // and both ends print as 180.
    struct Case {
        int sector, sectors;
        const char* label;
    } cases[] = {
        {0, 144, "358.750000 to 1.250000"}, {1, 144, "1.250000 to 3.750000"}, {143, 144, "356.250000 to 358.750000"},
        {0, 4, "315.000000 to 45.000000"},  {2, 4, "135.000000 to 225.000000"}, {0, 1, "180.000000 to 180.000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(rose_sector_label(c.sector, c.sectors), c.label);
}

// Builds a four-bin rose whose points buffer holds layers of rose_bins values each: layer 0 at
// offset 0 and layer 2 at offset 8 (2 × 4), with layer 1 left at zero. The values are fractions,
// and the exports print each as fraction × that layer's rose_ring_max. So layer 0, with ring max
// 8, prints 8, 4, 2 and 0.
Visualisation rose_of_four() {
    Visualisation v;
    v.vis_type = 7;
    v.rose_bins = 4;
    v.buffers.points.assign(40, 0.0);
    const double layer0[] = {1, 0.5, 0.25, 0}, layer2[] = {1, 0, 0, 0.5};
    std::copy(std::begin(layer0), std::end(layer0), v.buffers.points.begin());
    std::copy(std::begin(layer2), std::end(layer2), v.buffers.points.begin() + 8);
    v.rose_ring_max[0] = 8;
    v.rose_mean_angle[0] = 12.5;
    v.rose_mean_length[0] = 0.75;
    v.rose_layer_max[2] = 3;
    v.rose_ring_max[2] = 3;
    v.rose_mean_angle[2] = 200;
    v.rose_mean_length[2] = 0.1;
    return v;
}

TEST(RoseExport, GoldenTextsOfTheWholeRoseItsLayersAndABearingErrorRose) {
    Visualisation v = rose_of_four();
    // With no filter the export uses layer 0. Its mean heading 12.5 and r value 0.75 head the
    // text, followed by one line per sector label.
    EXPECT_EQ(format_rose_export(v),
              "Rose-plot\nMean heading,12.5\nr value,0.75\n315.000000 to 45.000000,8\n45.000000 to 135.000000,4\n"
              "135.000000 to 225.000000,2\n225.000000 to 315.000000,0\n");
    // A Marked Events filter of 10 switches the export to layer 2 and adds a "Marked Events = 2"
    // line. It takes that layer's mean heading 200 and r value 0.1, and its fractions 1 and 0.5
    // times ring max 3 print as 3 and 1.5.
    v.marked_events_filter = 10;
    EXPECT_EQ(format_rose_export(v),
              "Rose-plot\nMarked Events = 2\nMean heading,200\nr value,0.1\n315.000000 to 45.000000,3\n"
              "45.000000 to 135.000000,0\n135.000000 to 225.000000,0\n225.000000 to 315.000000,1.5\n");
    v.marked_events_filter = 0;
    // Linked to bearing error, the mean heading and r value lines drop out and only sector rows
    // remain. Here the scale is 2, so 1, 0.5 and 0.25 print as 2, 1 and 0.5.
    v.bearing_error_link = true;
    v.rose_ring_max[0] = 2500;  // the ring's maximum in thousandths: 2
    EXPECT_EQ(format_rose_export(v),
              "Rose-plot\n315.000000 to 45.000000,2\n45.000000 to 135.000000,1\n135.000000 to 225.000000,0.5\n"
              "225.000000 to 315.000000,0\n");
}

// ---- histograms ----

TEST(HistogramExports, CumulativeFrequencyAndHullLevels) {
    // Three bins starting at channel_limits[0] = 1.5 with width 0.5 give the ranges 1.5–2, 2–2.5
    // and 2.5–3. Each row prints bin number, range, frequency and cumulative frequency. The
    // closing line names hist_cumulative_95_bin.
    Visualisation v;
    v.hist_frequency = {2, 3, 5};
    v.hist_cumulative = {2, 5, 10};
    v.channel_limits[0] = 1.5;
    v.bin_width_x = 0.5;
    v.hist_cumulative_95_bin = 2;
    EXPECT_EQ(format_hist_cumu_freq(v),
              "1D Histogram\n\nBin #,Bin,Frequency,Cumulative Frequency\n0,1.500000 to 2.000000,2,2\n"
              "1,2.000000 to 2.500000,3,5\n2,2.500000 to 3.000000,5,10\n\n95% Cumulative frequency at bin #2\n");
    // With the locked range the locked minimum and the first cell width apply.
    v.hist_lock_range = true;
    // A locked minimum of -1 and a first width of 0.25 put bin 1 at -1 + 0.25 = -0.75 to -0.5. The
    // frequency and cumulative columns still come from the same vectors.
    v.channel_limits[8] = -1;
    v.initial_bin_width_x = 0.25;
    EXPECT_NE(format_hist_cumu_freq(v).find("1,-0.750000 to -0.500000,3,5\n"), std::string::npos);

    // Two levels give two rows, each with percentages taken against hull_sum 10 and hull_area 4.
    // So level 0's two 50.000000 figures stand for 5 of 10 and 2 of 4. A blank line closes the
    // table.
    v.level_sums = {{0, 1, 2, 5}, {50, 2, 0, 0}};
    v.hull_sum = 10;
    v.hull_area = 4;
    EXPECT_EQ(format_convex_hull(v), "Convex hull % data and % hull occupancy\n\nLevel,% data,% hull occupancy\n"
                                     "0,50.000000,50.000000\n1,0.000000,0.000000\n\n");
    // An empty hull writes 0, never a division by zero.
    v.hull_sum = 0;
    v.hull_area = 0;
    // Level 0 still gets its row, with both percentages 0.
    EXPECT_NE(format_convex_hull(v).find("0,0.000000,0.000000\n"), std::string::npos);
}

TEST(HistogramExports, ChannelNamesSaySmoothAndTheExtraRows) {
    // On the X side some rows name the smoothed channel ("Accel X smooth" for row 5, "Accel sm
    // vectorial sum" for row 1), while row 4 on Y is plain "Accel X". Rows 50 and 51 exist only on
    // the X side. Row 50 on Y, or a negative row, gives an empty name.
    struct Case {
        int row;
        bool x;
        const char* name;
    } cases[] = {{1, true, "Accel sm vectorial sum"}, {5, true, "Accel X smooth"}, {4, false, "Accel X"},
                 {48, true, "PPAM"},  {49, false, "PPAM Smoothed"}, {50, true, "Time"},
                 {51, true, "Consecutiveness of nodes"}, {50, false, ""}, {-1, true, ""}};
    for (const Case& c : cases) EXPECT_EQ(hist_channel_name(c.row, c.x), c.name) << c.row;
    // The k-means names differ from the histogram ones for the same rows: 48 and 49 read Altitude
    // and Climb rate, and row 5 reads "Accel X smoothed".
    EXPECT_EQ(kmeans_channel_name(48), "Altitude");
    EXPECT_EQ(kmeans_channel_name(49), "Climb rate");
    EXPECT_EQ(kmeans_channel_name(5), "Accel X smoothed");
}

TEST(HistogramExports, TwoDimensionalTableAndItsCut) {
    Visualisation v;
    v.vis_name = "H";
    v.channel_x = 4;
    v.channel_y = 6;
    // Two by two bins over x 0..2 and y 10..20 give cells 1 wide in x and 5 tall in y.
    v.bins_x = 2;
    v.bins_y = 2;
    v.channel_limits[0] = 0, v.channel_limits[1] = 2, v.channel_limits[2] = 10, v.channel_limits[3] = 20;
    v.buffers.hist_heights = {1, 2, 3, 4};  // row 0: 1, 2; row 1: 3, 4
    // The name and the axis labels, which come from channel_x 4 and channel_y 6, open both the
    // full table and the cut.
    const std::string header = "\nHistogram name,H\nAxes labels\nX Axis label:,Accel X\nY Axis label:,Accel Y\n";
    // Rows print from the top of the y range down. So row 1 (3, 4) comes first as "20 to 15", and
    // row 0 follows as "15 to 10". The total 10 is 1 + 2 + 3 + 4, and only the first row carries
    // the Y label.
    EXPECT_EQ(format_2d_hist(v), header +
                                     "\nAxes ranges\nHistogram range x minimum/maximum,0,2\n"
                                     "Histogram range y minimum/maximum,10,20\n\nHistogram total,10\n\n,,Accel X\n"
                                     ",,0 to 1,1 to 2,\nAccel Y,20 to 15,3,4,\n,15 to 10,1,2,\n");
    // A cut at row 0 writes the header, the x ranges and that row alone. It leaves out the axis
    // ranges, the total and the Y label.
    v.hist_cut_row = 0;
    EXPECT_EQ(format_1d_cut(v), header + ",,0 to 1,1 to 2,\n,15 to 10,1,2,\n");
}

TEST(HistogramExports, ThreeDimensionalBlocks) {
    Visualisation v;
    v.hist3d_bins = 2;
    // Resets axis_limits before the six used entries are set: x 0..2, y 0..4 and z -1..1, giving
    // bin widths 1, 2 and 1.
    v.axis_limits = {};
    v.axis_limits[0] = 0, v.axis_limits[1] = 2, v.axis_limits[2] = 0, v.axis_limits[3] = 4, v.axis_limits[4] = -1,
    v.axis_limits[5] = 1;
    // Cell (x, y, z) at (z × 2 + y) × 2 + x holds 100 x + 10 y + z.
    v.buffers.cube_counts.resize(8);
    // Each cell's count spells out its own coordinates, so a printed 110 is x 1, y 1, z 0.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) v.buffers.cube_counts[static_cast<std::size_t>((z * 2 + y) * 2 + x)] = 100 * x + 10 * y + z;
    // There is one block per x bin, with z bins across and y bins down, and the "Z bins" header
    // row appears only in the first block. In block x 0, row "Y bin 2 to 4" prints 10 and 11,
    // which are cells (0, 1, 0) and (0, 1, 1).
    EXPECT_EQ(format_3d_hist(v),
              "Number of bins (X/Y/Z) = 2\nX range 0 to 2\nY range 0 to 4\nZ range -1 to 1\n\n\n"
              "X bin 0 to 1 Ordered Z along horizontal Y down\nZ bins,-1 to 0,0 to 1,\nY bin 0 to 2,0,1,\n"
              "Y bin 2 to 4,10,11,\n\nX bin 1 to 2 Ordered Z along horizontal Y down\nY bin 0 to 2,100,101,\n"
              "Y bin 2 to 4,110,111,\n");
}

// ---- clusters and patterns ----

TEST(ClusterExports, KmeansNodeStatisticsAndNodeSequences) {
    Visualisation v;
    v.node_count = 2;
    // kmeans_channel_name names the three channels, so 4, 48 and 9 read Accel X, Altitude and
    // Accel Z smoothed.
    v.channel_x = 4, v.channel_y = 48, v.channel_z = 9;
    v.node_point_statistics[0].mean_raw = {1, 2, 3};
    v.node_point_statistics[0].var_raw = {0.5, 0.25, 0};
    // Node 2 has no variances set, so they print 0, and its mean 1e-7 prints as 1e-07. Each node
    // gets one row per channel, and only the first of these carries the "Node #" label, counted
    // from 1.
    v.node_point_statistics[1].mean_raw = {-1, 0, 1e-7};
    EXPECT_EQ(format_kmeans_node_stats(v),
              "3D plot k-means node stats\nNumber of nodes: 2\n\nChannel 1:,Accel X\nChannel 2:,Altitude\n"
              "Channel 3:,Accel Z smoothed\n\n,,Mean,Variance\nNode # 1,Ch1,1,0.5\n,Ch2,2,0.25\n,Ch3,3,0\n"
              "Node # 2,Ch1,-1,0\n,Ch2,0,0\n,Ch3,1e-07,0\n");

    // Each sequence holds three parallel lists (node numbers, persistences, variances), written as
    // node/persistence/variance triplets on one line. For a sequence of n nodes the expected text
    // holds n − 1 triplets. From the first sequence that is 1,10,0.5 and 2,20,0.25; from the
    // second, 2,5,1.
    v.n2n_sequences = {{{1, 2, 3}, {10, 20, 30}, {0.5, 0.25, 9}}, {{2, 1}, {5, 6}, {1, 2}}};
    // The unique count printed is the size of n2n_unique, 3. The grouped section here repeats
    // sequences 0 and 1, each after its own "New sequence" line.
    v.n2n_unique = {{0}, {3, 1, 2, 3}, {2, 2, 1}};
    v.n2n_match_index = {0, 1};
    EXPECT_EQ(format_node_to_node(v),
              "Total number of sequences, 2\nAll sequences listed chronologically in triplets (node# / persistence "
              "within node / variance of those datapoints within the node)\n1,10,0.5,2,20,0.25,\n2,5,1,\n"
              "Total number of unique sequences, 3\nAll sequences within a common grouping listed chronologically in "
              "triplets (node# / persistence within node / variance of those datapoints within the node)\n"
              "New sequence\n1,10,0.5,2,20,0.25,\nNew sequence\n2,5,1,\n");
}

// ---- centripetal tracks ----

CentripetalTrackExport track(const char* start, const char* stop, int points, float speed2, float rate, float first,
                             float summary_first) {
    // Packs one track the way the export reads it. Speed squared and sampling rate come first.
    // Then come five values per point (X, Y, radius, roll, VeSBA) counting up from first, then
    // seven summary values counting up from summary_first.
    CentripetalTrackExport t;
    t.start = start;
    t.stop = stop;
    t.count = points;
    t.values = {speed2, rate};
    for (int k = 0; k < 5 * points; ++k) t.values.push_back(first + static_cast<float>(k));
    for (int k = 0; k < 7; ++k) t.values.push_back(summary_first + static_cast<float>(k));
    return t;
}

TEST(CentripetalExport, TracksOfThreeAndFivePointsLeaveEmptyFieldsWhereTheShortOneEnded) {
    const std::vector<CentripetalTrackExport> tracks = {track("a0", "a1", 3, 6.25f, 40, 1, -6),
                                                        track("b0", "b1", 5, 4, 20, 101, 10)};
    // Each track takes five columns, so every header row writes a track's value followed by four
    // empty fields. The summary rows take the seven trailing values in order: -6 to 0 for track a,
    // 10 to 16 for track b. Point rows run to the longer track's five points, and rows 4 and 5
    // leave track a's five fields empty.
    EXPECT_EQ(format_centripetal(tracks),
              "Buffer,1,,,,,2,,,,,\nTrack start time,a0,,,,,b0,,,,,\nTrack stop time,a1,,,,,b1,,,,,\n"
              "Num data points,3,,,,,5,,,,,\nVelocity Sqd,6.25,,,,,4,,,,,\nData sampling frequency,40,,,,,20,,,,,\n"
              "Seconds to max VeSBA value,-6,,,,,10,,,,,\nTotal manoeuvre duration (s),-5,,,,,11,,,,,\n"
              "Track length to max VeSBA,-4,,,,,12,,,,,\nTotal track length,-3,,,,,13,,,,,\n"
              "Mean angular velocity,-2,,,,,14,,,,,\nSD angular velocity,-1,,,,,15,,,,,\n"
              "Max angular velocity,0,,,,,16,,,,,\n,X,Y,Radius,Roll,VeSBA,X,Y,Radius,Roll,VeSBA,\n"
              ",1,2,3,4,5,101,102,103,104,105,\n,6,7,8,9,10,106,107,108,109,110,\n"
              ",11,12,13,14,15,111,112,113,114,115,\n,,,,,,116,117,118,119,120,\n,,,,,,121,122,123,124,125,\n");
    // Point values take 5 significant digits.
    std::vector<CentripetalTrackExport> one = {track("s", "e", 1, 1, 1, 1.234567f, 0)};
    // X is 1.234567, which prints as 1.2346, and Y = X + 1 prints as 2.2346.
    EXPECT_NE(format_centripetal(one).find("\n,1.2346,2.2346,"), std::string::npos);
    // With no tracks, every row is its label followed by a comma, and the column header row is a
    // lone comma.
    EXPECT_EQ(format_centripetal({}), "Buffer,\nTrack start time,\nTrack stop time,\nNum data points,\nVelocity Sqd,\n"
                                      "Data sampling frequency,\nSeconds to max VeSBA value,\n"
                                      "Total manoeuvre duration (s),\nTrack length to max VeSBA,\n"
                                      "Total track length,\nMean angular velocity,\nSD angular velocity,\n"
                                      "Max angular velocity,\n,\n");
}

// ---- turning points ----

struct TurningFixture {
    ChannelMatrix m;
    std::vector<char> detected_store;
    std::unique_ptr<bool[]> detected;
    std::vector<float> angle, r;
    std::vector<double> dr;
    TurningPointInputs in;
    // Builds an n-point ChannelMatrix with the same time, date and heading on every point. Rows
    // 12, 11 and 10 print as 9:7:5, rows 17, 58 and 59 as 5/3/2019, and row 69, holding 90 × 4096,
    // prints as heading 90. Row 9 counts the points and appears as the global event number. Turn
    // angles run i / 10, r is 0.5 throughout, and dr_export holds four doubles per point, the
    // first two printing as longitude and latitude. The fixture keeps m and the arrays alive
    // beside in, which holds &m.
    explicit TurningFixture(std::int64_t n, std::initializer_list<std::int64_t> turns) {
        m.allocate(n);
        // The trailing () zero-initialises the flags, so only the listed turns are set.
        detected.reset(new bool[static_cast<std::size_t>(n)]());
        angle.assign(static_cast<std::size_t>(n), 0);
        r.assign(static_cast<std::size_t>(n), 0.5f);
        dr.assign(static_cast<std::size_t>(4 * n), 0);
        for (std::int64_t i = 0; i < n; ++i) {
            m.set(9, i, static_cast<std::int32_t>(i));
            m.set(12, i, 9), m.set(11, i, 7), m.set(10, i, 5);
            m.set(17, i, 5), m.set(58, i, 3), m.set(59, i, 2019);
            m.set(69, i, 90 * 4096);
            angle[static_cast<std::size_t>(i)] = static_cast<float>(i) / 10;
            dr[static_cast<std::size_t>(4 * i)] = 10.123456789012345;
            dr[static_cast<std::size_t>(4 * i + 1)] = -20.5;
        }
        for (std::int64_t t : turns) detected[static_cast<std::size_t>(t)] = true;
        in.data = &m;
        in.left = 0;
        // The window spans the whole matrix, from 0 to n.
        in.right = n;
        in.points = n;
        in.detected = {detected.get(), static_cast<std::size_t>(n)};
        in.angle = angle;
        in.r = r;
        in.dr_export = dr;
    }
};

TEST(TurningPointExport, WindowsEndAtTheNeighbouringTurningPoints) {
    TurningFixture f(800, {0, 150, 500});
    const std::string head =
        "Count,Time point,Date point,Global event number,No. points before,mean VeDBA before,No. points after, mean "
        "VeDBA after,Heading sm,Turn angle,r value,Longitude,Latitude\n";
    // Windows around each turn end at the neighbouring turning points and here hold at most 200
    // points. Turn 0 has 0 before and 149 after (points 1 to 149). Turn 150 has 149 before and 200
    // after, although 349 points lie before 500. Turn 500 has 200 on each side. The turn angle is
    // angle[i] (15 at 150, 50 at 500), and the longitude keeps 16 significant digits.
    EXPECT_EQ(format_turning_point_summaries(f.in),
              head + "1,9:7:5,5/3/2019,0,0,0,149,0.0183105,90,0,0.5,10.12345678901234,-20.5\n"
                     "2,9:7:5,5/3/2019,150,149,0.0183105,200,0.0611572,90,15,0.5,10.12345678901234,-20.5\n"
                     "3,9:7:5,5/3/2019,500,200,0.0975342,200,0.146606,90,50,0.5,10.12345678901234,-20.5\n");
    // Only where a Marked Event is set; a two-digit year gets its century once.
    f.m.set(87, 150, 2);
    for (std::int64_t i = 0; i < 800; ++i) f.m.set(59, i, 19);
    // Only turn 150 carries a Marked Event, so the header and one row remain, and that row is
    // numbered 1.
    f.in.marked_only = true;
    const auto lines = lines_of(format_turning_point_summaries(f.in));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 28), "1,9:7:5,5/3/2019,150,149,0.0");
    // The last data point has no after window.
    TurningFixture g(10, {9});
    EXPECT_NE(format_turning_point_summaries(g.in).find(",9,9,0.000976562,0,0,"), std::string::npos);
}

// ---- KML ----

TEST(KmlExport, AltitudesGetDotZeroOnlyWhenWholeAndNamesAreEscaped) {
    struct Case {
        double alt;
        const char* text;
    } cases[] = {{100, "100.0"}, {12.5, "12.5"}, {-3, "-3.0"}, {123.456, "123.456"}, {0, "0.0"}, {1e15, "1e+15"}};
    // Whole altitudes get ".0" and others print in their shortest form. 1e15 comes out in exponent
    // form with no ".0".
    for (const Case& c : cases) EXPECT_EQ(kml_altitude(c.alt), c.text);
    // All five XML special characters become entities.
    EXPECT_EQ(xml_escaped("A&B<\"x'>"), "A&amp;B&lt;&quot;x&apos;&gt;");
    struct Stride {
        std::int64_t points, stride;
    } strides[] = {{0, 1}, {49999, 1}, {50000, 2}, {120000, 3}};
    // The cases fit points / 50000 + 1 in integer division: 49999 gives 1, 50000 gives 2 and
    // 120000 gives 3. Zero points still give stride 1.
    for (const Stride& s : strides) EXPECT_EQ(kml_stride(s.points), s.stride);
}

TEST(KmlExport, GoldenSmallTrack) {
    // Two points, as flat longitude, latitude, altitude triples.
    const std::vector<double> pts = {10, 50, 100, 10.5, 50.25, 12.5};
    KmlTrack t;
    t.track = pts;
    t.three_d = false;
    t.clamp_to_ground = true;
    // In two dimensions the pseudo altitude 7 replaces each point's own altitude, so 100 and 12.5
    // never appear. clamp_to_ground sets the line's altitudeMode to clampToGround, while the start
    // and end placemarks stay absolute.
    t.pseudo_altitude = 7;
    // A badge becomes its own placemark with its own altitude 0.5 and no altitudeMode line.
    t.badges.push_back({"Rest", 10.25, 50.125, 0.5});
    const std::string kml = format_dr_kml(t);
    // The start and end placemarks take the first and last track points. After the Placemarks
    // folder comes the ge_plot line string with every point.
    EXPECT_EQ(kml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://earth.google.com/kml/2.1\">\n"
              "<Document>\n<name>\n~Dead reckoned data\n</name>\n<Folder>\n<name>Placemarks</name>\n"
              "<Placemark>\n<name>Start of dead-reckoning</name>\n<tilt>0.5575073395506</tilt>\n"
              "<altitudeMode>absolute</altitudeMode>\n<Point>\n<coordinates>10,50,7.0</coordinates>\n</Point>\n"
              "</Placemark>\n<Placemark>\n<name>End of dead-reckoning</name>\n<tilt>0.5575073395506</tilt>\n"
              "<altitudeMode>absolute</altitudeMode>\n<Point>\n<coordinates>10.5,50.25,7.0</coordinates>\n</Point>\n"
              "</Placemark>\n<Placemark>\n<name>Rest</name>\n<tilt>0.5575073395506</tilt>\n<Point>\n"
              "<coordinates>10.25,50.125,0.5</coordinates>\n</Point>\n</Placemark>\n</Folder>\n"
              "<Placemark id=\"plot\">\n<name>\nge_plot\n</name>\n<visibility>\n1\n</visibility>\n<description>\n"
              "<![CDATA[]]>\n</description>\n<Style>\n<LineStyle>\n<color>\nffffffff\n</color>\n<width>\n2.00\n"
              "</width>\n</LineStyle>\n</Style>\n<LineString id=\"poly_plot\">\n<extrude>0</extrude>\n"
              "<tessellate>1</tessellate>\n<altitudeMode>clampToGround</altitudeMode>\n<coordinates>\n"
              "10,50,7.0\n10.5,50.25,7.0\n</coordinates>\n</LineString>\n</Placemark>\n</Document>\n</kml>\n");
    // A three-dimensional track: its own altitudes plus the pseudo altitude, absolute.
    t.three_d = true;
    // clamp_to_ground is still true here, yet the three-dimensional text has no clampToGround.
    t.pseudo_altitude = 0;
    const std::string k3 = format_dr_kml(t);
    EXPECT_NE(k3.find("<coordinates>10,50,100.0</coordinates>"), std::string::npos);
    EXPECT_NE(k3.find("\n10.5,50.25,12.5\n"), std::string::npos);
    EXPECT_EQ(k3.find("clampToGround"), std::string::npos);
}

TEST(KmlExport, ALongTrackParsesWithEveryThirdPointAndAnEscapedCategory) {
    // 120,000 points give stride 3 and so 40,000 written coordinates. Point k lies at 10 + k·1e-6,
    // 50 − k·1e-6, with altitude k mod 7 + 0.25.
    constexpr int n = 120000;
    std::vector<double> pts;
    pts.reserve(3 * n);
    for (int k = 0; k < n; ++k) pts.insert(pts.end(), {10 + k * 1e-6, 50 - k * 1e-6, (k % 7) + 0.25});
    KmlTrack t;
    t.track = pts;
    // The badge name holds characters that must be escaped, and reading it back must return it
    // unchanged.
    t.badges.push_back({"A&B<", 10.1, 49.9, 1});
    TempFolder folder{"zark_vis_kml"};
    const auto file = folder / "track.kml";
    ASSERT_TRUE(write_text_file(file, format_dr_kml(t)));
    // The Python reader prints the namespace, each placemark name, the altitude mode and one "c "
    // line per coordinate, and the checks below read exactly that. The file path is single-quoted
    // for the shell.
    const auto lines = lines_of(run(std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                                    "/tests/reference/dr_kml_reader.py '" + file.string() + "' 2>&1"));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "ns http://earth.google.com/kml/2.1");
    EXPECT_EQ(lines[1], "name Start of dead-reckoning");
    EXPECT_EQ(lines[2], "name End of dead-reckoning");
    EXPECT_EQ(lines[3], "name A&B<");
    EXPECT_EQ(lines[4], "name ge_plot");
    EXPECT_EQ(lines[5], "mode absolute");
    std::vector<std::string> coords;
    for (const auto& l : lines)
        if (l.rfind("c ", 0) == 0) coords.push_back(l.substr(2));
    ASSERT_EQ(coords.size(), 40000u);
    // Index 1 is point 3, whose altitude is 3 mod 7 + 0.25 = 3.25. The last written point is
    // 119997 = 3 × 39999, and since 119997 mod 7 is also 3, it too gets 3.25.
    EXPECT_EQ(coords[0], "10,50,0.25");
    EXPECT_EQ(coords[1], "10.000003,49.999997,3.25");
    EXPECT_EQ(coords.back(), "10.119997,49.880003,3.25");  // point 119,997
}

// ---- corrections ----

TEST(CorrectionExport, SegmentsWithTheirFixTimesAndDates) {
    // Each correction names its GPS fixes by index into the parallel time arrays. A start_fix of
    // -1 prints as 0:0:0 and 0/0/0.
    std::vector<DrCorrection> c(2);
    c[0].dr_bearing = 10, c[0].gps_bearing = 12.5, c[0].bearing_error = 2.5, c[0].dr_distance = 100;
    c[0].gps_distance = 80, c[0].ratio = 1.25, c[0].range_error = 20, c[0].start_fix = -1, c[0].end_fix = 0;
    c[1].start_fix = 0, c[1].end_fix = 1;
    // Seconds of day print as h:m:s, so 3723 is 1:2:3 and 86399 is 23:59:59. Segment 2 has no
    // bearings or lengths set, so its numbers print 0.
    const std::vector<double> seconds = {3723, 86399};
    const std::vector<int> day = {5, 6}, month = {3, 3}, year = {2019, 2019};
    const CorrectionFixTimes times{seconds, day, month, year};
    EXPECT_EQ(format_dr_corrections(c, times),
              "Dead reckoning bearing and range correction data - number of segments: 2\n"
              "Number,DR Bearing,GPS Bearing,Bearing correction,DR length,GPS length,Length ratio (DR/GPS),Range "
              "correction (normalised / adjusted),GPS segment start time,GPS segment start date,GPS segment stop "
              "time,GPS segment stop date\n"
              "1,10,12.5,2.5,100,80,1.25,20,0:0:0,0/0/0,1:2:3,5/3/2019\n"
              "2,0,0,0,0,0,0,0,1:2:3,5/3/2019,23:59:59,6/3/2019\n");
}

// ---- 3D plot ----

TEST(PlotExport, PointsForcesAndAZeroPitch) {
    const std::vector<double> drawn = {0.5, -0.25, 1, 2, 0, -1};
    PlotPointInputs in;
    in.drawn = drawn;
    // The export divides drawn values by sphere_scale 0.5, so 0.5, -0.25, 1 prints as 1, -0.5, 2.
    in.sphere_scale = 0.5;
    EXPECT_EQ(format_3d_plot(in), "X,Y,Z\n1,-0.5,2\n4,0,-2\n");
    in.force = true;
    // The force columns are the scaled values × mass × 9.81. So 1 × 0.1 × 9.81 = 0.981, and -0.5
    // gives -0.4905.
    in.mass = 0.1;
    EXPECT_EQ(format_3d_plot(in),
              "X,Y,Z,(force): (X - X_sm) * mass * 9.81,(force): (Y - Y_sm ) * mass * 9.81,(force): (Z - Z_sm) * mass * "
              "9.81\n1,-0.5,2,0.981,-0.4905,1.962\n4,0,-2,3.924,0,-1.962\n");
    // Depth and speed: a pitch of 0 gives a speed of 0, not a division by zero.
    in.force = false;
    in.depth_speed = true;
    // Speed is depth_diff / sin(pitch), so the first point gives 0.5 / sin 30° = 1. The second
    // point, with pitch 0, prints speed 0.
    const std::vector<float> depth = {1.5f, 2}, diff = {0.5f, 0.25f}, pitch = {30, 0};
    in.depth = depth, in.depth_diff = diff, in.pitch = pitch;
    const auto lines = lines_of(format_3d_plot(in));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "1,-0.5,2,1.5,0.5,1,30,0.5,-0.25,1");
    EXPECT_EQ(lines[2], "4,0,-2,2,0.25,0,0,1,0,-0.5");
    // With second smoothing: the raw values, then each minus its gravity.
    PlotPointInputs s;
    s.drawn = drawn;
    s.second_smoothing = true;
    const std::vector<float> rx = {1, 2}, ry = {0, 0}, rz = {-1, 1}, gx = {0.5f, 0.5f}, gy = {0, 1}, gz = {0, 0};
    s.raw_x = rx, s.raw_y = ry, s.raw_z = rz, s.gravity_x = gx, s.gravity_y = gy, s.gravity_z = gz;
    EXPECT_EQ(format_3d_plot(s), "X,Y,Z,(-gravity): X - X_sm,(-gravity): Y - Y_sm,(-gravity): Z - Z_sm\n"
                                 "1,0,-1,0.5,0,-1\n2,0,1,1.5,-1,1\n");
}

// ---- the shared run ----

struct VisExportRun : ::testing::Test {
    // Each test gets its own temporary folder, named in textBox3, with base name "run" and counter
    // 4. The file names expected below are built from these three controls.
    TempFolder folder{"zark_vis_exports"};
    ScriptedUi ui;
    ControlStore store{control_table(), polled_controls()};
    Visualisation rose = rose_of_four();
    void SetUp() override {
        store.set_text("textBox3", folder.path().string());
        store.set_text("split_filename", "run");
        store.set_text("split_counter", "4");
    }
    // Lifts the write limit after every test, so a test that fails between setting and clearing it
    // leaves no limit behind.
    void TearDown() override { set_file_write_limit_for_tests(-1, 0); }
};

TEST_F(VisExportRun, NamesQuestionsAndTheCounter) {
    // Each export writes one file whose name holds "run" and the counter, then raises the counter
    // by one. The eight exports take 4 to 11 and leave 12. The name patterns differ per export,
    // and only some exports show a balloon.
    struct Case {
        VisExportOutcome (*run)(UiPort&, ControlStore&, const Visualisation&);
        const char* file;
        bool balloon;
    } cases[] = {
        {which_3d_export_roseplot_hist_data, "run_rose_plot_4.csv", false},
        {which_3d_export_1d2d_hist_cumu_freq, "run_x_hist_and_cumu_freq_5.csv", false},
        {which_3d_export_1d2d_hist_convex_hull, "run_convex_hull_6.csv", false},
        {export_3d_dotplot_cluster_stats_fn, "run_kmeans_node_stats_data_7.csv", true},
        {export_3d_hist_data_new_vis, "3d_hist_run_data_8.csv", true},
        {export_node_to_node_pattern_data_new_vis, "node_to_node_pattern_run_data_9.csv", true},
        {which_3d_centripetal_export, "centripetal_track_run_data_10.csv", true},
        {which_3d_1d_cut_export, "1D_hist_cut_plot_data_run_data_11.csv", true},
    };
    for (const Case& c : cases) {
        // Clears what the UI showed, so the balloon count is per export.
        ui.shown.clear();
        const VisExportOutcome out = c.run(ui, store, rose);
        EXPECT_EQ(out.status, VisExportStatus::written) << c.file;
        EXPECT_EQ(out.path, folder / c.file);
        EXPECT_TRUE(std::filesystem::exists(folder / c.file)) << c.file;
        EXPECT_EQ(ui.of_kind("balloon").size(), c.balloon ? 1u : 0u) << c.file;
    }
    EXPECT_EQ(store.text("split_counter"), "12");
    // The rose file holds exactly format_rose_export's text.
    EXPECT_EQ(read_text(folder / "run_rose_plot_4.csv"), format_rose_export(rose));

    // A counter that is not a number stays in the name and leaves 51.
    store.set_text("split_counter", "abc");
    EXPECT_EQ(which_3d_export_roseplot_hist_data(ui, store, rose).path, folder / "run_rose_plot_abc.csv");
    EXPECT_EQ(store.text("split_counter"), "51");
}

TEST_F(VisExportRun, ARefusedOverwriteWritesNothingAndAFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(write_text_file(folder / "dead_reckoned_run_data_4.kml", "old"));
    const std::vector<double> pts = {1, 2, 3};
    KmlTrack t;
    t.track = pts;
    // An existing target and a "no" answer leave nothing written and the counter at 4. The UI asks
    // one question, naming the path and the kml kind, and shows no balloon.
    ui.yes_no_answers = {false};
    VisExportOutcome out = export_dr_kml_data(ui, store, rose, t);
    EXPECT_EQ(out.status, VisExportStatus::declined);
    EXPECT_EQ(read_text(folder / "dead_reckoned_run_data_4.kml"), "old");
    EXPECT_EQ(store.text("split_counter"), "4");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_NE(ui.of_kind("question")[0].text.find("Overwrite existing dead reckoned file? (" +
                                                  (folder / "dead_reckoned_run_data_4.kml").string() + ", kml)"),
              std::string::npos);
    EXPECT_TRUE(ui.of_kind("balloon").empty());

    ui.yes_no_answers = {true};
    // A write limit of 10 bytes with ENOSPC makes the write fail after the overwrite is accepted.
    // The export reports failed with one message starting with kFileCreationErrorMessage. The old
    // file still reads "old", and the counter stays 4.
    set_file_write_limit_for_tests(10, ENOSPC);
    out = export_dr_kml_data(ui, store, rose, t);
    set_file_write_limit_for_tests(-1, 0);
    EXPECT_EQ(out.status, VisExportStatus::failed);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text.rfind(kFileCreationErrorMessage, 0), 0u);
    EXPECT_EQ(read_text(folder / "dead_reckoned_run_data_4.kml"), "old");
    EXPECT_EQ(store.text("split_counter"), "4");
    // Both scripted answers were consumed, one per run.
    EXPECT_TRUE(ui.script_used_up());
}

TEST_F(VisExportRun, TurningPointSummariesAndPlotPointsNameTheirFiles) {
    TurningFixture f(20, {5});
    // The turning point file puts the counter straight after "run" with no underscore, and the
    // plot export that follows takes 5.
    EXPECT_EQ(export_dr_turning_point_summaries(ui, store, f.in).path,
              folder / "turning_point_summaries_run4.csv");
    const std::vector<double> drawn = {1, 2, 3};
    PlotPointInputs in;
    in.drawn = drawn;
    const VisExportOutcome out = which_3d_3d_export(ui, store, in);
    EXPECT_EQ(out.path, folder / "3d_plot_data_run_data_5.csv");
    EXPECT_EQ(read_text(out.path), "X,Y,Z\n1,2,3\n");
    // Entries 0 and 2 are set to type 4. With all set, both land in one file. With all false and
    // index 2, only "third" is written.
    std::vector<Visualisation> live(3);
    live[0].vis_type = 4, live[2].vis_type = 4;
    live[0].vis_name = "first", live[2].vis_name = "third";
    const VisExportOutcome all = which_3d_2d_hist_export(ui, store, live, 0, true);
    const std::string text = read_text(all.path);
    EXPECT_NE(text.find("Histogram name,first"), std::string::npos);
    EXPECT_NE(text.find("Histogram name,third"), std::string::npos);
    const VisExportOutcome one = which_3d_2d_hist_export(ui, store, live, 2, false);
    EXPECT_EQ(read_text(one.path).find("Histogram name,first"), std::string::npos);
}

}  // namespace
}  // namespace zark
