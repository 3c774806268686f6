// The GPS readers on small fixtures: the CSV track's date, time and duplicate
// rules, quotes and semicolons, .bab headers and planes, several .bab files,
// the .raw records and hostile .raw files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gps/fixes.h"
#include "gps/readers.h"

namespace zark {
namespace {

// Reads text as a CSV track; imu_mag picks the variant with a ground-speed column.
GpsReadResult csv(const std::string& text, bool imu_mag = false) {
    std::istringstream in(text);
    return read_gps_csv(in, imu_mag);
}

TEST(GpsCsv, ReadsTheFieldsOfALine) {
    // The header row is skipped; one fix is read from the data row.
    const auto r = csv("Date,Time,Lat,Long,Alt\n12/08/2016,10:15:30,51.6,-3.9,12.5\n");
    ASSERT_EQ(r.fixes.first_file_count(), 1);
    EXPECT_EQ(r.fixes.day[0], 12);
    EXPECT_EQ(r.fixes.month[0], 8);
    EXPECT_EQ(r.fixes.year[0], 2016);
    // 10:15:30 is 10 × 3600 + 15 × 60 + 30 = 36930 s.
    EXPECT_EQ(r.fixes.accum_time[0], 36930);
    EXPECT_DOUBLE_EQ(r.fixes.latitude[0], 51.6);
    EXPECT_DOUBLE_EQ(r.fixes.longitude[0], -3.9);
    EXPECT_DOUBLE_EQ(r.fixes.altitude[0], 12.5);
    EXPECT_TRUE(r.messages.empty());
}

TEST(GpsCsv, EdgeCasesOfTheTrack) {
    struct Case {
        const char* what;
        std::string text;
        int fixes;
        int rejected;
        int messages;
        double last_step;  // time step of the last fix; -1: not checked
    };
    // A valid fix that most cases put first, so a later line is judged against it.
    const std::string a = "12/08/2016,10:15:30,51.6,-3.9,12.5\n";
    // last_step is the time from the fix before: after 30 February and month 13 are rejected,
    // 10:15:30 to 10:15:33 gives 3; 10:15:30 to 10:16:00 gives 30; 23:59:59 less 36930 gives
    // 49469; three days apart the step reads 1000000.
    const Case cases[] = {
        {"a repeated line is one fix", a + a, 1, 0, 0, -1},
        {"a line without altitude is never accepted", "12/08/2016,10:15:30,51.6,-3.9\n", 0, 0, 0, -1},
        {"30 February: one message, then only the counter",
         a + "30/02/2016,10:15:31,51.6,-3.8,1\n31/13/2016,10:15:32,51.6,-3.7,1\n12/08/2016,10:15:33,51.7,-3.9,1\n",
         2, 2, 1, 3},
        {"an earlier year is refused", a + "12/08/2015,10:15:31,51.6,-3.8,1\n", 1, 1, 1, -1},
        {"a year two ahead is refused without a message", a + "12/08/2018,10:15:31,51.6,-3.8,1\n", 1, 1, 0, -1},
        {"23:59:55 to 00:00:05 the next day is 10 s",
         "12/08/2016,23:59:55,51.6,-3.9,1\n13/08/2016,00:00:05,51.7,-3.9,1\n", 2, 0, 0, 10},
        {"31 December to 1 January", "31/12/2016,23:59:59,51.6,-3.9,1\n01/01/2017,00:00:01,51.7,-3.9,1\n", 2, 0, 0, 2},
        {"three days apart gives 1000000", "12/08/2016,10:00:00,51.6,-3.9,1\n15/08/2016,10:00:00,51.7,-3.9,1\n", 2, 0,
         0, 1000000},
        {"a time not later on the same date is refused", a + "12/08/2016,10:15:29,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"a missing second colon refuses the line", a + "12/08/2016,10:16,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"a time part that is no number refuses the line", a + "12/08/2016,1x:16:00,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"a latitude beginning with N is dropped", a + "12/08/2016,10:16:00,N51,-3.9,1\n", 1, 0, 0, -1},
        {"an empty cell is dropped", a + "12/08/2016,10:16:00,,-3.9,1\n", 1, 0, 0, -1},
        {"an unparsable altitude is 0", a + "12/08/2016,10:16:00,51.7,-3.9,abc\n", 2, 0, 0, 30},
        {"quotes are removed", "\"12/08/2016\",\"10:15:30\",\"51.6\",\"-3.9\",\"12.5\"\n", 1, 0, 0, 0},
        {"semicolons separate when there is no comma",
         "12/08/2016;10:15:30;51.6;-3.9;12.5\n12/08/2016;10:15:40;51.7;-3.9;12.5\n", 2, 0, 0, 10},
        {"headers and blank lines are skipped", "Track\n\nDate,Time\n" + a, 1, 0, 0, 0},
        // A time of day is 0 to 86399 s: hours or minutes that would wrap a
        // 32-bit sum, and negative parts, refuse the line.
        {"hours that wrap to a valid time refuse the line", a + "12/08/2016,1193047:00:00,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"minutes that wrap refuse the line", a + "12/08/2016,0:71582789:00,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"the largest hours refuse the line", a + "12/08/2016,2147483647:0:0,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"a negative hour refuses the line", a + "13/08/2016,-1:00:00,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"a negative second refuses the line", a + "13/08/2016,10:00:-5,51.7,-3.9,1\n", 1, 0, 0, -1},
        {"23:59:59 is the last time of a day", a + "12/08/2016,23:59:59,51.7,-3.9,1\n", 2, 0, 0, 49469},
    };
    // SCOPED_TRACE names the case in any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = csv(c.text);
        EXPECT_EQ(r.fixes.first_file_count(), c.fixes);
        EXPECT_EQ(r.rejected_dates, c.rejected);
        EXPECT_EQ(static_cast<int>(r.messages.size()), c.messages);
        // -1 skips the step check, and a track with no fixes has no last fix to check.
        if (c.last_step >= 0 && c.fixes > 0) {
            EXPECT_EQ(r.fixes.time_diff[static_cast<std::size_t>(c.fixes - 1)], c.last_step);
        }
    }
}

TEST(GpsCsv, TheDateMessageNamesTheLine) {
    const auto r = csv("12/08/2016,10:15:30,51.6,-3.9,12.5\n30/02/2016,10:15:31,51.6,-3.8,1\n");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0],
              "There is a problem with the date column data; GPS data must be ordered in time. No line is permitted "
              "to have a date before the date of the line that preceeds it. Please verify format:    "
              "30/02/2016,10:15:31,51.6,-3.8,1 at line 2");
}

