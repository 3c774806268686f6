// The sector layouts: every layout's values come back in their channels with
// their scales, slow sensors cover the data points their holds name (a later
// sample overwriting an earlier one), every split lands on the data points the
// whole-recording time table holds, and damaged files end a split cleanly.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "core/fixed_point.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "import/logger_analysis.h"
#include "import/pressure_formulas.h"
#include "import/sector_layouts.h"
#include "import/sensor_formulas.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import_test_support.h"
#include "orientation/state.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

constexpr int kNone = INT_MIN;

// Sensor values of global data point p, different for every point.
test::SectorPoint values_of(std::int64_t p) {
    test::SectorPoint v;
    v.acc = {static_cast<std::int16_t>(16 * (p % 2000 - 1000)), static_cast<std::int16_t>(-16 * (p % 1500)),
             static_cast<std::int16_t>(16 * ((p * 7) % 2000 - 1000))};
    v.mag = {static_cast<std::int16_t>(p % 20000 + 11), static_cast<std::int16_t>(-(p % 20000) - 2),
             static_cast<std::int16_t>(2 * (p % 10000) + 3)};
    v.speed_mag = {static_cast<std::int16_t>(p + 5), static_cast<std::int16_t>(-p - 6), static_cast<std::int16_t>(p + 7)};
    v.group = {0x65, static_cast<std::uint8_t>(p & 0xFF), 0x40, 0x7E, static_cast<std::uint8_t>((p * 3) & 0xFF), 0x80};
    v.keller2 = {0x50, static_cast<std::uint8_t>(p & 0xFF), 0x1C, static_cast<std::uint8_t>((p * 5) & 0xFF)};
    v.bend = static_cast<std::int16_t>(1000 + p);
    v.anlg = static_cast<std::int16_t>(-500 - p);
    for (int i = 0; i < 6; ++i) v.flywire[i] = static_cast<std::int16_t>(16 * (p % 100 + 10 * i));
    return v;
}

using Triple = std::array<std::int32_t, 3>;

Triple acc_12(const test::SectorPoint& v, double coeff) {
    return {to_channel((v.acc[0] >> 4) * coeff * 4096.0), to_channel((v.acc[1] >> 4) * coeff * 4096.0),
            to_channel((v.acc[2] >> 4) * coeff * 4096.0)};
}
Triple acc_kobbin(const test::SectorPoint& v, double coeff) {  // 49 = -y, 50 = -x, 51 = z
    return {to_channel(-(v.acc[1] * coeff) * 4096.0), to_channel(-(v.acc[0] * coeff) * 4096.0),
            to_channel(v.acc[2] * coeff * 4096.0)};
}
// Channels 3, 4, 5 of the usual axes: first / 1100, third / 1100, second / 980.
Triple mag_standard(const test::SectorPoint& v, double scale) {
    return {to_channel(v.mag[0] / 1100.0 * scale), to_channel(v.mag[2] / 1100.0 * scale),
            to_channel(v.mag[1] / 980.0 * scale)};
}
// Kobbin axes: 3 = -second, 4 = first, 5 = third, / divisor x 4096.
Triple mag_kobbin(const test::SectorPoint& v, double divisor) {
    return {to_channel(-v.mag[1] / divisor * 4096.0), to_channel(v.mag[0] / divisor * 4096.0),
            to_channel(v.mag[2] / divisor * 4096.0)};
}

TemperaturePressure keller_tp(const std::uint8_t* g) {
    return {keller_temperature_centi(static_cast<std::uint16_t>((g[2] << 8) | g[3])),
            keller_pressure_channel(g[0], g[1], 30)};
}
TemperaturePressure bmp085_tp(const std::uint8_t* g) {
    const auto r = bmp085_compensate(bmp085_from_globals(), static_cast<std::uint16_t>((g[0] << 8) | g[1]),
                                     static_cast<std::uint16_t>((g[2] << 8) | g[3]));
    return {r.temperature_tenths * 10, to_channel(static_cast<double>(r.pressure_pa) * 1000.0)};
}

