/*
 * Builds the per-point time channels of the loaded split (date, clock, second of day and
 * milliseconds) in graph_data from the run-length table day_counter_info, copies the
 * marked-events, cascade and bitwise rows for the same points, and edits that table for start
 * dates, duty cycles and time offsets. After a split is decoded, time_base_after_split_decode
 * transfers it: write_split_time_channels fills the rows from the table at the split's first
 * recording point, and that point is kept in g_time_channels_first_point. The decimal-second
 * routines then read that point, so a transfer must come first. The start-date and offset handlers
 * rebuild the table with DayCounterTable::Builder and then rewrite or re-transfer the split.
 */
#include "import/time_base.h"

#include "core/zero_bytes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/fresh_pages.h"
#include "core/geometry.h"
#include "core/point_blocks.h"
#include "core/per_load_arrays.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "vis/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "core/control_store.h"
#include "settings/state.h"
#include "import/per_load_arrays.h"

namespace zark {

namespace {

using calendar::floor_div;
using calendar::floor_mod;

// Recording point that the split's point 0 stands for, as written by the latest transfer. It stays
// 0 until a transfer runs, and the decimal-second code indexes the table's decimals and runs from
// it.
std::int64_t g_time_channels_first_point = 0;

// The number in the split box (split_loaded_tb): while a split is being
// decoded it holds the split counted from 0; the load raises it by one after.
std::int64_t split_box_number(const ControlStore& c) { return parse_integer(c.text("split_loaded_tb")).value_or(0); }

// Point count of the whole-recording table, used to clamp the white-line point.
std::int64_t table_points() { return day_counter_info.points(); }

// Points of the split that the table covers.
std::int64_t covered_points(const DayCounterTable& t, std::int64_t first_point, std::int64_t points) {
    // A split that starts before the table or past its end gets no table points. Example: with a
    // table of 1000 points, a split at 900 asking for 200 points is covered for 100.
    if (first_point < 0 || first_point >= t.points()) return 0;
    return std::min(points, t.points() - first_point);
}

// Example: 01:02:03 gives 3723.
std::int32_t second_of_day(int hour, int minute, int second) { return (hour * 60 + minute) * 60 + second; }

// One second back on the split's time channels of point i (borrow through
// minute, hour and the calendar date).
void split_point_back(ChannelMatrix& m, std::int64_t i, std::int64_t seconds_back) {
    // Reads the point's six time channels back into one DateTime so the borrow can go through the
    // calendar.
    calendar::DateTime t{m.at(ch::year, i), m.at(ch::month, i), m.at(ch::day, i),
                         m.at(ch::hour, i), m.at(ch::minute, i), m.at(ch::second, i)};
    // The second of day may drop below 0. Floor division then gives a negative day count: 00:00:01
    // minus 3 s gives -2, so days is -1 and s is 86398, which is 23:59:58 on the day before.
    const std::int64_t sod = second_of_day(t.hour, t.minute, t.second) - seconds_back;
    const std::int64_t days = floor_div(sod, 86400);
    const std::int64_t s = floor_mod(sod, 86400);
    // The date rows are only rewritten when the borrow crosses midnight.
    if (days != 0) {
        const calendar::Date d = calendar::add_days({t.year, t.month, t.day}, days);
        m.set(ch::year, i, d.year);
        m.set(ch::month, i, d.month);
        m.set(ch::day, i, d.day);
    }
    m.set(ch::hour, i, static_cast<std::int32_t>(s / 3600));
    m.set(ch::minute, i, static_cast<std::int32_t>(s / 60 % 60));
    m.set(ch::second, i, static_cast<std::int32_t>(s % 60));
    // accumulated_seconds is kept equal to the new clock's second of day, so later spreading sees
    // the moved point in its new second.
    m.set(ch::accumulated_seconds, i, static_cast<std::int32_t>(s));
}

// Milliseconds minus a whole number of milliseconds: the new value 0..999 and
// the seconds to borrow.
struct MsAfterSubtraction {
    // New millisecond value, always 0..999.
    std::int32_t ms;
    // Whole seconds to take off the point's clock; positive when the difference went below 0.
    std::int64_t borrow;
};
MsAfterSubtraction subtract_ms(std::int64_t ms, std::int64_t sub) {
    const std::int64_t v = ms - sub;
    // Example: 200 ms minus 1500 gives -1300, so the result is 700 ms with a borrow of 2 seconds,
    // because -1300 = -2·1000 + 700.
    return {static_cast<std::int32_t>(floor_mod(v, 1000)), -floor_div(v, 1000)};
}

// Seconds to rounded whole milliseconds, with halves rounded away from zero: 0.0125 s gives 13 ms.
std::int64_t subtraction_ms(double seconds) { return std::llround(seconds * 1000.0); }

double sampling_rate() {
    // Points per second read from the frequency box. fill_synthetic_timing also falls back to 800
    // when no usable rate is given.
    return read_box_number(channel_controls.freq_det_val.get(), 800, 1e-6, 1e12).value;
}

}  // namespace

calendar::DateTime date_time_of(const DayValues& v) {
    // The table's year plane holds years counted from 2000 in 16 bits; 2000 is added back here and
    // taken off in day_values_of.
    return {v[kPlaneYear] + 2000, v[kPlaneMonth], v[kPlaneDay], v[kPlaneHour], v[kPlaneMinute], v[kPlaneSecond]};
}

DayValues day_values_of(const calendar::DateTime& t) {
    DayValues v;
    // Example: 2024 is stored as 24.
    v[kPlaneYear] = static_cast<std::int16_t>(t.year - 2000);
    v[kPlaneMonth] = static_cast<std::int16_t>(t.month);
    v[kPlaneDay] = static_cast<std::int16_t>(t.day);
    v[kPlaneHour] = static_cast<std::int16_t>(t.hour);
    v[kPlaneMinute] = static_cast<std::int16_t>(t.minute);
    v[kPlaneSecond] = static_cast<std::int16_t>(t.second);
    return v;
}

// ---------------------------------------------------------------- transfer

std::int64_t time_base_split_first_point(std::int64_t split_index, std::int64_t events_per_file) {
    // The regular half-overlapping rule, or the listed split's own start (by days).
    return split_start(std::max<std::int64_t>(split_index, 0) + 1, events_per_file);
}

namespace {

// Whether values [first_point, first_point + points) of a whole-recording
// array are all 0 (points outside the array count as 0), stopping at the
// first page that holds another value.
// Memory no one has written since it was mapped is known to read 0 without
// being read: reading fresh pages has the system back them, and in a
// region asked to be backed by 2 MiB pages each such read takes a whole
// large page (and may compact memory for it).
template <typename T>
bool zero_over(std::span<const T> values, std::int64_t first_point, std::int64_t points) {
    // Both ends are clamped into the array, so only the overlap with the array is examined. An
    // empty overlap skips the loop and counts as zero.
    const std::int64_t lo = std::clamp<std::int64_t>(first_point, 0, static_cast<std::int64_t>(values.size()));
    const std::int64_t hi = std::clamp<std::int64_t>(first_point + points, lo, static_cast<std::int64_t>(values.size()));
    // Memory never written reads as zero without touching it, which spares the page faults.
    if (pages_never_written(values.data() + lo, static_cast<std::size_t>(hi - lo) * sizeof(T))) return true;
    // Pieces of 4096 bytes: 1024 int32 or 2048 int16 values per check.
    constexpr std::int64_t kPiece = 4096 / sizeof(T);
    for (std::int64_t a = lo; a < hi; a += kPiece)
        if (!all_zero_bytes(values.data() + a, static_cast<std::size_t>(std::min(kPiece, hi - a)) * sizeof(T)))
            return false;
    return true;
}

}  // namespace

// Fills the seven time rows from the table for the points it covers. Unless the call is time_only,
// it then fills marked events, cascade and bitwise for every requested point, with 0 outside the
// source arrays.
void write_split_time_channels(ChannelMatrix& m, const DayCounterTable& t, std::int64_t first_point, std::int64_t points,
                               const TransferSources& src) {
    // Never writes past the matrix's capacity, whatever target_events asks for.
    points = std::min(points, m.points());
    const std::int64_t covered = covered_points(t, first_point, points);
    // The time rows are written over every covered point, so a row left from
    // the previous split is zeroed only past them.
    std::int32_t* day = m.row_for_overwrite(ch::day, covered);
    // Each time row is asked for with the covered count, so points past the table keep nothing
    // stale from an earlier split.
    std::int32_t* sec = m.row_for_overwrite(ch::second, covered);
    std::int32_t* min = m.row_for_overwrite(ch::minute, covered);
    std::int32_t* hour = m.row_for_overwrite(ch::hour, covered);
    std::int32_t* month = m.row_for_overwrite(ch::month, covered);
    std::int32_t* year = m.row_for_overwrite(ch::year, covered);
    std::int32_t* sod = m.row_for_overwrite(ch::accumulated_seconds, covered);
    // Without a day row no point is filled.
    if (!day) return;
    // Pieces run on the point pool. Table runs come in recording points and are moved to split
    // indexes by subtracting first_point.
    for_point_pieces(0, covered, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        t.for_each_run(first_point + b, first_point + e, [&](std::int64_t ra, std::int64_t re, const DayValues& v) {
            const std::int64_t a = ra - first_point, z = re - first_point;
            std::fill(day + a, day + z, v[kPlaneDay]);
            std::fill(hour + a, hour + z, v[kPlaneHour]);
            std::fill(min + a, min + z, v[kPlaneMinute]);
            std::fill(sec + a, sec + z, v[kPlaneSecond]);
            std::fill(month + a, month + z, v[kPlaneMonth]);
            // Year goes back to a full year, as in date_time_of.
            std::fill(year + a, year + z, v[kPlaneYear] + 2000);
            // Second of day for the whole run. Example: 13:45:10 gives 49510.
            std::fill(sod + a, sod + z, second_of_day(v[kPlaneHour], v[kPlaneMinute], v[kPlaneSecond]));
        });
    });
    // transfer_day_split_time_channels stops here and leaves the other rows alone.
    if (src.time_only) return;
    // A row nothing has written since the matrix was cleared reads 0. Where
    // its source holds no value other than 0 over the split, it is left so
    // instead of being written with zeros: its memory is not touched.
    const bool me_zero = !m.row_written(ch::marked_events) &&
                         (!src.marked_events || src.marked_events->all_zero(first_point, first_point + points));
    // Points beyond the cascade or bitwise array count as zero, so a split lying past the array's
    // end is treated as all zero.
    const bool cascade_zero = !m.row_written(ch::cascade_bits) && zero_over(src.cascade, first_point, points);
    const bool bits_zero = !m.row_written(ch::bitwise) && zero_over(src.bitwise, first_point, points);
    // Marked events and cascade are overwritten on every point, so they are asked for with the
    // full point count.
    std::int32_t* me = me_zero ? nullptr : m.row_for_overwrite(ch::marked_events, points);
    std::int32_t* cascade = cascade_zero ? nullptr : m.row_for_overwrite(ch::cascade_bits, points);
    // Bitwise is taken with row() because its low bits already in the matrix are kept by the merge
    // below.
    std::int32_t* bits = bits_zero ? nullptr : m.row(ch::bitwise);
    // When all three rows are left as zeros, no per-point loop runs.
    if (!me && !cascade && !bits) return;
    // Whether split point i maps into an array of the given size. A negative recording index fails
    // the first test.
    const auto in = [&](std::size_t size, std::int64_t i) {
        return first_point + i >= 0 && static_cast<std::uint64_t>(first_point + i) < size;
    };
    // The number of low bitwise bits kept from the matrix is clamped to 0..16. Example: 3 gives
    // the mask 7.
    const int c = std::clamp(src.combined_analogue_local, 0, 16);
    const std::int32_t kept = c > 0 ? static_cast<std::int32_t>((1u << c) - 1u) : 0;
    for_point_pieces(0, points, kPointsPerThread, [&](std::int64_t begin, std::int64_t end) {
        // Marked Events: the part of the block inside the recording's array is
        // read from it, the rest is 0.
        if (me) {
            const std::int64_t size = src.marked_events ? src.marked_events->size() : 0;
            // lo is the first split index whose recording point is at least 0, and hi is the first
            // index past the array's end, both kept within the piece. Example: with first_point
            // -10, size 100 and piece 0..4096, points 0..9 and 110..4095 get 0, and 10..109 are
            // read.
            const std::int64_t lo = std::clamp(-first_point, begin, end);
            const std::int64_t hi = std::clamp(size - first_point, lo, end);
            std::fill(me + begin, me + lo, 0);
            if (hi > lo) src.marked_events->read(first_point + lo, hi - lo, me + lo);
            std::fill(me + hi, me + end, 0);
        }
        if (cascade)
            for (std::int64_t i = begin; i < end; ++i)
                cascade[i] = in(src.cascade.size(), i) ? src.cascade[first_point + i] : 0;
        if (bits)
            for (std::int64_t i = begin; i < end; ++i) {
                // The 16-bit value goes through uint16 so a negative source value does not spread
                // sign bits into the upper half: -1 becomes 65535.
                const std::int32_t b =
                    in(src.bitwise.size(), i) ? static_cast<std::uint16_t>(src.bitwise[first_point + i]) : 0;
                // Example: with c=2 (kept 3), an old value of 0b0101 and a source of 0b1010, the
                // result is 0b1001: the low two bits are old and the rest come from the source.
                bits[i] = c > 0 ? ((bits[i] & kept) | (b & ~kept)) : b;
            }
    });
}

