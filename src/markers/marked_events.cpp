/*
 * Edits Marked Events, which are values 0 to 9 per data point, held in two places. One is the
 * loaded split's channel row of int32; the other is the whole-recording paged array
 * marked_events_global. store_split_marked_events copies the row into the array, and
 * refresh_split_marked_events copies the array back into the row. Whole-file operations therefore
 * store first, work on the array and then refresh, while split and white-line operations work on
 * the row. The same templates serve both stores through at/put. Edits finish with
 * marked_events_changed. The file also turns bookmarks into Marked Events and back, and handles
 * labels, colours, display height and a histogram.
 */
#include "markers/marked_events.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/marker_channels.h"
#include "markers/pending_hooks.h"
#include "markers/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// The largest int32 serves as the box bound, so these boxes accept any integer in int32 range.
constexpr std::int64_t kAnyInteger = std::numeric_limits<std::int32_t>::max();

MarkedEventControls& boxes() { return marked_event_controls; }

// Taking the smaller of the window's count and the row's count keeps every loop over the row
// inside its memory.
std::int64_t split_points(const SplitWindow& w) { return std::min(w.points, graph_data.points()); }
// Points of the whole recording that the array holds.
std::int64_t recording_points(const SplitWindow& w) {
    // Taking the smaller value keeps whole-file loops inside the array even when total_events is
    // larger.
    return std::min<std::int64_t>(w.total_events, marked_events_global.size());
}

// A box read with the usual rule and rewritten with the value used.
std::int64_t box_integer(std::string& text, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    const BoxInteger v = read_box_integer(text, fallback, lo, hi);
    // Writing the text back makes the box show the value actually used, such as the fallback after
    // a bad entry.
    text = v.text;
    return v.value;
}

// A white-line range as split offsets clipped to the split; empty when it
// lies outside.
struct Range {
    // The default lo 0 and hi -1 is an empty range, so loops over it run zero times.
    std::int64_t lo = 0, hi = -1;  // both included
};
Range clip(std::int64_t lo, std::int64_t hi, std::int64_t points) {
    return {std::max<std::int64_t>(lo, 0), std::min(hi, points - 1)};
}

// The operations below run over channel 87 of the loaded split (a row of
// int32) or over the whole recording's paged array, through these two.
int at(const std::int32_t* v, std::int64_t p) { return v[p]; }
int at(const PagedBytes& v, std::int64_t p) { return v.get(p); }
void put(std::int32_t* v, std::int64_t p, int x) { v[p] = x; }
// The array overload narrows the value to one byte.
void put(PagedBytes& v, std::int64_t p, int x) { v.set(p, static_cast<std::uint8_t>(x)); }

template <typename A>
void zero_value(A&& v, std::int64_t lo, std::int64_t hi, std::int64_t value, bool any) {
    for (std::int64_t p = lo; p <= hi; ++p) {
        const int x = at(v, p);
        // With any set, every nonzero point is cleared. Otherwise only points equal to value are
        // cleared, so a value outside 0 to 9 clears nothing.
        if (any ? x != 0 : x == value) put(v, p, 0);
    }
}

// Bands of value `y` whose first point lies in [lo, hi] are measured to their
// end (not beyond `end`, exclusive) and cleared when narrower than x ("less
// than") or wider than x.
template <typename A>
void clear_bands(A&& v, std::int64_t lo, std::int64_t hi, std::int64_t end, int y, std::int64_t x, bool less_than) {
    std::int64_t p = lo;
    // When lo falls inside a band that began before it, that band is skipped whole, because
    // measuring only its tail would give a wrong width.
    if (p > 0 && p < end && at(v, p - 1) == y)
        while (p < end && at(v, p) == y) ++p;  // the band started before the range
    while (p <= hi && p < end) {
        if (at(v, p) != y) {
            ++p;
            continue;
        }
        std::int64_t q = p;
        while (q < end && at(v, q) == y) ++q;
        const std::int64_t width = q - p;
        // A band whose width equals x is kept in both modes. For example, with y 2, x 3 and less
        // than, the row 0 2 2 0 2 0 loses both bands, of widths 2 and 1.
        if (less_than ? width < x : width > x)
            for (std::int64_t k = p; k < q; ++k) put(v, k, 0);
        p = q;
    }
}