// Sources of the held values: the record (relative to the sector's record 0)
// whose sample data point k shows, or kNone.
int mag_src_54(int k) {  // samples 3, 7, ..., 51 over k - 1 .. k + 2, the first from 0
    if (k <= 2) return 3;
    for (int s = k - 2; s <= k + 1; ++s)
        if (s % 4 == 3) return s;
    return kNone;
}
int mag_src_52(int k) {  // samples 3, 7, ..., 47; record 47 over 48-51
    return k >= 48 ? 47 : mag_src_54(k);
}
int tp_src_by8(int k) {  // samples 7, 15, ..., 47 over k - 4 .. k + 4, the first from 0, the last to 53
    int src = 7;
    for (int s = 7; s <= 47; s += 8)
        if (s - 4 <= k) src = s;
    return src;
}
int every_record(int k) { return k; }

struct Layout {
    const char* code;
    char variant;
    std::vector<bool> answers;  // "Kobbin Vantalog?"
    int records;
    std::function<Triple(const test::SectorPoint&)> acc;  // empty: no acceleration
    std::function<int(int)> mag_src;                       // empty: no magnetometer
    std::function<Triple(const test::SectorPoint&)> mag;
    std::function<int(int)> tp_src;                        // empty: none
    std::function<TemperaturePressure(const test::SectorPoint&)> tp;
    enum { light_battery, zero, lux } light = light_battery;
};

std::vector<Layout> layouts() {
    const double c = 0.012;  // range code "16" of the first table
    auto bmp280 = [](const test::SectorPoint& v) { return bmp280_from_group(bmp280_from_globals(), v.group.data()); };
    auto mini = [](const test::SectorPoint& v) { return mini_from_group(mini_from_globals(), v.group.data()); };
    auto keller = [](const test::SectorPoint& v) { return keller_tp(v.group.data()); };
    auto b085 = [](const test::SectorPoint& v) { return bmp085_tp(v.group.data()); };
    auto std4096 = [](const test::SectorPoint& v) { return mag_standard(v, 4096.0); };
    auto std512 = [](const test::SectorPoint& v) { return mag_standard(v, 512.0); };
    auto a12 = [c](const test::SectorPoint& v) { return acc_12(v, c); };
    std::vector<Layout> l;
    l.push_back({"ZVR", 0, {}, 54, a12, mag_src_54, std4096, tp_src_by8, b085});
    l.push_back({"AAA", 0, {}, 54, [](const test::SectorPoint& v) { return Triple{v.acc[0] * 16, v.acc[1] * 16, v.acc[2] * 16}; },
                 mag_src_54, std4096, tp_src_by8, b085});
    l.push_back({"ZVO", 0, {false}, 54, a12, mag_src_54, std4096, tp_src_by8, bmp280});
    Layout zvo_k{"ZVO", 0, {true}, 54, [c](const test::SectorPoint& v) {
                     const Triple a = acc_12(v, c);
                     return Triple{-a[1], -a[0], a[2]};
                 }, mag_src_54, [](const test::SectorPoint& v) { return mag_kobbin(v, 4096.0); }, tp_src_by8, bmp280};
    l.push_back(zvo_k);
    Layout zvj{"ZVJ", 0, {}, 54, a12, mag_src_54, std4096, tp_src_by8, bmp280};
    zvj.light = Layout::lux;
    l.push_back(zvj);
    l.push_back({"BVO", 0, {}, 54, a12, mag_src_54, std4096, tp_src_by8, mini});
    l.push_back({"CVO", 0, {}, 54, [](const test::SectorPoint& v) { return acc_kobbin(v, 7.32e-4); }, mag_src_54,
                 [](const test::SectorPoint& v) { return mag_kobbin(v, 4096.0); }, tp_src_by8, bmp280});
    l.push_back({"ZJO", 0, {}, 52, a12, mag_src_52, std4096, tp_src_by8, bmp280});
    l.push_back({"MVR", 0, {}, 37, a12, every_record, std4096, [](int k) { return k <= 14 ? 5 : 24; }, b085});
    Layout jqr{"JQR", 0, {}, 55, {}, {}, {}, every_record, keller};
    jqr.light = Layout::zero;
    l.push_back(jqr);
    Layout jqo{"JQO", 0, {}, 23, a12, every_record, std4096, every_record, keller};
    jqo.light = Layout::zero;
    l.push_back(jqo);
    l.push_back({"ZBO", 0, {false}, 38, a12, every_record, std4096, {}, {}});
    // The first record reads about 16.5 g at the second table's 7.32e-4 g per
    // count, so the automatic range divides the coefficient by 15.8.
    l.push_back({"ZBO", 0, {true}, 38, [](const test::SectorPoint& v) { return acc_kobbin(v, 7.32e-4 / 15.8); }, every_record,
                 [](const test::SectorPoint& v) { return mag_kobbin(v, 2200.0); }, {}, {}});
    l.push_back({"ZOI", 0, {}, 47, a12, [](int k) { return 4 * (k / 4) > 44 ? 44 : 4 * (k / 4); }, std512, {}, {}});
    l.push_back({"ZVY", 0, {}, 38, a12, every_record, std512, {}, {}});
    l.push_back({"FW2", 0, {}, 23, a12, [](int k) { return k == 0 ? -3 : k == 1 ? kNone : 2 + 3 * ((k - 2) / 3); },
                 std512, {}, {}});
    l.push_back({"VBQ", 0, {}, 43, a12, [](int k) {
                     int src = 2;
                     for (int s = 2; s <= 41; s += 3)
                         if (s - 1 <= k) src = s;
                     return src;
                 }, std4096, [](int k) {
                     int src = 5;
                     for (int s = 5; s <= 41; s += 6)
                         if (s - 4 <= k) src = s;
                     return src;
                 }, keller});
    return l;
}