namespace {

// x counts splits from 0. Callers lower the split box's number to get it.
void transfer_split(std::int64_t x) {
    const std::int64_t b = time_base_split_first_point(x, events_per_file);
    const DayCounterTable& t = day_counter_info;
    // Sources are the whole-recording marked events, plus the cascade and bitwise arrays of the
    // per-load arena.
    TransferSources src;
    src.marked_events = &marked_events_global;
    PerLoadArena& arena = per_load_arena();
    src.cascade = arena.get<std::int32_t>(import_arrays::behavioural_cascade_array);
    src.bitwise = arena.get<std::int16_t>(import_arrays::global_bitwise_matrix);
    src.combined_analogue_local = combined_analogue_local;
    // target_events points are requested. The write clips them to the matrix and to the table.
    write_split_time_channels(graph_data, t, b, target_events, src);
    // Set only after the rows are written, for the decimal-second code that runs next.
    g_time_channels_first_point = b;
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::bitwise)});
    // The cascade's address rings draw channel 169 of the new split (a copy
    // held only while they are drawn).
    {
        const std::int32_t* bits = std::as_const(graph_data).row(ch::cascade_bits);
        // The ring copy length is clipped to the matrix and never below 0.
        const std::int64_t n = std::max<std::int64_t>(std::min(target_events, graph_data.points()), 0);
        if (bits != nullptr && cascade_rings_shown()) {
            // Sized first (the pages a warm-up or an earlier split left are
            // kept), then copied in pieces on the point pool.
            cascade_rings.resize(static_cast<std::size_t>(n));
            std::int32_t* const rings = cascade_rings.data();
            for_point_pieces(0, n, kPointsPerThread,
                             [&](std::int64_t b, std::int64_t e) { std::copy(bits + b, bits + e, rings + b); });
        } else {
            // Rings not shown, or no cascade row: the copy is dropped.
            cascade_rings.clear();
        }
    }
    // The notice carries the split's recording range with an inclusive end, b to b + target_events
    // − 1.
    notifications().announce({Notice::split_transferred, -1, b, b + target_events - 1});
    notifications().announce(Notice::marked_events_changed);
}

}  // namespace

