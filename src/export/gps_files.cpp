/*
 * Builds the text, CSV, KML and raw file contents from the held GPS fixes and writes them as one
 * set. Each gps_export_* function turns the first count fixes of a GpsFixes into a string. The
 * text and raw forms read the 36-byte records character by character, while CSV and KML read the
 * decoded date, time and coordinate arrays. export_gps_datafiles derives the names from the save
 * boxes, asks once before overwriting and takes the count from the fix-count box. It then renders
 * every text in memory and writes them through temporary files that are committed only after all
 * writes succeeded.
 */
#include "export/gps_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "core/text_number.h"
#include "export/save.h"
#include "gps/state.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Keeps the count within 0 .. number of fixes so every indexed array below stays in range. A
// negative count gives 0, and a count of 500 with 120 fixes gives 120.
int clamp_count(const GpsFixes& f, int count) {
    return std::clamp(count, 0, static_cast<int>(f.size()));
}

// Formats one double into a 64-byte buffer; snprintf truncates rather than writing past it if the
// format produced more.
std::string number(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Characters [at, at + n) of a record as they stand.
std::string_view bytes_of(const std::array<std::uint8_t, 36>& rec, int at, int n) {
    // A view into the record, not a copy. Each view is appended to the output at once, while the
    // record still lives.
    return {reinterpret_cast<const char*>(rec.data()) + at, static_cast<std::size_t>(n)};
}

// Position 17 holds the latitude hemisphere and 27 the longitude hemisphere, the same positions
// the text export writes under N/S and E/W.
bool known_hemispheres(const std::array<std::uint8_t, 36>& rec) {
    return (rec[17] == 'N' || rec[17] == 'S') && (rec[27] == 'E' || rec[27] == 'W');
}

}  // namespace

// An unparsable text gives 0; otherwise the value is clamped to 0 .. fixes_in_use, with a negative
// fixes_in_use treated as 0. For example, "250" with 100 in use gives 100, and "-3" gives 0. The
// clamp works in long long, so a huge parsed value is limited before the narrowing cast.
int gps_export_count(const std::string& number_text, int fixes_in_use) {
    const auto v = parse_integer(number_text);
    if (!v) return 0;
    return static_cast<int>(std::clamp<long long>(*v, 0, std::max(0, fixes_in_use)));
}

std::string gps_export_txt(const GpsFixes& f, int count) {
    // Only record sources carry the fixed-position characters this export cuts up; other sources
    // yield an empty text.
    if (!f.from_records()) return {};
    count = clamp_count(f, count);
    std::string out =
        "Day:Hr:Min:Sec\tHDOP\tLat Deg\tLat Min\tN/S\tLon Deg\tLon Min\tE/W\tValid?\tSats\tHght, m\t1=-ve\t"
        "Dist A->B, m\tVel, m/s\tVel, mph\n";
    // The day counter: 0 at the first record, one more whenever the hour falls
    // (the records carry no date).
    int day_counter = 0, prev_hour = -1;
    for (int i = 0; i < count; ++i) {
        const auto& r = f.records[static_cast<std::size_t>(i)];
        // The hour is the record's first two ASCII digits.
        const int hour = (r[0] - '0') * 10 + (r[1] - '0');
        // Hours 22, 23, 0, 1 give day counters 0, 0, 1, 1; a repeated hour does not advance it.
        if (prev_hour >= 0 && hour < prev_hour) ++day_counter;
        prev_hour = hour;
        const double dist = f.dist[static_cast<std::size_t>(i)];
        const double dt = f.time_diff[static_cast<std::size_t>(i)];
        // Two fixes with the same second have no speed: 0, never a division by 0.
        const double per_second = dt > 0 ? dist / dt : 0.0;
        out += std::to_string(day_counter) + ":";
        // Fields are copied verbatim from fixed positions: characters 0-5 as hh:mm:ss, 6-8 as HDOP
        // with a point inserted, 9-16 latitude degrees and minutes, 18-26 longitude, then
        // single-character flags, 30-34 height with a point, and 35 for the 1=-ve column.
        out += bytes_of(r, 0, 2), out += ":", out += bytes_of(r, 2, 2), out += ":", out += bytes_of(r, 4, 2);
        out += "\t", out += bytes_of(r, 6, 2), out += ".", out += bytes_of(r, 8, 1);
        out += "\t", out += bytes_of(r, 9, 2);
        out += "\t", out += bytes_of(r, 11, 2), out += ".", out += bytes_of(r, 13, 4);
        out += "\t", out += bytes_of(r, 17, 1);
        out += "\t", out += bytes_of(r, 18, 3);
        out += "\t", out += bytes_of(r, 21, 2), out += ".", out += bytes_of(r, 23, 4);
        out += "\t", out += bytes_of(r, 27, 1);
        out += "\t", out += bytes_of(r, 28, 1);
        out += "\t", out += bytes_of(r, 29, 1);
        out += "\t", out += bytes_of(r, 30, 4), out += ".", out += bytes_of(r, 34, 1);
        out += "\t", out += bytes_of(r, 35, 1);
        // The metre columns are dist and speed times 1000, and km/s × 3600 / 1.609344 gives mph.
        // For example, dist 0.01 over dt 1 gives 10 m, 10 m/s and about 22.37 mph.
        out += "\t" + number("%.8g", dist * 1000);
        out += "\t" + number("%.8g", per_second * 1000);
        out += "\t" + number("%.8g", per_second * 3600 / kKilometresPerMile);
        out += "\n";
    }
    return out;
}

