// The threaded record-mode import against straightforward one-record-at-a-time
// readings of the same bytes: every channel value, the split result and the
// decoder's state after a split, and the whole time table of the analysis,
// for several thread counts (one, a few, and more threads than sectors).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/split_geometry.h"
#include "core/state.h"
#include "gps/state.h"
#include "import/file_cursor.h"
#include "import/import_threads.h"
#include "import/logger_analysis.h"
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
using test::TimeOfDay;

constexpr int kThreadCounts[] = {1, 2, 3, 5, 8, 64};
// The widest registers the processor has for the decode, and none beyond the basic ones.
constexpr DecodeLanes kLanes[] = {DecodeLanes::widest, DecodeLanes::basic};

// The record loop as a plain sequential reading: one record after another
// through the file cursor, each decoded by decode_record, each sector tail
// applied while no marker has changed.
SplitLoadResult reference_split(const std::filesystem::path& file, std::int64_t v, std::int64_t e) {
    SplitLoadResult res;
    const RecordPlan pl = plan_from_globals();
    const int bl = pl.record_bytes;
    const int r = 512 / bl;
    const int tail = 512 - r * bl;
    const SplitSeek seek = seek_to_split(v, e, record_mode_layout(bl));
    target_events = std::min(split_points(v, e, max_number_of_events), graph_data.points());
    ctr_1000000 = 0;
    reset_gps_matching_for_split();
    GpsMatchIndex index;
    index.build(std::span<const double>(gps_accum_time.data(),
                                        std::min<std::size_t>(gps_accum_time.size(), std::max(0, GPS_coords))));
    clear_battery_and_light_channels();
    FileCursor f;
    if (!f.open(file) || !f.seek(seek.byte_offset)) {
        res.end_of_file = true;
        return res;
    }
    std::uint8_t first = 0, last = 0;
    bool markers = false;
    auto take_markers = [&](const std::uint8_t* rec) {
        if (!markers) first = rec[0], last = rec[bl - 1], markers = true;
    };
    int k = 0;
    for (; k < seek.drop_records; ++k) {
        const std::uint8_t* rec = f.take(bl);
        if (!rec) {
            res.end_of_file = true;
            return res;
        }
        take_markers(rec);
    }
    memblock.resize(std::max<std::size_t>(memblock.size(), 512));
    while (ctr_1000000 < target_events) {
        const std::uint8_t* rec = f.take(bl);
        if (!rec) {
            res.end_of_file = true;
            break;
        }
        take_markers(rec);
        if (rec[0] != first || rec[bl - 1] != last) res.marker_change = true;
        decode_record(pl, rec, graph_data, ctr_1000000, pl.gps_matching ? &index : nullptr);
        ++ctr_1000000;
        if (++k == r) {
            k = 0;
            if (tail > 0) {
                const std::uint8_t* t = f.take(tail);
                if (!t) {
                    res.end_of_file = ctr_1000000 < target_events;
                    break;
                }
                if (!res.marker_change && issue3b) {
                    std::copy(t, t + tail, memblock.begin());
                    --ctr_1000000;
                    get_and_store_light_battery_levels();
                    ++ctr_1000000;
                }
            }
        }
    }
    res.points = ctr_1000000;
    return res;
}

// Everything a split decode leaves behind.
struct DecodeOutcome {
    SplitLoadResult result;
    std::vector<std::int32_t> matrix;
    std::int64_t ctr = 0, target = 0;
    int gps_counter = 0, gps_previous = 0;
    std::vector<std::uint8_t> memblock_bytes;
};

// Cells hold a pattern before each decode, so a value the reference leaves
// alone must be left alone by the threaded decode too.
void fill_pattern() {
    for (int ch = 0; ch < kNumberOfChannels; ++ch) {
        std::int32_t* row = graph_data.row(ch);
        for (std::int64_t i = 0; i < graph_data.points(); ++i) row[i] = ch * 1000003 + static_cast<std::int32_t>(i) * 7;
    }
    memblock.assign(600, 0xC3);
    gps_coord_counter = 17;
    gps_timer_value_previous = 1234;
}

