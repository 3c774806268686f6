/*
 * Turns a row of bookmark numbers into the bands to draw for a window of points, and reads the
 * band options and the bookmark box text from the control store and the view globals.
 * for_each_band yields each maximal run of one non-zero value, cut to the clamped window. The
 * pixel versions keep only the bands whose fill covers a pixel centre. They do this by scanning
 * every band, by searching near each pixel column, or by cutting the precomputed runs of
 * bookmark_row_runs to the window.
 */
#include "view3d/bookmark_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "channels/state.h"
#include "core/control_store.h"
#include "core/state.h"
#include "core/text_number.h"
#include "markers/state.h"
#include "view3d/state.h"

namespace zark {

namespace {

// A control the store lacks, or a null store, counts as unticked.
bool ticked(const ControlStore& store, const char* name) { return store.has(name) && store.checked(name); }
bool ticked_store(const ControlStore* store, const char* name) { return store != nullptr && ticked(*store, name); }

}  // namespace

BookmarkBandOptions bookmark_band_options(const ControlStore* store) {
    BookmarkBandOptions o;
    // The extent comes from the view globals even with a null store, which leaves every flag off.
    o.end1 = _3d_bookmarks_end1;
    o.end2 = _3d_bookmarks_end2;
    if (store == nullptr) return o;
    o.hide = ticked(*store, "bookmarks_hide_cb");
    o.by_bookmark = ticked(*store, "colour_2D_by_bookmark_cb");
    o.by_category = ticked(*store, "colour_2D_by_category_cb");
    o.limit_lines = ticked(*store, "bookmark_limit_lines_cb");
    return o;
}

namespace {

// Calls keep(band) for each run of equal non-zero numbers in the window.
template <class Keep>
void for_each_band(std::span<const std::int32_t> numbers, std::span<const std::int32_t> categories,
                   std::int64_t left, std::int64_t right, Keep&& keep) {
    // A left below 0 starts at 0, and a right past the row stops at its last point; an empty row
    // gives last = −1 and no bands.
    const std::int64_t first = std::max<std::int64_t>(0, left);
    const std::int64_t last = std::min<std::int64_t>(right, static_cast<std::int64_t>(numbers.size()) - 1);
    std::int64_t i = first;
    while (i <= last) {
        const std::int32_t v = numbers[static_cast<std::size_t>(i)];
        if (v == 0) {
            ++i;
            continue;
        }
        // A band runs on while the next point holds the same value; e.g. numbers 0, 3, 3, 0, 5
        // over 0 … 4 give bands 1 … 2 of value 3 and 4 … 4 of value 5.
        BookmarkBand b;
        b.first = i;
        b.value = v;
        while (i + 1 <= last && numbers[static_cast<std::size_t>(i + 1)] == v) ++i;
        b.last = i;
        keep(b);
        ++i;
    }
}

std::int32_t category_at(std::span<const std::int32_t> categories, std::int64_t i) {
    return i < static_cast<std::int64_t>(categories.size()) ? categories[static_cast<std::size_t>(i)] : 0;
}

}  // namespace

std::vector<BookmarkBand> bookmark_bands(std::span<const std::int32_t> numbers,
                                         std::span<const std::int32_t> categories, std::int64_t left,
                                         std::int64_t right) {
    std::vector<BookmarkBand> bands;
    for_each_band(numbers, categories, left, right, [&](BookmarkBand b) {
        // The category is read at the band's first point inside the window; a shorter category row
        // gives 0.
        b.category = category_at(categories, b.first);
        bands.push_back(b);
    });
    return bands;
}

namespace {

// Margin for the rasteriser snapping band edges to 1/256 pixel: bands that
// may light a pixel are all kept.
constexpr double kSnap = 1.0 / 128.0;

double band_pixel_x(std::int64_t i, std::int64_t left, std::int64_t right, const BandPixels& pixels) {
    return pixels.scale * bookmark_band_x(i, left, right) + pixels.offset;
}

// Whether the band's fill may cover a pixel centre k + 0.5.
bool covers_a_centre(const BookmarkBand& b, std::int64_t left, std::int64_t right, const BandPixels& pixels) {
    if (b.first == b.last) return false;  // a fill of no width lights nothing
    double x0 = band_pixel_x(b.first, left, right, pixels);
    double x1 = band_pixel_x(b.last, left, right, pixels);
    // A negative scale mirrors the band, so the ends are put in order first.
    if (x1 < x0) std::swap(x0, x1);
    // Some whole k must lie between the bounds; e.g. x0 = 10.2 and x1 = 10.4 give ceil(9.69) = 10
    // above floor(9.91) = 9, so no centre, while x1 = 10.6 gives floor(10.11) = 10 and covers
    // centre 10.5.
    return std::floor(x1 + kSnap - 0.5) >= std::ceil(x0 - kSnap - 0.5);
}

}  // namespace

std::vector<BookmarkBand> bookmark_bands_on_pixels_by_scan(std::span<const std::int32_t> numbers,
                                                           std::span<const std::int32_t> categories,
                                                           std::int64_t left, std::int64_t right,
                                                           const BandPixels& pixels) {
    std::vector<BookmarkBand> bands;
    for_each_band(numbers, categories, left, right, [&](BookmarkBand b) {
        if (!covers_a_centre(b, left, right, pixels)) return;
        b.category = category_at(categories, b.first);
        bands.push_back(b);
    });
    return bands;
}

std::vector<BookmarkBand> bookmark_bands_on_pixels(std::span<const std::int32_t> numbers,
                                                   std::span<const std::int32_t> categories, std::int64_t left,
                                                   std::int64_t right, const BandPixels& pixels) {
    const std::int64_t first = std::max<std::int64_t>(0, left);
    const std::int64_t last = std::min<std::int64_t>(right, static_cast<std::int64_t>(numbers.size()) - 1);
    // The column search needs pixel x to rise with the index, so an empty window, right ≤ left, or
    // a scale that is not positive (NaN included) falls back to the scan.
    if (last < first || right <= left || !(pixels.scale > 0))
        return bookmark_bands_on_pixels_by_scan(numbers, categories, left, right, pixels);
    const auto number = [&](std::int64_t i) { return numbers[static_cast<std::size_t>(i)]; };
    const auto px = [&](std::int64_t i) { return band_pixel_x(i, left, right, pixels); };
    // Point index at pixel x, near enough to start a search from.
    const auto index_near = [&](double x) {
        // Inverts band_pixel_x: (x − offset)/scale/4 + 0.5 is (i − left)/(right − left), and the
        // clamp keeps the walks below inside the window.
        const double t = ((x - pixels.offset) / pixels.scale / 4.0 + 0.5) * static_cast<double>(right - left);
        return std::clamp<std::int64_t>(left + static_cast<std::int64_t>(std::floor(t)), first, last);
    };
    std::vector<BookmarkBand> bands;
    std::int64_t done = first - 1;  // points up to here belong to bands already looked at
    // The columns whose centres the window's first and last points may reach, using
    // covers_a_centre's margin.
    const std::int64_t k0 = static_cast<std::int64_t>(std::ceil(px(first) - kSnap - 0.5));
    const std::int64_t k1 = static_cast<std::int64_t>(std::floor(px(last) + kSnap - 0.5));
    for (std::int64_t k = k0; k <= k1; ++k) {
        const double c = static_cast<double>(k) + 0.5;
        // Every band covering c holds a point between j0 (the last point left
        // of c − margin) and j1 (the first point right of c + margin).
        std::int64_t j0 = index_near(c - kSnap);
        while (j0 > first && px(j0) >= c - kSnap) --j0;
        while (j0 < last && px(j0 + 1) < c - kSnap) ++j0;
        std::int64_t j1 = std::max(j0, index_near(c + kSnap));
        while (j1 > j0 && px(j1 - 1) > c + kSnap) --j1;
        while (j1 < last && px(j1) <= c + kSnap) ++j1;
        // Starting after `done` keeps a point that an earlier column already took from being
        // visited again.
        for (std::int64_t j = std::max(j0, done + 1); j <= j1; ++j) {
            const std::int32_t v = number(j);
            if (v == 0) {
                done = j;
                continue;
            }
            // A non-zero point near a centre is widened to its whole run inside the window, since
            // columns skip the points between their ranges; a run over 10 … 500 met at point 300
            // still gives 10 … 500.
            BookmarkBand b;
            b.value = v;
            b.first = j;
            while (b.first > first && number(b.first - 1) == v) --b.first;
            b.last = j;
            while (b.last < last && number(b.last + 1) == v) ++b.last;
            done = b.last;
            // Jumping to the run's end stops this column or a later one from finding the run
            // again.
            j = b.last;
            if (!covers_a_centre(b, left, right, pixels)) continue;
            if (!bands.empty() && bands.back().first == b.first) continue;
            b.category = category_at(categories, b.first);
            bands.push_back(b);
        }
    }
    return bands;
}

bool bookmark_row_runs(std::span<const std::int32_t> numbers, std::size_t most, std::vector<BookmarkBand>& out) {
    out.clear();
    const std::size_t n = numbers.size();
    for (std::size_t i = 0; i < n;) {
        // Zeros are skipped in one search (most of a row is none).
        i = static_cast<std::size_t>(std::find_if(numbers.begin() + static_cast<std::ptrdiff_t>(i), numbers.end(),
                                                  [](std::int32_t v) { return v != 0; }) -
                                     numbers.begin());
        if (i >= n) break;
        // The limit is checked only when one more run is found, so exactly `most` runs succeed and
        // an all-zero row gives true; swapping with an empty vector also frees the memory `out`
        // held.
        if (out.size() == most) {
            std::vector<BookmarkBand>().swap(out);
            return false;
        }
        BookmarkBand b;
        b.first = static_cast<std::int64_t>(i);
        b.value = numbers[i];
        while (i + 1 < n && numbers[i + 1] == b.value) ++i;
        b.last = static_cast<std::int64_t>(i);
        out.push_back(b);
        ++i;
    }
    return true;
}

std::vector<BookmarkBand> bookmark_bands_on_pixels_from_runs(const std::vector<BookmarkBand>& runs,
                                                             std::span<const std::int32_t> numbers,
                                                             std::span<const std::int32_t> categories,
                                                             std::int64_t left, std::int64_t right,
                                                             const BandPixels& pixels, std::size_t most) {
    const std::int64_t first = std::max<std::int64_t>(0, left);
    const std::int64_t last = std::min<std::int64_t>(right, static_cast<std::int64_t>(numbers.size()) - 1);
    std::vector<BookmarkBand> bands;
    if (last < first) return bands;
    // The runs that end at or after `first` and start at or before `last`.
    const auto from = std::partition_point(runs.begin(), runs.end(),
                                           [&](const BookmarkBand& r) { return r.last < first; });
    // The searches need `runs` in row order, as bookmark_row_runs gives them; e.g. runs 0 … 9, 20
    // … 29, 40 … 49 with window 5 … 25 take the first two, which are cut below to 5 … 9 and 20 …
    // 25.
    const auto to =
        std::partition_point(from, runs.end(), [&](const BookmarkBand& r) { return r.first <= last; });
    // With more runs than `most`, the column search over `numbers` is used instead of testing each
    // run.
    if (static_cast<std::size_t>(to - from) > most)
        return bookmark_bands_on_pixels(numbers, categories, left, right, pixels);
    for (auto r = from; r != to; ++r) {
        BookmarkBand b = *r;
        b.first = std::max(b.first, first);
        b.last = std::min(b.last, last);
        if (!covers_a_centre(b, left, right, pixels)) continue;
        b.category = category_at(categories, b.first);
        bands.push_back(b);
    }
    return bands;
}

BandColour bookmark_band_colour(const BookmarkBand& band, const BookmarkBandOptions& options) {
    if (options.by_bookmark) {
        // Bookmark numbers count from 1, so value 1 reads entry 0; the overlap mark, a value ≤ 0
        // or a value past the table gives white. This option wins over colouring by category.
        const std::int64_t k = static_cast<std::int64_t>(band.value) - 1;
        if (band.value == kBookmarkOverlap || k < 0 || k >= static_cast<std::int64_t>(bookmark_table.size()))
            return {1.0f, 1.0f, 1.0f};
        const auto& c = bookmark_table[static_cast<std::size_t>(k)].colour;
        return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
    }
    if (options.by_category) {
        if (band.category < 0 || band.category >= kBookmarkCategories) return {1.0f, 1.0f, 1.0f};
        const auto& c = bookmark_categ_colour_array[static_cast<std::size_t>(band.category)];
        return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f,
                static_cast<float>(c[2]) / 255.0f};
    }
    return {};
}

