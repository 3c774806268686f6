/*
 * Tests the urchin analysis. It lays spines over a unit sphere in bands from the +y pole, gives
 * each sample's smoothed acceleration direction to the first spine within the acceptance angle,
 * and counts the sample's magnitude into that spine's bins. It does this once for each of two
 * sample ranges and then takes a scaled difference of the two. The tests cover the preset spine
 * counts, the band search against a plain scan, the histograms and their difference, the CSV
 * export with its counter and overwrite question, and the helpers that set ranges, compute
 * magnitudes and rotate the second range.
 */
#include "analyses/urchin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/channel_matrix.h"
#include "core/export_naming.h"
#include "support/scripted_ui.h"

namespace zark::gsphere {
namespace {

// ---- spine layout ----

TEST(UrchinSpines, PresetRowsGiveTheirCounts) {
    struct Case {
        int position;
        int spines;
    };
    // Every preset row's spacing and the count its label names; 14.5 degrees
    // lays out 184 spines, one more than the row's label.
    const Case cases[] = {{136, 33}, {78, 102}, {58, 184}, {46, 293}, {35, 516},
                          {26, 938}, {10, 6569}, {18, 1967}, {13, 3852}};
    for (const Case& c : cases) {
        // A preset track bar position times kTrackBarDegrees gives the spine spacing. band_first
        // ends with the total count, which closes its last band.
        const Spines sp = spine_layout(c.position * kTrackBarDegrees);
        EXPECT_EQ(sp.count(), c.spines) << "track bar " << c.position;
        EXPECT_EQ(sp.band_first.back(), sp.count());
    }
    // Every preset in the table must lay out the spine count it names, except the 183 row.
    for (const FacetPreset& p : kFacetPresets)
        if (p.spines != 183) {
            EXPECT_EQ(spine_layout(p.spacing_position * kTrackBarDegrees).count(), p.spines);
        }
}

TEST(UrchinSpines, UnitVectorsFromThePoleDown) {
    // At spacing 11.5 the layout has 293 spines, each a unit vector, and each band's polar angle
    // is larger than the one before it.
    const Spines sp = spine_layout(11.5);
    ASSERT_EQ(sp.count(), 293);
    EXPECT_DOUBLE_EQ(sp.xyz[1], 1.0);  // the first spine is the +y pole
    for (int s = 0; s < sp.count(); ++s) {
        const double* v = &sp.xyz[std::size_t(s) * 3];
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-6);
    }
    for (std::size_t b = 1; b < sp.band_polar.size(); ++b) EXPECT_GT(sp.band_polar[b], sp.band_polar[b - 1]);
}

// ---- claims and counts ----

// A split whose smoothed acceleration (14 to 16) and magnitude the test sets.
struct Fixture {
    ChannelMatrix split;
    std::vector<double> magnitude;
    // Allocates n samples with every channel zero and every magnitude 0.
    explicit Fixture(std::int64_t n) {
        split.allocate(n);
        magnitude.assign(std::size_t(n), 0.0);
    }
    // Rows 14 to 16 carry the direction in fixed point, as value x 4096 rounded. The magnitude is
    // set separately, so a point can face one way with any size.
    void set(std::int64_t i, std::array<double, 3> d, double m) {
        for (int k = 0; k < 3; ++k) split.row(14 + k)[i] = std::int32_t(std::lround(d[std::size_t(k)] * 4096));
        magnitude[std::size_t(i)] = m;
    }
};

// Copies spine s's unit vector out of the packed xyz triples.
std::array<double, 3> spine(const Spines& sp, int s) {
    return {sp.xyz[std::size_t(s) * 3], sp.xyz[std::size_t(s) * 3 + 1], sp.xyz[std::size_t(s) * 3 + 2]};
}

TEST(UrchinCreate, PointWithinTwoSpinesCountsForTheEarlierOnly) {
    // A wide acceptance angle so the point between spines 1 and 2 lies within both.
    const Spines sp = spine_layout(34);
    // 27 degrees is wide enough that the point halfway between spines 1 and 2 lies within reach of
    // both, which the two assertions below confirm before anything is counted.
    const double c = acceptance_cosine(27);
    auto a = spine(sp, 1), b = spine(sp, 2);
    std::array<double, 3> mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    const double len = std::sqrt(mid[0] * mid[0] + mid[1] * mid[1] + mid[2] * mid[2]);
    double cos_a = 0, cos_b = 0;
    for (int k = 0; k < 3; ++k) {
        cos_a += mid[std::size_t(k)] * a[std::size_t(k)] / len;
        cos_b += mid[std::size_t(k)] * b[std::size_t(k)] / len;
    }
    ASSERT_GT(cos_a, c);
    ASSERT_GT(cos_b, c);
    Fixture f(10);
    f.set(3, mid, 0.5);
    Settings s;
    s.bins = 10;
    s.amplitude_range = 1.0;
    s.acceptance_degrees = 27;
    s.range1 = {0, 10};
    s.range2 = {0, 10};
    const Histograms h = create_urchin(sp, f.split, f.magnitude, s);
    // The tests place magnitude m in bin int(m / range x (bins - 1)): 0.5 / 1.0 x 9 = 4.5, which
    // truncates to 4.
    const int bin = int(0.5 / 1.0 * 9);
    // first adds spines 0 and 1 at that bin. second adds every bin of every later spine, spine 2
    // included, and must stay 0.
    double first = h.at(h.hist1, 0, bin) + h.at(h.hist1, 1, bin), second = 0;
    for (int k = 2; k < sp.count(); ++k)
        for (int bb = 0; bb < kBinsPerSpine; ++bb) second += h.at(h.hist1, k, bb);
    // The pole (spine 0) may also be in reach: the earliest in reach takes it.
    const int expected = claiming_spine_scan(sp, c, mid);
    ASSERT_LE(expected, 1);
    EXPECT_EQ(h.at(h.hist1, expected, bin), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(UrchinCreate, MagnitudeAtOrAboveTheRangeIsClaimedNotCounted) {
    const Spines sp = spine_layout(11.5);
    Fixture f(4);
    // Points 0 and 1 on spine 5 at and above the range; point 2 on spine 5
    // below it; point 3 on spine 0 (the pole) just below.
    f.set(0, spine(sp, 5), 2.0);
    f.set(1, spine(sp, 5), 3.0);
    f.set(2, spine(sp, 5), 1.0);
    f.set(3, spine(sp, 0), 1.999);
    Settings s;
    s.bins = 200;
    s.amplitude_range = 2.0;
    s.acceptance_degrees = 7.25;
    s.range1 = {0, 4};
    s.range2 = {0, 4};
    const Histograms h = create_urchin(sp, f.split, f.magnitude, s);
    double total5 = 0;
    for (int b = 0; b < kBinsPerSpine; ++b) total5 += h.at(h.hist1, 5, b);
    EXPECT_EQ(total5, 1);
    EXPECT_EQ(h.at(h.hist1, 5, int(1.0 / 2.0 * 199)), 1);
    EXPECT_EQ(h.at(h.hist1, 0, int(1.999 / 2.0 * 199)), 1);
    // Claimed by spine 5: no later spine counts them either.
    double rest = 0;
    for (int k = 6; k < sp.count(); ++k)
        for (int b = 0; b < kBinsPerSpine; ++b) rest += h.at(h.hist1, k, b);
    EXPECT_EQ(rest, 0);
}

TEST(UrchinCreate, NoBinsCountNothingAndStayInside) {
    const Spines sp = spine_layout(11.5);
    Fixture f(3);
    for (int i = 0; i < 3; ++i) f.set(i, spine(sp, 7), 0.5);
    // Zero bins count nothing. One bin puts all three samples in bin 0. Ten bins put 0.5 in
    // int(0.5 x 9) = 4.
    for (int bins : {0, 1, 10}) {
        Settings s;
        s.bins = bins;
        s.amplitude_range = 1.0;
        s.range1 = {0, 3};
        s.range2 = {-50, 1000};  // held to the split
        const Histograms h = create_urchin(sp, f.split, f.magnitude, s);
        double total = 0;
        for (double v : h.hist1) total += v;
        EXPECT_EQ(total, bins == 0 ? 0 : 3) << bins;
        double total2 = 0;
        for (double v : h.hist2) total2 += v;
        // Range 2, once cut to the three samples, covers the same samples as range 1, so both
        // histograms hold the same total.
        EXPECT_EQ(total2, total) << bins;
        EXPECT_EQ(h.at(h.hist1, 7, bins > 0 ? int(0.5 * (bins - 1)) : 0), bins == 0 ? 0 : 3) << bins;
    }
}

TEST(UrchinCreate, BandSearchClaimsAsTheScan) {
    // For three spacings and three acceptance angles, the band search must name the same spine as
    // a scan of all spines. It is tried on 3000 directions from a local linear congruential
    // generator, with every seventh one replaced by a spine itself and every eleventh by the -y
    // pole.
    for (double spacing : {34.0, 11.5, 2.5}) {
        const Spines sp = spine_layout(spacing);
        for (double acceptance : {1.5, 7.25, 27.0}) {
            const double c = acceptance_cosine(acceptance);
            // Half the acceptance angle in radians, since 0.7853975 is close to pi / 4, the
            // radians in 45 degrees.
            const double half = acceptance / 45.0 * 0.7853975;
            unsigned seed = 12345;
            auto next = [&seed] {
                seed = seed * 1103515245u + 12345u;
                // Takes bits 8 to 23 of the seed, scaled to [-1, 1]. The resulting directions are
                // not normalised.
                return double((seed >> 8) & 0xffff) / 65535.0 * 2 - 1;
            };
            for (int i = 0; i < 3000; ++i) {
                std::array<double, 3> d{next(), next(), next()};
                if (i % 7 == 0) d = spine(sp, i % sp.count());  // exactly on a spine
                if (i % 11 == 0) d = {0, -1, 0};
                ASSERT_EQ(claiming_spine(sp, c, half, d), claiming_spine_scan(sp, c, d))
                    << spacing << " " << acceptance << " " << i;
            }
        }
    }
}

TEST(UrchinCreate, BandSearchHistogramsEqualTheScan) {
    Fixture f(3000);
    unsigned seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffff) / 65535.0;
    };
    // 3000 random directions with magnitudes up to 2.2, beyond the 2.0 range, are counted over two
    // overlapping ranges. The histograms must agree exactly with the final flag true and false,
    // and the total check stops the comparison passing on empty histograms.
    for (int i = 0; i < 3000; ++i) f.set(i, {next() * 2 - 1, next() * 2 - 1, next() * 2 - 1}, next() * 2.2);
    for (double spacing : {11.5, 2.5}) {
        const Spines sp = spine_layout(spacing);
        Settings s;
        s.bins = 150;
        s.amplitude_range = 2.0;
        s.acceptance_degrees = spacing == 11.5 ? 7.25 : 1.5;
        s.range1 = {0, 1500};
        s.range2 = {1000, 3000};
        const Histograms a = create_urchin(sp, f.split, f.magnitude, s, true);
        const Histograms b = create_urchin(sp, f.split, f.magnitude, s, false);
        EXPECT_EQ(a.hist1, b.hist1) << spacing;
        EXPECT_EQ(a.hist2, b.hist2) << spacing;
        EXPECT_EQ(a.diff, b.diff) << spacing;
        double total = 0;
        for (double v : a.hist1) total += v;
        EXPECT_GT(total, 0) << spacing;
    }
}

TEST(UrchinCreate, ShorterRangeIsScaledBeforeTheDifference) {
    const Spines sp = spine_layout(11.5);
    Fixture f(400);
    // All 400 samples sit on spine 3 at magnitude 0.25, which lands in bin int(0.25 x 199) = 49.
    for (int i = 0; i < 400; ++i) f.set(i, spine(sp, 3), 0.25);
    Settings s;
    s.bins = 200;
    s.amplitude_range = 1.0;
    s.range1 = {0, 99};    // length 100
    s.range2 = {100, 299}; // length 200
    const int bin = int(0.25 * 199);
    for (bool subtract2 : {true, false}) {
        s.subtract_range2 = subtract2;
        const Histograms h = create_urchin(sp, f.split, f.magnitude, s);
        // The two ranges count 99 and 199, and the shorter first range is doubled before the
        // difference is taken.
        EXPECT_EQ(h.at(h.hist1, 3, bin), 99);
        EXPECT_EQ(h.at(h.hist2, 3, bin), 199);
        // 2 x 99 - 199 = -1
        EXPECT_EQ(h.at(h.diff, 3, bin), 1);
        // diff keeps the size 1 and negative records the sign. It is set only when range 2 is
        // subtracted from the doubled range 1; the other order gives 199 - 198 = +1.
        EXPECT_EQ(h.negative[3 * kBinsPerSpine + std::size_t(bin)], subtract2 ? 1 : 0);
        // For spine 3 these are the largest hist1, hist2 and diff counts.
        EXPECT_EQ(h.max1[3], 99);
        EXPECT_EQ(h.max2[3], 199);
        EXPECT_EQ(h.max3[3], 1);
    }
}

// ---- export ----

class UrchinExport : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process, emptied first in case an earlier run left files behind.
        dir_ = std::filesystem::temp_directory_path() / ("zark_urchin_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// Splits text into lines without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(UrchinExport, RatioLineCountsAndCounter) {
    // Spacing 34 gives 33 spines. All 300 samples sit on spine 2, which the CSV labels F#3.
    const Spines sp = spine_layout(34);
    Fixture f(300);
    for (int i = 0; i < 300; ++i) f.set(i, spine(sp, 2), 0.5);
    Settings s;
    s.bins = 10;
    s.amplitude_range = 1.0;
    s.range1 = {0, 99};
    s.range2 = {100, 299};
    const Histograms h = create_urchin(sp, f.split, f.magnitude, s);
    ExportNaming naming{dir_.string(), "run", "7"};
    test::ScriptedUi ui;
    ASSERT_TRUE(export_urchins(ui, sp, h, naming, true));
    // A successful export names the file after the counter, as run_urchin_7.csv, and then moves
    // the counter on to 8.
    EXPECT_EQ(naming.counter, "8");
    std::ifstream in(dir_ / "run_urchin_7.csv");
    std::stringstream ss;
    ss << in.rdbuf();
    const auto lines = lines_of(ss.str());
    // Three range lines, three more header lines and the column heading line come first, then one
    // row per bin.
    ASSERT_EQ(lines.size(), 3u + 3u + 1u + 10u);
    EXPECT_EQ(lines[0], "Urchin 1 start:,0,stop:,99");
    EXPECT_EQ(lines[1], "Urchin 2 start:,100,stop:,299");
    EXPECT_EQ(lines[2], "Urchin 2 larger than 1 so multiply urchin 1 bins by: 2");
    EXPECT_EQ(lines[3].substr(0, 2), "X,");
    // After the leading column, each spine takes four columns: U#1, U#2, U#3 and an empty
    // separator.
    EXPECT_EQ(lines[6].substr(0, 39), ",F#1 U#1,F#1 U#2,F#1 U#3,,F#2 U#1,F#2 U");
    // Bin 4 (0.5 x 9): spine 3 (F#3) has 99, 199 and 2 x 99 - 199 = -1.
    const std::string row = lines[7 + 4];
    std::vector<std::string> cols;
    std::stringstream rs(row);
    for (std::string c; std::getline(rs, c, ',');) cols.push_back(c);
    // Spine index 2 starts at column 1 + 4 x 2 = 9.
    ASSERT_GE(cols.size(), 1u + 4u * 3u);
    EXPECT_EQ(cols[1 + 4 * 2], "99");
    EXPECT_EQ(cols[2 + 4 * 2], "199");
    EXPECT_EQ(cols[3 + 4 * 2], "-1");
    // Spine 0 counts nothing at bin 4.
    EXPECT_EQ(cols[1], "0");
}

TEST_F(UrchinExport, NoToTheQuestionKeepsTheOldFile) {
    const Spines sp = spine_layout(34);
    Fixture f(3);
    const Histograms h = create_urchin(sp, f.split, f.magnitude, Settings{});
    ExportNaming naming{dir_.string(), "run", "x"};
    // When the file exists, export_urchins asks the UI. A no leaves the file and counter as they
    // were and returns false. A yes writes over the file and moves the counter from 'x' to '51'.
    const auto path = export_path(naming);
    EXPECT_EQ(path.filename(), "run_urchin_x.csv");
    { std::ofstream(path) << "old"; }
    test::ScriptedUi ui;
    ui.yes_no_answers = {false};
    EXPECT_FALSE(export_urchins(ui, sp, h, naming, true));
    EXPECT_EQ(naming.counter, "x");
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "old");
    ui.yes_no_answers = {true};
    EXPECT_TRUE(export_urchins(ui, sp, h, naming, true));
    EXPECT_EQ(naming.counter, "51");
}