// Fills with v every point below v between two points of value v that lie at
// most `distance` apart, the first of them in [lo, hi]; `end` is exclusive.
template <typename A>
void merge_gaps(A&& a, std::int64_t lo, std::int64_t hi, std::int64_t end, int v, std::int64_t distance) {
    std::int64_t previous = -1;
    // The scan reaches distance points past hi, so a point beyond the range can still close a gap
    // that was opened inside it.
    const std::int64_t last = std::min(end - 1, hi + distance);
    for (std::int64_t j = std::max<std::int64_t>(lo, 0); j <= last; ++j) {
        if (at(a, j) != v) continue;
        if (previous >= 0 && j - previous <= distance)
            for (std::int64_t p = previous + 1; p < j; ++p)
                if (at(a, p) < v) put(a, p, v);
        // A point of v past hi may close a gap but never opens one.
        previous = j <= hi ? j : -1;
    }
}

struct Banding {
    // The widths are the points before and after a core run and core_min is the shortest run
    // banded. The values are what the two bands write, with conflict used where one band meets the
    // other.
    std::int64_t a_width, c_width, core_min;
    int a_value, core, c_value, conflict;
};

// True when no point of [from, to) holds v.
template <typename A>
bool none_equal(const A& a, std::int64_t from, std::int64_t to, int v) {
    for (std::int64_t p = from; p < to; ++p)
        if (at(a, p) == v) return false;
    return true;
}

// Bands around core runs found in [lo, hi) (hi exclusive). Band A is held to
// first_point, band C to last_point. A run that reaches hi gets bands only
// when `run_at_end_counts`.
template <typename A>
void band(A&& v, std::int64_t lo, std::int64_t hi, std::int64_t first_point, std::int64_t last_point, const Banding& b,
          bool run_at_end_counts) {
    // Scanning starts no earlier than first_point. Band writes made for one run are visible to
    // every later run, which is how conflicts are found.
    std::int64_t p = std::max(lo, first_point);
    while (p < hi) {
        if (at(v, p) != b.core) {
            ++p;
            continue;
        }
        const std::int64_t s = p;
        while (p < hi && at(v, p) == b.core) ++p;
        const std::int64_t e = p - 1;
        // When this is not set, a run touching hi may continue beyond the range, so it gets no
        // bands; since p has reached hi, the scan ends.
        if (p == hi && !run_at_end_counts) break;
        if (e - s + 1 < b.core_min) continue;
        const std::int64_t a0 = std::max(s - b.a_width, first_point);
        // Band A is written only when no core point lies within a_width before the run, so runs
        // closer than that get no band between them. A point already holding c_value, from an
        // earlier run's band C, becomes conflict.
        if (none_equal(v, a0, s, b.core))
            for (std::int64_t q = a0; q < s; ++q) put(v, q, at(v, q) == b.c_value ? b.conflict : b.a_value);
        const std::int64_t c1 = std::min(e + b.c_width, last_point);
        // For example, with core 2, widths 2 and 1, values 1 and 3 and core_min 1, the row 0 0 0 2
        // 2 0 0 becomes 0 1 1 2 2 3 0.
        if (none_equal(v, e + 1, c1 + 1, b.core))
            for (std::int64_t q = e + 1; q <= c1; ++q) put(v, q, at(v, q) == b.a_value ? b.conflict : b.c_value);
    }
}

