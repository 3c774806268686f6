// The GPS readers (see readers.h).
#include "gps/readers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/calendar.h"
#include "core/random15.h"

namespace zark {
namespace {

// Turns each GPS input (36-byte .raw records, CSV tracks, .bab environment files and
// dead-reckoning positions) into a GpsFixes table plus messages for the user. The text readers
// split each line into columns, parse the columns into a Row with the helpers below, drop the
// lines they refuse, and give each kept row its time step from the last kept row. one_file then
// copies the rows into a single-file table through store_rows and runs compute_track_geometry. The
// multi-file .bab reader instead lays each file into its own slab, each slab as long as the
// longest file. No reader keeps state between calls.
constexpr int kRecordBytes = 36;

// Leading spaces and tabs are stripped; trailing carriage returns and newlines are stripped too,
// so a last cell with a stray \r still parses.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A whole integer, or nothing.
std::optional<int> strict_int(std::string_view s) {
    s = trim(s);
    // The plus sign is dropped here because std::from_chars accepts only a leading minus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Text left after the digits rejects the cell: "12" gives 12, while "12a" and "1.5" give
    // nothing.
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// A number at the start of the cell; 0 when there is none.
double lenient_double(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Trailing text is ignored, so "3.5 m" gives 3.5; no number, an out-of-range value, or an
    // infinity or NaN that from_chars read all give 0.
    if (ec != std::errc{} || !std::isfinite(v)) return 0.0;
    return v;
}

bool numeric_line(std::string_view line) {
    // Data lines begin with a digit or a minus sign; the readers skip every other line, and the
    // .bab reader may take one such line as its header.
    return !line.empty() && ((line.front() >= '0' && line.front() <= '9') || line.front() == '-');
}

// Gives at most max_fields pieces; after max_fields - 1 cuts the rest of the line, separators
// included, stays in the last piece: split("a,b,c", ',', 2) gives "a" and "b,c".
std::vector<std::string_view> split(std::string_view line, char sep, std::size_t max_fields) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < max_fields) {
        const auto k = line.find(sep);
        if (k == std::string_view::npos) break;
        out.push_back(line.substr(0, k));
        line.remove_prefix(k + 1);
    }
    out.push_back(line);
    return out;
}

// One parsed fix before it is copied into the table; only .bab lines fill env, and only the
// IMU/Mag CSV variant fills speed.
struct Row {
    double lon = 0, lat = 0, alt = 0;
    int day = 0, month = 0, year = 0;
    double t = 0, dt = 0, speed = 0;
    std::array<double, kGpsEnvironPlanes> env{};
};

// environ is plane-major, with plane p of fix i at p * f.size() + i, so f must already be sized
// and first + rows.size() must not pass its size.
void store_rows(GpsFixes& f, std::size_t first, const std::vector<Row>& rows) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& r = rows[k];
        const std::size_t i = first + k;
        f.longitude[i] = r.lon, f.latitude[i] = r.lat, f.altitude[i] = r.alt;
        f.day[i] = r.day, f.month[i] = r.month, f.year[i] = r.year;
        f.accum_time[i] = r.t, f.time_diff[i] = r.dt, f.ground_speed[i] = r.speed;
        for (int p = 0; p < kGpsEnvironPlanes; ++p) f.environ[p * f.size() + i] = r.env[p];
    }
}

// The table gets one slab as long as the rows and file_counts holding that count;
// compute_track_geometry runs only after the rows are stored.
GpsFixes one_file(const std::vector<Row>& rows) {
    GpsFixes f;
    f.resize(rows.size());
    f.slab = static_cast<int>(rows.size());
    f.file_counts = {static_cast<int>(rows.size())};
    store_rows(f, 0, rows);
    compute_track_geometry(f);
    return f;
}

// "d/m/y": three integers with any one character between them.
bool parse_date(std::string_view s, int& day, int& month, int& year) {
    s = trim(s);
    int v[3] = {0, 0, 0};
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int k = 0; k < 3; ++k) {
        const auto [q, ec] = std::from_chars(p, end, v[k]);
        // from_chars refuses a non-digit where a number starts, so "12/ 3/2020" fails; a minus
        // sign is accepted, and only the CSV reader's calendar check refuses such a date.
        if (ec != std::errc{}) return false;
        p = q;
        if (k < 2) {
            if (p == end) return false;
            // Any single character separates the numbers, so "1-2-2020" and "1/2/2020" both parse;
            // text after the year is ignored.
            ++p;  // the one character between
        }
    }
    day = v[0], month = v[1], year = v[2];
    return true;
}