// ---- ranges, magnitude, rotation ----

TEST(UrchinRanges, SetTakesTheWhiteLinesSmallerFirst) {
    struct Case { std::int64_t left, s1, s2; bool second; Range r; };
    const Case cases[] = {{1000, 50, 20, false, {1020, 1050}}, {1000, 20, 50, true, {1021, 1051}}, {0, 5, 5, false, {5, 5}}};
    for (const Case& c : cases) {
        // The range runs from left plus the smaller white line to left plus the larger one. The
        // second range starts one later at both ends: 1021 to 1051.
        const Range r = range_from_white_lines(c.left, c.s1, c.s2, c.second);
        EXPECT_EQ(r.start, c.r.start);
        EXPECT_EQ(r.stop, c.r.stop);
    }
}

TEST(UrchinMagnitude, SourcesAndLimit) {
    ChannelMatrix m;
    m.allocate(2);
    // Source 0 is the length of rows 0 to 2 in units of 4096, so 3, 4 and 0 give 5, and 20 is held
    // at 15.
    m.row(0)[0] = 3 * 4096; m.row(1)[0] = 4 * 4096; m.row(2)[0] = 0;   // 5 g
    m.row(0)[1] = 20 * 4096;                                            // limited to 15
    m.row(9)[0] = 2048; m.row(57)[0] = 1024; m.row(28)[0] = 4096; m.row(47)[1] = 8192;
    std::vector<double> v;
    ASSERT_TRUE(calculate_acc_magnitude(m, 0, v));
    EXPECT_DOUBLE_EQ(v[0], 5.0);
    EXPECT_DOUBLE_EQ(v[1], 15.0);
    EXPECT_DOUBLE_EQ(largest(v), 15.0);
    struct Case { int source; double v0, v1; };
    // Sources 1 to 4 each read a single row, 9, 57, 28 and 47 in that order, divided by 4096.
    for (const Case& c : {Case{1, 0.5, 0}, Case{2, 0.25, 0}, Case{3, 1.0, 0}, Case{4, 0, 2.0}}) {
        ASSERT_TRUE(calculate_acc_magnitude(m, c.source, v));
        EXPECT_DOUBLE_EQ(v[0], c.v0) << c.source;
        EXPECT_DOUBLE_EQ(v[1], c.v1) << c.source;
    }
    v = {7, 8};
    // An unknown source returns false and leaves the vector untouched.
    EXPECT_FALSE(calculate_acc_magnitude(m, 5, v));
    EXPECT_EQ(v, (std::vector<double>{7, 8}));
}