std::string gps_export_csv(const GpsFixes& f, int count) {
    count = clamp_count(f, count);
    std::string out = "Date,Day:Hr:Min:Sec,Latitude,Longitude,Height m\n";
    char buf[160];
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Accumulated seconds, with negatives clamped to 0, rounded to whole seconds. Hours are
        // not wrapped, so 90061 s prints as 25:01:01.
        const long long t = std::llround(std::max(0.0, f.accum_time[k]));
        // Only the day is zero-padded to two digits; the month is unpadded and the year is padded
        // to four.
        std::snprintf(buf, sizeof buf, "%02d/%d/%04d,%02lld:%02lld:%02lld,%.8g,%.8g,%.8g\n", f.day[k], f.month[k], f.year[k],
                      t / 3600, t / 60 % 60, t % 60, f.latitude[k], f.longitude[k], f.altitude[k]);
        out += buf;
    }
    return out;
}

std::string gps_export_kml(const GpsFixes& f, int count) {
    count = clamp_count(f, count);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += std::string("<kml xmlns=\"") + kKml21Namespace + "\">\n";
    // Fixed preamble lines, one per output line; the placeholder name and the styling are written
    // as they stand.
    for (const char* line : {"<Document>", "<name>", "xxxxxxxxxxxxx", "</name>", "<Placemark id=\"plot\">", "<name>",
                             "ge_plot", "</name>", "<visibility>", "1", "</visibility>", "<description>",
                             "<![CDATA[]]>", "</description>", "<Style>", "<LineStyle>", "<color>", "ffffffff",
                             "</color>", "<width>", "1.00", "</width>", "</LineStyle>", "</Style>",
                             "<LineString id=\"poly_plot\">", "<extrude>0</extrude>", "<tessellate>1</tessellate>",
                             "<altitudeMode>absolute</altitudeMode>", "<coordinates>"})
        out += std::string(line) + "\n";
    // Hemisphere filtering applies only when records exist; sources without records write every
    // fix.
    const bool records = f.from_records();
    char buf[128];
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A record without hemisphere letters has no place on the globe.
        if (records && !known_hemispheres(f.records[k])) continue;
        // KML coordinates go longitude first, then latitude and altitude.
        std::snprintf(buf, sizeof buf, "%.9g,%.9g,%.9g\n", f.longitude[k], f.latitude[k], f.altitude[k]);
        out += buf;
    }
    for (const char* line : {"</coordinates>", "</LineString>", "</Placemark>", "</Document>", "</kml>"})
        out += std::string(line) + "\n";
    return out;
}