// time_base_after_split_decode passes 0 because the box holds the split from 0 during decoding.
// The split index is the box's number minus this value.
void transfer_day_counter_and_create_accumulated_seconds(const ControlStore& c, int subtract_from_split_value) {
    transfer_split(split_box_number(c) - subtract_from_split_value);
}

// Rewrites only the time rows for a given recording start. It still records that start so later
// decimal seconds index the same points.
void transfer_day_split_time_channels(std::int64_t first_point) {
    const DayCounterTable& t = day_counter_info;
    TransferSources src;
    src.time_only = true;
    write_split_time_channels(graph_data, t, first_point, target_events, src);
    g_time_channels_first_point = first_point;
}

std::int64_t time_channels_first_point() { return g_time_channels_first_point; }

// ------------------------------------------------------------ milliseconds

void spread_milliseconds(std::int32_t* ms, const std::int32_t* sod, std::int64_t points) {
    // Each piece of points spreads the runs of equal seconds that start in
    // it (the last one may reach into the next piece).
    for_point_pieces(0, points, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        // Skips the tail of a run begun in an earlier piece. That piece finishes the run, since
        // its search for the run's end goes up to points, not e.
        std::int64_t start = b;
        while (start > 0 && start < e && sod[start] == sod[start - 1]) ++start;
        while (start < e) {
            std::int64_t end = start + 1;
            while (end < points && sod[end] == sod[start]) ++end;
            // A run always has at least one point.
            const std::int64_t n = end - start;
            // Even spread over the run. Example: 3 points get 0, 333 and 666 ms.
            for (std::int64_t j = 0; j < n; ++j) ms[start + j] = static_cast<std::int32_t>(j * 1000 / n);
            start = end;
        }
    });
}

