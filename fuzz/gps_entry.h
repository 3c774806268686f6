// The entry of the GPS readers' fuzzer and of its regression test: the first
// byte chooses the reader (.raw, CSV, .bab, DR positions, the IMU/Mag CSV,
// the elevation file, the elevation service's answer, a grid file, an IMASEN
// file), the rest is the file. Whatever the input, the table read must hold:
// every per-fix column of one length, counts within their limits, finite
// values; a file refused leaves nothing read.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gps/elevation.h"
#include "gps/imasen.h"
#include "gps/readers.h"

namespace zark::fuzzing {

// The result of one check. holds turns false at the first broken rule, and what keeps that rule's
// message.
struct GpsCheck {
    bool holds = true;
    std::string what;
    std::size_t fixes = 0;  // fixes read
};

// Checks the table against limit, the most fixes its reader may return. The comparisons run over
// all rules, but only the first failure is reported.
inline GpsCheck check_gps_table(const GpsFixes& f, std::size_t limit) {
    GpsCheck c;
    const auto fail = [&c](std::string what) {
        if (c.holds) c.holds = false, c.what = std::move(what);
    };
    // f.size() is the length that every per-fix column is compared with.
    const std::size_t n = f.size();
    c.fixes = n;
    for (std::size_t m : {f.latitude.size(), f.altitude.size(), f.day.size(), f.month.size(), f.year.size(),
                          f.accum_time.size(), f.time_diff.size(), f.dist.size(), f.offset_long.size(),
                          f.offset_lat.size(), f.ground_speed.size(), f.data_point.size()})
        if (m != n) fail("a per-fix column has another length");
    // The environment values sit in one flat vector with kGpsEnvironPlanes values per fix.
    if (f.environ.size() != n * kGpsEnvironPlanes) fail("the environment planes have another length");
    if (n > limit) fail("more fixes than the reader's limit");
    std::size_t held = 0;
    // The per-file counts, added together, must fit within the table, and there may be at most
    // kGpsMaxFiles of them.
    for (int k : f.file_counts) held += static_cast<std::size_t>(k);
    if (held > n || f.file_counts.size() > static_cast<std::size_t>(kGpsMaxFiles)) fail("file counts past the table");
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(f.dist[i]) || f.dist[i] < 0) fail("a step distance that is not a finite distance");
        // accum_time is a second of the day, so it must lie in [0, 86400).
        if (f.accum_time[i] < 0 || f.accum_time[i] >= 86400) fail("a time of day out of range");
        if (!std::isfinite(f.offset_long[i]) || !std::isfinite(f.offset_lat[i])) fail("an offset that is not finite");
    }
    return c;
}

// The elevation file: read whole or refused with nothing kept.
inline GpsCheck check_elevation(const ElevationRead& r) {
    GpsCheck c;
    const auto fail = [&c](std::string what) {
        if (c.holds) c.holds = false, c.what = std::move(what);
    };
    // A refused file must leave no heights and a zero grid size.
    if (!r.error.empty()) {
        if (!r.heights.empty() || r.nlat != 0 || r.nlong != 0) fail("a refused elevation file left a grid");
        return c;
    }
    // The product is taken in 64 bits so that two large sizes cannot overflow before they are
    // compared with kElevationMaxPoints.
    if (r.nlat < 2 || r.nlong < 2 || std::int64_t{r.nlat} * r.nlong > kElevationMaxPoints)
        fail("a grid size outside its limits");
    if (r.heights.size() != static_cast<std::size_t>(r.nlat) * static_cast<std::size_t>(r.nlong))
        fail("heights of another number than the grid's points");
    for (double h : r.heights)
        if (!std::isfinite(h)) fail("a height that is not finite");
    c.fixes = r.heights.size();
    return c;
}

// The service's answer made into an elevation file of 2 x 2 points: made
// files read back, with their four heights when they hold four records.
inline GpsCheck check_answer(std::string_view text) {
    // Makes a 2 x 2 grid over the bounds {0, 1, 0, 1}; when the making fails, the default check,
    // which holds, is returned.
    const ElevationCsvMade m = make_elevation_csv(text, 2, 2, {0, 1, 0, 1});
    if (!m.error.empty()) return {};
    const ElevationRead r = read_elevation_csv(m.text);
    GpsCheck c = check_elevation(r);
    // A made file with at least four records must read back without error, and one with fewer must
    // be refused.
    if (c.holds && (m.records >= 4) != r.error.empty()) c.holds = false, c.what = "a made elevation file not read back";
    return c;
}