template <typename Decode>
DecodeOutcome decode_with(Decode&& decode) {
    fill_pattern();
    DecodeOutcome o;
    o.result = decode();
    for (int ch = 0; ch < kNumberOfChannels; ++ch)
        o.matrix.insert(o.matrix.end(), graph_data.row(ch), graph_data.row(ch) + graph_data.points());
    o.ctr = ctr_1000000, o.target = target_events;
    o.gps_counter = gps_coord_counter, o.gps_previous = gps_timer_value_previous;
    o.memblock_bytes = memblock;
    return o;
}

void expect_same(const DecodeOutcome& want, const DecodeOutcome& got, std::int64_t points) {
    EXPECT_EQ(got.result.points, want.result.points);
    EXPECT_EQ(got.result.end_of_file, want.result.end_of_file);
    EXPECT_EQ(got.result.marker_change, want.result.marker_change);
    EXPECT_EQ(got.ctr, want.ctr);
    EXPECT_EQ(got.target, want.target);
    EXPECT_EQ(got.gps_counter, want.gps_counter);
    EXPECT_EQ(got.gps_previous, want.gps_previous);
    EXPECT_EQ(got.memblock_bytes, want.memblock_bytes);
    ASSERT_EQ(got.matrix.size(), want.matrix.size());
    int reported = 0;
    for (std::size_t k = 0; k < want.matrix.size() && reported < 5; ++k)
        if (got.matrix[k] != want.matrix[k]) {
            ++reported;
            ADD_FAILURE() << "channel " << k / points << " point " << k % points << ": " << got.matrix[k]
                          << " instead of " << want.matrix[k];
        }
}

// Random sensor words; the time from `time`.
std::function<PointValues(std::int64_t)> random_points(std::function<TimeOfDay(std::int64_t)> time, unsigned seed) {
    return [time, seed](std::int64_t i) {
        std::mt19937 g(seed * 7919u + static_cast<unsigned>(i));
        auto w = [&] { return static_cast<std::int16_t>(g()); };
        PointValues v;
        v.acc = {w(), w(), w()};
        v.mag = {w(), w(), w()};
        v.flywire = {w(), w(), w(), w(), w(), w()};
        v.temp = w();
        v.pressure = g() & 0xFFFFFF;
        v.keller = {static_cast<std::uint8_t>(g()), static_cast<std::uint8_t>(g()), static_cast<std::uint8_t>(g()),
                    static_cast<std::uint8_t>(g())};
        v.speed = {w(), w(), w()};
        v.anlg = w();
        v.t = time(i);
        return v;
    };
}

test::TailValues sector_tail(std::int64_t s) {
    return {static_cast<std::int16_t>(100 + 37 * s), static_cast<std::int16_t>(-50 - 11 * s)};
}

class ParallelImport : public ::testing::Test {
protected:
    void SetUp() override { test::reset_import_globals(); }
    void TearDown() override {
        set_import_threads(0);
        test::reset_import_globals();
    }

    AnalysisOutcome analyse(const std::filesystem::path& p) {
        analysis_controls.textBox2 = p.string();
        return analyse_textfile(ui);
    }

    // Every split of the recording in splits of e, decoded by the reference
    // and with each thread count.
    void compare_every_split(const std::filesystem::path& p, std::int64_t e, std::int64_t total) {
        ASSERT_TRUE(graph_data.allocate(e));
        const std::int64_t n = split_count(total, e);
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            SCOPED_TRACE("split " + std::to_string(v) + " of " + std::to_string(2 * n - 1) + ", length " +
                         std::to_string(e));
            const DecodeOutcome want = decode_with([&] { return reference_split(p, v, e); });
            for (DecodeLanes lanes : kLanes)
                for (int threads : kThreadCounts) {
                    SCOPED_TRACE("threads " + std::to_string(threads) +
                                 (lanes == DecodeLanes::basic ? ", basic registers" : ", widest registers"));
                    const DecodeOutcome got =
                        decode_with([&] { return load_record_mode_split(p, v, e, nullptr, threads, lanes); });
                    expect_same(want, got, graph_data.points());
                    if (HasFailure()) return;
                }
        }
    }

    test::TempFolder dir{"zark_parallel"};
    test::ScriptedUi ui;
};

