// Re-timing a recording from time-correction points: data points of the
// recording with their true date and time (`time_Correction_Points`). Between
// two consecutive points every data point gets an equal share of the time
// between them; before the first and after the last point the recording is
// re-timed only on request (extrapolate_before / extrapolate_after). Also the
// timing histogram of the date/time box: how many data points each second of
// the recording holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/state.h"
#include "import/time_base.h"

namespace zark {

class ControlStore;
class UiPort;

// The label of a point: data point, blank, "dd/mm/yyyy", blank, "hh:mm:ss".
std::string correction_point_label(std::int64_t event, int day, int month, int year, int hour, int minute,
                                   int second);
// Rebuilds every point's label from its values.
void rebuild_correction_point_labels(time_correction_points& points);
// Removes the selected point (`selected_point`, 0-based): the later points
// move up one place; the selection stays on the same place, or on the new
// last point. A selection outside the points removes nothing (false).
bool delete_selected_correction_point(time_correction_points& points);

// Why a set of points cannot be applied to a recording of n data points, or
// nothing when it can: at least 2 and at most 100 points, at distinct data
// points inside the recording in increasing order, with valid dates and
// times that increase from point to point.
std::optional<std::string> correction_points_problem(const time_correction_points& points, std::int64_t n,
                                                     bool need_two = true);

// Re-times `table` from the points (already checked) and fills
// point_seconds_per_event. Cost: one pass over the re-timed data points.
void apply_correction_points(DayCounterTable& table, time_correction_points& points);

// The box's "recalculate": checks the points (a message and no change when
// they cannot be applied), re-times `day_counter_info`, then rewrites the
// loaded split's time channels (transfer with 1) and its milliseconds.
// Returns false when the points were refused.
bool recalculate_global_timing(UiPort& ui, const ControlStore& controls);

// The timing histogram over the whole recording (N from textBox4, 1000 when
// not a number, held to the table): the first partial second skipped, each
// run of equal seconds of length n < 1000 counted in
// controls.timing_histogram_counts[n]; first/last = the smallest and largest
// n counted; values = ln(count + 1) scaled so the largest is 1.
void full_file_timing_hist();

}  // namespace zark
