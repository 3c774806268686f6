// The bookmark that holds a place of the recording, found without walking
// the table: a binary search over the starts (the table is in ascending order
// of start) and a tree of the largest stop over blocks of the table, so that
// the first bookmark in list order that reaches a place is found in
// logarithmic time however many bookmarks overlap or end before it.
//
// The tree is built again on the first lookup after the table changed. Every
// writer of the table's starts, stops, length or order calls
// bookmark_table_changed(); a change of the table's length or storage is also
// seen without it. Categories are read from the table at each lookup, so a
// recategorised bookmark or a category shown or hidden needs no rebuild.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zark {

struct Bookmark;

// The largest stop of each block of kBookmarkBlock bookmarks, and of each
// run of blocks above them (a tree laid out as an array, root at 1).
class BookmarkStopTree {
public:
    static constexpr std::size_t kBookmarkBlock = 16;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void build(std::span<const Bookmark> table);
    // The first position k in [from, end) of `table` (the table it was built
    // from) whose stop is at least `reach`; npos when there is none.
    std::size_t first_reaching(std::span<const Bookmark> table, std::size_t from, std::size_t end,
                               std::int64_t reach) const;

private:
    std::size_t first_block_reaching(std::size_t node, std::size_t lo, std::size_t hi, std::size_t from_block,
                                     std::int64_t reach) const;
    std::size_t blocks_ = 0, leaves_ = 0;
    std::vector<std::int64_t> max_stop_;  // 2 × leaves_ entries
};

// Marks the lookup's tree stale after a change of the bookmark table.
void bookmark_table_changed();

// The first bookmark among the first `count` of the table, in list order,
// whose category is shown on the traces, which meets the points
// [split_first, split_end] and holds whole-recording point `place`; −1 when
// none does. A table found out of order is searched from end to end.
int first_shown_bookmark_holding(std::int64_t place, std::int64_t split_first, std::int64_t split_end,
                                 std::size_t count);

// The same answer by walking the table from the front: the rule spelled out,
// for a table in any order.
int first_shown_bookmark_holding_by_scan(std::int64_t place, std::int64_t split_first, std::int64_t split_end,
                                         std::size_t count);

}  // namespace zark
