// The per-fix table and the values derived from its positions.
#include "gps/fixes.h"

#include <algorithm>
#include <cmath>

#include "core/calendar.h"
#include "gps/colours.h"
#include "gps/scene.h"
#include "gps/state.h"

namespace zark {

// Spherical law of cosines on the three cosine and sine products; the clamp keeps rounding just
// past ±1 from making acos fail.
double gps_step_distance_km(double lon1, double lat1, double lon2, double lat2) {
    const double k = kGpsDegreesToRadians;
    const double c = std::cos((lon1 - lon2) * k) * std::cos(lat1 * k) * std::cos(lat2 * k) +
                     std::sin(lat1 * k) * std::sin(lat2 * k);
    // A NaN coordinate makes the sum NaN; the step then counts as 0 km, so one bad fix does not
    // put NaN into dist.
    if (std::isnan(c)) return 0.0;
    return std::acos(std::clamp(c, -1.0, 1.0)) * kGpsDistanceFactorKm;
}

// Only the per-fix columns change: file_counts, slab, the bounding box and the environment
// statistics keep their values, so a caller that reshapes the table must set them itself. environ
// gets n fixes for each of the kGpsEnvironPlanes planes.
void GpsFixes::resize(std::size_t n) {
    for (auto* v : {&longitude, &latitude, &altitude, &accum_time, &time_diff, &dist, &offset_long, &offset_lat,
                    &ground_speed})
        v->assign(n, 0.0);
    for (auto* v : {&day, &month, &year}) v->assign(n, 0);
    environ.assign(n * kGpsEnvironPlanes, 0.0);
    data_point.assign(n, -1);
    inequalities_selected.assign(n, 0);
    enabled.assign(n, 1);
    selected.assign(n, 0);
    records.clear();
}

namespace {

// Fixes [first, first + count) of file f.
template <class F>
void for_each_file(const GpsFixes& f, F&& fn) {
    // Visits each file's slab start and fix count: with slab 500, file 2 holding 300 fixes covers
    // elements 1000 to 1299. A negative count counts as 0, and a file whose fixes would run past
    // the table's end is left out, so the callbacks may index the columns without checks of their
    // own.
    for (std::size_t file = 0; file < f.file_counts.size(); ++file) {
        const std::size_t first = file * static_cast<std::size_t>(f.slab);
        const std::size_t count = static_cast<std::size_t>(std::max(0, f.file_counts[file]));
        if (first + count <= f.size()) fn(first, count);
    }
}

}  // namespace

void compute_track_geometry(GpsFixes& f) {
    bool any = false;
    for_each_file(f, [&](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i) {
            // The first fix seen seeds all four bounds, so the box starts from a real position
            // rather than from 0. Fixes in a slab beyond its file's count are never looked at and
            // keep whatever offsets and distances they held.
            if (!any) {
                f.min_long = f.max_long = f.longitude[i];
                f.min_lat = f.max_lat = f.latitude[i];
                any = true;
            }
            f.min_long = std::min(f.min_long, f.longitude[i]);
            f.max_long = std::max(f.max_long, f.longitude[i]);
            f.min_lat = std::min(f.min_lat, f.latitude[i]);
            f.max_lat = std::max(f.max_lat, f.latitude[i]);
        }
    });
    // With no fix in any file, the box and its centre are 0 on every side.
    if (!any) f.min_long = f.max_long = f.min_lat = f.max_lat = 0;
    // Centre of the box: longitudes from −3 to −1 give −2, so a fix at −1 gets an offset_long of
    // 1.
    const double mid_long = f.min_long + (f.max_long - f.min_long) / 2;
    const double mid_lat = f.min_lat + (f.max_lat - f.min_lat) / 2;
    for_each_file(f, [&](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i) {
            f.offset_long[i] = f.longitude[i] - mid_long;
            f.offset_lat[i] = f.latitude[i] - mid_lat;
            // A file's last fix gets 0, so no step is measured across into the next file's slab.
            f.dist[i] = i + 1 < first + count
                            ? gps_step_distance_km(f.longitude[i], f.latitude[i], f.longitude[i + 1], f.latitude[i + 1])
                            : 0.0;
        }
    });
}

void compute_environ_statistics(GpsFixes& f) {
    const std::size_t n = f.size();
    // Both outputs are reset first, so a plane without any finite value ends with a range of 0 to
    // 0 and all its fixes in bin 0.
    f.environ_min_max.fill(0.0);
    f.environ_hists.assign(kGpsEnvironPlanes * kGpsEnvironBins, 0);
    for (int p = 0; p < kGpsEnvironPlanes; ++p) {
        bool any = false;
        double lo = 0, hi = 0;
        for_each_file(f, [&](std::size_t first, std::size_t count) {
            for (std::size_t i = first; i < first + count; ++i) {
                // Plane p starts at p × size(), the layout that resize gives environ.
                const double v = f.environ[p * n + i];
                // NaN and infinite values are kept out of the range but are still counted, in bin
                // 0, by the histogram pass below.
                if (!std::isfinite(v)) continue;
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
        });
        f.environ_min_max[2 * p] = lo;
        f.environ_min_max[2 * p + 1] = hi;
        for_each_file(f, [&](std::size_t first, std::size_t count) {
            for (std::size_t i = first; i < first + count; ++i) {
                const double v = f.environ[p * n + i];
                int bin = 0;
                // Bin of v within the plane's range: with lo 10 and hi 20, v 15 gives 0.5 × 999 =
                // 499.5, cut to 499, and v equal to hi gives 999. A plane whose values are all
                // equal puts every fix in bin 0.
                if (hi > lo && std::isfinite(v)) bin = std::clamp(static_cast<int>((v - lo) / (hi - lo) * 999.0), 0, 999);
                ++f.environ_hists[static_cast<std::size_t>(p * kGpsEnvironBins + bin)];
            }
        });
    }
}

void date_undated_fixes(GpsFixes& f, CivilDate start) {
    // A start with year 0, as recording_start_date gives when no recording date is known, leaves
    // every fix as it is.
    if (start.year <= 0 || start.month < 1 || start.month > 12 || start.day < 1) return;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // Fixes that already have a year keep their date, so a second call leaves them alone.
        if (f.year[i] != 0) continue;
        // The day column still holds the counter here: it is read as the number of days to add
        // before being overwritten with the day of the month.
        const calendar::Date d = calendar::add_days({start.year, start.month, start.day}, f.day[i]);
        f.day[i] = d.day, f.month[i] = d.month, f.year[i] = d.year;
    }
}

GpsFixes& gps_fixes() {
    // A function-local static, built on first use and shared by every caller for the rest of the
    // run.
    static GpsFixes table;
    return table;
}

void install_gps_fixes(GpsFixes&& f) {
    // The table is moved in first; every count below is then read back from the installed table.
    gps_fixes() = std::move(f);
    // A new track starts without marks.
    gps_fixes().inequalities_selected.assign(gps_fixes().size(), 0);
    GPS_coords = gps_fixes().first_file_count();
    max_gps_coords = gps_fixes().slab;
    multi_gps_files_count = static_cast<int>(gps_fixes().file_counts.size());
    // Runs after GPS_coords, max_gps_coords and multi_gps_files_count already hold the new table's
    // counts.
    create_gps_3d_array_data();
    // The colours were those of the fixes before: none until worked out again.
    clear_gps_colours();
}

// An empty table has first_file_count, slab and file count all 0, so GPS_coords and the other
// counts become 0.
void clear_gps_fixes() { install_gps_fixes(GpsFixes{}); }

}  // namespace zark