TEST_F(ParallelImport, SplitsWithGpsFixesAcrossMidnightEqualTheSequentialDecode) {
    RecordFormat f;
    f.mag = f.tmp = f.prs = true;  // 23-byte records, 22 to a sector
    LoggerFile file;
    file.command_for(f).command(6, "G");
    const auto time = test::steady_time(23, 59, 40, 7);
    const std::int64_t total = 22 * 41 + 13;  // ends inside a sector, crosses midnight
    file.records(f, total, random_points(time, 1));
    file.write(dir / "gps.txt");
    ASSERT_EQ(analyse(dir / "gps.txt"), AnalysisOutcome::analysed);
    ASSERT_EQ(max_number_of_events, total);
    // Fixes on seconds before and after midnight, some repeated, one between
    // seconds, one outside the day; distances for only some fix numbers.
    gps_accum_time = {86381, 86383, 86383, 86390, 86399, 0, 0, 3, 3.5, 7, 20, 21, 22, 23, 60, 100000};
    GPS_coords = static_cast<int>(gps_accum_time.size());
    for (int k = 0; k < 10; ++k) {
        gps_dist.push_back(0.0007 * (k + 1));
        gps_time_diff.push_back(k == 4 ? 0.0 : 1.0 + k % 3);
    }
    for (std::int64_t e : {total, std::int64_t{97}, std::int64_t{250}, std::int64_t{23}})
        compare_every_split(dir / "gps.txt", e, total);
}

// Splits of thousands of points: each thread's part is read in several
// batches of sectors, with the split's first point anywhere in a sector.
TEST_F(ParallelImport, LongSplitsEqualTheSequentialDecode) {
    RecordFormat f;
    f.mag = f.tmp = f.prs = f.anlg = true;  // 25 bytes, 20 to a sector, light and battery in the tail
    LoggerFile file;
    file.command_for(f).command(6, "G").command(86, "S");
    const std::int64_t total = 20 * 1100 + 7;  // 1100 sectors: several batches for one or two threads
    file.records(f, total, random_points(test::steady_time(10, 0, 0, 3), 4), sector_tail);
    file.write(dir / "long.txt");
    ASSERT_EQ(analyse(dir / "long.txt"), AnalysisOutcome::analysed);
    ASSERT_EQ(max_number_of_events, total);
    for (int k = 0; k < 40; ++k) gps_accum_time.push_back(36000 + 7 * k);
    GPS_coords = static_cast<int>(gps_accum_time.size());
    gps_dist = {0.001, 0.002, 0.003};
    gps_time_diff = {1, 2, 1};
    for (std::int64_t e : {total, std::int64_t{2501}}) compare_every_split(dir / "long.txt", e, total);
}

// Splits of a few points up to a few dozen, starting anywhere in a sector:
// groups of records decoded together, and the single records before and
// after them, end and begin at every place (within a sector and across a
// sector's tail).
TEST_F(ParallelImport, ShortSplitsOfEveryLengthAroundARecordGroupEqualTheSequentialDecode) {
    RecordFormat f;
    f.mag = f.tmp = f.prs = true;  // 23-byte records, 22 to a sector
    LoggerFile file;
    file.command_for(f);
    const std::int64_t total = 22 * 5 + 9;
    file.records(f, total, random_points(test::steady_time(8, 30, 0, 4), 6));
    file.write(dir / "short.txt");
    ASSERT_EQ(analyse(dir / "short.txt"), AnalysisOutcome::analysed);
    ASSERT_EQ(max_number_of_events, total);
    for (std::int64_t e : {1, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 33, 41})
        compare_every_split(dir / "short.txt", e, total);
}