class SectorLayouts : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }

    // A recording of `sectors` data sectors of layout l (range code 16, the
    // header calibration of each pressure sensor), then an erased sector.
    void write_recording(const Layout& l, std::int64_t sectors, const std::function<test::SectorValues(std::int64_t)>& sv,
                         const std::string& name = "r.txt") {
        test::LoggerFile file;
        file.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
        if (std::string(l.code) == "VBQ") file.command(5, "D");
        file.structure(l.code, l.variant);
        const std::string code = l.code;
        if (code == "ZVR" || code == "AAA" || code == "MVR")
            file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
        if (code == "ZVO" || code == "ZVJ" || code == "CVO" || code == "ZJO") {
            const int cal[12] = {27504, 26435, -1000, 36477, -10685, 3024, 2855, 140, -7, 15500, -14600, 6000};
            for (int i = 0; i < 12; ++i) file.header_le16(468 + 2 * i, static_cast<std::uint16_t>(cal[i]));
        }
        if (code == "BVO") {
            const int cal[7] = {0, 40127, 36924, 23317, 23282, 33464, 28312};
            for (int i = 0; i < 7; ++i) file.header_be16(468 + 2 * i, static_cast<std::uint16_t>(cal[i]));
        }
        file.sectors(test::sector_format(l.code), sectors, test::steady_time(23, 59, 50, 9), sv, values_of);
        file.erased_sectors(1);
        file.write(dir / name);
        analysis_controls.textBox2 = (dir / name).string();
        for (bool a : l.answers) ui.yes_no_answers.push_back(a);
    }

    test::TempFolder dir{"zark_sectors"};
    test::ScriptedUi ui;
};

std::string name_of(const Layout& l) { return std::string(l.code) + (l.answers.empty() || !l.answers[0] ? "" : " Kobbin"); }