TEST(GpsCsv, ImuMagVariantKeepsRepeatsAndReadsGroundSpeed) {
    // The sixth column is ground speed: 2500 reads as 2.5 and 3000 as 3.0; both lines at one
    // position are kept.
    const auto r = csv("12/08/2016,10:15:30,51.6,-3.9,12.5,2500\n12/08/2016,10:15:31,51.6,-3.9,12.5,3000\n", true);
    ASSERT_EQ(r.fixes.first_file_count(), 2);
    EXPECT_DOUBLE_EQ(r.fixes.ground_speed[0], 2.5);
    EXPECT_DOUBLE_EQ(r.fixes.ground_speed[1], 3.0);
}

TEST(GpsGeometry, StepDistanceBoundingBoxAndOffsets) {
    // (0,0) to (0,1 degree) with the system's factor.
    EXPECT_NEAR(gps_step_distance_km(0, 0, 0, 1), 117.509449, 1e-5);
    // Identical fixes are 0 apart, never NaN (the cosine rounds above 1 here).
    EXPECT_EQ(gps_step_distance_km(-3.9, 51.6, -3.9, 51.6), 0.0);
    // Fixes at latitude, longitude (0,0), (1,0) and (1,2): the first step is one degree of
    // latitude.
    const auto r = csv("12/08/2016,10:00:00,0,0,1\n12/08/2016,10:00:01,1,0,1\n12/08/2016,10:00:02,1,2,1\n");
    ASSERT_EQ(r.fixes.size(), 3u);
    EXPECT_NEAR(r.fixes.dist[0], 117.509449, 1e-5);  // to the next fix
    EXPECT_EQ(r.fixes.dist[2], 0.0);                  // the last fix has no next
    // Offsets are from the middle of the bounding box: longitudes 0 to 2 centre on 1, so fix 0 is
    // at -1; latitudes 0 to 1 centre on 0.5, so fix 2 is at +0.5.
    EXPECT_DOUBLE_EQ(r.fixes.offset_long[0], -1.0);   // centre of 0..2 is 1
    EXPECT_DOUBLE_EQ(r.fixes.offset_lat[2], 0.5);     // centre of 0..1 is 0.5
}