inline GpsCheck check_grid_points(const GridPointsRead& g) {
    GpsCheck c;
    // These checks set the fields directly rather than through a fail helper, and the loop stops
    // at the first point that is not finite.
    if (g.longitude.size() != g.latitude.size()) c.holds = false, c.what = "grid columns of other lengths";
    if (!g.error.empty() && !g.longitude.empty()) c.holds = false, c.what = "a refused grid file left points";
    for (std::size_t i = 0; i < g.longitude.size() && c.holds; ++i)
        if (!std::isfinite(g.longitude[i]) || !std::isfinite(g.latitude[i])) c.holds = false, c.what = "a grid point not finite";
    c.fixes = g.longitude.size();
    return c;
}

inline GpsCheck check_imasen(const ImasenRead& r) {
    GpsCheck c;
    const auto fail = [&c](std::string what) {
        if (c.holds) c.holds = false, c.what = std::move(what);
    };
    if (!r.error.empty() && !r.records.empty()) fail("a refused IMASEN file left records");
    // The first line does not count as data, so records plus skipped lines may reach lines - 1 at
    // most.
    if (r.lines > 0 && static_cast<std::int64_t>(r.records.size()) + r.skipped > r.lines - 1)
        fail("more records and skipped lines than data lines");
    for (const auto& rec : r.records)
        for (int k = 0; k < 12; ++k)
            if (!std::isfinite(rec[static_cast<std::size_t>(k)])) fail("an IMASEN value that is not finite");
    c.fixes = r.records.size();
    return c;
}

// An empty input returns a check that holds. The first byte modulo 9 picks the reader, so 9
// chooses .raw just as 0 does. The rest is both a string and a stream. Byte 4 reaches the default
// case, which is the CSV reader with its second argument true.
inline GpsCheck run_gps(std::span<const std::uint8_t> data) {
    if (data.empty()) return {};
    const std::string text(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
    std::istringstream in(text);
    switch (data[0] % 9) {
        case 5: return check_elevation(read_elevation_csv(text));
        case 6: return check_answer(text);
        case 7: return check_grid_points(read_gps_grid_points(text));
        case 8: return check_imasen(read_imasen(text));
        // The .raw reader takes the bytes themselves and has its own record limit; the text
        // readers are limited by the length of the text in bytes.
        case 0: return check_gps_table(read_gps_raw(data.subspan(1)).fixes, kGpsRawMaxRecords);
        case 1: return check_gps_table(read_gps_csv(in).fixes, text.size());
        case 2: return check_gps_table(read_gps_bab(in).fixes, text.size());
        case 3: return check_gps_table(read_dr_positions(in).fixes, text.size());
        default: return check_gps_table(read_gps_csv(in, true).fixes, text.size());
    }
}

// Several .bab files at once ("Preload multi-GPS"): the input cut at bytes
// 0x1E into the files. Every file's fixes sit in a slab of their own, and the
// table must hold together as one file's does.
inline constexpr char kGpsFileSeparator = '\x1e';

// Starts with one empty part, and each 0x1E opens a new one: k separators give k + 1 files, and an
// empty input gives one empty file.
inline GpsCheck run_gps_multi_bab(std::span<const std::uint8_t> data) {
    std::vector<std::string> parts(1);
    for (std::uint8_t b : data) {
        if (static_cast<char>(b) == kGpsFileSeparator) parts.emplace_back();
        else parts.back() += static_cast<char>(b);
    }
    std::vector<std::istringstream> streams;
    // files keeps pointers to the elements of streams, so reserving first prevents a reallocation
    // that would leave the earlier pointers dangling.
    streams.reserve(parts.size());
    std::vector<NamedStream> files;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        streams.emplace_back(parts[k]);
        files.push_back({"track" + std::to_string(k) + ".bab", &streams.back()});
    }
    const GpsReadResult r = read_gps_multi_bab(files);
    const GpsFixes& f = r.fixes;
    // The limit is one slab per file; std::max keeps a negative slab from turning into a huge
    // size_t.
    GpsCheck c = check_gps_table(f, static_cast<std::size_t>(std::max(0, f.slab)) * f.file_counts.size());
    const auto fail = [&c](std::string what) {
        if (c.holds) c.holds = false, c.what = std::move(what);
    };
    if (f.file_counts.size() != r.file_names.size()) fail("another number of file counts than of files");
    if (f.file_colour.size() != f.file_counts.size() || f.file_enabled.size() != f.file_counts.size())
        fail("a file without its colour or switch");
    if (f.size() != static_cast<std::size_t>(std::max(0, f.slab)) * f.file_counts.size())
        fail("the table is not one slab a file");
    // Every file must hold at least one fix and no more than a slab.
    for (int k : f.file_counts)
        if (k < 1 || k > f.slab) fail("a file count outside its slab");
    return c;
}

