// The track cut to a box of longitudes and latitudes ("Apply GPS filter" on
// "Coord limits"), and fixes marked by the values of their environment planes
// ("Search" and "Clear marked GPS" on "Environ / Behav").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gps/fixes.h"

namespace zark {

class ControlStore;

struct GpsLimits {
    double long_min = 0, long_max = 0, lat_min = 0, lat_max = 0;
};

// The fixes of the first slab inside the box (limits included), in their
// order, each with its time, date, position and environment values, as one
// file; time steps, offsets, bounding box and step distances are those of the
// kept fixes. No fix inside gives an empty, valid table.
GpsFixes filter_gps_fixes(const GpsFixes& f, const GpsLimits& box);

// The four limit boxes; a box that is not a number reads as 0.
GpsLimits gps_limits_from_boxes(const ControlStore& c);

// The track's extent into the four limit boxes, unless an elevation grid is
// loaded (its extent then stays in them).
void show_gps_track_limits(ControlStore& c);

// "Apply GPS filter": the fixes in use cut to the limit boxes, installed, the
// range boxes and `number_GPS` shown and the scene track rebuilt. Also run by
// the GPS load while an elevation grid is loaded.
void gps_filter_limits_button_actual_function(ControlStore& c);

// The environment search's rule: with both boxes ticked g < v < l; "Greater
// than" alone v > g; "Less than" alone v < l; neither marks nothing.
struct GpsEnvironRule {
    bool greater = false, less = false;
    double g = 0, l = 0;
};
// Sets the mark of every fix of `fixes` whose value in plane `plane` of
// `environ` (plane p of fix i at p x fixes + i) meets the rule; marks
// already set stay set. Returns the number of fixes newly marked.
std::size_t gps_environ_search(std::span<const double> environ, std::size_t fixes, int plane,
                               const GpsEnvironRule& rule, std::span<std::uint8_t> marks);
// The line the search appends to its text box (ending "\r\n"); empty when
// neither box is ticked.
std::string gps_environ_search_line(const std::string& plane_name, const GpsEnvironRule& rule);

// "Search" on "Environ / Behav": the rule from the boxes, the marks set, the
// line appended, and a redraw asked for.
void gps_environ_selecting_specific_behaviour_button_click(ControlStore& c);
// "Clear marked GPS": every mark cleared and the text box emptied.
void gps_environ_selecting_specific_behaviour_clear_button_click(ControlStore& c);

}  // namespace zark