TEST(GpsBab, HeaderNamesThePlanesAndHistogramsFollow) {
    // Columns after Alt become planes named by the header; the third row's latitude "N" drops that
    // row, leaving two fixes.
    std::istringstream in(
        "Date,Time,Lat,Long,Alt,Depth,Temp\n"
        "12/08/2016,10:00:00,51.6,-3.9,1,10,5\n"
        "12/08/2016,10:00:01,51.7,-3.9,1,20,5\n"
        "12/08/2016,10:00:02,N,-3.9,1,30,5\n");
    const auto r = read_gps_bab(in);
    ASSERT_EQ(r.fixes.first_file_count(), 2);
    EXPECT_EQ(r.fixes.environ_names, (std::vector<std::string>{"Depth", "Temp"}));
    // Plane values lie plane by plane: plane p of fix k is at p × fix count + k, here 0 × 2 + 1.
    EXPECT_EQ(r.fixes.environ[0 * 2 + 1], 20);  // plane 0 of fix 1
    // Plane 0 ranges from 10 to 20.
    EXPECT_EQ(r.fixes.environ_min_max[0], 10);
    EXPECT_EQ(r.fixes.environ_min_max[1], 20);
    // Each plane has 1000 bins from its minimum to its maximum: 10 falls in bin 0, 20 in bin 999,
    // and plane 1, flat at 5, puts both fixes in its first bin, 1000.
    EXPECT_EQ(r.fixes.environ_hists[0], 1);    // 10 in bin 0
    EXPECT_EQ(r.fixes.environ_hists[999], 1);  // 20 in bin 999
    EXPECT_EQ(r.fixes.environ_hists[1000], 2); // a flat plane counts in its first bin
}

TEST(GpsBab, RowsOutsideTheTimesOfADayAreRefused) {
    // Only rows before midnight or with negative times: no fix at all.
    std::istringstream only_bad(
        "Date,Time,Lat,Long,Alt,Depth\n"
        "12/08/2016,-1:00:00,51.6,-3.9,1,10\n"
        "12/08/2016,24:00:00,51.6,-3.9,1,10\n"
        "12/08/2016,0:-1:30,51.6,-3.9,1,10\n"
        "12/08/2016,1193047:00:00,51.6,-3.9,1,10\n");
    // A negative hour, 24:00:00, a negative minute and an hour count beyond a day each refuse
    // their row.
    EXPECT_EQ(read_gps_bab(only_bad).fixes.first_file_count(), 0);
    std::istringstream mixed(
        "Date,Time,Lat,Long,Alt,Depth\n"
        "12/08/2016,-1:00:00,51.6,-3.9,1,10\n"
        "12/08/2016,00:00:00,51.7,-3.9,1,20\n");
    const auto r = read_gps_bab(mixed);
    ASSERT_EQ(r.fixes.first_file_count(), 1);
    // 00:00:00 is a valid time of day and gives accum_time 0.
    EXPECT_EQ(r.fixes.accum_time[0], 0);
}