// Every layout: acceleration, magnetometer, temperature and pressure, light
// and battery come back in their channels with their scales, and each slow
// sample shows on exactly the data points its holds cover.
TEST_F(SectorLayouts, RoundTripWithHoldCoverage) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(name_of(l));
        test::reset_import_globals();
        const std::int64_t sectors = 5;
        write_recording(l, sectors, [](std::int64_t d) {
            test::SectorValues s;
            s.light = static_cast<std::int16_t>(0x0A01 + d);
            s.battery = static_cast<std::int16_t>(-0x2003);  // read signed
            s.date = {3, 4, 21};
            return s;
        });
        ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        ASSERT_EQ(selected_layout().records_per_block, l.records);
        const std::int64_t t = max_number_of_events;
        ASSERT_GE(t, (sectors - 1) * l.records);
        ASSERT_TRUE(graph_data.allocate(t));
        const SplitLoadResult r = load_split(dir / "r.txt", 1, t, &ui);
        ASSERT_EQ(r.points, t);
        // No layout fills more than about a fifth of the matrix.
        test::expect_decoded_rows_marked(graph_data, t, 40);
        for (std::int64_t p = 0; p < t; ++p) {
            SCOPED_TRACE("point " + std::to_string(p));
            const std::int64_t d = p / l.records;
            const int k = static_cast<int>(p % l.records);
            const test::SectorPoint v = values_of(p);
            if (l.acc) {
                const Triple a = l.acc(v);
                ASSERT_EQ(graph_data.at(49, p), a[0]);
                ASSERT_EQ(graph_data.at(50, p), a[1]);
                ASSERT_EQ(graph_data.at(51, p), a[2]);
                ASSERT_EQ(graph_data.at(0, p), a[0]);
            }
            if (l.mag_src) {
                const int s = l.mag_src(k);
                const std::int64_t src = d * l.records + s;
                if (s != kNone && src >= 0) {
                    const Triple m = l.mag(values_of(src));
                    ASSERT_EQ(graph_data.at(3, p), m[0]) << "from record " << s;
                    ASSERT_EQ(graph_data.at(4, p), m[1]);
                    ASSERT_EQ(graph_data.at(5, p), m[2]);
                    if (std::string(l.code) == "VBQ") {
                        const auto& w = values_of(src).speed_mag;
                        ASSERT_EQ(graph_data.at(134, p), to_channel(w[0] / 1100.0 * 4096.0));
                        ASSERT_EQ(graph_data.at(136, p), to_channel(w[1] / 980.0 * 4096.0));
                    } else {
                        ASSERT_EQ(graph_data.at(134, p), m[0]);
                        ASSERT_EQ(graph_data.at(135, p), m[1]);
                        ASSERT_EQ(graph_data.at(136, p), m[2]);
                    }
                }
            }
            if (l.tp_src) {
                const std::int64_t src = d * l.records + l.tp_src(k);
                const TemperaturePressure tp = l.tp(values_of(src));
                ASSERT_EQ(graph_data.at(6, p), tp.temperature) << "from record " << l.tp_src(k);
                ASSERT_EQ(graph_data.at(7, p), tp.pressure) << "from record " << l.tp_src(k);
            }
            switch (l.light) {
                case Layout::light_battery:
                    ASSERT_EQ(graph_data.at(38, p), 0x0A01 + d);
                    ASSERT_EQ(graph_data.at(39, p), -0x2003);
                    break;
                case Layout::zero:
                    ASSERT_EQ(graph_data.at(38, p), 0);
                    ASSERT_EQ(graph_data.at(39, p), 0);
                    break;
                case Layout::lux: {
                    // The light sensor reads each byte pair low byte first with the
                    // high byte signed: C1 = 10 + (1 + d) x 256 from 0x0A, 0x01 + d;
                    // C0 = 223 + 3 x 256 from 0xDF, 0xFD. r runs 0.27, 0.53, 0.79, 1.04, 1.30.
                    const auto pair = [](std::int64_t value) {
                        const std::uint16_t b = static_cast<std::uint16_t>(value);
                        return double(b >> 8) + std::abs(static_cast<std::int8_t>(b & 0xFF) * 256.0);
                    };
                    const double c1 = pair(0x0A01 + d), c0 = pair(-0x2003);
                    ASSERT_GT(c0, 0.0);
                    ASSERT_EQ(graph_data.at(38, p), 0);
                    ASSERT_EQ(graph_data.at(39, p), to_channel(two_channel_lux(c0, c1) * 4096.0));
                    break;
                }
            }
        }
    }
}

// Every split of a multi-split recording of each layout, half-shifted ones
// included, holds the data points the whole-recording time table gives for
// its place in the recording; together the splits cover every data point.
TEST_F(SectorLayouts, EverySplitLandsOnItsPlaceInTheTimeTable) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(name_of(l));
        test::reset_import_globals();
        const auto time = test::steady_time(23, 59, 50, 9);  // crosses midnight
        write_recording(l, 12, {});
        ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        const std::int64_t t = max_number_of_events;
        const std::int64_t e = rounded_split_length(3 * l.records + 5, t, loaded_recording_layout());
        const std::int64_t n = split_count(t, e);
        ASSERT_GE(n, 2);
        ASSERT_TRUE(graph_data.allocate(e));
        std::int64_t covered = 0;
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            graph_data.clear();
            const SplitLoadResult r = load_split(dir / "r.txt", v, e, &ui);
            ASSERT_EQ(r.points, split_points(v, e, t));
            ASSERT_FALSE(r.end_of_file);
            const std::int64_t start = split_start(v, e);
            for (std::int64_t i = 0; i < r.points; ++i) {
                const std::int64_t p = start + i;
                const test::TimeOfDay tod = time(p);
                ASSERT_EQ(day_counter_info[t + p], tod.h) << "point " << p;
                ASSERT_EQ(day_counter_info[2 * t + p], tod.m) << "point " << p;
                ASSERT_EQ(day_counter_info[3 * t + p], tod.s) << "point " << p;
                if (l.acc) {
                    ASSERT_EQ(graph_data.at(49, i), l.acc(values_of(p))[0]) << "point " << p;
                    ASSERT_EQ(graph_data.at(51, i), l.acc(values_of(p))[2]) << "point " << p;
                } else {
                    ASSERT_EQ(graph_data.at(7, i), keller_tp(values_of(p).group.data()).pressure) << "point " << p;
                    ASSERT_EQ(graph_data.at(173, i), keller_tp(values_of(p).keller2.data()).pressure) << "point " << p;
                }
            }
            covered = std::max(covered, start + r.points);
        }
        EXPECT_EQ(covered, t);
    }
}