// "h:m:s": hours before the first colon, minutes between the colons, seconds
// the (at most) two characters after the second colon.
std::optional<int> parse_time(std::string_view s) {
    s = trim(s);
    const auto c1 = s.find(':');
    if (c1 == std::string_view::npos) return std::nullopt;
    const auto c2 = s.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    const auto h = strict_int(s.substr(0, c1));
    const auto m = strict_int(s.substr(c1 + 1, c2 - c1 - 1));
    // substr takes two characters at most: "05.7" gives 5 seconds, but "5.7" leaves "5.", which
    // strict_int refuses.
    const auto sec = strict_int(s.substr(c2 + 1, 2));
    if (!h || !m || !sec) return std::nullopt;
    // Summed in 64 bits: large hours or minutes must not wrap into a valid
    // time. A time of day is 0 .. 86399 s; a negative part makes no time.
    if (*h < 0 || *m < 0 || *sec < 0) return std::nullopt;
    const std::int64_t t = std::int64_t{*h} * 3600 + std::int64_t{*m} * 60 + *sec;
    // 23:59:59 gives 86399, while 24:00:00 gives 86400 and is refused.
    if (t >= 86400) return std::nullopt;
    return static_cast<int>(t);
}

bool valid_calendar_date(int day, int month, int year) {
    // The month is tested first, so days_in_month only ever sees a month from 1 to 12.
    return month >= 1 && month <= 12 && day >= 1 && day <= calendar::days_in_month(year, month);
}

// Seconds from the previous fix: same date |t - t_prev|; next day t - t_prev + 86400; else 1000000.
double time_step(const Row& prev, int day, int month, int year, double t) {
    if (day == prev.day && month == prev.month && year == prev.year) return std::fabs(t - prev.t);
    // For a row on the next calendar day, prev at 86390 s on 31/12/2020 and t = 10 on 1/1/2021
    // give 10 - 86390 + 86400 = 20 s.
    const calendar::Date next = calendar::add_days({prev.year, prev.month, prev.day}, 1);
    if (next.day == day && next.month == month && next.year == year) return t - prev.t + 86400.0;
    return 1000000.0;
}

// The message quotes the line and gives its 1-based line number.
std::string date_message(std::string_view line, int line_number) {
    return "There is a problem with the date column data; GPS data must be ordered in time. No line is permitted to "
           "have a date before the date of the line that preceeds it. Please verify format:    " +
           std::string(line) + " at line " + std::to_string(line_number);
}

// Columns 0 to 4 of a CSV or .bab line into `r`; false when the line is dropped.
bool parse_position_columns(const std::vector<std::string_view>& cols, Row& r) {
    if (cols.size() < 5) return false;
    for (int c = 2; c <= 4; ++c)
        if (trim(cols[c]).empty()) return false;
    // A latitude or longitude cell that begins with N drops the line; column 2 is latitude, column
    // 3 longitude and column 4 altitude.
    if (trim(cols[2]).front() == 'N' || trim(cols[3]).front() == 'N') return false;
    // Any other unreadable position cell becomes 0 through lenient_double and does not drop the
    // line.
    r.lat = lenient_double(cols[2]);
    r.lon = lenient_double(cols[3]);
    r.alt = lenient_double(cols[4]);
    return true;
}

}  // namespace