TEST(GpsBab, SeveralFilesTakeSlabsAndAtMostAHundredAreLoaded) {
    std::vector<std::string> texts;
    // File f has f % 3 + 1 fixes, so the longest has 3 and each file's latitude is 50 + f × 0.01.
    for (int f = 0; f < 101; ++f) {
        std::string t = "Date,Time,Lat,Long,Alt,Depth\n";
        for (int k = 0; k <= f % 3; ++k)
            t += "12/08/2016,10:00:0" + std::to_string(k) + "," + std::to_string(50 + f * 0.01) + ",-3.9,1," +
                 std::to_string(f) + "\n";
        texts.push_back(t);
    }
    // File 1 then holds no fix and takes no slab.
    texts[1] = "no fix here\n";  // not counted as a file
    std::vector<std::istringstream> streams;
    streams.reserve(texts.size());
    std::vector<NamedStream> named;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        streams.emplace_back(texts[k]);
        named.push_back({"f" + std::to_string(k) + ".bab", &streams.back()});
    }
    const auto r = read_gps_multi_bab(named);
    // One message for the 101 files; of the first 100, file 1 has no fix, leaving 99 files of slab
    // 3.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "101 files were chosen; the first 100 are loaded.");
    EXPECT_EQ(r.fixes.file_counts.size(), 99u);  // 100 taken, one without a fix
    EXPECT_EQ(r.fixes.slab, 3);
    EXPECT_EQ(r.fixes.size(), 99u * 3u);
    // file_counts[0] is file 0 (one fix); file_counts[1] is file 2 (three fixes), as file 1 was
    // dropped.
    EXPECT_EQ(r.fixes.file_counts[0], 1);
    EXPECT_EQ(r.fixes.file_counts[1], 3);  // file 2
    // The second slab starts at index 3; its third fix, index 5, is file 2's at latitude 50.02.
    EXPECT_NEAR(r.fixes.latitude[3 + 2], 50.02, 1e-9);  // third fix of the second slab
    for (const auto& rgb : r.fixes.file_colour)
        for (int c : rgb) EXPECT_TRUE(c >= 0 && c <= 255);
    // Index 2 is the last cell of file 0's slab, which holds one fix, and the next cell starts
    // file 2.
    EXPECT_EQ(r.fixes.dist[2], 0.0);  // no step from one file's last fix into the next file
}

// Each file takes a slab as long as the longest: a long file that would take
// the table past its bound is left out with a message, short ones after it
// still load, and a long first file keeps later ones out in the same way.
TEST(GpsBab, AFileThatWouldOverfillTheTableIsLeftOutWithAMessage) {
    // Fixes one second apart at one place, each with plane value 0.
    const auto bab = [](int fixes) {
        std::string t = "Date,Time,Lat,Long,Alt,Depth\n";
        for (int k = 0; k < fixes; ++k) t += "12/08/2016,10:00:0" + std::to_string(k) + ",50,-3.9,1,0\n";
        return t;
    };
    struct Case {
        std::vector<int> fixes;  // per file, in order
        std::vector<int> loaded;  // fixes of the files loaded
        std::vector<std::string> left_out;
    };
    const Case cases[] = {
        {{2, 2, 9, 3}, {2, 2, 3}, {"f2.bab"}},  // 9 x 3 slabs > 12
        {{2, 6, 2}, {2, 6}, {"f2.bab"}},        // 6 x 3 > 12
        {{3, 3, 3, 3}, {3, 3, 3, 3}, {}},       // 3 x 4 = 12 fits
        {{13}, {}, {"f0.bab"}},                 // alone too long
    };
    for (const Case& c : cases) {
        std::vector<std::istringstream> streams;
        streams.reserve(c.fixes.size());
        std::vector<NamedStream> named;
        for (std::size_t k = 0; k < c.fixes.size(); ++k) {
            streams.emplace_back(bab(c.fixes[k]));
            named.push_back({"f" + std::to_string(k) + ".bab", &streams.back()});
        }
        // The last argument bounds the table at 12 fixes; files in cells are slab × files loaded.
        const auto r = read_gps_multi_bab(named, 1, 12);
        EXPECT_EQ(r.fixes.file_counts, c.loaded);
        ASSERT_EQ(r.messages.size(), c.left_out.size());
        for (std::size_t k = 0; k < c.left_out.size(); ++k) {
            // rfind from 0 returning 0 means the message begins with the file's name and "was not
            // loaded".
            EXPECT_EQ(r.messages[k].rfind(c.left_out[k] + " was not loaded", 0), 0u) << r.messages[k];
        }
        // However the files fall, the table never passes the bound of 12.
        EXPECT_LE(r.fixes.size(), 12u);
    }
}