std::string gps_export_raw(const GpsFixes& f, int count) {
    if (!f.from_records()) return {};
    count = clamp_count(f, count);
    // The layout is "GS", then the count as four bytes least significant first, then each record's
    // 36 bytes unchanged. The count bytes are built by shifting, so they do not depend on host
    // byte order; a count of 300 gives 0x2C 0x01 0x00 0x00.
    std::string out = "GS";
    const auto n = static_cast<std::uint32_t>(count);
    for (int b = 0; b < 4; ++b) out += static_cast<char>((n >> (8 * b)) & 0xff);
    for (int i = 0; i < count; ++i) out += bytes_of(f.records[static_cast<std::size_t>(i)], 0, 36);
    return out;
}

GpsFilesOutcome export_gps_datafiles(UiPort& ui, ControlStore& c, bool increment_suffix) {
    GpsFilesOutcome outcome;
    const SaveControls sc = read_save_controls(c);
    const ExportNaming naming{sc.textBox3, sc.split_filename, sc.split_counter};
    // All four names share the prefix, partial name and counter; only the middle part and the
    // extension differ.
    outcome.txt = export_path_prefixed(naming, "GPS_", "_data_", ".txt");
    outcome.csv = export_path_prefixed(naming, "GPS_", "_data_", ".csv");
    outcome.kml = export_path_prefixed(naming, "GPS_", "_data_", ".kml");
    const GpsFixes& f = gps_fixes();
    const bool records = f.from_records();
    // The raw path stays empty unless the fixes come from records, matching gps_export_raw, which
    // returns an empty text otherwise.
    if (records) outcome.raw = export_path_prefixed(naming, "GPS_", "_raw_", ".raw");

    const std::string question =
        "Overwrite existing gps files? (" + outcome.txt.filename().string() + ", txt, kml, raw)";
    // Only the .txt path is checked for an existing file; the question names the other types, and
    // a yes lets all of them be written.
    if (!may_overwrite(ui, outcome.txt, question, sc.stay_on_top)) {
        outcome.status = GpsFilesStatus::declined;
        return outcome;
    }

    // The count box may have been edited: never more fixes than are held.
    const int in_use = std::min(GPS_coords, static_cast<int>(f.size()));
    // An absent box is passed on as an empty text.
    outcome.fixes = gps_export_count(c.has("number_GPS") ? c.text("number_GPS") : std::string(), in_use);

    struct Pending {
        std::filesystem::path path;
        std::string text;
    };
    // All texts are rendered before any file is opened, in the order txt, csv, raw (if any), kml.
    std::vector<Pending> files = {{outcome.txt, gps_export_txt(f, outcome.fixes)},
                                  {outcome.csv, gps_export_csv(f, outcome.fixes)}};
    if (records) files.push_back({outcome.raw, gps_export_raw(f, outcome.fixes)});
    files.push_back({outcome.kml, gps_export_kml(f, outcome.fixes)});

    std::vector<std::unique_ptr<AtomicFile>> written;
    std::string error;
    // In the first phase each text goes to its temporary file. The first failing write records its
    // error, discards that file and stops the loop, while earlier files stay held in written.
    for (const Pending& p : files) {
        auto file = std::make_unique<AtomicFile>(p.path);
        if (!file->write(std::string_view(p.text))) {
            error = file->error();
            file->discard();
            break;
        }
        written.push_back(std::move(file));
    }
    bool ok = error.empty();
    // In the second phase, commits run in order while all has gone well. The first failing commit
    // discards that file and every later one, and after a write failure every held file is
    // discarded without a commit.
    for (auto& file : written) {
        if (ok && !file->commit()) {
            ok = false;
            error = file->error();
        }
        if (!ok) file->discard();
    }
    if (!ok) {
        ui.show_message(file_creation_error(error));
        outcome.status = GpsFilesStatus::creation_failed;
        return outcome;
    }
    if (sc.confirms) ui.show_message(kGpsFilesSavedMessage);
    // The counter is advanced only on success, and only when the caller asks.
    if (increment_suffix) c.set_text("split_counter", next_counter(sc.split_counter));
    announce_files_created(ui);
    return outcome;
}

}  // namespace zark
