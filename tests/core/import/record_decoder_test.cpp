// Record-mode decoding: sensor fields, pressure formulas, sector tails and GPS matching.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/state.h"
#include "core/state.h"
#include "gps/state.h"
#include "import/logger_analysis.h"
#include "import/pressure_formulas.h"
#include "import/record_decoder.h"
#include "import/state.h"
#include "import_test_support.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

using test::LoggerFile;
using test::PointValues;
using test::RecordFormat;

// Each test resets the import globals before and after it runs, because analysis and decoding read
// and write shared state. That state includes analysis_controls, graph_data, max_number_of_events
// and byte_length. Tests that loop over cases reset again at the start of each case.
class RecordDecoding : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override { test::reset_import_globals(); }

    // Writes, analyses and loads the whole recording as one split.
    std::int64_t load(const LoggerFile& f) {
        f.write(dir / "r.txt");
        analysis_controls.textBox2 = (dir / "r.txt").string();
        // Analysis must run before the split load: it sets max_number_of_events, byte_length and
        // the other globals that load_record_mode_split decodes with.
        EXPECT_EQ(analyse_textfile(ui), AnalysisOutcome::analysed);
        const std::int64_t n = max_number_of_events;
        EXPECT_TRUE(graph_data.allocate(n));
        // Split 1 with length n is asked for, which is exactly the analysed point count, so the
        // loader should stop on the count. That is why end_of_file is expected to be false.
        const auto r = load_record_mode_split(dir / "r.txt", 1, n, &ui);
        EXPECT_FALSE(r.end_of_file);
        return r.points;
    }
    // Reads channel ch at point i of the shared graph_data matrix filled by load.
    std::int32_t at(int ch, std::int64_t i) const { return graph_data.at(ch, i); }

    test::TempFolder dir{"zark_import"};
    test::ScriptedUi ui;
};

// Raw values chosen so that every decoded value is known exactly.
PointValues known_point(std::int64_t i) {
    PointValues v;
    // k cycles -2, -1, 0, 1, 2 as i runs, so every fifth point repeats the sensor pattern. For
    // example, i = 7 gives k = 0.
    const auto k = static_cast<std::int16_t>(i % 5 - 2);         // -2 .. 2
    // Decoded at 16 channel units per count: 256k becomes 4096k, -512 becomes -8192, and 128
    // becomes 2048.
    v.acc = {static_cast<std::int16_t>(256 * k), -512, 128};      // k g, -2 g, 0.5 g
    // Decoded as count / 1370 × 4096, truncated: 1370k becomes 4096k, and 137 gives 409.6, which
    // becomes 409.
    v.mag = {static_cast<std::int16_t>(1370 * k), 137, -137};     // first, second, third
    // Temperature comes back × 10 on channel 6 and pressure × 1000 on channel 7. For example,
    // 101325 becomes 101325000, which still fits in 32 bits.
    v.temp = static_cast<std::int16_t>(2000 + i);
    v.pressure = 101325 + static_cast<std::uint32_t>(i);
    v.speed = {static_cast<std::int16_t>(10 * k), -3, 4};
    v.anlg = static_cast<std::int16_t>(-100 + i);
    // Four points per second in the fourth argument, as the comment in the repeated-fix test
    // states for the same helper; here it is 3 per second from 14:30:00.
    v.t = test::steady_time(14, 30, 0, 3)(i);
    return v;
}