TEST(GpsDrPositions, LatitudeFirstThenLongitude) {
    // The first column is latitude and the second longitude; the test expects 0.05 as altitude.
    std::istringstream in("lat,long\n51.5,-3.25,7,8,9\n-1,2\n");
    const auto r = read_dr_positions(in);
    ASSERT_EQ(r.fixes.first_file_count(), 2);
    EXPECT_EQ(r.fixes.latitude[0], 51.5);
    EXPECT_EQ(r.fixes.longitude[0], -3.25);
    EXPECT_EQ(r.fixes.altitude[0], 0.05);
    EXPECT_EQ(r.dr_rows[0][2], 0.01);
    EXPECT_EQ(r.dr_rows[0][4], 9);
}

// ---- .raw ----

std::array<std::uint8_t, 36> record(const char* text) {
    // Copies exactly 36 bytes, the length of each record string below.
    std::array<std::uint8_t, 36> r{};
    std::memcpy(r.data(), text, 36);
    return r;
}

// A .raw file: "GS", the count as four little-endian bytes, then the 36-byte records back to back.
std::vector<std::uint8_t> raw_file(std::int32_t count, const std::vector<std::array<std::uint8_t, 36>>& records) {
    std::vector<std::uint8_t> b = {'G', 'S'};
    // Through uint32, a count of -1 becomes the bytes ff ff ff ff.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * k)));
    for (const auto& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

// Time, HDOP, latitude, N/S, longitude, E/W, validity, satellites, altitude.
const char* kNorth = "101530" "095" "51" "300000" "N" "003" "540000" "E" "A" "7" "0012" "5" "0";
// S and W make latitude and longitude negative.
const char* kSouth = "101531" "095" "51" "300000" "S" "003" "540000" "W" "A" "7" "0012" "5" "0";
// 01:00:00 comes after 10:15:31, so the hour has fallen and the day counter rises.
const char* kAfterMidnight = "010000" "095" "51" "300000" "N" "003" "540000" "E" "A" "7" "0012" "5" "0";

TEST(GpsRaw, RecordsGivePositionsTimesAndDayCounter) {
    const auto r = read_gps_raw(raw_file(3, {record(kNorth), record(kSouth), record(kAfterMidnight)}));
    ASSERT_EQ(r.fixes.first_file_count(), 3);
    EXPECT_DOUBLE_EQ(r.fixes.latitude[0], 51.5);
    EXPECT_DOUBLE_EQ(r.fixes.latitude[1], -51.5);
    EXPECT_DOUBLE_EQ(r.fixes.longitude[0], 3.9);
    EXPECT_DOUBLE_EQ(r.fixes.longitude[1], -3.9);
    EXPECT_DOUBLE_EQ(r.fixes.altitude[0], 12.5);
    EXPECT_EQ(r.fixes.accum_time[0], 36930);
    EXPECT_EQ(r.fixes.day[1], 0);
    EXPECT_EQ(r.fixes.day[2], 1);  // the hour fell: the next day
    EXPECT_EQ(r.fixes.year[0], 0);  // no date until the recording gives one
    EXPECT_EQ(r.fixes.time_diff[0], 0);
    EXPECT_EQ(r.fixes.time_diff[1], 1);
    // From 10:15:31 (36931 s) to 01:00 the next day: 86400 - 36931 + 3600 = 53069 s.
    EXPECT_EQ(r.fixes.time_diff[2], 86400 - 36931 + 3600);  // across midnight, not 86390-like
    EXPECT_TRUE(r.messages.empty());
}

TEST(GpsRaw, HostileFilesLoseNothingAndSayWhy) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int fixes;
        std::string message;  // first message, "" for none
    };
    std::vector<std::array<std::uint8_t, 36>> two = {record(kNorth), record(kSouth)};
    auto bad = record(kNorth);
    // Byte 12 is inside the latitude minutes, so this record holds a letter where digits are read.
    bad[12] = 'x';
    // Each case gives how many fixes are kept and the first message; records past the 12288 cap,
    // past the file's end or cut short are not read.
    const Case cases[] = {
        {"no magic", {'X', 'S', 1, 0, 0, 0}, 0,
         "This is not a GPS .raw file: it does not begin with \"GS\". No GPS fix was loaded."},
        {"shorter than its header", {'G', 'S', 1}, 0,
         "This is not a GPS .raw file: it does not begin with \"GS\". No GPS fix was loaded."},
        {"count -1", raw_file(-1, two), 0,
         "The GPS .raw file gives a negative record count (-1). No GPS fix was loaded."},
        {"count 20000 over two records", raw_file(20000, two), 2,
         "The GPS .raw file gives 20000 records; at most 12288 are read."},
        {"count past the file", raw_file(5, two), 2, "The GPS .raw file gives 5 records but holds only 2; those are read."},
        {"a record with other characters than digits", raw_file(2, {bad, record(kSouth)}), 1,
         "1 GPS records hold other characters than digits in their time or position and were skipped."},
        {"a cut record is not read", [&] { auto b = raw_file(2, two); b.resize(b.size() - 1); return b; }(), 1,
         "The GPS .raw file gives 2 records but holds only 1; those are read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = read_gps_raw(c.bytes);
        EXPECT_EQ(r.fixes.first_file_count(), c.fixes);
        EXPECT_EQ(r.fixes.size(), static_cast<std::size_t>(c.fixes));
        // Every hostile case gives at least one message.
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages[0], c.message);
    }
    // 12288 records present and more announced: exactly 12288, the last time step read from them alone.
    std::vector<std::array<std::uint8_t, 36>> many(12290, record(kNorth));
    const auto r = read_gps_raw(raw_file(12290, many));
    // Only kGpsRawMaxRecords fixes are read though 12290 records are present.
    EXPECT_EQ(r.fixes.first_file_count(), kGpsRawMaxRecords);
}