// Fixes the first and last runs of equal seconds, which the split's edges may cut. Their
// milliseconds are taken from their place in the table's whole run instead of from the cut piece.
void spread_split_edge_seconds(std::int32_t* ms, const std::int32_t* second_of_day, std::int64_t points,
                               const DayCounterTable& table, std::int64_t first_point) {
    // The split must lie wholly inside the table, otherwise nothing changes.
    if (points <= 0 || first_point < 0 || first_point + points > table.points()) return;
    // The run's place in its whole second, counted over the recording.
    const auto respread = [&](std::int64_t a, std::int64_t e) {
        // The table run that holds the split's point. Its bounds give the full second across
        // splits.
        const std::int64_t r = table.run_of(first_point + a);
        const std::int64_t begin = table.run_begin(r), end = table.run_end(r);
        // Only where the recording's second holds the split's run whole.
        if (begin > first_point + a || end < first_point + e) return;
        // Example: a table run of 800 points that the split enters 300 points in gives its first
        // split point 300·1000/800 = 375 ms, carrying on from the earlier split.
        const std::int64_t n = end - begin, before = first_point + a - begin;
        for (std::int64_t j = a; j < e; ++j) ms[j] = static_cast<std::int32_t>((before + j - a) * 1000 / n);
    };
    std::int64_t first_end = 1;
    while (first_end < points && second_of_day[first_end] == second_of_day[0]) ++first_end;
    // The first run is respread first, because it may start before the split.
    respread(0, first_end);
    // A single run spanning the whole split was handled in full by the first respread.
    if (first_end == points) return;
    std::int64_t last_begin = points - 1;
    while (last_begin > 0 && second_of_day[last_begin - 1] == second_of_day[points - 1]) --last_begin;
    // The last run, which may go on into the next split.
    respread(last_begin, points);
}

// Takes a fixed number of milliseconds off each point. A borrow moves that point's time channels
// back by whole seconds.
void subtract_split_decimal_seconds(ChannelMatrix& m, std::int64_t points, double seconds) {
    points = std::min(points, m.points());
    const std::int64_t sub = subtraction_ms(seconds);
    // Non-positive amounts, and amounts that round to 0 ms (such as 0.0004 s), change nothing.
    if (sub <= 0) return;
    std::int32_t* ms = m.row(ch::decimal_seconds);
    if (!ms) return;
    for (std::int64_t i = 0; i < points; ++i) {
        const MsAfterSubtraction r = subtract_ms(ms[i], sub);
        ms[i] = r.ms;
        // Example: 200 ms minus 0.5 s gives 700 ms and a borrow of 1, so 12:00:00 becomes
        // 11:59:59.
        if (r.borrow != 0) split_point_back(m, i, r.borrow);
    }
}

// Splits [start, stop) into runs of equal seconds. The first run is counted back from the end of
// its second at the rate, the last run is counted on from 0 at the rate, and the runs in between
// are spread evenly. A single run uses the first rule.
void spread_milliseconds_at_rate(std::int32_t* ms, const std::int32_t* seconds, std::int64_t start,
                                 std::int64_t stop, double rate) {
    if (start < 0) start = 0;
    // !(rate > 0) also turns away a NaN rate.
    if (stop <= start || !(rate > 0)) return;
    // Truncated to whole milliseconds as the other spreads are; the small
    // allowance keeps 74.99999... (75 ms at 40 points a second) at 75.
    const auto put = [&](std::int64_t i, double v) {
        // Clamping keeps values inside 0..999. Example: a first run of 50 points at rate 40 would
        // start at 1000·(1 − 50/40) = −250, which becomes 0.
        ms[i] = static_cast<std::int32_t>(std::clamp(std::floor(v + 1e-6), 0.0, 999.0));
    };
    // Example at rate 40: a first run of 10 points gets 750, 775 … 975, and a last run gets 0, 25,
    // 50 and so on.
    std::int64_t a = start;
    bool first = true;
    while (a < stop) {
        std::int64_t e = a + 1;
        while (e < stop && seconds[e] == seconds[a]) ++e;
        const std::int64_t n = e - a;
        for (std::int64_t j = 0; j < n; ++j) {
            if (first)
                put(a + j, 1000.0 * (1.0 - static_cast<double>(n - j) / rate));
            else if (e == stop)
                put(a + j, 1000.0 * static_cast<double>(j) / rate);
            else
                ms[a + j] = static_cast<std::int32_t>(j * 1000 / n);
        }
        first = false;
        a = e;
    }
}