// Runs of equal values 1 to 9 whose first point lies in [lo, hi], measured to
// `end` (exclusive); `value` 0 takes every value. f(value, first, last) returns
// false to stop.
template <typename A, typename F>
void for_each_run(const A& v, std::int64_t lo, std::int64_t hi, std::int64_t end, int value, F f) {
    std::int64_t p = std::max<std::int64_t>(lo, 0);
    // A nonzero run already under way at lo is skipped, so only runs starting inside the range are
    // reported.
    if (p > 0 && p < end && at(v, p) != 0 && at(v, p - 1) == at(v, p)) {
        const int x = at(v, p);
        while (p < end && at(v, p) == x) ++p;  // that run started before the range
    }
    while (p <= hi && p < end) {
        const int x = at(v, p);
        std::int64_t q = p;
        while (q < end && at(v, q) == x) ++q;
        // Runs of 0, and int32 row values outside 1 to 9, are passed over.
        if (x >= 1 && x <= 9 && (value == 0 || x == value))
            if (!f(x, p, q - 1)) return;
        p = q;
    }
}

// Category numbers for the Marked Event conversions: each category shown in
// 2D gets the next number from 1, the others 0.
std::array<int, kBookmarkCategories> enabled_numbers() {
    std::array<int, kBookmarkCategories> n{};
    int next = 0;
    for (int c = 0; c < kBookmarkCategories; ++c) {
        // For example, with categories 0, 2 and 3 shown in 2D, the numbers are 1, 0, 2 and 3.
        // Numbers can pass 9, and the callers skip or refuse those.
        n[c] = bookmark_categ_2d_enabled[c] ? ++next : 0;
        marker_console("Bookmark enabled --> " + std::to_string(n[c]));
    }
    return n;
}

// The list range of the bookmark conversions, as 0-based table positions:
// the start held to 1..count and the end to at most the count.
std::pair<std::int64_t, std::int64_t> conversion_range() {
    ListRange r = bookmark_list_range();
    const auto count = static_cast<std::int64_t>(bookmark_table.size());
    // With an empty table the end becomes -1 or lower, so the conversion loops run zero times.
    r.first = std::clamp<std::int64_t>(r.first, 1, std::max<std::int64_t>(count, 1));
    r.last = std::min(r.last, count);
    return {r.first - 1, r.last - 1};
}

// Marks a bookmark's points with v in the whole-recording array and in
// channel 87 where they lie in the loaded split.
void mark_bookmark(const Bookmark& b, int v, const SplitWindow& w) {
    const std::int64_t n = marked_events_global.size();
    // The fill's end is exclusive, so stop plus one, limited to the array, marks stop itself.
    marked_events_global.fill(std::max<std::int64_t>(b.start, 0), std::min(b.stop, n - 1) + 1, static_cast<std::uint8_t>(v));
    std::int32_t* row = graph_data.row(ch::marked_events);
    if (!row) return;
    // Only the part of the bookmark lying inside the split reaches the row, with recording points
    // converted to split offsets.
    const std::int64_t sa = std::max(b.start, w.first_point), se = std::min(b.stop, w.first_point + split_points(w) - 1);
    for (std::int64_t p = sa; p <= se; ++p) row[p - w.first_point] = v;
}

void bookmarks_made(const SplitWindow& w) {
    // Channel 78 and the bookmarker channel are rebuilt after bookmarks are added, and a redraw is
    // requested.
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    fill_bookmarker_channel_with_markers(w.split_number, w);
    request_marker_redraw();
}

const char* kLessWhiteLines = "Clear Marked Events between white lines with band-width less than X of ME value Y";
const char* kGreaterWhiteLines = "Clear Marked Events between white lines with band-width greater than X of ME value Y";
const char* kLessWholeFile = "Clear Marked Events whole file with band-width less than X of ME value Y";
const char* kGreaterWholeFile = "Clear Marked Events whole file with band-width greater than X of ME value Y";

}  // namespace

void store_split_marked_events(const SplitWindow& w) {
    const std::int32_t* row = std::as_const(graph_data).row(ch::marked_events);
    if (!row) return;
    // A negative first_point skips the split points that come before the recording, and to stops
    // at the array's end. For example, first_point -5, 100 split points and an array of 50 write
    // 50 points at 0 to 49.
    const std::int64_t from = std::max<std::int64_t>(0, -w.first_point);
    const std::int64_t to = std::min(split_points(w), marked_events_global.size() - w.first_point);
    if (to > from) marked_events_global.write(w.first_point + from, to - from, row + from);
}