TEST_F(RecordDecoding, RoundTripOverSensorCombinations) {
    struct Combo {
        const char* name;
        bool mag, tmp, prs, anlg, speed;
    };
    // The letters name the recorded sensors: A acceleration, M magnetometer, T temperature, P
    // pressure, X analogue and S speed.
    const Combo combos[] = {{"A", false, false, false, false, false},  {"AM", true, false, false, false, false},
                            {"AMTP", true, true, true, false, false},  {"AMTPX", true, true, true, true, false},
                            {"ATX", false, true, false, true, false},  {"AXS", false, false, false, true, true},
                            {"AMPXS", true, false, true, true, true}};
    for (const auto& c : combos) {
        SCOPED_TRACE(c.name);
        // Each combination is analysed and loaded from scratch, so the globals left by the
        // previous combination are cleared first.
        test::reset_import_globals();
        RecordFormat f;
        f.mag = c.mag, f.tmp = c.tmp, f.prs = c.prs, f.anlg = c.anlg, f.speed = c.speed;
        LoggerFile file;
        file.command_for(f);
        // 512 / byte_length whole records fit in a sector. Three full sectors plus 7 records make
        // the last sector a partial one.
        const std::int64_t n = 3 * (512 / f.byte_length()) + 7;  // ends inside a sector
        file.records(f, n, known_point);
        ASSERT_EQ(load(file), n);
        // The time, GPS, light and battery rows and at most 4 + 7 + 2 + 4 + 1 sensor rows.
        test::expect_decoded_rows_marked(graph_data, n, 12 + 6 + (c.mag ? 7 : 0) + (c.tmp ? 1 : 0) + (c.prs ? 1 : 0) +
                                                            (c.speed ? 4 : 0) + (c.anlg ? 1 : 0));
        for (std::int64_t i = 0; i < n; ++i) {
            const PointValues v = known_point(i);
            const int k = static_cast<int>(i % 5 - 2);
            // 256 counts per g become 4096 per g, so k = -2 gives -8192.
            ASSERT_EQ(at(49, i), 4096 * k) << i;
            ASSERT_EQ(at(50, i), -8192);
            ASSERT_EQ(at(51, i), 2048);
            // Channel 0 repeats the first acceleration axis.
            ASSERT_EQ(at(0, i), at(49, i));
            ASSERT_EQ(at(2, i), 2048);
            // Magnetometer: first to 3, second to 5, third to 4; / 1370 x 4096, truncated toward zero.
            ASSERT_EQ(at(3, i), c.mag ? 4096 * k : 0);
            // 137 / 1370 × 4096 = 409.6. This truncates toward zero to 409 on channel 5 and to
            // -409, not -410, on channel 4.
            ASSERT_EQ(at(5, i), c.mag ? 409 : 0);
            ASSERT_EQ(at(4, i), c.mag ? -409 : 0);
            // Channels 134 to 136 copy channels 3, 4 and 5 with the same axis mapping.
            ASSERT_EQ(at(134, i), at(3, i));
            ASSERT_EQ(at(136, i), at(5, i));
            ASSERT_EQ(at(135, i), at(4, i));
            // Only checked at k = 0, where the first axis is 0, so the magnitude is built from the
            // two equal truncated channels: about 578.4, truncated to 578.
            if (c.mag && k == 0) {
                ASSERT_EQ(at(137, i), 578);  // sqrt(2) x 409 (the truncated channels)
            }
            // The first point's temperature word 2000 becomes 20000.
            ASSERT_EQ(at(6, i), c.tmp ? 10 * v.temp : 0);
            ASSERT_EQ(at(7, i), c.prs ? static_cast<std::int32_t>(1000 * v.pressure) : 0);
            // Speed is scaled × 10, so -3 becomes -30. Channel 123 is the truncated length of the
            // vector: at k = 0 that is sqrt(900 + 1600) = 50.
            ASSERT_EQ(at(120, i), c.speed ? 100 * k : 0);
            ASSERT_EQ(at(121, i), c.speed ? -30 : 0);
            if (c.speed) {
                ASSERT_EQ(at(123, i), static_cast<std::int32_t>(std::sqrt(10000.0 * k * k + 900 + 1600)));
            }
            // The analogue value reaches channel 8 only when no speed is recorded. In the AXS and
            // AMPXS combinations channel 8 reads 0.
            ASSERT_EQ(at(8, i), c.anlg && !c.speed ? v.anlg : 0);
            ASSERT_EQ(at(10, i), v.t.s);
            ASSERT_EQ(at(11, i), v.t.m);
            ASSERT_EQ(at(12, i), v.t.h);
            // Channel 13 holds seconds of the day: 14:30:00 gives 52200.
            ASSERT_EQ(at(13, i), (v.t.h * 60 + v.t.m) * 60 + v.t.s);
            // No GPS fixes are loaded in this test, so the match channel 18 stays 0.
            ASSERT_EQ(at(18, i), 0);
            ASSERT_EQ(at(38, i), 0);  // no tail values without the issue flag
        }
    }
}

