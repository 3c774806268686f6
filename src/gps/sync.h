// Matching GPS fixes to the recording's data points by date and second: the
// split synchronisation that writes the GPS channels of the channel matrix,
// the whole-file synchronisation with its histograms, and the fix range of a
// window of the split. Pure functions over the matrix, the date table and the
// fixes; gps/load.h runs them on the loaded recording.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/channel_matrix.h"
#include "core/day_counter_table.h"
#include "gps/fixes.h"

namespace zark {

// Long synchronisations report how far they are: (done, total).
using GpsSyncProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Channels the split synchronisation writes.
inline constexpr int kGpsSyncChannels[] = {18, 19, 20, 21, 22, 79, 80, 81, 82, 157};

// The split's data points [from, to) to synchronise: the split's whole-file
// range is split_start(n, S) to + S; points before `tdo_left` (where the
// recording's date and time become valid) are left alone; nothing when
// `tdo_left` lies at or past the end of the split.
struct PointRange {
    std::int64_t from = 0, to = 0;
};
std::optional<PointRange> gps_sync_range(std::int64_t split_number, std::int64_t split_length,
                                         std::int64_t points_in_split, std::int64_t tdo_left);

struct SplitSyncResult {
    int first_fix = 0, last_fix = 0;  // first and last positive channel 19 (fix number + 1), 0 when none
    int new_fixes = 0;                // distinct fix times matched
};

// Clears the GPS channels of data points [from, to) and writes them where a
// fix of the first file has the data point's date and second (channels 17,
// 58, 59, 13): 18 = 4095; 79 to 81 and 157 the fix's position, altitude and
// ground speed at every such point; at the first point of each new second 82 =
// 1 and 20 to 22 the step from the previous fix (distance x 4096000, seconds,
// distance x 4096000 / seconds, 0 over 0 s; saturated); 19 = fix + 1 at the
// first point of each new fix time.
// `progress` hears every 5000 data points.
SplitSyncResult sync_gps_channels(ChannelMatrix& m, PointRange range, const GpsFixes& fixes,
                                  const GpsSyncProgress& progress = {});

// First and last positive channel 19 at points [from, to) that carry a fix
// (channel 18 > 0): the fix range of a window; 0 when none.
std::pair<int, int> gps_fix_range(const ChannelMatrix& m, std::int64_t from, std::int64_t to);

// The data point of the split [0, points) where fix `fix_number` (from 1)
// starts (its channel 19); -1 when the fix has no data point in the split.
std::int64_t gps_fix_data_point(const ChannelMatrix& m, std::int64_t points, int fix_number);

// Whole-file synchronisation: per matched fix second, its first data point.
struct GpsFullSync {
    std::vector<std::int64_t> points;  // ascending whole-file data points
    std::vector<std::int32_t> fixes;   // fix number + 1 at each of them
    std::int64_t total_points = 0;
    std::array<std::int32_t, 400> hist{};  // matched points per 1/400 of the recording
    // Matched points per 1/400 of the range last asked for (sync_total_gps_split).
    std::array<std::int32_t, 400> hist_split{};
};
// `planes`: the six-plane date table (day, hour, minute, second, month, year -
// 2000), `n` points per plane. The points and histogram are those of the
// first file; every file's fixes get their data_point (the first whole-file
// data point of their date and second, -1 when none). `progress` hears each
// 1% of the points.
GpsFullSync sync_gps_whole_file(const DayCounterTable& times, GpsFixes& fixes,
                                const GpsSyncProgress& progress = {});
// Matched points per 1/400 of [start, stop): cost bounded by the fixes, not the points.
std::array<std::int32_t, 400> gps_full_sync_hist_between(const GpsFullSync& s, std::int64_t start, std::int64_t stop);

// Per loaded file, the fixes synchronised inside the whole-file window
// [left, right]: `start` the first fix (from 0 in its file) whose data point
// is at or after `left`, `stop` scanning back from the last fix the first at
// or before `right`; both 0 when none. `set` when a start was found.
struct GpsFileWindow {
    int start = 0, stop = 0;
    bool set = false;
};
std::vector<GpsFileWindow> gps_file_windows(const GpsFixes& fixes, std::int64_t left, std::int64_t right);

// The whole-file synchronisation last run.
GpsFullSync& gps_full_sync();

}  // namespace zark