void refresh_split_marked_events(const SplitWindow& w) {
    const std::int64_t from = std::max<std::int64_t>(0, -w.first_point);
    const std::int64_t to = std::min(split_points(w), marked_events_global.size() - w.first_point);
    // A row nothing has written since the split was loaded reads 0: with no
    // Marked Event in the split it is left so, its memory untouched.
    if (!graph_data.row_written(ch::marked_events) &&
        (to <= from || marked_events_global.all_zero(w.first_point + from, w.first_point + to)))
        return;
    // The row is fetched only after the early return, so a split with nothing to show leaves its
    // row unrequested.
    std::int32_t* row = graph_data.row(ch::marked_events);
    if (!row) return;
    if (to > from) marked_events_global.read(w.first_point + from, to - from, row + from);
}

void marked_events_changed() {
    // This rebuilds the display buffers from the changed values and asks for a redraw.
    refresh_marked_event_buffers();
    request_marker_redraw();
}

int set_marked_event_value_boxes(const std::string& text) {
    const auto v = parse_integer(text);
    // Text outside 0 to 9, or text that is not an integer, becomes 1. For example, "12" leaves all
    // three boxes showing "1".
    const int value = (v && *v >= 0 && *v <= 9) ? static_cast<int>(*v) : 1;
    const std::string shown = std::to_string(value);
    boxes().marked_events_category_value_tb = shown;
    boxes().expression_build_marked_events_category_value_tb = shown;
    boxes().bookmarks_me_value_tb = shown;
    request_marker_redraw();
    return value;
}

int marked_event_value() {
    const auto v = parse_integer(boxes().marked_events_category_value_tb);
    // Applies the same rule as set_marked_event_value_boxes, but does not rewrite any box.
    return (v && *v >= 0 && *v <= 9) ? static_cast<int>(*v) : 1;
}

void clear_marked_events_with_value_whole_file(const SplitWindow& w) {
    const std::int64_t value = box_integer(boxes().expression_build_clear_all_marked_events_value_tb, 1, -kAnyInteger, kAnyInteger);
    // The row and the array are cleared separately, without a store or a refresh, so both end up
    // without the value.
    if (std::int32_t* row = graph_data.row(ch::marked_events)) zero_value(row, 0, split_points(w) - 1, value, false);
    zero_value(marked_events_global, 0, marked_events_global.size() - 1, value, false);
    marked_events_changed();
}

void clear_marked_events_with_value_between_white_lines(const SplitWindow& w, WhiteLines lines) {
    const std::int64_t value = box_integer(boxes().expression_build_clear_marked_events_value_tb, 1, -kAnyInteger, kAnyInteger);
    const Range r = clip(lines.lower(), lines.higher(), split_points(w));
    // Only the split's row changes here. The array receives the result the next time the split is
    // stored.
    if (std::int32_t* row = graph_data.row(ch::marked_events)) zero_value(row, r.lo, r.hi, value, false);
    marked_events_changed();
}

void clear_all_marked_events_whole_file(const SplitWindow& w) {
    if (std::int32_t* row = graph_data.row(ch::marked_events)) zero_value(row, 0, split_points(w) - 1, 0, true);
    // The whole array is zeroed, including points outside the loaded split.
    marked_events_global.fill(0, marked_events_global.size(), 0);
    marked_events_changed();
}

void clear_marked_events_between_white_lines(const SplitWindow& w, WhiteLines lines) {
    const Range r = clip(lines.lower(), lines.higher(), split_points(w));
    if (std::int32_t* row = graph_data.row(ch::marked_events)) zero_value(row, r.lo, r.hi, 0, true);
    marked_events_changed();
}

namespace {
// The X and Y boxes of a band-width clearing; false (Y reset to "1") when Y is not 1..9.
bool band_clear_inputs(std::string& x_text, std::string& y_text, std::int64_t& x, int& y) {
    // X must be at least 1. A Y that is not an integer from 1 to 9 resets its box to "1" and
    // abandons the clearing before anything changes.
    x = box_integer(x_text, 1, 1, kAnyInteger);
    const auto v = parse_integer(y_text);
    if (!v || *v < 1 || *v > 9) {
        y_text = "1";
        return false;
    }
    y = static_cast<int>(*v);
    return true;
}
}  // namespace

