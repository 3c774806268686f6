// A loaded split and fresh marker state for the marker tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "ui/control_table.h"

namespace zark::test {

// Splits of E points over a recording of `total` points; split n loaded.
inline SplitWindow load_marker_fixture(std::int64_t e, std::int64_t total, std::int64_t n) {
    // Both the split length and the points per split are e, the same two values `change_split` in
    // the tests passes along.
    const SplitWindow w = SplitWindow::for_split(n, e, e, total);
    graph_data.release();
    // Releasing first lets the matrix be sized afresh to e points for each test.
    EXPECT_TRUE(graph_data.allocate(e));
    target_events = e;
    // The global array covers all `total` points, so marks outside the loaded split are kept
    // across split changes.
    marked_events_global.assign(total);
    allocate_marker_arrays();
    // The page's controls the marker operations read live in the given store.
    given_controls() = &main_controls();
    main_controls().reset_to_start();
    bookmark_controls = {};
    marked_event_controls = {};
    number_of_bookmarks = 25'000'000;
    colour_2D_by_category_cb_val = false;
    clear_me_white_lines_proximity_button_lt = true;
    clear_me_whole_file_proximity_button_lt = true;
    MarkedEvents_labels = {"ME-1", "ME-2", "ME-3", "ME-4", "ME-5", "ME-6", "ME-7", "ME-8", "ME-9"};
    // Index 0 gets "Category A", 1 "Category B", and so on, the same letters `PrintTo` shows.
    for (int c = 0; c < kBookmarkCategories; ++c)
        bookmark_category_names[c] = std::string("Category ") + static_cast<char>('A' + c);
    return w;
}

// Reads points in [from, to) of channel c; an empty vector when to <= from.
inline std::vector<std::int32_t> channel(int c, std::int64_t from, std::int64_t to) {
    std::vector<std::int32_t> v;
    for (std::int64_t p = from; p < to; ++p) v.push_back(graph_data.at(c, p));
    return v;
}

// Writes values[i] at point from + i.
inline void set_channel(int c, std::int64_t from, const std::vector<std::int32_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) graph_data.set(c, from + static_cast<std::int64_t>(i), values[i]);
}

struct Span {
    std::int64_t start, stop;
    int category;
    bool operator==(const Span&) const = default;
};

inline void add_spans(const std::vector<Span>& spans) {
    // On a failed add, ASSERT_TRUE returns from this helper only: later spans are skipped, and the
    // calling test goes on.
    for (const Span& s : spans) ASSERT_TRUE(add_bookmark(s.start, s.stop, s.category));
}

inline std::vector<Span> table_spans() {
    std::vector<Span> v;
    // Keeps the table's own order, so comparing with an expected vector checks order too.
    for (const Bookmark& b : bookmark_table) v.push_back({b.start, b.stop, b.category});
    return v;
}

// gtest uses this in failure messages: {10, 20, 2} prints as (10,20,C).
inline void PrintTo(const Span& s, std::ostream* os) {
    *os << "(" << s.start << "," << s.stop << "," << char('A' + s.category) << ")";
}

}  // namespace zark::test