// Records that fail the digit check are dropped and counted; the kept records go to f.records in
// row order, so records[i] belongs to fix i.
GpsFixes fixes_from_gps_records(std::span<const std::array<std::uint8_t, 36>> records, int* skipped) {
    std::vector<Row> rows;
    rows.reserve(records.size());
    std::vector<std::array<std::uint8_t, 36>> kept;
    kept.reserve(records.size());
    int bad = 0;
    int day_counter = 0, prev_hour = -1;
    for (const auto& rec : records) {
        // Reads n ASCII digits from byte `at` as a number; any non-digit, a space included, gives
        // nothing.
        const auto digits = [&](int at, int n) -> std::optional<int> {
            int v = 0;
            for (int k = 0; k < n; ++k) {
                const std::uint8_t ch = rec[static_cast<std::size_t>(at + k)];
                if (ch < '0' || ch > '9') return std::nullopt;
                v = v * 10 + (ch - '0');
            }
            return v;
        };
        const auto hh = digits(0, 2), mm = digits(2, 2), ss = digits(4, 2);
        // Field layout: hhmmss in bytes 0-5, latitude degrees 9-10 and minutes 11-16 with
        // hemisphere at 17, longitude degrees 18-20 and minutes 21-26 with hemisphere at 27.
        const auto lat_d = digits(9, 2), lat_m = digits(11, 6), lon_d = digits(18, 3), lon_m = digits(21, 6);
        if (!hh || !mm || !ss || !lat_d || !lat_m || !lon_d || !lon_m || *hh > 23 || *mm > 59 || *ss > 59) {
            ++bad;
            continue;
        }
        Row r;
        // Minutes are stored in ten-thousandths: lat_d 51 with lat_m 300000 gives 51 + 30 / 60 =
        // 51.5 degrees.
        r.lat = *lat_d + *lat_m / 10000.0 / 60.0;
        if (rec[17] == 'S') r.lat = -r.lat;
        r.lon = *lon_d + *lon_m / 10000.0 / 60.0;
        if (rec[27] == 'W') r.lon = -r.lon;
        // Altitude is whole metres in bytes 30-33 plus tenths at 34; a non-digit there counts as 0
        // and keeps the record.
        const auto alt_m = digits(30, 4), alt_t = digits(34, 1);
        r.alt = (alt_m ? *alt_m : 0) + (alt_t ? *alt_t : 0) / 10.0;
        // The records carry no date. An hour smaller than the last one's starts a new day, so day
        // counts days from the first record (0, 1, ...), and month and year stay 0.
        if (prev_hour >= 0 && *hh < prev_hour) ++day_counter;
        prev_hour = *hh;
        r.day = day_counter;
        // With the floor_mod below, 23:59:58 followed by 00:00:03 gives -86395 mod 86400 = 5 s.
        r.t = *hh * 3600 + *mm * 60 + *ss;
        // Seconds from the previous record, across midnight as well.
        r.dt = rows.empty() ? 0.0 : static_cast<double>(calendar::floor_mod(
                                        static_cast<std::int64_t>(r.t - rows.back().t), 86400));
        rows.push_back(r);
        kept.push_back(rec);
    }
    // skipped may be null, in which case the count is not passed back.
    if (skipped) *skipped = bad;
    GpsFixes f = one_file(rows);
    f.records = std::move(kept);
    return f;
}

GpsReadResult read_gps_raw(std::span<const std::uint8_t> bytes) {
    GpsReadResult out;
    // Input shorter than 6 bytes cannot hold "GS" and the count, so it is refused before bytes 2
    // to 5 are read.
    if (bytes.size() < 6 || bytes[0] != 'G' || bytes[1] != 'S') {
        out.messages.push_back("This is not a GPS .raw file: it does not begin with \"GS\". No GPS fix was loaded.");
        return out;
    }
    // The count is little-endian in bytes 2 to 5; a value with the top bit set reads as negative
    // and is refused.
    const std::int32_t count = static_cast<std::int32_t>(std::uint32_t(bytes[2]) | std::uint32_t(bytes[3]) << 8 |
                                                         std::uint32_t(bytes[4]) << 16 | std::uint32_t(bytes[5]) << 24);
    if (count < 0) {
        out.messages.push_back("The GPS .raw file gives a negative record count (" + std::to_string(count) +
                               "). No GPS fix was loaded.");
        return out;
    }
    // Only whole records after the header count: 6 + 80 bytes hold 2, and the partial record at
    // the end is ignored.
    const std::size_t present = (bytes.size() - 6) / kRecordBytes;
    std::size_t n = static_cast<std::size_t>(count);
    if (n > static_cast<std::size_t>(kGpsRawMaxRecords)) {
        out.messages.push_back("The GPS .raw file gives " + std::to_string(count) + " records; at most " +
                               std::to_string(kGpsRawMaxRecords) + " are read.");
        n = kGpsRawMaxRecords;
    }
    // This clamp comes after the kGpsRawMaxRecords one, so n never exceeds either limit.
    if (n > present) {
        out.messages.push_back("The GPS .raw file gives " + std::to_string(n) + " records but holds only " +
                               std::to_string(present) + "; those are read.");
        n = present;
    }
    std::vector<std::array<std::uint8_t, 36>> records(n);
    for (std::size_t k = 0; k < n; ++k)
        std::copy_n(bytes.data() + 6 + k * kRecordBytes, kRecordBytes, records[k].data());
    int skipped = 0;
    out.fixes = fixes_from_gps_records(records, &skipped);
    if (skipped > 0)
        out.messages.push_back(std::to_string(skipped) + " GPS records hold other characters than digits in their "
                               "time or position and were skipped.");
    // Here any_separator only means that at least one record survived.
    out.any_separator = out.fixes.size() > 0;
    return out;
}