TEST(GpsFixesTable, UndatedFixesTakeTheRecordingDatePlusTheirDayCounter) {
    const auto r = read_gps_raw(raw_file(3, {record(kNorth), record(kSouth), record(kAfterMidnight)}));
    GpsFixes f = r.fixes;
    // The recording date 31 December 2016 plus day counter 0 gives fix 0; counter 1 moves fix 2
    // into 1 January 2017.
    date_undated_fixes(f, {2016, 12, 31});
    EXPECT_EQ(f.day[0], 31);
    EXPECT_EQ(f.month[0], 12);
    EXPECT_EQ(f.year[0], 2016);
    EXPECT_EQ(f.day[2], 1);
    EXPECT_EQ(f.month[2], 1);
    EXPECT_EQ(f.year[2], 2017);
}

TEST(GpsFixesTable, InstallingReplacesEveryColumn) {
    auto big = csv("12/08/2016,10:00:00,0,0,1\n12/08/2016,10:00:01,1,0,1\n12/08/2016,10:00:02,1,2,1\n");
    // A three-fix table is installed first so any column left over from it would still hold three
    // entries.
    install_gps_fixes(std::move(big.fixes));
    auto small = csv("12/08/2016,10:00:00,5,5,1\n");
    install_gps_fixes(std::move(small.fixes));
    const GpsFixes& f = gps_fixes();
    // Each column must hold the one fix; environ holds kGpsEnvironPlanes values per fix.
    for (std::size_t n : {f.latitude.size(), f.accum_time.size(), f.time_diff.size(), f.dist.size(), f.offset_long.size(),
                          f.data_point.size(), f.environ.size() / kGpsEnvironPlanes})
        EXPECT_EQ(n, 1u);
    // Clearing empties the installed table so later tests start with no fixes.
    clear_gps_fixes();
    EXPECT_EQ(gps_fixes().size(), 0u);
}

}  // namespace
}  // namespace zark