// A split decoded into the rows of a previous, longer one (cleared between,
// as a split change does): the points the file no longer holds read 0 in
// every row, and the decoded ones hold the new values.
TEST_F(RecordDecoding, AShorterSplitLeavesNothingOfThePreviousOne) {
    RecordFormat f;
    f.mag = f.tmp = f.prs = f.anlg = true;
    LoggerFile file;
    file.command_for(f);
    const std::int64_t per_sector = 512 / f.byte_length();
    // Exactly six full sectors, with no partial one.
    const std::int64_t n = 6 * per_sector;
    file.records(f, n, known_point);
    ASSERT_EQ(load(file), n);
    // Makes sure the last point really held a value, so the zero check after the cut is
    // meaningful.
    ASSERT_NE(at(3, n - 1), 0);
    graph_data.clear();
    // The file cut after two sectors: the same split now ends early.
    std::filesystem::resize_file(dir / "r.txt", 1024 + 2 * 512);
    // The same split length n is asked for again. The file now ends after two sectors, so the
    // loader reports end_of_file with fewer points.
    const auto r = load_record_mode_split(dir / "r.txt", 1, n, &ui);
    ASSERT_EQ(r.points, 2 * per_sector);
    EXPECT_TRUE(r.end_of_file);
    // Every channel past the decoded points must read 0, not the longer load's values.
    for (int c = 0; c < kNumberOfChannels; ++c)
        for (std::int64_t i = r.points; i < n; ++i) ASSERT_EQ(at(c, i), 0) << "channel " << c << " point " << i;
    for (std::int64_t i = 0; i < r.points; ++i) {
        ASSERT_EQ(at(6, i), 10 * known_point(i).temp) << i;
        ASSERT_EQ(at(8, i), known_point(i).anlg) << i;
    }
}