TEST_F(ParallelImport, FlagCombinationsEqualTheSequentialDecode) {
    struct Case {
        const char* name;
        RecordFormat format;
        const char* extra_letters_at_86;  // "S": values in the sector tails, 12-bit acceleration
        const char* range_at_90;
        bool bmp085;
    };
    RecordFormat amtpx;
    amtpx.mag = amtpx.tmp = amtpx.prs = amtpx.anlg = true;
    RecordFormat f60 = amtpx;
    f60.rate = "60";  // analogue into channel 38, 19-byte records
    RecordFormat speed;
    speed.mag = speed.anlg = speed.speed = true;
    RecordFormat keller;
    keller.mag = keller.tmp = keller.prs = keller.keller = true;
    RecordFormat wp = amtpx;
    wp.rate = "WP";
    RecordFormat am;  // 17 bytes: single-byte tail values
    am.mag = true;
    RecordFormat amtp;
    amtp.mag = amtp.tmp = amtp.prs = true;
    const Case cases[] = {{"tails of 25-byte records", amtpx, "S", "", false},
                          {"analogue to 38 under tails", f60, "S", "", false},
                          {"speed sensor, 12-bit", speed, "S", "R08", false},
                          {"keller", keller, "", "", false},
                          {"fly wire", wp, "", "", false},
                          {"17-byte tails", am, "S", "", false},
                          {"bmp085", amtp, "", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_import_globals();
        LoggerFile file;
        file.command_for(c.format);
        if (*c.extra_letters_at_86) file.command(86, c.extra_letters_at_86);
        if (*c.range_at_90) file.command(90, c.range_at_90);
        const int r = 512 / c.format.byte_length();
        const std::int64_t total = 31 * r + r / 2;
        file.records(c.format, total, random_points(test::steady_time(6, 0, 0, 9), 2), sector_tail);
        file.write(dir / "flags.txt");
        ASSERT_EQ(analyse(dir / "flags.txt"), AnalysisOutcome::analysed);
        ASSERT_EQ(max_number_of_events, total);
        if (c.bmp085) {
            calc_pressure_on_load = 1;
            pressure_factory_values_good = true;
            pressure_AC1 = 408, pressure_AC2 = -72, pressure_AC3 = -14383, pressure_AC4 = 32741;
            pressure_AC5 = 32757, pressure_AC6 = 23153, pressure_B1 = 6190, pressure_B2 = 4;
            pressure_MB = -32768, pressure_MC = -8711, pressure_MD = 2868;
        }
        for (std::int64_t e : {total, std::int64_t{3 * r + 1}}) compare_every_split(dir / "flags.txt", e, total);
        if (HasFailure()) return;
    }
}

// A split change: the matrix holds the leaving split's values (rows the
// decode wrote whole among them, which clearing only marks to be zeroed on
// their next use), then it is cleared and the next split decoded. The rows
// the decode would only fill with 0 are left alone, yet read 0.
TEST_F(ParallelImport, ADecodeAfterASplitChangeEqualsTheSequentialDecode) {
    struct Case {
        const char* name;
        RecordFormat format;
        const char* letters_at_86;  // "S": values in the sector tails
        bool gps;
    };
    RecordFormat amtp;
    amtp.mag = amtp.tmp = amtp.prs = true;
    RecordFormat amtpx = amtp;
    amtpx.anlg = true;
    RecordFormat f60 = amtpx;
    f60.rate = "60";
    const Case cases[] = {{"no GPS, no tails", amtp, "", false},
                          {"tails of 25-byte records", amtpx, "S", false},
                          {"analogue to 38 without tails", f60, "", false},
                          {"analogue to 38 under tails", f60, "S", false},
                          {"GPS matching", amtp, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_import_globals();
        LoggerFile file;
        file.command_for(c.format);
        if (c.gps) file.command(6, "G");
        if (*c.letters_at_86) file.command(86, c.letters_at_86);
        const int r = 512 / c.format.byte_length();
        const std::int64_t total = 9 * r + r / 3;
        file.records(c.format, total, random_points(test::steady_time(23, 59, 50, 3), 4), sector_tail);
        file.write(dir / "change.txt");
        ASSERT_EQ(analyse(dir / "change.txt"), AnalysisOutcome::analysed);
        if (c.gps) {
            gps_accum_time = {86391, 86395, 86399, 0, 2, 5};
            GPS_coords = static_cast<int>(gps_accum_time.size());
            gps_dist = {0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007};
            gps_time_diff = {1, 2, 0, 1, 3, 1, 2};
        }
        const std::int64_t e = 2 * r + 5;
        ASSERT_TRUE(graph_data.allocate(e));
        const std::int64_t n = split_count(total, e);
        for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            const DecodeOutcome want = decode_with([&] {
                graph_data.clear();
                return reference_split(dir / "change.txt", v, e);
            });
            for (DecodeLanes lanes : kLanes)
                for (int threads : {1, 3}) {
                    SCOPED_TRACE("threads " + std::to_string(threads) +
                                 (lanes == DecodeLanes::basic ? ", basic registers" : ", widest registers"));
                    const DecodeOutcome got = decode_with([&] {
                        load_record_mode_split(dir / "change.txt", v == 1 ? 2 : v - 1, e, nullptr, threads, lanes);
                        fill_pattern();
                        graph_data.clear();
                        return load_record_mode_split(dir / "change.txt", v, e, nullptr, threads, lanes);
                    });
                    expect_same(want, got, graph_data.points());
                    if (HasFailure()) return;
                }
        }
    }
}

TEST_F(ParallelImport, MarkerChangeAndCutFileEqualTheSequentialDecode) {
    RecordFormat f;
    f.mag = f.tmp = f.prs = f.anlg = true;  // 25 bytes, 20 to a sector, light and battery in the tail
    LoggerFile file;
    file.command_for(f).command(86, "S");
    const auto points = random_points(test::steady_time(12, 0, 0, 5), 3);
    file.records(f, 20 * 9 + 7, points, sector_tail);
    // Three records with other markers in the middle of sector 9, then the
    // old markers again: tails after the change are no longer applied.
    file.records(f, 3, points, sector_tail, 0xAB, 0x55);
    file.records(f, 250, points, sector_tail);  // the file ends with a whole sector and its tail
    const auto bytes = file.bytes();
    // Cut: nothing, into the last tail, into the last record, a whole sector.
    for (std::size_t cut : {std::size_t{0}, std::size_t{11}, std::size_t{12 + 7}, std::size_t{512}}) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        {
            std::FILE* out = std::fopen((dir / "cut.txt").c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size() - cut, out);
            std::fclose(out);
        }
        ASSERT_EQ(analyse(dir / "cut.txt"), AnalysisOutcome::analysed);
        ASSERT_EQ(max_number_of_events, 20 * 9 + 7);  // the count ends at the change
        // Read on past the change, as a count from elsewhere would ask.
        max_number_of_events = 20 * 25;
        for (std::int64_t e : {std::int64_t{20 * 25}, std::int64_t{77}, std::int64_t{131}})
            compare_every_split(dir / "cut.txt", e, max_number_of_events);
        if (HasFailure()) return;
    }
}