void clear_marked_event_bands_between_white_lines(const SplitWindow& w, WhiteLines lines) {
    std::int64_t x = 1;
    int y = 1;
    if (!band_clear_inputs(boxes().clear_me_white_lines_proximity_tb, boxes().clear_me_white_lines_proximity_me_val_tb,
                           x, y))
        return;
    std::int32_t* row = graph_data.row(ch::marked_events);
    if (!row) return;
    const std::int64_t n = split_points(w);
    // Bands starting from the lower line up to the point before the higher line are measured,
    // running to the split's end. The edited row is then stored into the array.
    clear_bands(row, std::max<std::int64_t>(lines.lower(), 0), lines.higher() - 1, n, y, x,
                clear_me_white_lines_proximity_button_lt);
    store_split_marked_events(w);
    marked_events_changed();
}

void clear_marked_event_bands_whole_file(const SplitWindow& w) {
    std::int64_t x = 1;
    int y = 1;
    if (!band_clear_inputs(boxes().clear_me_whole_file_proximity_tb, boxes().clear_me_whole_file_proximity_me_val_tb, x,
                           y))
        return;
    // The split is stored first so its edits are cleared along with the rest, and the refresh then
    // shows the result in the split.
    store_split_marked_events(w);
    const std::int64_t n = recording_points(w);
    clear_bands(marked_events_global, 0, n - 1, n, y, x, clear_me_whole_file_proximity_button_lt);
    refresh_split_marked_events(w);
    marked_events_changed();
}

std::string set_band_clear_mode_white_lines(bool less_than) {
    // The flag chooses the mode used by the next white-line clearing, and the returned text
    // describes that mode.
    clear_me_white_lines_proximity_button_lt = less_than;
    return less_than ? kLessWhiteLines : kGreaterWhiteLines;
}

std::string set_band_clear_mode_whole_file(bool less_than) {
    clear_me_whole_file_proximity_button_lt = less_than;
    return less_than ? kLessWholeFile : kGreaterWholeFile;
}

void merge_marked_events(UiPort& ui, const SplitWindow& w, WhiteLines lines, bool raw_whole) {
    const std::int64_t distance = box_integer(boxes().expression_build_marked_events_merge_tb, 1, 1, kAnyInteger);
    // This reads the value box with its 0 to 9 rule and mirrors the result. A value of 0 fills
    // nothing, since no point is below 0.
    const int v = set_marked_event_value_boxes(boxes().marked_events_category_value_tb);
    ui.set_stay_on_top(false);
    const bool whole =
        !raw_whole && ui.ask_yes_no("Global merge of Marked Events (Yes) or just between the mouse white lines (No)?",
                                    "Global merge of Marked Events?", MessageIcon::question);
    if (whole) {
        store_split_marked_events(w);
        const std::int64_t n = recording_points(w);
        // The highest starting point passed is n - 2, because a point of v at the last data point
        // has nothing after it to close a gap.
        merge_gaps(marked_events_global, 0, n - 2, n, v, distance);
        refresh_split_marked_events(w);
    } else if (std::int32_t* row = graph_data.row(ch::marked_events)) {
        merge_gaps(row, lines.lower(), lines.higher(), split_points(w), v, distance);
    }
    marked_events_changed();
}

