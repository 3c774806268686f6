// The coordinate filter and the environment search (see track_filter.h).
#include "gps/track_filter.h"

#include <algorithm>

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "gps/resample.h"
#include "gps/state.h"

namespace zark {
namespace {

// A missing control and text that does not parse both give `fallback`.
double box_number(const ControlStore& c, std::string_view name, double fallback) {
    if (!c.has(name)) return fallback;
    return parse_number(c.text(name)).value_or(fallback);
}

// Controls that are not present are skipped silently.
void put_text(ControlStore& c, std::string_view name, std::string text) {
    if (c.has(name)) c.set_text(name, std::move(text));
}

}  // namespace

GpsFixes filter_gps_fixes(const GpsFixes& f, const GpsLimits& box) {
    // Only the first slab is filtered, clamped to the table's length. A negative slab gives 0
    // fixes.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, f.slab)), f.size());
    std::vector<std::size_t> kept;
    kept.reserve(n);
    // The kept indices stay in their original order. Points on the box's edges count as inside.
    for (std::size_t i = 0; i < n; ++i)
        if (box.long_min <= f.longitude[i] && f.longitude[i] <= box.long_max && box.lat_min <= f.latitude[i] &&
            f.latitude[i] <= box.lat_max)
            kept.push_back(i);
    const std::size_t m = kept.size();
    GpsFixes out;
    out.resize(m);
    // The result is always a single file: one count, a slab of all its fixes, the first file's
    // colour and the file enabled.
    out.file_counts = {static_cast<int>(m)};
    out.slab = static_cast<int>(m);
    if (!f.file_colour.empty()) out.file_colour = {f.file_colour.front()};
    out.file_enabled = {1};
    out.environ_names = f.environ_names;
    // Ground speed and data points are copied only when the source has one value per fix.
    // Otherwise they keep the values resize gave them.
    const bool speed = f.ground_speed.size() == f.size();
    const bool points = f.data_point.size() == f.size();
    const bool records = f.from_records();
    if (records) out.records.resize(m);
    for (std::size_t j = 0; j < m; ++j) {
        const std::size_t i = kept[j];
        out.longitude[j] = f.longitude[i];
        out.latitude[j] = f.latitude[i];
        out.altitude[j] = f.altitude[i];
        out.day[j] = f.day[i], out.month[j] = f.month[i], out.year[j] = f.year[i];
        out.accum_time[j] = f.accum_time[i];
        if (speed) out.ground_speed[j] = f.ground_speed[i];
        if (points) out.data_point[j] = f.data_point[i];
        if (records) out.records[j] = f.records[i];
        // The planes are stored plane-major, with a stride equal to the table's length. The output
        // repacks them with its own stride m. For example, m 3 puts plane 2 of kept fix 1 at
        // element 7.
        for (int p = 0; p < kGpsEnvironPlanes; ++p) out.environ[p * m + j] = f.environ[p * f.size() + i];
    }
    // The derived columns are rebuilt from the kept fixes only: time steps first, then geometry,
    // then statistics.
    compute_gps_time_steps(out);
    compute_track_geometry(out);
    compute_environ_statistics(out);
    return out;
}

GpsLimits gps_limits_from_boxes(const ControlStore& c) {
    // Blank boxes read as 0, so four blank boxes keep only fixes at exactly 0, 0.
    return {box_number(c, "gps_long_min_lim_val_tb", 0), box_number(c, "gps_long_max_lim_val_tb", 0),
            box_number(c, "gps_lat_min_lim_val_tb", 0), box_number(c, "gps_lat_max_lim_val_tb", 0)};
}

void show_gps_track_limits(ControlStore& c) {
    if (elevation_data_loaded) return;
    const GpsFixes& f = gps_fixes();
    if (f.size() == 0) return;
    put_text(c, "gps_long_min_lim_val_tb", format_shortest(f.min_long));
    put_text(c, "gps_long_max_lim_val_tb", format_shortest(f.max_long));
    put_text(c, "gps_lat_min_lim_val_tb", format_shortest(f.min_lat));
    put_text(c, "gps_lat_max_lim_val_tb", format_shortest(f.max_lat));
}

void gps_filter_limits_button_actual_function(ControlStore& c) {
    const GpsLimits box = gps_limits_from_boxes(c);
    GpsFixes out = filter_gps_fixes(gps_fixes(), box);
    const int m = static_cast<int>(out.size());
    // The range boxes are set to 0 through m - 1. An empty result still shows 0 as the last index.
    install_gps_fixes(std::move(out));
    gps_first_coord = 0;
    gps_last_coord = std::max(0, m - 1);
    const std::string last = std::to_string(std::max(0, m - 1));
    put_text(c, "gps_3dwindow_range_start", "0");
    put_text(c, "gps_3dwindow_range_stop", last);
    put_text(c, "gps_window_range_start", "0");
    put_text(c, "gps_window_range_stop", last);
    put_text(c, "number_GPS", std::to_string(m));
    notifications().announce(Notice::redraw_wanted);
}

std::size_t gps_environ_search(std::span<const double> environ, std::size_t fixes, int plane,
                               const GpsEnvironRule& rule, std::span<std::uint8_t> marks) {
    // An invalid plane or a rule with neither box ticked returns 0 and leaves the marks untouched.
    if (plane < 0 || plane >= kGpsEnvironPlanes || (!rule.greater && !rule.less)) return 0;
    const std::size_t base = static_cast<std::size_t>(plane) * fixes;
    const std::size_t n = std::min(fixes, marks.size());
    // The plane's whole slice is checked once, so the loop needs no bounds test.
    if (base + n > environ.size()) return 0;
    std::size_t added = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = environ[base + i];
        bool hit = false;
        // With both boxes ticked the interval is open, so values equal to g or l are not marked.
        if (rule.greater && rule.less) hit = rule.g < v && v < rule.l;
        else if (rule.greater) hit = v > rule.g;
        else hit = v < rule.l;
        // Only marks that were clear are counted, so searching twice with the same rule adds 0 the
        // second time.
        if (hit && !marks[i]) {
            marks[i] = 1;
            ++added;
        }
    }
    return added;
}