// Fills decimal_seconds for the loaded split. Stored decimals are used when the file has them,
// otherwise runs of equal seconds are spread evenly.
void calculate_decimal_seconds() {
    ChannelMatrix& m = graph_data;
    const std::int64_t points = std::min(target_events, m.points());
    if (points <= 0) return;
    // Both ways below write every point of the split.
    std::int32_t* ms = m.row_for_overwrite(ch::decimal_seconds, points);
    if (!ms) return;
    // For these files the stored milliseconds are taken by recording point from the table's first
    // point, with 0 outside them.
    if (zark_file != 0 && zark_file_time_present) {
        const std::int64_t b = g_time_channels_first_point;
        const auto size = static_cast<std::int64_t>(day_counter_info_decimals.size());
        for (std::int64_t i = 0; i < points; ++i)
            ms[i] = (b + i >= 0 && b + i < size) ? day_counter_info_decimals[b + i] : 0;
        bool any = false;
        // If the first (up to four) points all read 0, the stored decimals are treated as absent
        // and overwritten by the spread below.
        for (std::int64_t i = 0; i < std::min<std::int64_t>(4, points); ++i) any = any || ms[i] != 0;
        // Stored decimals are kept as they are, with no subtraction.
        if (any) return;
    }
    spread_milliseconds(ms, m.row(ch::accumulated_seconds), points);
    // A second cut by the split's start or end goes on in the next split:
    // its points keep the times they have in the whole second.
    spread_split_edge_seconds(ms, m.row(ch::accumulated_seconds), points, day_counter_info,
                              g_time_channels_first_point);
    // The subtraction comes last, on the spread values, and may move time channels back.
    if (subtract_decimal_seconds > 0) subtract_split_decimal_seconds(m, points, subtract_decimal_seconds);
}

// start may be negative; the spread raises it to 0.
void calculate_decimal_seconds_over_range_of_events(int start, int stop) {
    ChannelMatrix& m = graph_data;
    std::int32_t* ms = m.row(ch::decimal_seconds);
    if (!ms) return;
    // The end is clipped to the split's loaded points and to the matrix.
    const std::int64_t end = std::min<std::int64_t>({stop, target_events, m.points()});
    // Spreads by the second row rather than accumulated_seconds, at the box's sampling rate.
    spread_milliseconds_at_rate(ms, m.row(ch::second), start, end, sampling_rate());
}

// Decimal seconds for raw loads, always spread at the sampling rate.
void calculate_decimal_seconds_raw() {
    const std::int64_t points = std::min(target_events, graph_data.points());
    // Only bookmarked stretches are spread, with no subtraction afterwards.
    if (raw_type == 1) {
        const std::int64_t b = g_time_channels_first_point;
        for (const Bookmark& bm : bookmark_table) {
            // Bookmarks are in recording points with an inclusive stop and are moved into the
            // split and clipped. Example: with b=10000, bookmark 9990..10005 gives split points
            // 0..5.
            const std::int64_t a = std::clamp<std::int64_t>(bm.start - b, 0, points);
            const std::int64_t e = std::clamp<std::int64_t>(bm.stop + 1 - b, 0, points);
            if (e > a) calculate_decimal_seconds_over_range_of_events(static_cast<int>(a), static_cast<int>(e));
        }
        return;
    }
    // The int parameter caps the point count at INT32_MAX.
    calculate_decimal_seconds_over_range_of_events(0, static_cast<int>(std::min<std::int64_t>(points, INT32_MAX)));
    if (subtract_decimal_seconds > 0) subtract_split_decimal_seconds(graph_data, points, subtract_decimal_seconds);
}

// -------------------------------------------------------------- start date

std::vector<std::int64_t> set_calendar_dates(DayCounterTable& t, std::int64_t through_point,
                                             const calendar::Date& start, const DutyCycle& duty) {
    // Recording points where a duty-cycle skip put the date forward.
    std::vector<std::int64_t> jumps;
    const std::int64_t n = t.points();
    if (n <= 0) return jumps;
    // A point past the table's end becomes its last point.
    through_point = std::clamp<std::int64_t>(through_point, 0, n - 1);
    std::int64_t current = calendar::days_from_civil(start.year, start.month, start.day);
    calendar::Date d = calendar::civil_from_days(current);
    // The logger's day at through_point is the baseline. Each later change of it advances the date
    // by one day.
    std::int16_t previous_logger_day = t.at(kPlaneDay, through_point);
    std::int64_t new_days = 0;
    DayCounterTable::Builder out;
    const auto put = [&](std::int64_t count, DayValues v) {
        v[kPlaneDay] = static_cast<std::int16_t>(d.day);
        v[kPlaneMonth] = static_cast<std::int16_t>(d.month);
        v[kPlaneYear] = static_cast<std::int16_t>(d.year - 2000);
        out.append(count, v);
    };
    // Every point up to and including through_point gets the start date, with its clock kept.
    t.for_each_run(0, through_point + 1, [&](std::int64_t a, std::int64_t e, const DayValues& v) { put(e - a, v); });
    // Within a run the logger day stays: only a run's first point can start a new day.
    t.for_each_run(through_point + 1, n, [&](std::int64_t a, std::int64_t e, const DayValues& v) {
        const std::int16_t logger_day = v[kPlaneDay];
        if (logger_day != previous_logger_day) {
            previous_logger_day = logger_day;
            ++current;
            ++new_days;
            // At every days_on-th new day the date jumps days_off more. Example: start 1 March, 2
            // on, 5 off gives 2 March, then 8 March, 9 March, 15 March.
            if (duty.on && duty.days_on > 0 && new_days % duty.days_on == 0 && duty.days_off > 0) {
                current += duty.days_off;
                jumps.push_back(a);
            }
            // The date is recomputed only when the logger day changes.
            d = calendar::civil_from_days(current);
        }
        put(e - a, v);
    });
    // The table is replaced wholesale. Hour, minute and second planes come through unchanged.
    t = out.finish();
    return jumps;
}

