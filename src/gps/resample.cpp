// Resampling the track to one fix a second (see resample.h).
#include "gps/resample.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/calendar.h"
#include "core/control_store.h"
#include "core/notifications.h"
#include "gps/state.h"
#include "gps/track_filter.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Resamples the first file of a GPS table to one fix a second. gps_resample_count sizes the output
// from each consecutive pair through gps_resample_pair_points, and gps_resample_refusal turns away
// a size above the limit. resample_gps_fixes then fills the new table by linear interpolation
// while a GpsClock steps a second at a time. gps_resample_button_click runs this sequence on a
// copy of the installed fixes, shows progress through the UiPort, installs the result and resets
// the range boxes and the link-extremes state.
constexpr double kDaySeconds = 86400.0;

GpsClock clock_of(const GpsFixes& f, std::size_t i) {
    return {f.day[i], f.month[i], f.year[i], f.accum_time[i]};
}

// Boxes the store does not hold are skipped, so the click also works with a store that lacks some
// of them.
void put_text(ControlStore& c, std::string_view name, std::string text) {
    if (c.has(name)) c.set_text(name, std::move(text));
}
void put_checked(ControlStore& c, std::string_view name, bool on) {
    if (c.has(name)) c.set_checked(name, on);
}

}  // namespace

bool gps_clock_valid(const GpsClock& c) {
    // The date rule of the readers, plus a finite time of day in [0, 86400).
    return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= calendar::days_in_month(c.year, c.month) &&
           std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds < kDaySeconds;
}

GpsClock gps_clock_advance(const GpsClock& c, std::int64_t steps) {
    // Whole days carried out of the time of day, then the date moved by them.
    const double moved = c.seconds + static_cast<double>(steps);
    // At 5 s, steps = -10 gives moved = -5, so days = -1 and seconds = 86395 on the previous date;
    // at 86400 s, steps = 0 gives seconds 0 on the next date.
    const double days = std::floor(moved / kDaySeconds);
    GpsClock out = c;
    out.seconds = moved - days * kDaySeconds;
    if (days != 0) {
        const calendar::Date d = calendar::add_days({c.year, c.month, c.day}, static_cast<std::int64_t>(days));
        out.year = d.year, out.month = d.month, out.day = d.day;
    }
    return out;
}

std::int64_t gps_resample_pair_points(const GpsClock& a, const GpsClock& b) {
    // An invalid clock on either side gives one point, the first fix alone.
    if (!gps_clock_valid(a) || !gps_clock_valid(b)) return 1;
    // Only times of day are compared here: 23:30 followed by 00:10 the next day differ by 84000 s
    // and give one point.
    if (std::fabs(b.seconds - a.seconds) >= 3600.0) return 1;
    const std::int64_t days =
        calendar::days_from_civil(b.year, b.month, b.day) - calendar::days_from_civil(a.year, a.month, a.day);
    // 10:00:00 to 10:00:04.5 on the same day gives 4.5 s and so 4 points, at k = 0 to 3; the next
    // pair or the closing fix supplies the later fix.
    const double seconds = static_cast<double>(days) * kDaySeconds + (b.seconds - a.seconds);
    // A pair that does not move forward (or by less than a second) keeps its first fix.
    if (!(seconds >= 1.0)) return 1;
    return static_cast<std::int64_t>(std::floor(seconds));
}

std::size_t gps_resample_count(const GpsFixes& f) {
    // Only the first file's fixes count, and never more than the table holds.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, f.first_file_count())), f.size());
    if (n < 2) return n;
    // Saturates far above any limit, so absurd dates cannot wrap the sum.
    constexpr std::size_t kCap = std::numeric_limits<std::size_t>::max() / 4;
    // The count starts at 1 for the closing fix. Three fixes 2 s and 3 s apart give 1 + 2 + 3 = 6.
    std::size_t total = 1;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        total += static_cast<std::size_t>(gps_resample_pair_points(clock_of(f, i), clock_of(f, i + 1)));
        if (total > kCap) return kCap;
    }
    return total;
}