GpsReadResult read_gps_csv(std::istream& in, bool imu_mag) {
    GpsReadResult out;
    std::vector<Row> rows;
    char sep = ',';
    std::string line;
    int line_number = 0;
    bool messaged = false;
    while (std::getline(in, line)) {
        ++line_number;
        // Quotes are removed from the whole line, except in the IMU/Mag variant.
        if (!imu_mag) std::erase(line, '"');
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!numeric_line(line)) continue;
        // The separator switches only once: the first data line holding a semicolon and no comma
        // makes semicolons the separator for the rest of the stream.
        if (sep == ',' && line.find(',') == std::string::npos && line.find(';') != std::string::npos) sep = ';';
        if (line.find(sep) == std::string::npos) continue;
        out.any_separator = true;
        const auto cols = split(line, sep, 64);
        Row r;
        if (!parse_date(cols[0], r.day, r.month, r.year)) continue;
        const Row* prev = rows.empty() ? nullptr : &rows.back();
        // An impossible date, or a year before the last kept row's, is reported once per stream
        // and skipped. A jump of more than one year is skipped without a message. Both cases count
        // in rejected_dates.
        const bool bad_date = !valid_calendar_date(r.day, r.month, r.year) || (prev && r.year < prev->year);
        if (bad_date || (prev && r.year > prev->year + 1)) {
            ++out.rejected_dates;
            if (bad_date && !messaged) {
                out.messages.push_back(date_message(line, line_number));
                messaged = true;
            }
            continue;
        }
        if (cols.size() < 2) continue;
        const auto t = parse_time(cols[1]);
        if (!t || *t >= 86400) continue;
        r.t = *t;
        // A fix on the same date that is not later than the last kept one is dropped, so times
        // within one date strictly rise.
        if (prev && r.day == prev->day && r.month == prev->month && r.year == prev->year && r.t <= prev->t) continue;
        if (!parse_position_columns(cols, r)) continue;
        // Outside the IMU/Mag variant, a position equal to the last kept row's is dropped, so the
        // next row's time step also spans the dropped line.
        if (!imu_mag && prev && r.lon == prev->lon && r.lat == prev->lat && r.alt == prev->alt) continue;
        // Column 5 divided by 1000 becomes the ground speed; every other reader leaves speed at 0.
        if (imu_mag && cols.size() > 5) r.speed = lenient_double(cols[5]) / 1000.0;
        r.dt = prev ? time_step(*prev, r.day, r.month, r.year, r.t) : 0.0;
        rows.push_back(r);
    }
    out.fixes = one_file(rows);
    return out;
}