// For each rate code, checks which channels the fixed record layout fills and where analogue,
// fly-wire, temperature and pressure values go.
TEST_F(RecordDecoding, RateCodesThatFixTheRecordLength) {
    struct Case {
        const char* rate;
        const char* letters;  // of acc, mag, tmp, prs, anlg
        bool mag_decoded, flywire, analogue_to_38, temperature_pressure;
    };
    const Case cases[] = {{"60", "AMTPX", true, false, true, false},
                          {"90", "AMX", true, false, false, false},
                          {"70", "AMTPX", false, false, false, false},
                          {"WR", "A-TPX", true, true, false, false},
                          {"WP", "AMTPX", true, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        test::reset_import_globals();
        RecordFormat f;
        const std::string l = c.letters;
        // The letters are positional, so the '-' in "A-TPX" records no magnetometer.
        f.acc = l[0] == 'A', f.mag = l[1] == 'M', f.tmp = l[2] == 'T', f.prs = l[3] == 'P', f.anlg = l[4] == 'X';
        f.rate = c.rate;
        LoggerFile file;
        file.command_for(f);
        const auto point = [](std::int64_t i) {
            PointValues v = known_point(i);
            // The last fly-wire value follows i, so the six values differ from one point to the
            // next.
            v.flywire = {4096, -4096, 100, -1, 0, static_cast<std::int16_t>(i)};
            return v;
        };
        // Two full sectors plus 3 records.
        const std::int64_t n = 2 * (512 / f.byte_length()) + 3;
        file.records(f, n, point);
        ASSERT_EQ(load(file), n);
        // The record length found by analysis must equal the generator's length for this rate
        // code.
        ASSERT_EQ(byte_length, f.byte_length());
        for (std::int64_t i = 0; i < n; ++i) {
            const PointValues v = point(i);
            const int k = static_cast<int>(i % 5 - 2);
            ASSERT_EQ(at(49, i), 4096 * k) << i;
            ASSERT_EQ(at(3, i), c.mag_decoded ? 4096 * k : 0);
            // Temperature and pressure cleared by the rate code, except with "WP".
            ASSERT_EQ(at(6, i), c.temperature_pressure ? 10 * v.temp : 0);
            ASSERT_EQ(at(7, i), c.temperature_pressure ? static_cast<std::int32_t>(1000 * v.pressure) : 0);
            for (int w = 0; w < 6; ++w) {
                // Fly-wire values land on channels 90 to 95 unscaled, and channels 96 to 101 copy
                // them.
                ASSERT_EQ(at(90 + w, i), c.flywire ? v.flywire[w] : 0);
                ASSERT_EQ(at(96 + w, i), at(90 + w, i));
            }
            ASSERT_EQ(at(38, i), c.analogue_to_38 ? v.anlg : 0);
            // With "60" the analogue value moves to channel 38. With "WR" it appears on neither
            // channel 38 nor channel 8.
            ASSERT_EQ(at(8, i), (f.anlg && !c.analogue_to_38 && std::string(c.rate) != "WR") ? v.anlg : 0);
            ASSERT_EQ(at(13, i), (v.t.h * 60 + v.t.m) * 60 + v.t.s);
        }
    }
}

TEST_F(RecordDecoding, TwelveBitAccelerationAndIssueMagnetometerDivisors) {
    RecordFormat f;
    f.mag = true;
    LoggerFile file;
    // The command at 86 is "S" and the command at 90 is "R08"; the comment on the call gives their
    // scale.
    file.command_for(f).command(86, "S").command(90, "R08");  // 0.004 g per count
    file.records(f, 10, [](std::int64_t i) {
        PointValues v;
        // The 12-bit value sits in the top bits of the word, so the low 4 bits are dropped. For
        // example, (125 << 4) + 15 shifted right by 4 gives 125, and 125 × 0.004 = 0.5 g, which is
        // 2048.
        v.acc = {250 << 4, -(250 << 4), static_cast<std::int16_t>((125 << 4) + 15)};  // 1 g, -1 g, 0.5 g (low bits dropped)
        // The first and third words are divided by 1100 and the second by 980, each then × 4096.
        // So 1100 gives 4096 on channel 3, 980 gives 4096 on channel 5, and -550 gives -2048 on
        // channel 4.
        v.mag = {1100, 980, -550};
        v.t = test::steady_time(1, 2, 3, 1)(i);
        return v;
    });
    ASSERT_EQ(load(file), 10);
    // Every point carries the same sensor words, so any decoded index can be checked.
    EXPECT_EQ(at(49, 4), 4096);
    EXPECT_EQ(at(50, 4), -4096);
    EXPECT_EQ(at(51, 4), 2048);
    EXPECT_EQ(at(3, 4), 4096);
    EXPECT_EQ(at(5, 4), 4096);
    EXPECT_EQ(at(4, 4), -2048);
}

// Each sector's two tail values are copied to channels 38 and 39 for every record of that sector.
TEST_F(RecordDecoding, SectorTailsFillEverySectorPoint) {
    struct Case {
        const char* name;
        RecordFormat format;
        const char* rate;
        int records;
        bool single_bytes;
    };
    RecordFormat ax;  // 13 bytes with rate "70": A + X
    ax.anlg = true;
    RecordFormat am;  // 17 bytes
    am.mag = true;
    RecordFormat amx;  // 19 bytes
    amx.mag = amx.anlg = true;
    RecordFormat amtpx;  // 25 bytes
    amtpx.mag = amtpx.tmp = amtpx.prs = amtpx.anlg = true;
    // 39 × 13 = 507, 30 × 17 = 510, 26 × 19 = 494 and 20 × 25 = 500 bytes of records per 512-byte
    // sector. The 17-byte case, leaving two bytes, is the one marked single_bytes.
    const Case cases[] = {{"13", ax, "70", 39, false},
                          {"17", am, "20", 30, true},
                          {"19", amx, "20", 26, false},
                          {"25", amtpx, "20", 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_import_globals();
        RecordFormat f = c.format;
        f.rate = c.rate;
        // The case name doubles as the expected record length.
        ASSERT_EQ(f.byte_length(), std::stoi(c.name));
        LoggerFile file;
        file.command_for(f).command(86, "S");
        const int sectors = 3;
        file.records(
            f, sectors * c.records, [](std::int64_t i) {
                PointValues v;
                v.t = test::steady_time(5, 0, 0, 10)(i);
                return v;
            },
            [](std::int64_t s) {
                // Tails differ per sector: sector s gets 160(s + 1) and -32(s + 1).
                return test::TailValues{static_cast<std::int16_t>(160 * (s + 1)), static_cast<std::int16_t>(-32 * (s + 1))};
            });
        // An erased sector follows the data.
        file.erased_sectors(1);
        ASSERT_EQ(load(file), sectors * c.records);
        for (int s = 0; s < sectors; ++s) {
            const std::int32_t first = 160 * (s + 1);
            // In single-byte form the second tail is -2(s + 1) stored as one unsigned byte, then ×
            // 16. For example, s = 0 gives 254 × 16 = 4064.
            const std::int32_t second = c.single_bytes ? (static_cast<std::uint8_t>(-32 * (s + 1) / 16)) * 16 : -32 * (s + 1);
            for (int k = 0; k < c.records; ++k) {
                const std::int64_t i = s * c.records + k;
                ASSERT_EQ(at(38, i), first) << "point " << i;
                ASSERT_EQ(at(39, i), second) << "point " << i;
            }
        }
    }
}

// Known calibration with raw temperature word 27898 and pressure word 23843 gives 150 tenths of a
// degree and 69964 Pa. The channels hold these × 10 and × 1000.
TEST(PressureFormulas, Bmp085DatasheetCase) {
    Bmp085Calibration cal;
    cal.AC1 = 408, cal.AC2 = -72, cal.AC3 = -14383, cal.AC4 = 32741, cal.AC5 = 32757, cal.AC6 = 23153;
    cal.B1 = 6190, cal.B2 = 4, cal.MB = -32768, cal.MC = -8711, cal.MD = 2868;
    cal.valid = true;
    const auto r = bmp085_compensate(cal, 27898, 23843);
    EXPECT_EQ(r.temperature_tenths * 10, 1500);  // channel 6
    EXPECT_EQ(r.pressure_pa * 1000, 69964000);   // channel 7
}

// An unusable calibration falls back to temperature 0 and the raw pressure word as the pressure.
TEST(PressureFormulas, Bmp085UnusableCalibrationGivesRawWord) {
    Bmp085Calibration none;  // AC1 to AC4 all 0
    auto r = bmp085_compensate(none, 27898, 23843);
    EXPECT_EQ(r.temperature_tenths, 0);
    EXPECT_EQ(r.pressure_pa, 23843);
    Bmp085Calibration zero_den;  // MD + X1 = 0 would divide by zero
    zero_den.AC1 = 1, zero_den.AC4 = 1, zero_den.AC5 = 0, zero_den.MD = 0, zero_den.valid = true;
    r = bmp085_compensate(zero_den, 100, 500);
    EXPECT_EQ(r.temperature_tenths, 0);
    EXPECT_EQ(r.pressure_pa, 500);
}

// The cases fit (word − 0x4000) × range / 32.768, truncated toward zero, then × 100. For example,
// 0x8000 at range 30 gives 15000 × 100, and 0x3FFE gives -1.83, then -1, then -100.
TEST(PressureFormulas, KellerKnownValues) {
    struct Case {
        std::uint8_t b0, b1;
        int range;
        std::int32_t channel7;
    };
    const Case p[] = {{0x80, 0x00, 30, 1500000}, {0x40, 0x00, 30, 0},        {0x80, 0x00, 100, 5000000},
                      {0x80, 0x00, 10, 500000},  {0x40, 0x01, 30, 0},        // 30 / 32.768 = 0.9155: truncated
                      {0x40, 0x02, 30, 100},     {0x3F, 0xFE, 30, -100}};    // below the zero word
    for (const auto& c : p) {
        SCOPED_TRACE(int(c.b0) * 256 + c.b1);
        EXPECT_EQ(keller_pressure_channel(c.b0, c.b1, c.range), c.channel7);
    }
    // 16 units per 0.05 degC step around 0x4000. Word 0 is 1024 steps below, giving -5120
    // hundredths.
    EXPECT_EQ(keller_temperature_centi(0x4000), 0);
    EXPECT_EQ(keller_temperature_centi(0x4000 + 16 * 20), 100);  // 20 steps of 0.05 degC
    EXPECT_EQ(keller_temperature_centi(0), -5120);
    EXPECT_EQ(keller_temperature_centi(0x400F), 0);              // the low nibble is not resolution
}

TEST_F(RecordDecoding, KellerDecodedWithoutThePressureLetter) {
    // Letters A M T X D: no "P", the Keller words sit after the magnetometer.
    acc = mag = tmp = anlg = keller = 1;
    byte_length = 5 + 6 + 6 + 2 + 2;
    keller_sensor_range = 30;
    memblock.assign(512, 0);
    memblock[13] = 0x80, memblock[14] = 0x00;  // pressure word
    memblock[15] = 0x40, memblock[16] = 0x00;  // temperature word
    const int t = record_time_position();
    // The time bytes follow the Keller words at 13 to 16.
    ASSERT_EQ(t, 17);
    memblock[t] = 5, memblock[t + 1] = 6, memblock[t + 2] = 7;
    ASSERT_TRUE(graph_data.allocate(4));
    target_events = 4;
    // ctr_1000000 picks the point the record is stored at: point 2 here, so point 1 stays 0.
    ctr_1000000 = 2;
    translate_a_record_and_store();
    EXPECT_EQ(at(7, 2), 1500000);
    EXPECT_EQ(at(6, 2), 0);
    // The time bytes are seconds, minutes and hours: 7:06:05 gives 25565.
    EXPECT_EQ(at(13, 2), (7 * 60 + 6) * 60 + 5);
    EXPECT_EQ(at(7, 1), 0);
}

// The matching as a scan of every fix for every point.
struct ScanResult {
    std::vector<std::int32_t> ch18, ch19, ch20, ch21, ch22;
};
// Brute-force expectation for channels 18 to 22. A point matches when any fix time equals its
// second of day; channel 18 is then 4095. The counter rises once per newly matched second, so
// points sharing a second share one count, and channel 19 carries the count onward. Distance and
// time difference are indexed by the counter and read as 0 past the vectors' ends. Channels 20 and
// 22 are distance and distance per time × 4096000; channel 22 is 0 when the time difference is 0.
ScanResult scan_reference(const std::vector<int>& seconds_of_day) {
    ScanResult r;
    int counter = 0;
    int previous = -1;
    for (int sod : seconds_of_day) {
        std::int32_t c18 = 0, c19 = counter, c20 = 0, c21 = 0, c22 = 0;
        for (std::size_t f = 0; f < gps_accum_time.size(); ++f) {
            if (gps_accum_time[f] == sod) {
                c18 = 4095;
                if (sod != previous) {
                    ++counter;
                    c19 = counter;
                    previous = sod;
                }
            }
        }
        if (c18 == 4095) {
            const std::size_t c = counter;
            const double d = c < gps_dist.size() ? gps_dist[c] : 0, t = c < gps_time_diff.size() ? gps_time_diff[c] : 0;
            c20 = static_cast<std::int32_t>(d * 4096000.0);
            c21 = static_cast<std::int32_t>(t);
            c22 = t != 0 ? static_cast<std::int32_t>(d / t * 4096000.0) : 0;
        }
        r.ch18.push_back(c18), r.ch19.push_back(c19), r.ch20.push_back(c20), r.ch21.push_back(c21), r.ch22.push_back(c22);
    }
    return r;
}

TEST_F(RecordDecoding, GpsMatchingEqualsTheFullScan) {
    // A fixed seed makes the three trials repeat exactly.
    std::mt19937 gen(7);
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        test::reset_import_globals();
        // Points at 4 Hz from 10:00:00 over 300 s; fixes at random seconds
        // (some repeated, some outside the recording, one with a fraction),
        // the last fixes with no distance entry, one with a zero time step.
        const int start = 36000;
        std::uniform_int_distribution<int> sec(start - 20, start + 320);
        for (int f = 0; f < 60; ++f) gps_accum_time.push_back(sec(gen));
        gps_accum_time.push_back(start + 10.5);
        // A duplicate of an earlier fix time, so the count must not rise twice for one second.
        gps_accum_time.push_back(gps_accum_time[3]);
        GPS_coords = static_cast<int>(gps_accum_time.size());
        // Only 40 distance entries for 62 fixes, so later counts read 0. Entry 5 has a zero time
        // step.
        for (int f = 0; f < 40; ++f) {
            gps_dist.push_back(0.001 * (f + 1));
            gps_time_diff.push_back(f == 5 ? 0.0 : 1.0 + f % 3);
        }
        RecordFormat fmt;
        LoggerFile file;
        file.command_for(fmt).command(6, "G");
        const int n = 1200;
        file.records(fmt, n, [](std::int64_t i) {
            PointValues v;
            v.t = test::steady_time(10, 0, 0, 4)(i);
            return v;
        });
        ASSERT_EQ(load(file), n);
        std::vector<int> sods;
        for (int i = 0; i < n; ++i) sods.push_back(at(13, i));
        // The reference uses the decoded seconds of day from channel 13, so it depends only on the
        // matching.
        const ScanResult ref = scan_reference(sods);
        int matched = 0;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(at(18, i), ref.ch18[i]) << i;
            ASSERT_EQ(at(19, i), ref.ch19[i]) << i;
            ASSERT_EQ(at(20, i), ref.ch20[i]) << i;
            ASSERT_EQ(at(21, i), ref.ch21[i]) << i;
            ASSERT_EQ(at(22, i), ref.ch22[i]) << i;
            matched += at(18, i) != 0;
        }
        // Guards that enough points matched for the comparison to test anything.
        EXPECT_GT(matched, 20);
    }
}