void compute_gps_time_steps(GpsFixes& f) {
    const std::size_t files = f.file_counts.size();
    for (std::size_t file = 0; file < files; ++file) {
        const std::size_t first = file * static_cast<std::size_t>(std::max(0, f.slab));
        const std::size_t count = static_cast<std::size_t>(std::max(0, f.file_counts[file]));
        // A file whose slab would run past the table is skipped and keeps its old time_diff.
        if (first + count > f.size()) continue;
        for (std::size_t i = first; i < first + count; ++i) {
            if (i == first) {
                f.time_diff[i] = 0;
                continue;
            }
            const GpsClock prev = clock_of(f, i - 1), cur = clock_of(f, i);
            // The same rule as the readers' step: the same date gives |Δt|, the next day gives Δt
            // + 86400, and any other date gives 1000000.
            if (cur.day == prev.day && cur.month == prev.month && cur.year == prev.year) {
                f.time_diff[i] = std::fabs(cur.seconds - prev.seconds);
                continue;
            }
            double step = 1000000.0;
            // The next day is computed only for a usable month and day; otherwise the 1000000
            // marker stays.
            if (prev.month >= 1 && prev.month <= 12 && prev.day >= 1) {
                const calendar::Date next = calendar::add_days({prev.year, prev.month, prev.day}, 1);
                if (next.day == cur.day && next.month == cur.month && next.year == cur.year)
                    step = cur.seconds - prev.seconds + kDaySeconds;
            }
            f.time_diff[i] = step;
        }
    }
}

GpsFixes resample_gps_fixes(const GpsFixes& f, std::size_t count, const GpsResampleProgress& progress) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, f.first_file_count())), f.size());
    GpsFixes out;
    // count is taken as given; a smaller count cuts the track short, and o < count guards every
    // write.
    out.resize(count);
    out.file_counts = {static_cast<int>(count)};
    out.slab = static_cast<int>(count);
    if (!f.file_colour.empty()) out.file_colour = {f.file_colour.front()};
    out.file_enabled = {1};
    out.environ_names = f.environ_names;
    // Input planes are strided by the input size and output planes by count.
    const std::size_t planes_in = f.size();
    // Ground speed is copied only when the input holds one value per fix.
    const bool has_speed = f.ground_speed.size() == f.size();

    std::size_t o = 0;
    // Copies fix i's environment values and ground speed to output point o.
    const auto hold = [&](std::size_t i, std::size_t at) {
        for (int p = 0; p < kGpsEnvironPlanes; ++p)
            out.environ[p * count + at] = f.environ[p * planes_in + i];
        if (has_speed) out.ground_speed[at] = f.ground_speed[i];
    };
    const std::size_t pairs = n >= 2 ? n - 1 : 0;
    for (std::size_t i = 0; i < pairs && o < count; ++i) {
        const GpsClock a = clock_of(f, i), b = clock_of(f, i + 1);
        const std::int64_t points = gps_resample_pair_points(a, b);
        const double lon = f.longitude[i], lat = f.latitude[i], alt = f.altitude[i];
        const double dlon = f.longitude[i + 1] - lon, dlat = f.latitude[i + 1] - lat, dalt = f.altitude[i + 1] - alt;
        const double np = static_cast<double>(points);
        // The clock steps a second at a time; only a step past midnight touches the date.
        GpsClock clock = a;
        // Point k lies k / points of the way to fix i + 1, so k = 0 is fix i itself: 4 points from
        // longitude 0 to 2 give 0, 0.5, 1 and 1.5.
        for (std::int64_t k = 0; k < points && o < count; ++k, ++o) {
            const double kk = static_cast<double>(k);
            out.longitude[o] = lon + kk * dlon / np;
            out.latitude[o] = lat + kk * dlat / np;
            out.altitude[o] = alt + kk * dalt / np;
            out.day[o] = clock.day, out.month[o] = clock.month, out.year[o] = clock.year;
            out.accum_time[o] = clock.seconds;
            // Environment values and speed are held from fix i, not interpolated.
            hold(i, o);
            clock.seconds += 1.0;
            // Advancing by 0 steps carries the 86400 s into the next date at 0 s.
            if (clock.seconds >= kDaySeconds) clock = gps_clock_advance(clock, 0);
        }
        // progress may be empty; when set, it is told the pair just done and the number of pairs.
        if (progress) progress(i + 1, pairs);
    }
    // The input's last fix closes the track, which ensures the output ends exactly on it.
    if (n >= 1 && o < count) {
        const std::size_t last = n - 1;
        out.longitude[o] = f.longitude[last];
        out.latitude[o] = f.latitude[last];
        out.altitude[o] = f.altitude[last];
        out.day[o] = f.day[last], out.month[o] = f.month[last], out.year[o] = f.year[last];
        out.accum_time[o] = f.accum_time[last];
        hold(last, o);
        ++o;
    }
    // The steps, geometry and statistics are rebuilt from the new points.
    compute_gps_time_steps(out);
    compute_track_geometry(out);
    compute_environ_statistics(out);
    return out;
}