bool mark_global_events(UiPort& ui, const SplitWindow& w) {
    const std::int64_t x = box_integer(boxes().mark_global_events_xyz_tbx, 1, -kAnyInteger, kAnyInteger);
    const std::int64_t y = box_integer(boxes().mark_global_events_xyz_tby, 1, -kAnyInteger, kAnyInteger);
    const std::int64_t z = box_integer(boxes().mark_global_events_xyz_tbz, 1, -kAnyInteger, kAnyInteger);
    const char* failure = nullptr;
    std::string total_message;
    // X and Y are 1-based data point numbers and are checked in this order, so only the first
    // failing rule is reported.
    if (x > y) {
        failure = "Please ensure that X < Y";
    } else if (x == y) {
        failure = "Please ensure that X is not the same as Y";
    } else if (x < 1 || y < 1) {
        failure = "Please ensure your values are both > 0";
    } else if (x > w.total_events || y > w.total_events) {
        total_message = "Please ensure your values are both <= total events within the file (" +
                        std::to_string(w.total_events) + ")";
        // failure points into total_message, which lives until the message is shown.
        failure = total_message.c_str();
    } else if (z < 1 || z > 9) {
        failure = "Please ensure that the Marked Events value is 1-9";
    }
    if (failure) {
        ui.show_message(failure);
        return false;
    }
    store_split_marked_events(w);
    // The fill covers X - 1 up to but not including Y - 1. For example, X 3, Y 7 and Z 2 mark
    // 0-based points 2 to 5.
    marked_events_global.fill(x - 1, std::min<std::int64_t>(y - 1, marked_events_global.size()), static_cast<std::uint8_t>(z));
    refresh_split_marked_events(w);
    marked_events_changed();
    return true;
}

void band_marked_events(const SplitWindow& w, WhiteLines lines, BandingRange range) {
    Banding b{};
    // Widths and core_min accept 0 or more and the values accept 0 to 9. An invalid entry falls
    // back to 1.
    b.a_width = box_integer(boxes().marked_events_banding_panel_a_tb, 1, 0, kAnyInteger);
    b.a_value = static_cast<int>(box_integer(boxes().marked_events_banding_panel_ame_tb, 1, 0, 9));
    b.core = static_cast<int>(box_integer(boxes().marked_events_banding_panel_bme_tb, 1, 0, 9));
    b.core_min = box_integer(boxes().marked_events_banding_panel_b_tb, 1, 0, kAnyInteger);
    b.c_width = box_integer(boxes().marked_events_banding_panel_c_tb, 1, 0, kAnyInteger);
    b.c_value = static_cast<int>(box_integer(boxes().marked_events_banding_panel_cme_tb, 1, 0, 9));
    b.conflict = static_cast<int>(box_integer(boxes().marked_events_banding_conflict_tb, 1, 0, 9));
    if (range == BandingRange::whole_file) {
        store_split_marked_events(w);
        const std::int64_t n = recording_points(w);
        band(marked_events_global, 0, n, 0, n - 1, b, true);
        refresh_split_marked_events(w);
    } else if (std::int32_t* row = graph_data.row(ch::marked_events)) {
        const std::int64_t n = split_points(w);
        if (range == BandingRange::current_split) {
            band(row, 0, n, 0, n - 1, b, true);
        } else {
            // The end is exclusive, so adding one includes the higher line. A run reaching that
            // end is skipped because it may continue past the lines, while its bands may still
            // extend to the split's edges.
            const std::int64_t lo = std::min(lines.lower(), lines.higher() - 1);
            const std::int64_t hi = std::min(lines.higher() + 1, n);
            band(row, std::max<std::int64_t>(lo, 0), hi, 0, n - 1, b, false);
        }
    }
    marked_events_changed();
}

void mark_events_for_first_nine_enabled_categories(const SplitWindow& w) {
    const auto numbers = enabled_numbers();
    const auto [first, last] = conversion_range();
    for (std::int64_t k = first; k <= last; ++k) {
        const Bookmark& b = bookmark_table[k];
        // A bookmark whose category lies outside the table's categories is skipped, as is one
        // whose category number is 0 or above 9.
        if (b.category < 0 || b.category >= kBookmarkCategories) continue;
        const int v = numbers[b.category];
        if (v >= 1 && v <= 9) mark_bookmark(b, v, w);
    }
    // mark_bookmark has already written both stores, and storing the row again keeps the array in
    // step with it.
    store_split_marked_events(w);
    boxes().exp_builder_marked_events_cb = true;
    marked_events_changed();
}