TEST_F(ParallelImport, TheFirstRecordWithOtherMarkersEndsTheDataWhereverItLies) {
    // Where the first changed record lies decides which sector tails still
    // apply: the last record of a sector (its tail no longer applies), the
    // first of one, and a change that runs on over a sector boundary.
    RecordFormat f;
    f.mag = f.tmp = f.prs = f.anlg = true;  // 25 bytes, 20 to a sector, light and battery in the tail
    struct Case {
        const char* what;
        int before, changed;
    };
    const Case cases[] = {
        {"the last record of sector 9, on into sector 10", 20 * 9 + 19, 6},
        {"the first record of sector 9, for two sectors", 20 * 9, 40},
        {"mid-sector, one record", 20 * 4 + 11, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LoggerFile file;
        file.command_for(f).command(86, "S");
        const auto points = random_points(test::steady_time(12, 0, 0, 5), 3);
        file.records(f, k.before, points, sector_tail);
        file.records(f, k.changed, points, sector_tail, 0xAB, 0x55);
        file.records(f, 300, points, sector_tail);
        const auto bytes = file.bytes();
        {
            std::FILE* out = std::fopen((dir / "changed.txt").c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        ASSERT_EQ(analyse(dir / "changed.txt"), AnalysisOutcome::analysed);
        ASSERT_EQ(max_number_of_events, k.before);
        max_number_of_events = 20 * 25;
        for (std::int64_t e : {std::int64_t{20 * 25}, std::int64_t{131}})
            compare_every_split(dir / "changed.txt", e, max_number_of_events);
        if (HasFailure()) return;
    }
}

// Recordings whose sectors were damaged after the analysis (bytes at random,
// erased to 0xFF, other markers in a record, a few bytes anywhere, times
// beyond a day) and cut at a random length, with a count that reads past
// what the file holds: the threaded decode equals the one-record-at-a-time
// decode whatever the bytes.
TEST_F(ParallelImport, DamagedAndCutSectorsEqualTheSequentialDecode) {
    struct Case {
        const char* name;
        RecordFormat format;
        const char* letters_at_86;  // "S": values in the sector tails, 12-bit acceleration
        const char* range_at_90;
        bool gps;
    };
    RecordFormat amtp;
    amtp.mag = amtp.tmp = amtp.prs = true;
    RecordFormat amtpx = amtp;
    amtpx.anlg = true;
    RecordFormat f60 = amtpx;
    f60.rate = "60";
    RecordFormat speed;
    speed.mag = speed.anlg = speed.speed = true;
    RecordFormat keller;
    keller.mag = keller.tmp = keller.prs = keller.keller = true;
    RecordFormat wp = amtpx;
    wp.rate = "WP";
    RecordFormat am;
    am.mag = true;
    const Case cases[] = {{"23-byte records with GPS", amtp, "", "", true},
                          {"tails of 25-byte records", amtpx, "S", "", false},
                          {"analogue to 38 under tails", f60, "S", "", false},
                          {"speed sensor, 12-bit", speed, "S", "R08", false},
                          {"keller", keller, "", "", false},
                          {"fly wire", wp, "", "", false},
                          {"17-byte tails", am, "S", "", false}};
    std::mt19937 g(20261214u);
    auto below = [&g](std::int64_t n) { return static_cast<std::int64_t>(g() % static_cast<std::uint32_t>(n)); };
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            test::reset_import_globals();
            LoggerFile file;
            file.command_for(c.format);
            if (c.gps) file.command(6, "G");
            if (*c.letters_at_86) file.command(86, c.letters_at_86);
            if (*c.range_at_90) file.command(90, c.range_at_90);
            const int bl = c.format.byte_length(), r = 512 / bl;
            const std::int64_t sectors = 8 + below(24);
            file.records(c.format, sectors * r, random_points(test::steady_time(23, 59, 30, 5), 10 + round),
                         sector_tail);
            const std::filesystem::path path = dir / "damaged.txt";
            file.write(path);
            ASSERT_EQ(analyse(path), AnalysisOutcome::analysed);
            ASSERT_EQ(max_number_of_events, sectors * r);
            std::vector<std::uint8_t> bytes = file.bytes();
            // The first sector stays whole in the first round; later rounds
            // damage it too, so the first record's markers are at random.
            for (std::int64_t s = round == 0 ? 1 : 0; s < sectors; ++s) {
                std::uint8_t* sec = bytes.data() + 1024 + 512 * s;
                switch (below(8)) {
                    case 0: std::generate(sec, sec + 512, [&g] { return static_cast<std::uint8_t>(g()); }); break;
                    case 1: std::fill(sec, sec + 512, 0xFF); break;
                    case 2: sec[below(r) * bl + (below(2) == 0 ? 0 : bl - 1)] ^= static_cast<std::uint8_t>(1 + below(255)); break;
                    case 3:
                        for (int k = 0; k < 8; ++k) sec[below(512)] = static_cast<std::uint8_t>(g());
                        break;
                    case 4:  // hours and minutes beyond a day in every record
                        for (int k = 0; k < r; ++k) sec[k * bl + record_time_position() + 1] = sec[k * bl + record_time_position() + 2] = 0xF0;
                        break;
                    default: break;
                }
            }
            // Cut anywhere from inside the first record to the whole file.
            bytes.resize(static_cast<std::size_t>(1024 + 1 + below(static_cast<std::int64_t>(bytes.size()) - 1024)));
            {
                std::FILE* out = std::fopen(path.c_str(), "wb");
                ASSERT_NE(out, nullptr);
                std::fwrite(bytes.data(), 1, bytes.size(), out);
                std::fclose(out);
            }
            max_number_of_events = sectors * r + r / 2;
            if (c.gps) {
                gps_accum_time = {86391, 86395, 86399, 0, 2, 5, 61000, 86400};
                GPS_coords = static_cast<int>(gps_accum_time.size());
                gps_dist = {0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007};
                gps_time_diff = {1, 2, 0, 1, 3, 1, 2};
            }
            const std::int64_t total = max_number_of_events;
            for (std::int64_t e : {total, std::int64_t{3 * r + 1}, r / 2 + 1 + below(4 * r)})
                compare_every_split(path, e, total);
            if (HasFailure()) return;
        }
    }
}

// The time table as a plain reading of the records: every record from byte
// 1024 that the file holds whole, up to the first whose markers differ from
// the first record's.
struct TableReference {
    std::int64_t n = 0;
    std::vector<std::int16_t> planes;
    int day_changes = 0;
};
TableReference reference_table(const std::vector<std::uint8_t>& bytes) {
    TableReference ref;
    const int bl = byte_length, r = 512 / bl, t = record_time_position();
    std::vector<const std::uint8_t*> recs;
    [&] {
        for (std::size_t s = 1024; s < bytes.size(); s += 512)
            for (int k = 0; k < r; ++k) {
                const std::size_t at = s + static_cast<std::size_t>(k * bl);
                if (at + static_cast<std::size_t>(bl) > bytes.size()) return;
                const std::uint8_t* rec = bytes.data() + at;
                if (!recs.empty() && (rec[0] != recs[0][0] || rec[bl - 1] != recs[0][bl - 1])) return;
                recs.push_back(rec);
            }
    }();
    ref.n = static_cast<std::int64_t>(recs.size());
    ref.planes.assign(static_cast<std::size_t>(6 * ref.n), 0);
    int day = 1, prev = -1;
    for (std::int64_t i = 0; i < ref.n; ++i) {
        const std::uint8_t* rec = recs[static_cast<std::size_t>(i)];
        if (rec[t + 2] < prev) ++day;
        prev = rec[t + 2];
        const std::int16_t v[6] = {static_cast<std::int16_t>(day), rec[t + 2], rec[t + 1], rec[t], 2, 17};
        for (int p = 0; p < 6; ++p) ref.planes[static_cast<std::size_t>(p * ref.n + i)] = v[p];
    }
    ref.day_changes = day - 1;
    return ref;
}

// What an analysis leaves behind, for comparing runs.
struct AnalysisSnapshot {
    AnalysisOutcome outcome{};
    std::vector<std::int16_t> table;
    std::vector<std::uint8_t> marks;
    std::int64_t n = 0;
    int day_changes = 0, rate = 0;
    std::string points_text, hours, stop;
    std::size_t fixes = 0;
};

class ParallelAnalysis : public ParallelImport {
protected:
    AnalysisSnapshot snapshot(const std::filesystem::path& p) {
        AnalysisSnapshot s;
        s.outcome = analyse(p);
        s.table = day_counter_info.to_planes();
        s.marks = marked_events_global.to_vector();
        s.n = max_number_of_events;
        s.day_changes = vl_day_counter;
        s.rate = freq_ctr;
        s.points_text = analysis_controls.textBox4;
        s.hours = analysis_controls.hours_est;
        s.stop = analysis_controls.stop_d + ":" + analysis_controls.stop_h + ":" + analysis_controls.stop_m + ":" +
                 analysis_controls.stop_s;
        s.fixes = gps_array.size();
        return s;
    }
    void expect_same(const AnalysisSnapshot& a, const AnalysisSnapshot& b) {
        EXPECT_EQ(b.outcome, a.outcome);
        EXPECT_EQ(b.n, a.n);
        EXPECT_EQ(b.day_changes, a.day_changes);
        EXPECT_EQ(b.rate, a.rate);
        EXPECT_EQ(b.points_text, a.points_text);
        EXPECT_EQ(b.hours, a.hours);
        EXPECT_EQ(b.stop, a.stop);
        EXPECT_EQ(b.fixes, a.fixes);
        EXPECT_TRUE(b.table == a.table) << "time tables differ";
        EXPECT_TRUE(b.marks == a.marks) << "marks differ";
    }
};

// An hour every 22 records (a sector of 23-byte records): a new day at the
// start of every 24th sector, so chunks begin on, just after and well away
// from day changes.
TimeOfDay fast_days(std::int64_t i) {
    return {static_cast<int>(i / 22 % 24), static_cast<int>(i % 60), static_cast<int>(i * 7 % 60)};
}

TEST_F(ParallelAnalysis, TimeTableEqualsAPlainReadingForEveryThreadCount) {
    RecordFormat f;
    f.mag = f.tmp = f.prs = true;
    struct Case {
        const char* name;
        std::int64_t records;
        bool marker_change;  // GPS fixes after the records end the data
        std::size_t cut;     // bytes cut from the end of the file
    };
    const Case cases[] = {{"whole sectors", 22 * 60, false, 0},
                          {"ends inside a sector", 22 * 47 + 5, false, 0},
                          {"cut inside a record", 22 * 47 + 5, false, 9},
                          {"marker change, GPS area", 22 * 53 + 17, true, 0},
                          {"one record", 1, false, 0},
                          {"several days", 22 * 24 * 5 + 3, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_import_globals();
        LoggerFile file;
        file.command_for(f).command(6, "G").command(94, "T");
        file.records(f, c.records, [](std::int64_t i) {
            PointValues v;
            v.t = fast_days(i);
            return v;
        });
        if (c.marker_change) file.gps_fixes({test::gps_fix_text(1, 2, 3), test::gps_fix_text(1, 2, 4)}, true);
        auto bytes = file.bytes();
        bytes.resize(bytes.size() - c.cut);
        {
            std::FILE* out = std::fopen((dir / "t.txt").c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        set_import_threads(1);
        const AnalysisSnapshot one = snapshot(dir / "t.txt");
        ASSERT_EQ(one.outcome, AnalysisOutcome::analysed);
        const TableReference ref = reference_table(bytes);
        EXPECT_EQ(one.n, ref.n);
        EXPECT_TRUE(one.table == ref.planes) << "the time table differs from the plain reading";
        EXPECT_EQ(one.day_changes, ref.day_changes);
        EXPECT_EQ(one.marks, std::vector<std::uint8_t>(static_cast<std::size_t>(ref.n), 0));
        if (c.marker_change) { EXPECT_EQ(one.fixes, 2u); }
        for (int threads : kThreadCounts) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            set_import_threads(threads);
            expect_same(one, snapshot(dir / "t.txt"));
        }
    }
}

TEST_F(ParallelAnalysis, TablesOfAnEarlierRecordingLeaveNoTrace) {
    // A long recording, then shorter ones of both kinds: each analysis must
    // equal an analysis of the same file in a fresh session, although the
    // tables keep their memory from one recording to the next.
    RecordFormat f;
    f.mag = true;
    LoggerFile longer;
    longer.command_for(f);
    longer.records(f, 30 * 400, [](std::int64_t i) {
        PointValues v;
        v.t = fast_days(i + 11);
        return v;
    });
    longer.write(dir / "long.txt");
    LoggerFile shorter;
    shorter.command_for(f);
    shorter.records(f, 30 * 150 + 4, [](std::int64_t i) {
        PointValues v;
        v.t = test::steady_time(22, 0, 0, 1)(i);
        return v;
    });
    shorter.write(dir / "short.txt");
    LoggerFile sectors;
    const auto sf = test::sector_format("ZVR");
    sectors.command(0, "AM").structure("ZVR");
    sectors.sectors(sf, 40, test::steady_time(23, 59, 0, 20));
    sectors.write(dir / "sectors.txt");
    for (const char* name : {"short.txt", "sectors.txt", "long.txt"}) {
        SCOPED_TRACE(name);
        test::reset_import_globals();
        const AnalysisSnapshot fresh = snapshot(dir / name);
        ASSERT_EQ(fresh.outcome, AnalysisOutcome::analysed);
        test::reset_import_globals();
        set_import_threads(3);
        snapshot(dir / "long.txt");
        snapshot(dir / "sectors.txt");
        analysis_controls = AnalysisControls{};  // the start page as in the fresh session
        expect_same(fresh, snapshot(dir / name));
        set_import_threads(0);
    }
}

}  // namespace
}  // namespace zark