double bookmark_band_x(std::int64_t i, std::int64_t left, std::int64_t right) {
    if (right <= left) return 0.0;
    // e.g. with left 100 and right 200, point 100 → −2, 150 → 0 and 200 → +2; a window of no width
    // gives 0 rather than dividing by zero.
    return (static_cast<double>(i - left) / static_cast<double>(right - left) - 0.5) * 4.0;
}

BandEdges bookmark_band_edges(double end1, double end2) {
    const double bottom = std::min(end1, end2), top = std::max(end1, end2);
    // e.g. ends 0.35 and 0.25 give 0.25 … 0.35, and ends both at 0.3 give 0.3 … 0.4.
    return {bottom, top == bottom ? bottom + 0.1 : top};
}

std::vector<std::string> bookmark_box_lines(const ControlStore* store) {
    std::vector<std::string> lines;
    const bool panel_open = buttons.mag_panel_open || buttons.io_panel_open || buttons.diff_panel_open ||
                            buttons.bookmark_panel_open || buttons.me_panel_open || buttons.builder_panel_open;
    // No lines are given while the date and time controls show (any non-zero value) or while any
    // of the six panels is open.
    if (!bookmark_2d_indicator_found || which_3d_show_date_time_controls != 0 || panel_open) return lines;
    std::int64_t f = global_sampling_freq;
    if (store != nullptr && store->has("freq_det_val"))
        if (const auto typed = parse_integer(store->text("freq_det_val")); typed && *typed > 0) f = *typed;
    // At least 1 Hz, so the duration never divides by zero; a typed value counts only when it
    // parses as a positive whole number.
    f = std::max<std::int64_t>(f, 1);
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    const int category = bookmark_2d_indicator_category;
    const std::string name = category >= 0 && category < kBookmarkCategories
                                 ? bookmark_category_names[static_cast<std::size_t>(category)]
                                 : std::string();
    char duration[64];
    // e.g. start 1000 and stop 1500 at 25 Hz print 20.000000.
    std::snprintf(duration, sizeof duration, "%.6f",
                  static_cast<double>(bookmark_2d_indicator_stop - bookmark_2d_indicator_start) /
                      static_cast<double>(f));
    // The bookmark value and the split stop are shown plus 1; the split start and the total
    // numbers are shown as stored.
    lines.push_back("Bookmark number: " + n(bookmark_2d_indicator_value + 1));
    lines.push_back("Category: " + name);
    lines.push_back("Event number in split: " + n(bookmark_2d_indicator_value_in_split_start) + " - " +
                    n(bookmark_2d_indicator_value_in_split_stop + 1));
    lines.push_back("Estimated duration (s): " + std::string(duration) + " (Assuming " + n(f) + " Hz)");
    lines.push_back("Event total number: " + n(bookmark_2d_indicator_start) + " - " + n(bookmark_2d_indicator_stop));
    lines.push_back("Current split: " + n(current_split));
    // This line is shown only when bookmark selection is enabled for the mag find method and a
    // selected correction was found.
    if (ticked_store(store, "opengl_mag_find_method_enable_bookmark_selection_cb") &&
        bookmark_2d_indicator_selected_mag_correction_found)
        lines.push_back(bookmark_2d_indicator_selected_mag_correction != 0 ? "Mag sphere correction? Selected"
                                                                           : "Mag sphere correction? Not Selected");
    return lines;
}

}  // namespace zark