TEST_F(RecordDecoding, RepeatedFixTimeMarksEveryPointButCountsOnce) {
    // 3605 s is 1:00:05. At 4 points per second from 1:00:00, points 20 to 23 and 28 to 31 match;
    // the repeated 3605 counts once.
    gps_accum_time = {3605, 3605, 3607};
    GPS_coords = 3;
    gps_dist = {0, 0.002, 0.004};
    gps_time_diff = {0, 2, 0};
    RecordFormat fmt;
    LoggerFile file;
    file.command_for(fmt).command(6, "G");
    file.records(fmt, 40, [](std::int64_t i) {
        PointValues v;
        v.t = test::steady_time(1, 0, 0, 4)(i);  // 4 points per second
        return v;
    });
    ASSERT_EQ(load(file), 40);
    for (int i = 0; i < 40; ++i) {
        const int s = i / 4;
        SCOPED_TRACE(i);
        EXPECT_EQ(at(18, i), (s == 5 || s == 7) ? 4095 : 0);
        EXPECT_EQ(at(19, i), s < 5 ? 0 : s < 7 ? 1 : 2);
    }
    // Points of second 5 have count 1, so they read gps_dist[1] and gps_time_diff[1]: 0.002 / 2 ×
    // 4096000 = 4096.
    EXPECT_EQ(at(20, 20), 8192);   // 0.002 x 4096000
    EXPECT_EQ(at(21, 20), 2);
    EXPECT_EQ(at(22, 20), 4096);   // 0.001 per second
    // Count 2 reads gps_time_diff[2] = 0, so no speed is given.
    EXPECT_EQ(at(22, 28), 0);      // zero time step: no speed
    // Skipping the sync leaves the fix channels at 0.
    test::reset_import_globals();
    gps_accum_time = {3605};
    GPS_coords = 1;
    skip_gps_sync = true;
    // The file from the first load is still on disk and is analysed and loaded again, this time
    // with skip_gps_sync set.
    ASSERT_EQ(load(file), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(at(18, i), 0);
}

}  // namespace
}  // namespace zark