calendar::Date read_start_date_boxes() {
    // The window's boxes when there is a window, else the analysis' own values.
    AnalysisControls& c = analysis_controls;
    c.year_offset = given_text("year_offset", c.year_offset);
    c.month_offset = given_text("month_offset", c.month_offset);
    c.day_offset = given_text("day_offset", c.day_offset);
    // Text is read into a bounded number, and BoxInteger.text holds the form that goes back to the
    // boxes.
    const BoxInteger y = read_box_integer(c.year_offset, 2024, 1900, 2127);
    const BoxInteger mo = read_box_integer(c.month_offset, 1, 1, 12);
    // The day's upper bound depends on year and month, so 29 February is only accepted in leap
    // years.
    const int month_days = calendar::days_in_month(static_cast<int>(y.value), static_cast<int>(mo.value));
    const BoxInteger d = read_box_integer(c.day_offset, 1, 1, month_days);
    // The read values are written back to the analysis record and the window boxes alike.
    c.year_offset = y.text;
    c.month_offset = mo.text;
    c.day_offset = d.text;
    set_given_text("year_offset", c.year_offset);
    set_given_text("month_offset", c.month_offset);
    set_given_text("day_offset", c.day_offset);
    return {static_cast<int>(y.value), static_cast<int>(mo.value), static_cast<int>(d.value)};
}

namespace {

// A nonzero daily_duty_cycle turns the skips on.
DutyCycle current_duty_cycle() {
    return DutyCycle{daily_duty_cycle != 0, daily_duty_cycle_on, daily_duty_cycle_off};
}

// Rewrites channels 17, 58, 59 and 13 of the loaded split (split x) from the table.
void rewrite_split_dates(std::int64_t x) {
    // Only day, month, year and second of day are rewritten. The other time rows are untouched.
    const DayCounterTable& t = day_counter_info;
    const std::int64_t b = time_base_split_first_point(x, events_per_file);
    // Covered points are clipped to the loaded split and to the table.
    const std::int64_t covered = covered_points(t, b, std::min(target_events, graph_data.points()));
    std::int32_t* day = graph_data.row(ch::day);
    // Without a day row the split is left alone.
    if (!day) return;
    std::int32_t* month = graph_data.row(ch::month);
    std::int32_t* year = graph_data.row(ch::year);
    std::int32_t* sod = graph_data.row(ch::accumulated_seconds);
    t.for_each_run(b, b + covered, [&](std::int64_t ra, std::int64_t re, const DayValues& v) {
        // Table runs are moved to split indexes.
        const std::int64_t a = ra - b, z = re - b;
        std::fill(day + a, day + z, v[kPlaneDay]);
        std::fill(month + a, month + z, v[kPlaneMonth]);
        std::fill(year + a, year + z, v[kPlaneYear] + 2000);
        std::fill(sod + a, sod + z, second_of_day(v[kPlaneHour], v[kPlaneMinute], v[kPlaneSecond]));
    });
}

}  // namespace

// Runs once per load: the start date counts from point 0 and the date_has_been_set flag stops
// later calls.
void set_start_date(const ControlStore& c) {
    if (date_has_been_set) return;
    const calendar::Date start = read_start_date_boxes();
    set_calendar_dates(day_counter_info, 0, start, current_duty_cycle());
    date_has_been_set = 1;
    // The box counts splits from 1 after the load, hence the −1.
    rewrite_split_dates(split_box_number(c) - 1);
}

// The white line's recording point is the split's first point plus the slider and
// Left_extreme_value, clamped into the table; an empty table gives 0. Example: 40000 + 1200 + 50
// gives 41250.
std::int64_t left_white_line_point(const ControlStore& c) {
    const std::int64_t n = table_points();
    const std::int64_t p = time_base_split_first_point(split_box_number(c) - 1, events_per_file) + values_slider_value +
                           Left_extreme_value;
    return n > 0 ? std::clamp<std::int64_t>(p, 0, n - 1) : 0;
}

// The start date is set at the white line and counted on from it; points before the line also get
// the start date.
void set_start_date_actual(const ControlStore& c) {
    const calendar::Date start = read_start_date_boxes();
    // While a saved state is being loaded, the saved white-line point is used instead of the
    // current view.
    if (!loading_tdo) tdo_left_white_line_value = left_white_line_point(c);
    const std::vector<std::int64_t> jumps = set_calendar_dates(day_counter_info,
                                                               tdo_left_white_line_value, start, current_duty_cycle());
    // The jump list is cleared first. Jumps beyond its size are dropped, and the counter holds how
    // many were stored.
    daily_duty_cycle_jump_points.fill(0);
    const std::size_t kept = std::min(jumps.size(), daily_duty_cycle_jump_points.size());
    for (std::size_t k = 0; k < kept; ++k) daily_duty_cycle_jump_points[k] = static_cast<std::int32_t>(jumps[k]);
    daily_duty_cycle_jump_points_ctr = static_cast<int>(kept);
    date_has_been_set = 1;
    rewrite_split_dates(split_box_number(c) - 1);
}

// ----------------------------------------------------------------- offsets

namespace {

// One point's values `seconds` later, with full carry or borrow.
DayValues offset_values(DayValues v, std::int64_t seconds) {
    // Example: 23:59:30 plus 45 s gives 86445, so 1 day and 00:00:45 on the next date. 00:00:10
    // minus 20 s gives 23:59:50 on the day before.
    const std::int64_t sod = second_of_day(v[kPlaneHour], v[kPlaneMinute], v[kPlaneSecond]) + seconds;
    const std::int64_t days = floor_div(sod, 86400);
    const std::int64_t s = sod - days * 86400;
    v[kPlaneHour] = static_cast<std::int16_t>(s / 3600);
    v[kPlaneMinute] = static_cast<std::int16_t>(s / 60 % 60);
    v[kPlaneSecond] = static_cast<std::int16_t>(s % 60);
    if (days != 0) {
        const calendar::Date d =
            calendar::add_days({v[kPlaneYear] + 2000, v[kPlaneMonth], v[kPlaneDay]}, days);
        v[kPlaneDay] = static_cast<std::int16_t>(d.day);
        v[kPlaneMonth] = static_cast<std::int16_t>(d.month);
        v[kPlaneYear] = static_cast<std::int16_t>(d.year - 2000);
    }
    return v;
}

}  // namespace

