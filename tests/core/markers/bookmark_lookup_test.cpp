// The bookmark under a place: the indexed lookup against a walk of the whole
// table on random tables (overlapping bookmarks, hidden and unknown
// categories, several split sizes, a count below the table's length), and
// the index following the table through the marker operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "markers/bookmark_lookup.h"
#include "markers/bookmarks.h"
#include "markers/state.h"
#include "platform/silent_ui.h"
#include "marker_fixture.h"

namespace zark::test {
namespace {

// The rule walked from the front of a table in ascending order of start:
// the first bookmark whose category is shown, which meets the split and
// holds the place.
int walk(std::int64_t place, std::int64_t split_first, std::int64_t split_end, std::size_t count) {
    count = std::min(count, bookmark_table.size());
    for (std::size_t k = 0; k < count; ++k) {
        const Bookmark& b = bookmark_table[k];
        if (b.start > place) break;
        if (b.category < 0 || b.category >= kBookmarkCategories || !bookmark_categ_2d_enabled[b.category]) continue;
        if (b.start > split_end || b.stop < split_first) continue;
        if (place <= b.stop) return static_cast<int>(k);
    }
    return -1;
}

class BookmarkLookup : public ::testing::Test {
protected:
    void TearDown() override {
        bookmark_table.clear();
        bookmark_table_changed();
        bookmark_categ_2d_enabled.fill(1);
    }
};

// A random table over `span` points in ascending order of start: mostly short
// bookmarks, some long ones reaching over many others, a few over everything.
void random_table(std::mt19937& gen, std::size_t n, std::int64_t span) {
    std::uniform_int_distribution<std::int64_t> at(0, span);
    std::uniform_int_distribution<int> kind(0, 19), category(-1, kBookmarkCategories);
    std::uniform_int_distribution<std::int64_t> short_len(0, std::max<std::int64_t>(1, span / 200));
    std::uniform_int_distribution<std::int64_t> long_len(0, span / 3);
    bookmark_table.assign(n, Bookmark{});
    for (Bookmark& b : bookmark_table) {
        b.start = at(gen);
        const int k = kind(gen);
        const std::int64_t len = k == 0 ? span : k < 4 ? long_len(gen) : short_len(gen);
        b.stop = b.start + len;
        b.category = category(gen);  // −1 and 14 are no category and shown nowhere
    }
    std::stable_sort(bookmark_table.begin(), bookmark_table.end(),
                     [](const Bookmark& a, const Bookmark& b) { return a.start < b.start; });
    bookmark_table_changed();
}

TEST_F(BookmarkLookup, AgreesWithAWalkOfTheTableOnRandomTables) {
    std::mt19937 gen(26);
    const std::size_t sizes[] = {0, 1, 2, 15, 16, 17, 33, 200, 1000, 5000};
    const std::int64_t splits[] = {1, 7, 100, 1000, 25'000};
    int found = 0, checked = 0;
    for (const std::size_t n : sizes)
        for (const std::int64_t e : splits)
            for (int round = 0; round < 3; ++round) {
                const std::int64_t span = 8 * e;
                random_table(gen, n, span);
                std::bernoulli_distribution shown(round == 0 ? 1.0 : 0.6);
                for (auto& c : bookmark_categ_2d_enabled) c = shown(gen) ? 1 : 0;
                std::uniform_int_distribution<std::size_t> counts(0, n);
                const std::size_t count = round == 2 ? counts(gen) : n;
                std::uniform_int_distribution<std::int64_t> split(0, 8), place(-e, span + e);
                for (int q = 0; q < 200; ++q) {
                    const std::int64_t first = split(gen) * e, end = first + e;
                    // Places anywhere, on the split's edges and on bookmarks' ends.
                    std::int64_t p = place(gen);
                    if (q % 4 == 1) p = q % 8 == 1 ? first : end;
                    if (q % 4 == 2 && n > 0) {
                        const Bookmark& b = bookmark_table[std::uniform_int_distribution<std::size_t>(0, n - 1)(gen)];
                        p = (q % 8 == 2 ? b.start : b.stop) + (q % 3) - 1;
                    }
                    const int want = walk(p, first, end, count);
                    ASSERT_EQ(first_shown_bookmark_holding(p, first, end, count), want)
                        << n << " bookmarks, split " << first << " … " << end << ", place " << p << ", count " << count;
                    ++checked;
                    found += want >= 0;
                }
            }
    // The tables must put places both under and outside bookmarks.
    EXPECT_GT(found, checked / 10);
    EXPECT_LT(found, checked - checked / 10);
}

TEST_F(BookmarkLookup, FirstInListOrderAmongOverlappingBookmarks) {
    // One bookmark over everything, hidden, then one over 100 … 900 and short ones inside it.
    bookmark_table = {Bookmark{0, 10'000, 1, 0, 3, {}, 0}, Bookmark{100, 900, 1, 1, 0, {}, 0}};
    for (std::int64_t s = 200; s < 800; s += 10) bookmark_table.push_back(Bookmark{s, s + 5, 1, 0, 1, {}, 0});
    bookmark_table_changed();
    const std::size_t n = bookmark_table.size();
    bookmark_categ_2d_enabled.fill(1);
    EXPECT_EQ(first_shown_bookmark_holding(500, 0, 1000, n), 0);
    bookmark_categ_2d_enabled[3] = 0;  // hiding a category needs no rebuild
    EXPECT_EQ(first_shown_bookmark_holding(500, 0, 1000, n), 1);
    bookmark_categ_2d_enabled[0] = 0;
    EXPECT_EQ(first_shown_bookmark_holding(500, 0, 1000, n), walk(500, 0, 1000, n));
    EXPECT_EQ(bookmark_table[static_cast<std::size_t>(first_shown_bookmark_holding(500, 0, 1000, n))].start, 500);
    EXPECT_EQ(first_shown_bookmark_holding(507, 0, 1000, n), -1) << "between the short ones";
    // A bookmark recategorised in place is read as it now is.
    bookmark_table[1].category = 2;
    EXPECT_EQ(first_shown_bookmark_holding(507, 0, 1000, n), 1);
}

TEST_F(BookmarkLookup, FollowsTheTableThroughTheMarkerOperations) {
    const SplitWindow w = load_marker_fixture(1000, 4000, 1);
    add_spans({{300, 400, 0}, {100, 200, 1}, {150, 350, 2}});
    // Added at the end before the sort: the table is out of order, and the
    // bookmark at the end is still found.
    EXPECT_EQ(first_shown_bookmark_holding(320, 0, 1000, bookmark_table.size()), 0);
    EXPECT_EQ(first_shown_bookmark_holding(120, 0, 1000, bookmark_table.size()), 1);
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    ASSERT_EQ(table_spans(), (std::vector<Span>{{100, 200, 1}, {150, 350, 2}, {300, 400, 0}}));
    const auto all = [] { return bookmark_table.size(); };
    EXPECT_EQ(first_shown_bookmark_holding(320, 0, 1000, all()), 1);
    EXPECT_EQ(first_shown_bookmark_holding(380, 0, 1000, all()), 2);
    // The selected one deleted: the later ones move down.
    bookmark_combo_val_changed(1);
    delete_current_bookmark(w);
    EXPECT_EQ(first_shown_bookmark_holding(320, 0, 1000, all()), 1);
    EXPECT_EQ(first_shown_bookmark_holding(250, 0, 1000, all()), -1);
    // A merge lengthens a bookmark in place, the table keeping its length.
    add_spans({{205, 260, 1}});
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    bookmark_controls.bookmarks_merge_within_proximity_tb = "10";
    bookmark_controls.bookmark_export_start = "1";
    bookmark_controls.bookmark_export_stop = std::to_string(all());
    merge_bookmarks(w);
    ASSERT_EQ(table_spans(), (std::vector<Span>{{100, 260, 1}, {300, 400, 0}}));
    EXPECT_EQ(first_shown_bookmark_holding(250, 0, 1000, all()), 0);
    SilentUi ui;
    clear_all_bookmarks(ui, w, false);
    EXPECT_EQ(first_shown_bookmark_holding(250, 0, 1000, all()), -1);
}

}  // namespace
}  // namespace zark::test