std::string gps_environ_search_line(const std::string& name, const GpsEnvironRule& rule) {
    const std::string g = format_shortest(rule.g), l = format_shortest(rule.l);
    // The line lists the "less than" bound before the "greater than" bound.
    if (rule.greater && rule.less) return name + " < " + l + " & " + name + " > " + g + "\r\n";
    if (rule.greater) return name + " > " + g + "\r\n";
    if (rule.less) return name + " < " + l + "\r\n";
    return {};
}

void gps_environ_selecting_specific_behaviour_button_click(ControlStore& c) {
    GpsEnvironRule rule;
    rule.g = box_number(c, "gps_environ_selecting_specific_behaviour_greater_tb", 0);
    rule.l = box_number(c, "gps_environ_selecting_specific_behaviour_less_tb", 0);
    rule.greater = c.has("gps_environ_selecting_specific_behaviour_greater_cb") &&
                   c.checked("gps_environ_selecting_specific_behaviour_greater_cb");
    rule.less = c.has("gps_environ_selecting_specific_behaviour_less_cb") &&
                c.checked("gps_environ_selecting_specific_behaviour_less_cb");
    constexpr std::string_view kCombo = "gps_environ_selecting_specific_behaviour_combo";
    // The combo's value is the plane. It is -1 when there is no combo. The name stays empty when
    // the value is not one of its items.
    const int plane = c.has(kCombo) ? c.value(kCombo) : -1;
    std::string name;
    if (c.has(kCombo) && plane >= 0 && plane < static_cast<int>(c.at(kCombo).items.size()))
        name = c.at(kCombo).items[static_cast<std::size_t>(plane)];
    GpsFixes& f = gps_fixes();
    const std::size_t fixes = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, f.slab)), f.size());
    // Stale marks of the wrong length are replaced with all zeros, which drops every earlier mark.
    if (f.inequalities_selected.size() != f.size()) f.inequalities_selected.assign(f.size(), 0);
    // A table of several files keeps its planes by the table's length; the
    // search runs over the first slab, whose fixes are the first ones.
    if (f.file_counts.size() <= 1)
        gps_environ_search(f.environ, f.size(), plane, rule, std::span(f.inequalities_selected).first(fixes));
    constexpr std::string_view kText = "gps_environ_selecting_specific_behaviour_tb";
    // The line is appended even when the table has several files and no marks were set.
    if (c.has(kText)) c.set_text(kText, c.text(kText) + gps_environ_search_line(name, rule));
    redraw_screen = true;
    notifications().announce(Notice::redraw_wanted);
}

void gps_environ_selecting_specific_behaviour_clear_button_click(ControlStore& c) {
    GpsFixes& f = gps_fixes();
    // Resizing to the table's length also clears the marks after the fixes change.
    f.inequalities_selected.assign(f.size(), 0);
    put_text(c, "gps_environ_selecting_specific_behaviour_tb", "");
    redraw_screen = true;
    notifications().announce(Notice::redraw_wanted);
}

}  // namespace zark