// Each run is shifted whole and keeps its length. A zero shift skips the rebuild.
void offset_table_time(DayCounterTable& t, std::int64_t seconds) {
    if (seconds == 0) return;
    DayCounterTable::Builder out;
    t.for_each_run(0, t.points(), [&](std::int64_t a, std::int64_t e, const DayValues& v) {
        out.append(e - a, offset_values(v, seconds));
    });
    t = out.finish();
}

// Takes the milliseconds off the split's decimal_seconds row and puts any borrowed seconds into
// the table at the matching recording points.
void subtract_decimal_seconds_in_table(ChannelMatrix& m, DayCounterTable& t, std::int64_t first_point,
                                       std::int64_t points, double seconds) {
    const std::int64_t sub = subtraction_ms(seconds);
    std::int32_t* ms = m.row(ch::decimal_seconds);
    // Nothing changes for a non-positive amount or a missing row.
    if (sub <= 0 || !ms) return;
    points = std::min(points, m.points());
    const std::int64_t covered = covered_points(t, first_point, points);
    // The table is rebuilt: the points before and after the split as they
    // are, the split's points one by one (a borrow takes a second off).
    DayCounterTable::Builder out;
    // Without covered points the table is not rebuilt, but the millisecond row below still
    // changes.
    if (covered > 0) out.append_range(t, 0, first_point);
    // The run index only moves forward, because the recording points grow with i.
    std::int64_t run = covered > 0 ? t.run_of(first_point) : 0;
    for (std::int64_t i = 0; i < points; ++i) {
        const MsAfterSubtraction r = subtract_ms(ms[i], sub);
        ms[i] = r.ms;
        // Points past the table get only their milliseconds changed.
        if (i >= covered) continue;
        const std::int64_t g = first_point + i;
        while (t.run_end(run) <= g) ++run;
        const DayValues& v = t.run_values(run);
        // Split points are appended one at a time, each with its own possibly moved time. Example:
        // a borrow of 1 at 12:00:00 gives 11:59:59.
        out.append(r.borrow != 0 ? day_values_of(calendar::add_seconds(date_time_of(v), -r.borrow)) : v);
    }
    if (covered > 0) {
        out.append_range(t, first_point + covered, t.points());
        t = out.finish();
    }
}

// Reads the three offset boxes, turns them into one total in seconds, and applies it through
// do_time_offset. The boxes are locked while this runs.
void prepare_time_offset(const ControlStore& controls) {
    TimeDateControls& c = time_date_controls;
    c.offset_boxes_read_only = true;
    c.offset_set_enabled = false;
    // The window's boxes when the store holds them, else the record's values.
    for (auto [name, text] : {std::pair<std::string_view, std::string*>{"hour_offset", &c.hour_offset},
                              {"minute_offset", &c.minute_offset},
                              {"second_offset", &c.second_offset}})
        if (controls.has(name)) *text = controls.text(name);
    // All three boxes share the bounds ±INT32_MAX/3600 (596523), defaulting to 0.
    const BoxInteger h = read_box_integer(c.hour_offset, 0, INT32_MIN / 3600, INT32_MAX / 3600);
    const BoxInteger mi = read_box_integer(c.minute_offset, 0, INT32_MIN / 3600, INT32_MAX / 3600);
    const BoxInteger s = read_box_integer(c.second_offset, 0, INT32_MIN / 3600, INT32_MAX / 3600);
    hour_offset_val = static_cast<int>(h.value);
    minute_offset_val = static_cast<int>(mi.value);
    second_offset_val = static_cast<int>(s.value);
    // Example: −1 h, 30 min and 0 s give (−60 + 30)·60 = −1800.
    const std::int64_t total = (h.value * 60 + mi.value) * 60 + s.value;
    // Large hour and minute values together can pass the int32 range, so the total is clamped.
    total_offset_val = static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
    offset_day_counter = 0;
    do_time_offset(controls);
    time_date_offsets_applied = true;
}