namespace {

// The .bab lines of one file; the header's plane names into `names` when it is empty.
std::vector<Row> bab_rows(std::istream& in, std::vector<std::string>& names, bool& any_separator) {
    std::vector<Row> rows;
    std::string line;
    bool header_seen = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!numeric_line(line)) {
            // Only the first non-numeric line before any fix, and only while no earlier file has
            // supplied names, is read as the header; its columns from 5 on name the planes.
            if (!header_seen && rows.empty() && names.empty()) {
                // Eleven fields leave at most six after column 4, one per environment plane.
                const auto cols = split(line, ',', 11);
                for (std::size_t c = 5; c < cols.size(); ++c) names.emplace_back(trim(cols[c]));
                header_seen = true;
            }
            continue;
        }
        if (line.find(',') == std::string::npos) continue;
        any_separator = true;
        const auto cols = split(line, ',', 11);
        Row r;
        // Unlike the CSV reader, this one does not check dates against the calendar or the
        // previous row, and it keeps repeated positions and backward times.
        if (!parse_date(cols[0], r.day, r.month, r.year) || cols.size() < 5) continue;
        const auto t = parse_time(cols[1]);
        if (!t || *t >= 86400) continue;
        r.t = *t;
        if (!parse_position_columns(cols, r)) continue;
        // Planes missing from a short line stay 0.
        for (std::size_t c = 5; c < cols.size(); ++c) r.env[c - 5] = lenient_double(cols[c]);
        r.dt = rows.empty() ? 0.0 : time_step(rows.back(), r.day, r.month, r.year, r.t);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

GpsReadResult read_gps_bab(std::istream& in) {
    GpsReadResult out;
    std::vector<std::string> names;
    const auto rows = bab_rows(in, names, out.any_separator);
    out.fixes = one_file(rows);
    out.fixes.environ_names = std::move(names);
    // Runs after the rows are stored and environ_names is filled.
    compute_environ_statistics(out.fixes);
    return out;
}

GpsReadResult read_gps_multi_bab(std::span<const NamedStream> files, std::uint32_t colour_seed,
                                 std::size_t max_table_fixes) {
    GpsReadResult out;
    if (files.size() > static_cast<std::size_t>(kGpsMaxFiles)) {
        out.messages.push_back(std::to_string(files.size()) + " files were chosen; the first " +
                               std::to_string(kGpsMaxFiles) + " are loaded.");
        // Files past kGpsMaxFiles are dropped before any of them is read.
        files = files.first(kGpsMaxFiles);
    }
    std::vector<std::vector<Row>> per_file;
    std::vector<std::string> names;
    for (const NamedStream& s : files) {
        if (!s.in) continue;
        auto rows = bab_rows(*s.in, names, out.any_separator);
        if (rows.empty()) continue;  // a file without a fix is not counted as a file
        std::size_t longest = rows.size();
        for (const auto& kept : per_file) longest = std::max(longest, kept.size());
        // Every slab is as long as the longest file kept. With files of 1000, 3000 and 2000 fixes,
        // the third check is 3000 × 3 = 9000 against max_table_fixes. A refused file leaves the
        // earlier files in place.
        if (longest * (per_file.size() + 1) > max_table_fixes) {
            out.messages.push_back(s.name + " was not loaded: with it the files would hold " +
                                   std::to_string(longest * (per_file.size() + 1)) +
                                   " fixes side by side, more than " + std::to_string(max_table_fixes) +
                                   ". Load fewer files, or the long one alone.");
            continue;
        }
        per_file.push_back(std::move(rows));
        out.file_names.push_back(s.name);
    }
    GpsFixes& f = out.fixes;
    std::size_t slab = 0;
    for (const auto& rows : per_file) slab = std::max(slab, rows.size());
    // File k's slab starts at k * slab; fixes past a shorter file's count are left as resize made
    // them, and file_counts marks where each file ends.
    f.resize(slab * per_file.size());
    f.slab = static_cast<int>(slab);
    Random15 colours(colour_seed);
    for (std::size_t k = 0; k < per_file.size(); ++k) {
        f.file_counts.push_back(static_cast<int>(per_file[k].size()));
        store_rows(f, k * slab, per_file[k]);
        std::array<int, 3> rgb{};
        // Three draws per file from one generator seeded with colour_seed, so the same seed and
        // the same file order give the same colours; each draw is scaled by 255 / 32767.
        for (int& c : rgb) c = static_cast<int>(colours.next() / 32767.0 * 255.0);
        f.file_colour.push_back(rgb);
        f.file_enabled.push_back(1);
    }
    f.environ_names = std::move(names);
    compute_track_geometry(f);
    compute_environ_statistics(f);
    return out;
}

GpsReadResult read_dr_positions(std::istream& in) {
    GpsReadResult out;
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!numeric_line(line)) continue;
        // At most six fields are split off; fields 0 to 4 are read, fields 5 and 6 stay 0, and
        // field 2 is set to 0.01 whatever the file holds.
        const auto cols = split(line, ',', 6);
        std::array<double, 7> dr{};
        for (std::size_t c = 0; c < 5 && c < cols.size(); ++c) dr[c] = lenient_double(cols[c]);
        dr[2] = 0.01;
        out.dr_rows.push_back(dr);
        Row r;
        // The fix has a fixed altitude of 0.05 and no date or time.
        r.lat = dr[0], r.lon = dr[1], r.alt = 0.05;
        rows.push_back(r);
    }
    out.any_separator = !rows.empty();
    out.fixes = one_file(rows);
    return out;
}

}  // namespace zark
