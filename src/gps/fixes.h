// The one owner of the per-fix arrays: every GPS source (GPS .raw, CSV and
// .bab files, several .bab files, a dead-reckoning position file, the
// logger's own GPS sectors) ends in a GpsFixes table, and the table in use is
// replaced whole by `install_gps_fixes`, so all per-fix arrays always have
// the same length.
//
// Columns are stored one array each (longitude, latitude, ...), so a reader of
// one quantity takes a plain span. Several files share the table in slabs:
// fix i of file f is element `slab` x f + i of every column; a single file is
// one slab of its own length.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zark {

// Step distance between two fixes: the spherical law of cosines with the
// system's GPS factor, giving kilometres. The factor is the one every GPS
// distance and speed of the program has always used (6732.79548: about 5.65%
// above the mean Earth radius of 6371 km); it is kept so that channels 20 and
// 22 agree with the program's other GPS outputs. The acos argument is clamped,
// so identical fixes are 0 apart, never NaN.
inline constexpr double kGpsDistanceFactorKm = 6732.79548;
inline constexpr double kGpsDegreesToRadians = 0.0174532925;
double gps_step_distance_km(double lon1, double lat1, double lon2, double lat2);

// Largest counts the readers accept.
inline constexpr int kGpsRawMaxRecords = 12288;
inline constexpr int kLoggerGpsMaxFixes = 18432;
inline constexpr int kGpsMaxFiles = 100;
// Fixes a table of several files may hold in all: each file takes a slab as
// long as the longest, so one long file among many short ones would
// otherwise ask for the long one's length times the number of files.
inline constexpr std::size_t kGpsMaxTableFixes = std::size_t{1} << 24;
inline constexpr int kGpsEnvironPlanes = 6;
inline constexpr int kGpsEnvironBins = 1000;

struct GpsFixes {
    // Per fix.
    std::vector<double> longitude, latitude, altitude;  // degrees east, degrees north, metres
    // Date of the fix. GPS records carry no date: their day holds a day counter
    // (0 for the first record, +1 whenever the hour falls) and month and year are
    // 0 until `date_undated_fixes` gives them the recording's date.
    std::vector<int> day, month, year;
    std::vector<double> accum_time;  // second of the day, 0 to 86399
    std::vector<double> time_diff;   // seconds from the previous fix of its file (0 for a file's first fix)
    std::vector<double> dist;        // km from this fix to the next of its file (0 for a file's last fix)
    std::vector<double> offset_long, offset_lat;  // position minus the centre of the bounding box
    std::vector<double> ground_speed;              // m/s ("Preload IMU/Mag" CSV only)
    std::vector<double> environ;     // plane p of fix i: p x size() + i
    // 1 marks a fix found by the environment search ("Search" on "Environ / Behav").
    std::vector<std::uint8_t> inequalities_selected;
    // The whole-recording data point of the first data point matched to the fix
    // by the whole-file synchronisation; -1 while not matched.
    std::vector<std::int64_t> data_point;
    // The plate's marks: a fix disabled there (0) is left out by "Update/remove
    // selected"; a selected row is drawn larger. Every fix starts enabled (1).
    std::vector<std::int32_t> enabled;
    std::vector<std::uint8_t> selected;
    // The 36-byte records the fixes were decoded from, one per fix, when the
    // source is a GPS .raw file or the logger's own GPS area; empty for the
    // text sources. `resize` empties it: a reshaped table no longer matches;
    // a tool that moves or removes fixes in place must empty it as well, so
    // the exports never copy records that no longer match the fixes.
    std::vector<std::array<std::uint8_t, 36>> records;
    bool from_records() const { return !records.empty() && records.size() == size(); }

    // Environment statistics (.bab files).
    std::array<double, 2 * kGpsEnvironPlanes> environ_min_max{};
    std::vector<std::int32_t> environ_hists;  // plane p in bins 1000p to 1000p + 999
    std::vector<std::string> environ_names;   // the header's names of the planes

    // Files held: fixes per file (at most kGpsMaxFiles) and the slab length.
    std::vector<int> file_counts;
    int slab = 0;
    std::vector<std::array<int, 3>> file_colour;  // plain colour of each file (red, green, blue)
    std::vector<std::uint8_t> file_enabled;       // each file drawn (1) or not (0); all 1 after a load

    // Bounding box of every fix.
    double min_long = 0, max_long = 0, min_lat = 0, max_lat = 0;

    // Sets every per-fix column to `n` fixes, zeroed (data_point -1), in one place.
    void resize(std::size_t n);
    std::size_t size() const { return longitude.size(); }
    // Fixes of the first file (GPS_coords).
    int first_file_count() const { return file_counts.empty() ? 0 : file_counts.front(); }

    // Spans for readers that take the track as it is (dead reckoning, exports).
    std::span<const double> longitudes() const { return longitude; }
    std::span<const double> latitudes() const { return latitude; }
    std::span<const double> heights() const { return altitude; }
    std::span<const std::int64_t> data_points() const { return data_point; }
};

// Bounding box, centred offsets and step distances of every file's fixes.
void compute_track_geometry(GpsFixes& f);
// Minimum, maximum and histograms of the environment planes.
void compute_environ_statistics(GpsFixes& f);
// Fixes whose year is 0 (GPS records) take `start` plus their day counter.
struct CivilDate {
    int year = 0, month = 0, day = 0;
};
void date_undated_fixes(GpsFixes& f, CivilDate start);

// The table in use.
GpsFixes& gps_fixes();
// Replaces the table in use and sets GPS_coords to its first file's count.
void install_gps_fixes(GpsFixes&& f);
// Empties the table in use (a recording left, a new start).
void clear_gps_fixes();

}  // namespace zark