bool mark_events_for_selected_category(UiPort& ui, const SplitWindow& w) {
    const int cat = std::clamp(bookmark_controls.bookmark_category_combo.get(), 0, kBookmarkCategories - 1);
    // The selected category is switched on for 2D first, so it receives a number. It stays
    // switched on even when the check below refuses the conversion.
    bookmark_categ_2d_enabled[cat] = 1;
    const auto numbers = enabled_numbers();
    // The number is the count of enabled categories up to and including this one, so more than
    // nine cannot fit a value from 1 to 9.
    if (numbers[cat] > 9) {
        ui.show_message(
            "The selected category has too many enabled categories below it to turn this type into Marked Events. "
            "Please disable some categories and retry");
        return false;
    }
    const auto [first, last] = conversion_range();
    for (std::int64_t k = first; k <= last; ++k)
        if (bookmark_table[k].category == cat) mark_bookmark(bookmark_table[k], numbers[cat], w);
    boxes().exp_builder_marked_events_cb = true;
    marked_events_changed();
    return true;
}

void convert_selected_category_to_marked_event_value(const SplitWindow& w) {
    const auto v = parse_integer(boxes().bookmarks_me_value_tb);
    // Here the value comes from the box, from 1 to 9, falling back to 1, and not from the
    // category's enabled number.
    const int value = (v && *v >= 1 && *v <= 9) ? static_cast<int>(*v) : 1;
    const int cat = std::clamp(bookmark_controls.bookmark_category_combo.get(), 0, kBookmarkCategories - 1);
    // The result is discarded, and the call only writes the enabled numbers to the console.
    enabled_numbers();
    const auto [first, last] = conversion_range();
    for (std::int64_t k = first; k <= last; ++k)
        if (bookmark_table[k].category == cat) mark_bookmark(bookmark_table[k], value, w);
    boxes().exp_builder_marked_events_cb = true;
    marked_events_changed();
}

namespace {
std::int64_t bookmarks_from_split_runs(UiPort& ui, const SplitWindow& w, std::int64_t lo, std::int64_t hi, int value) {
    const std::int32_t* row = graph_data.row(ch::marked_events);
    std::int64_t made = 0;
    if (row) {
        for_each_run(row, lo, hi, split_points(w), value, [&](int v, std::int64_t a, std::int64_t b) {
            // Split offsets become recording points, and the category is the run's value minus
            // one. On reaching the limit, the message is shown and the remaining runs are left.
            if (!add_bookmark(w.first_point + a, w.first_point + b, v - 1)) {
                ui.show_message(kBookmarkLimitMessage);
                return false;
            }
            ++made;
            return true;
        });
    }
    // The bookmark channels are rebuilt even when the row is missing or no run was found.
    bookmarks_made(w);
    return made;
}
}  // namespace

std::int64_t autocreate_bookmarks_in_split(UiPort& ui, const SplitWindow& w) {
    return bookmarks_from_split_runs(ui, w, 0, split_points(w) - 1, 0);
}

std::int64_t autocreate_bookmarks_between_white_lines_of_value(UiPort& ui, const SplitWindow& w, WhiteLines lines) {
    const std::int64_t value = box_integer(boxes().autocreate_bookmarks_from_ME_value_n_btw_white_lines_tb, 1, 0, 9);
    // A value of 0 creates nothing but still rebuilds the bookmark channels.
    if (value == 0) {
        bookmarks_made(w);
        return 0;
    }
    return bookmarks_from_split_runs(ui, w, lines.lower(), lines.higher(), static_cast<int>(value));
}

std::int64_t autocreate_bookmarks_between_white_lines_all_values(UiPort& ui, const SplitWindow& w, WhiteLines lines) {
    return bookmarks_from_split_runs(ui, w, lines.lower(), lines.higher(), 0);
}