TEST(UrchinRotate, SecondRangeTurnedAndCopied) {
    ChannelMatrix m;
    m.allocate(4);
    // Every sample starts with 4096 in rows 49 and 0. Turning 90 degrees about Z moves samples 1
    // and 2, the range {1, 3} without its stop, from row 49 to row 50, where rounding may leave
    // 4095. Samples outside the range keep their values, and rows 0 and 1 end equal to rows 49 and
    // 50 for every sample.
    for (int i = 0; i < 4; ++i) {
        m.row(49)[i] = 4096;
        m.row(0)[i] = 4096;
    }
    rotate_range2(m, {1, 3}, {0, 0, 90});  // (x, y, z): about Z only
    for (int i = 0; i < 4; ++i) {
        const bool in = i >= 1 && i < 3;
        EXPECT_EQ(std::abs(m.row(49)[i]), in ? 0 : 4096) << i;
        EXPECT_GE(std::abs(m.row(50)[i]), in ? 4095 : 0) << i;
        EXPECT_LE(std::abs(m.row(50)[i]), in ? 4096 : 0) << i;
        EXPECT_EQ(m.row(0)[i], m.row(49)[i]) << i;
        EXPECT_EQ(m.row(1)[i], m.row(50)[i]) << i;
    }
    rotate_range2(m, {-5, 100}, {0, 0, 0});  // held to the split
}

}  // namespace
}  // namespace zark::gsphere