// Byte 511 = 1 marks a card restart: channel 129 for the sector's data
// points, counted except at the first data point of a split of the 54-record
// layouts; byte 510 = 1 is an event (channel 8 = 4096), or with the graphene
// sensor the byte itself.
TEST_F(SectorLayouts, RestartAndEventBytes) {
    const Layout zvr = layouts()[0];
    write_recording(zvr, 4, [](std::int64_t d) {
        test::SectorValues s;
        s.byte511 = (d == 0 || d == 2) ? 1 : 0;
        s.byte510 = d == 1 ? 1 : (d == 3 ? 7 : 0);
        return s;
    });
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    const std::int64_t t = max_number_of_events;
    ASSERT_TRUE(graph_data.allocate(t));
    sd_card_resets_count = 0;
    sd_card_resets_detected = false;
    ASSERT_EQ(load_split(dir / "r.txt", 1, t, &ui).points, t);
    EXPECT_EQ(sd_card_resets_count, 1);  // sector 2 only: sector 0 starts the split
    EXPECT_TRUE(sd_card_resets_detected);
    for (std::int64_t p = 0; p < t; ++p) {
        const std::int64_t d = p / 54;
        ASSERT_EQ(graph_data.at(129, p), (d == 0 || d == 2) ? 1 : 0) << p;
        ASSERT_EQ(graph_data.at(8, p), d == 1 ? 4096 : 0) << p;
    }
    graphene_sensor = 1;
    ASSERT_EQ(load_split(dir / "r.txt", 1, t, &ui).points, t);
    EXPECT_EQ(sd_card_resets_count, 2);
    EXPECT_EQ(graph_data.at(8, 54), 1);
    EXPECT_EQ(graph_data.at(8, 3 * 54 + 10), 7);
    EXPECT_EQ(graph_data.at(8, 10), 0);
}

// The Kobbin 38-record layout lowers its range once per analysis: loading
// split 1 again keeps the coefficient; a first record at 12 g or less keeps it.
TEST_F(SectorLayouts, KobbinAutomaticRangeOncePerAnalysis) {
    Layout zbo = layouts()[12];
    ASSERT_EQ(name_of(zbo), "ZBO Kobbin");
    write_recording(zbo, 3, {});
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    EXPECT_DOUBLE_EQ(g_range_coeff, 7.32e-4);
    const std::int64_t t = max_number_of_events;
    ASSERT_TRUE(graph_data.allocate(t));
    for (int reload = 0; reload < 3; ++reload) {
        load_split(dir / "r.txt", 1, t, &ui);
        EXPECT_DOUBLE_EQ(g_range_coeff, 7.32e-4 / 15.8) << "load " << reload;
    }
    // A new analysis starts from the second table again and decides again.
    for (bool a : zbo.answers) ui.yes_no_answers.push_back(a);
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    EXPECT_DOUBLE_EQ(g_range_coeff, 7.32e-4);
    // The same check on a quiet first record: no change.
    std::uint8_t sector[512] = {};
    const std::int16_t quiet = 9000;  // 6.6 g
    sector[12] = quiet & 0xFF, sector[13] = quiet >> 8;
    EXPECT_FALSE(kobbin_auto_range_check(sector));
    EXPECT_DOUBLE_EQ(g_range_coeff, 7.32e-4);
    EXPECT_FALSE(kobbin_auto_range_check(sector));  // made once
}