std::int64_t autocreate_bookmarks_whole_file(UiPort& ui, const SplitWindow& w) {
    store_split_marked_events(w);
    const std::int64_t n = recording_points(w);
    const std::int64_t e = w.events_per_file;
    const std::int64_t last_point = n - 1;
    // A run fits when it lies wholly inside one split window; the windows start
    // at 0, E, 2E, ... and E/2, E/2 + E, ..., each holding E points (the last
    // ones end at the recording's last point). The latest window start at or
    // before the run's first point leaves the most room after it.
    auto fits = [&](std::int64_t a, std::int64_t b) {
        if (e <= 0) return false;
        std::int64_t s = (a / e) * e;
        // For example, with E = 1000, a run from 1700 to 2300 has s = max(1000, 1500) = 1500 and
        // must end by 2499, so it fits. A run ending at 2600 does not. An E of 0 or less fails
        // every run.
        if (a >= e / 2) s = std::max(s, ((a - e / 2) / e) * e + e / 2);
        return b <= std::min(s + e - 1, last_point);
    };
    std::int64_t made = 0, failed = 0;
    for_each_run(marked_events_global, 0, n - 1, n, 0, [&](int v, std::int64_t a, std::int64_t b) {
        // A run that fits no window is counted, and the scan continues with the next run.
        if (!fits(a, b)) {
            ++failed;
            return true;
        }
        if (!add_bookmark(a, b, v - 1)) {
            ui.show_message("Bookmarks create limit reached");
            return false;
        }
        ++made;
        return true;
    });
    // The failures are reported once, as a total, after all runs have been scanned.
    if (failed > 0) ui.show_message("Failed to create " + std::to_string(failed) + " Bookmark(s)");
    bookmarks_made(w);
    return made;
}

void copy_marked_event_labels_to_categories() {
    std::vector<std::string> names(bookmark_category_names.begin(), bookmark_category_names.end());
    // The first nine category names are replaced by the nine label boxes, and the other names are
    // kept.
    for (int v = 0; v < 9; ++v) names[v] = boxes().marked_event_label_tb[v];
    update_bookmark_categories_list_function(names);
}

void update_ME_label_array() {
    MarkedEvents_labels.assign(boxes().marked_event_label_tb.begin(), boxes().marked_event_label_tb.begin() + 9);
}

int pick_marked_event_colour(UiPort& ui, int swatch) {
    int entry = 0;
    // Swatches 1 to 9 and 10 to 18 map onto entries 1 to 9, while 19 and 20 map to 7 and 8. Any
    // other swatch gives entry 0, which returns 0 without opening a dialog.
    if (swatch >= 1 && swatch <= 9) entry = swatch;
    else if (swatch >= 10 && swatch <= 18) entry = swatch - 9;
    else if (swatch == 19) entry = 7;
    else if (swatch == 20) entry = 8;
    return pick_marked_event_colour_entry(ui, entry);
}

int pick_marked_event_colour_entry(UiPort& ui, int entry) {
    if (entry < 1 || entry > static_cast<int>(marked_events_colours_array.size())) return 0;
    boxes().marked_events_cols_combo = entry;
    auto& c = marked_events_colours_array[static_cast<std::size_t>(entry - 1)];
    const auto chosen = ui.choose_colour(Rgb{c[0], c[1], c[2]});
    // A cancelled dialog returns 0 and leaves the colour unchanged.
    if (!chosen) return 0;
    c = {chosen->red, chosen->green, chosen->blue};
    request_marker_redraw();
    return entry;
}

void set_marked_events_visual_height(int level1, int level2) {
    // The two levels are ordered, so start never exceeds stop.
    marked_events_start = std::min(level1, level2);
    marked_events_stop = std::max(level1, level2);
    request_marker_redraw();
}

void hist_of_marked_events(const SplitWindow& w, std::int64_t first, std::int64_t last) {
    store_split_marked_events(w);
    hist_of_marked_events_split.fill(0);
    // An empty or reversed span leaves all 400 bins at zero.
    if (last <= first) return;
    const double span = static_cast<double>(last - first);
    const std::int64_t to = std::min(last, marked_events_global.size());
    for (std::int64_t p = std::max<std::int64_t>(first, 0); p < to; ++p) {
        if (marked_events_global.get(p) == 0) continue;
        // A point's bin is its share of the span times 400, limited to 0 to 399. For example,
        // first 0 and last 1000 put point 537 in bin 214.
        const int bin = std::clamp(static_cast<int>(static_cast<double>(p - first) / span * 400.0), 0, 399);
        ++hist_of_marked_events_split[bin];
    }
}

}  // namespace zark