// Applies total_offset_val to the table, then transfers the loaded split again. It works either by
// shifting every point or by setting the white line's time.
void do_time_offset(const ControlStore& c) {
    DayCounterTable& t = day_counter_info;
    // A store without the checkbox leaves the remembered setting.
    if (c.has("time_offset_at_whiteline_cb"))
        time_date_controls.time_offset_at_whiteline_cb = c.checked("time_offset_at_whiteline_cb");
    const bool white_line_mode = time_date_controls.time_offset_at_whiteline_cb;
    tdo_wl_checked = white_line_mode;
    // Mode 1 is white-line mode, 0 is the plain shift; set_zero_time_fn uses 2.
    tdo_time_adjust_mode = white_line_mode ? 1 : 0;
    if (t.points() > 0) {
        if (!white_line_mode) {
            // Every point is shifted by the total. The milliseconds set aside are then taken off
            // the split's points in the table.
            offset_table_time(t, total_offset_val);
            if (subtract_decimal_seconds > 0) {
                const std::int64_t b = time_base_split_first_point(split_box_number(c) - 1, events_per_file);
                subtract_decimal_seconds_in_table(graph_data, t, b, target_events, subtract_decimal_seconds);
            }
        } else {
            // When not loading, the shift is chosen so that the white line's point will read
            // total_offset_val as its time of day. Example: a line at 10:00:00 with an offset of
            // 3600 gives −32400, so it reads 01:00:00.
            if (!loading_tdo) {
                const std::int64_t wl = left_white_line_point(c);
                tdo_left_white_line_value = wl;
                const calendar::DateTime w = date_time_of(t.values(wl));
                tdo_time_difference_in_seconds =
                    static_cast<std::int64_t>(total_offset_val) - second_of_day(w.hour, w.minute, w.second);
            }
            // A saved point past the table's end is clamped.
            const std::int64_t wl = std::clamp<std::int64_t>(tdo_left_white_line_value, 0, t.points() - 1);
            // Points before the white line show the white line's own time.
            const DayValues at_line = t.values(wl);
            DayCounterTable::Builder out;
            // Each of these points keeps its own date.
            t.for_each_run(0, wl, [&](std::int64_t a, std::int64_t e, DayValues v) {
                for (int p : {kPlaneHour, kPlaneMinute, kPlaneSecond}) v[p] = at_line[p];
                out.append(e - a, v);
            });
            out.append_range(t, wl, t.points());
            t = out.finish();
            // Shifting the whole table by the difference moves the earlier points along with the
            // line.
            offset_table_time(t, tdo_time_difference_in_seconds);
            // The white line's date after the shift is saved for the offset record.
            const DayValues moved = t.values(wl);
            tdo_left_white_line_value_day = moved[kPlaneDay];
            tdo_left_white_line_value_month = moved[kPlaneMonth];
            tdo_left_white_line_value_year = moved[kPlaneYear] + 2000;
        }
    }
    // The box shows the split counted from 1: the transfer takes it lowered by one.
    transfer_split(split_box_number(c) - 1);
}

// Makes the white line read 00:00:00.000: the offsets are set to minus its clock, and its
// milliseconds become the amount to subtract. The offset is then applied through
// prepare_time_offset.
void set_zero_time_fn(const ControlStore& c) {
    const DayCounterTable& t = day_counter_info;
    if (t.points() <= 0) return;
    const std::int64_t wl = left_white_line_point(c);
    tdo_left_white_line_value = wl;
    tdo_time_adjust_mode = 2;
    const calendar::DateTime w = date_time_of(t.values(wl));
    time_date_controls.hour_offset = std::to_string(-w.hour);
    time_date_controls.minute_offset = std::to_string(-w.minute);
    time_date_controls.second_offset = std::to_string(-w.second);
    set_given_text("hour_offset", time_date_controls.hour_offset);
    set_given_text("minute_offset", time_date_controls.minute_offset);
    set_given_text("second_offset", time_date_controls.second_offset);
    // The white line's index inside the loaded split, used to read its milliseconds.
    const std::int64_t in_split = wl - time_base_split_first_point(split_box_number(c) - 1, events_per_file);
    // Example: 375 ms at the line gives 0.375 s to subtract.
    subtract_decimal_seconds = graph_data.at(ch::decimal_seconds, in_split) / 1000.0;
    prepare_time_offset(c);
    // Both buttons stay disabled once zero time is set.
    time_date_controls.set_zero_time_enabled = false;
    time_date_controls.offset_set_enabled = false;
}

void offset_set_Click(const ControlStore& c) {
    // The dates are set before the offset, so the offset shifts the new dates.
    set_start_date_actual(c);
    prepare_time_offset(c);
}

void set_zero_time_Click(const ControlStore& c) { set_zero_time_fn(c); }

// ---------------------------------------------------------------- the load

void fill_synthetic_timing(DayCounterTable& t, double rate) {
    // A non-positive or NaN rate falls back to 800 points a second.
    if (!(rate > 0)) rate = 800;
    // Synthetic time starts at midnight on 1 January 2024.
    const calendar::DateTime start{2024, 1, 1, 0, 0, 0};
    const std::int64_t t0 = calendar::to_seconds(start);
    std::int64_t day = INT64_MIN, second = INT64_MIN;
    calendar::Date date{};
    DayValues v;
    const std::int64_t n = t.points();
    DayCounterTable::Builder out;
    for (std::int64_t i = 0; i < n; ++i) {
        // Point i falls in second floor(i/rate). Example: at 800 a second, point 1700 is second 2.
        const auto s = static_cast<std::int64_t>(std::floor(static_cast<double>(i) / rate));
        // Values are only recomputed when the second changes, and the date only when the day
        // changes.
        if (s != second) {
            second = s;
            const std::int64_t d = floor_div(t0 + s, 86400);
            if (d != day) {
                day = d;
                date = calendar::civil_from_days(d);
            }
            const std::int64_t sod = t0 + s - d * 86400;
            v = day_values_of({date.year, date.month, date.day, static_cast<int>(sod / 3600),
                               static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60)});
        }
        // One point is appended at a time. The builder receives runs of equal values.
        out.append(v);
    }
    t = out.finish();
}

void create_synthetic_timing() { fill_synthetic_timing(day_counter_info, sampling_rate()); }

void time_base_after_split_decode(const ControlStore& c) {
    // During decoding the box holds the split counted from 0, so nothing is taken off.
    transfer_day_counter_and_create_accumulated_seconds(c, 0);
    // Raw loads spread at the sampling rate; other loads use stored or evenly spread milliseconds.
    if (raw != 0)
        calculate_decimal_seconds_raw();
    else
        calculate_decimal_seconds();
}

}  // namespace zark