// Seeds: one small file of each reader.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> gps_seeds() {
    // Puts the reader's selector byte in front of the body.
    const auto seed = [](std::uint8_t reader, const std::string& body) {
        std::vector<std::uint8_t> b(body.size() + 1);
        b[0] = reader;
        std::copy(body.begin(), body.end(), b.begin() + 1);
        return b;
    };
    std::string raw = "GS";
    // The length 4 is given explicitly because the embedded zero bytes would otherwise end the C
    // string.
    raw += std::string("\x02\x00\x00\x00", 4);
    raw += "101530" "095" "51" "300000" "N" "003" "540000" "E" "A" "7" "0012" "5" "0";
    raw += "101531" "095" "51" "300000" "S" "003" "540000" "W" "A" "7" "0012" "5" "0";
    std::string imasen = "Id\tTime\tA\tB\tC\tD\tE\tF\tG\tH\n";
    // Eight tab-separated rows under a header line, their times half a second past 0 to 7 s, with
    // one column that is not a number.
    for (int i = 0; i < 8; ++i)
        imasen += "IM01\t2016/08/12 10:00:0" + std::to_string(i) + ".5\t1\t2\t3\t4\t5\t6\tx\t9\n";
    const std::string csv = "Date,Time,Lat,Long,Alt\n12/08/2016,10:15:30,51.6,-3.9,12.5\n"
                            "12/08/2016,10:15:31,51.7,-3.9,12.5\n30/02/2016,10:15:32,51.6,-3.9,1\n";
    return {
        {"raw", seed(0, raw)},
        {"csv", seed(1, csv)},
        {"csv_semicolons", seed(1, "\"12/08/2016\";\"23:59:55\";51.6;-3.9;1\n13/08/2016;00:00:05;51.6;-3.8;1\n")},
        {"bab", seed(2, "Date,Time,Lat,Long,Alt,Depth,Temp\n12/08/2016,10:00:00,51.6,-3.9,1,10,5\n"
                        "12/08/2016,10:00:01,51.7,-3.9,1,20,5\n")},
        {"dr", seed(3, "51.5,-3.25,7,8,9\n51.6,-3.25,7,8,9\n")},
        {"imu_mag", seed(4, "12/08/2016,10:15:30,51.6,-3.9,12.5,2500\n")},
        {"elevation", seed(5, "2,3\n-4.2,-4,52.4,52.5,\n52.4,-4.2,0\n52.4,-4.1,12.5\n52.4,-4,30\n52.5,-4.2,1\n"
                              "52.5,-4.1,-3\n52.5,-4,7\n")},
        {"elevation_answer", seed(6, "type\tnumber\tlatitude\tlongitude\taltitude (m)\t\nT\t0\t52.4\t-4.2\t0\t\n"
                                     "T\t1\t52.4\t-4\t12\t\nT\t2\t52.5\t-4.2\t\t\nT\t3\t52.5\t-4\t30.5\t\n")},
        {"grid", seed(7, "Longitude\tLatitude\n-4.2\t52.4\n-4\t52.4\n-4.2\t52.5\n-4\t52.5\n")},
        {"imasen", seed(8, imasen)},
    };
}

// Seeds of the several-files target: two and three .bab files, of other
// lengths and environment columns, and one file with no fix among them.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> gps_multi_seeds() {
    // Unlike the seeds above, these carry no selector byte: the whole input is cut into files.
    const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const std::string a = "Date,Time,Lat,Long,Alt,Depth,Temp\n12/08/2016,10:00:00,51.6,-3.9,1,10,5\n"
                          "12/08/2016,10:00:01,51.7,-3.9,1,20,5\n12/08/2016,10:00:02,51.7,-3.8,1,25,6\n";
    const std::string b = "Date;Time;Lat;Long;Alt;Light\n13/08/2016;23:59:59;-33.9;18.4;3;400\n";
    // The second seed puts a part with no fix line between the two files, so a file without fixes
    // must still fit the one-slab-a-file table.
    return {{"multi_two", bytes(a + kGpsFileSeparator + b)},
            {"multi_three_one_empty", bytes(b + kGpsFileSeparator + "no fix here\n" + kGpsFileSeparator + a)}};
}

}  // namespace zark::fuzzing