// Holds and records stop at the split's end (and, for a split that starts
// inside a sector, at its start): the rows beyond are untouched.
TEST_F(SectorLayouts, WritesStayInsideTheSplit) {
    struct Case {
        SectorKind kind;
        const char* code;
        std::int64_t first, limit;
    };
    const Case cases[] = {{SectorKind::graphene_52, "ZJO", 0, 49},  // T/P of record 47 reaches 53
                          {SectorKind::pravik_43, "VBQ", 0, 43},    // record 41 reaches 45
                          {SectorKind::pressure_mag_54, "ZVR", -10, 30},
                          {SectorKind::pressure_37, "MVR", -20, 12},
                          {SectorKind::flywire2_23, "FW2", 0, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        test::reset_import_globals();
        test::LoggerFile f;
        f.sectors(test::sector_format(c.code), 1, test::steady_time(1, 2, 3, 5), {}, values_of);
        const auto bytes = f.bytes();
        ASSERT_TRUE(graph_data.allocate(80));
        for (int ch : {3, 6, 7, 8, 38, 49, 134})
            for (std::int64_t i = 0; i < 80; ++i) graph_data.set(ch, i, -77);
        decode_sector(c.kind, bytes.data() + 1024, graph_data, c.first, c.limit);
        for (int ch : {3, 6, 7, 8, 38, 49, 134})
            for (std::int64_t i = c.limit; i < 80; ++i) ASSERT_EQ(graph_data.at(ch, i), -77) << ch << " " << i;
        // Inside, the same values as the whole sector decoded from its record 0.
        ChannelMatrix whole;
        ASSERT_TRUE(whole.allocate(80));
        decode_sector(c.kind, bytes.data() + 1024, whole, 0, 80);
        for (std::int64_t i = 0; i < c.limit; ++i) ASSERT_EQ(graph_data.at(49, i), whole.at(49, i - c.first)) << i;
    }
}

// A file cut inside a sector, or data that end (marker bytes change) before
// the count says: the split ends cleanly with the whole sectors decoded.
TEST_F(SectorLayouts, CutFileAndEarlyEndStopTheSplit) {
    const Layout zvr = layouts()[0];
    write_recording(zvr, 4, {});
    ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
    const std::int64_t t = max_number_of_events;
    max_number_of_events = t + 5 * 54;  // a count from elsewhere that overstates the data
    ASSERT_TRUE(graph_data.allocate(max_number_of_events));
    SplitLoadResult r = load_split(dir / "r.txt", 1, max_number_of_events, &ui);
    EXPECT_TRUE(r.marker_change);
    EXPECT_FALSE(r.end_of_file);
    EXPECT_EQ(r.points, 4 * 54);
    // The same file cut in the middle of its third data sector.
    auto bytes = test::LoggerFile{}.bytes();
    {
        std::ifstream in(dir / "r.txt", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bytes.resize(1024 + 2 * 512 + 300);
    {
        std::ofstream out(dir / "cut.txt", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    r = load_split(dir / "cut.txt", 1, max_number_of_events, &ui);
    EXPECT_TRUE(r.end_of_file);
    EXPECT_EQ(r.points, 2 * 54);
    // A split that starts past the end of the file.
    r = load_split(dir / "cut.txt", 3, 4 * 54, &ui);
    EXPECT_TRUE(r.end_of_file);
    EXPECT_EQ(r.points, 0);
}

// The per-split vectors hold the split being decoded: loading a split again,
// or another split, does not append to the last one's values.
TEST_F(SectorLayouts, PerSplitVectorsHoldTheCurrentSplit) {
    for (const char* code : {"JQO", "FW2"}) {
        SCOPED_TRACE(code);
        test::reset_import_globals();
        Layout l = layouts()[0];
        l.code = code;
        write_recording(l, 6, {});
        ASSERT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        const std::int64_t t = max_number_of_events;
        const std::int64_t e = rounded_split_length(2 * 23, t, loaded_recording_layout());
        ASSERT_TRUE(graph_data.allocate(e));
        for (std::int64_t v : {1, 1, 2}) {
            const auto r = load_split(dir / "r.txt", v, e, &ui);
            ASSERT_EQ(r.points, e);
            const std::int64_t start = split_start(v, e);
            if (std::string(code) == "JQO") {
                ASSERT_EQ(dual_keller_1.size(), static_cast<std::size_t>(e));
                ASSERT_EQ(dual_kellerT_2.size(), static_cast<std::size_t>(e));
                EXPECT_FLOAT_EQ(dual_keller_1[0], graph_data.at(7, 0) / 100000.0f);
                EXPECT_FLOAT_EQ(dual_kellerT_2[3], graph_data.at(175, 3) / 100.0f);
            } else {
                ASSERT_EQ(flywire1.size(), static_cast<std::size_t>(3 * e));
                ASSERT_EQ(flywire2.size(), static_cast<std::size_t>(3 * e));
                // x of fly-wire 1 and z of fly-wire 2 at the split's first point, in g.
                const auto& w = values_of(start).flywire;
                EXPECT_FLOAT_EQ(flywire1[0], (w[0] >> 4) / 256.0f);
                EXPECT_FLOAT_EQ(flywire2[2], (w[5] >> 4) / 256.0f);
            }
        }
    }
}

// Channel 129 follows byte 511 in every sector layout, those whose own
// description leaves it out (MVR, JQR, JQO, VBQ) included: the sector frame
// they share carries the byte.
TEST_F(SectorLayouts, RestartChannelInEveryLayout) {
    for (const LayoutDescriptor& d : sector_layout_table()) {
        SCOPED_TRACE(d.name);
        if (d.name[0] == '.') continue;  // files of their own, without the logger frame
        std::string code = d.name;
        if (code == "ZBO Kobbin") code = "ZBO";
        test::LoggerFile f;
        f.sectors(test::sector_format(code), 2, test::steady_time(1, 0, 0, 4),
                  [](std::int64_t s) {
                      test::SectorValues v;
                      v.byte511 = s == 1 ? 1 : 0;
                      return v;
                  },
                  values_of);
        const auto bytes = f.bytes();
        ASSERT_TRUE(graph_data.allocate(2 * d.records_per_block));
        decode_sector(d.kind, bytes.data() + 1024, graph_data, 0, 2 * d.records_per_block);
        decode_sector(d.kind, bytes.data() + 1024 + 512, graph_data, d.records_per_block, 2 * d.records_per_block);
        for (int i = 0; i < 2 * d.records_per_block; ++i)
            ASSERT_EQ(graph_data.at(129, i), i < d.records_per_block ? 0 : 1) << i;
    }
}

// A sector writes its own data points only, apart from the holds that are
// meant to reach into the next sector (ZJO's record 47, VBQ's record 41, FW2's
// record 20), which the next sector's holds overwrite.
TEST_F(SectorLayouts, SectorsKeepToTheirOwnPoints) {
    for (const LayoutDescriptor& d : sector_layout_table()) {
        SCOPED_TRACE(d.name);
        if (d.name[0] == '.') continue;
        std::string code = d.name;
        if (code == "ZBO Kobbin") code = "ZBO";
        test::LoggerFile f;
        f.sectors(test::sector_format(code), 1, test::steady_time(1, 0, 0, 4), {}, values_of);
        const auto bytes = f.bytes();
        ASSERT_TRUE(graph_data.allocate(80));
        for (int c = 0; c < kNumberOfChannels; ++c)
            for (int i = 0; i < 80; ++i) graph_data.set(c, i, -77);
        decode_sector(d.kind, bytes.data() + 1024, graph_data, 0, 80);
        const int reach = code == "ZJO" ? 2 : code == "VBQ" ? 3 : code == "FW2" ? 1 : 0;
        for (int c = 0; c < kNumberOfChannels; ++c)
            for (int i = d.records_per_block + reach; i < 80; ++i) ASSERT_EQ(graph_data.at(c, i), -77) << c << " " << i;
        if (reach > 0) { EXPECT_NE(graph_data.at(code == "FW2" ? 3 : 7, d.records_per_block + reach - 1), -77); }
    }
}

// The held values of neighbouring samples must differ, or the coverage test
// above could not tell one sample from the next.
TEST_F(SectorLayouts, FixtureSamplesAreDistinct) {
    for (int s = 7; s + 8 <= 47; s += 8) {
        EXPECT_NE(values_of(s).group[1], values_of(s + 8).group[1]);
        EXPECT_NE(keller_tp(values_of(s).group.data()).pressure, keller_tp(values_of(s + 6).group.data()).pressure);
    }
    for (int s = 3; s + 4 <= 51; s += 4) EXPECT_NE(mag_standard(values_of(s), 512.0), mag_standard(values_of(s + 4), 512.0));
}

}  // namespace
}  // namespace zark