std::optional<std::string> gps_resample_refusal(std::size_t count, std::size_t limit) {
    if (count <= limit) return std::nullopt;
    return "Resampling these GPS fixes to one a second would make " + std::to_string(count) +
           " points, more than the " + std::to_string(limit) +
           " the program holds: some fixes lie days apart. The GPS data were left as they are.";
}

bool gps_resample_button_click(ControlStore& c, UiPort& ui, std::size_t limit) {
    // The fill services window events: a second press meanwhile is refused,
    // and the fill reads its own copy of the fixes, so a load that replaces
    // the table in use meanwhile never pulls it from under the fill.
    static bool busy = false;
    if (busy) return false;
    struct Busy {
        bool& b;
        ~Busy() { b = false; }
    } scope{busy = true};
    const GpsFixes in = gps_fixes();
    if (in.first_file_count() <= 0) {
        ui.show_message("Please load GPS data before resampling them.", "", MessageIcon::none);
        return false;
    }
    const std::size_t count = gps_resample_count(in);
    if (const auto refused = gps_resample_refusal(count, limit)) {
        ui.show_message(*refused, "", MessageIcon::warning);
        return false;
    }
    GpsFixes out = resample_gps_fixes(in, count, [&](std::size_t pair, std::size_t pairs) {
        put_text(c, "gps_resample_tb", std::to_string(pair));
        // Every pair shows its number; the window is serviced in steps of a
        // thousandth of the pairs so that long tracks are not slowed by it.
        if (pairs < 1000 || pair % (pairs / 1000) == 0 || pair == pairs) {
            // The bar runs in thousandths of the pairs.
            ui.show_progress(static_cast<int>(pair * 1000 / std::max<std::size_t>(1, pairs)), 1000,
                             "Resampling GPS coordinates");
            ui.pump_events();
        }
    });
    ui.hide_progress();
    install_gps_fixes(std::move(out));
    gps_first_coord = 0;
    gps_last_coord = static_cast<int>(count) - 1;
    // The max keeps the text at 0 instead of wrapping when count is zero.
    const std::string last = std::to_string(std::max<std::size_t>(count, 1) - 1);
    put_text(c, "gps_3dwindow_range_start", "0");
    put_text(c, "gps_3dwindow_range_stop", last);
    put_text(c, "gps_window_range_start", "0");
    put_text(c, "gps_window_range_stop", last);
    put_text(c, "number_GPS", std::to_string(count));
    show_gps_track_limits(c);
    // Unticking the box and clearing the flag keep the two in agreement after the new table is
    // installed.
    put_checked(c, "gps_link_extremes_cb", false);
    gps_link_extremes = 0;
    notifications().announce(Notice::redraw_wanted);
    return true;
}

}  // namespace zark
