#include "markers/bookmark_lookup.h"

#include <algorithm>
#include <limits>

#include "markers/state.h"

namespace zark {

namespace {

constexpr std::int64_t kNoStop = std::numeric_limits<std::int64_t>::min();

bool shown_on_traces(const Bookmark& b) {
    return b.category >= 0 && b.category < kBookmarkCategories && bookmark_categ_2d_enabled[b.category] != 0;
}

// The tree and what it was built from: the table's storage, length and the
// change count at the time.
struct LookupIndex {
    BookmarkStopTree tree;
    const Bookmark* built_for = nullptr;
    std::size_t built_size = 0;
    std::uint64_t built_revision = 0;
    bool built = false;
    bool in_order = true;  // the table was in ascending order of start
};

LookupIndex& lookup_index() {
    static LookupIndex index;
    return index;
}

std::uint64_t table_revision = 0;

const LookupIndex& current_index() {
    LookupIndex& ix = lookup_index();
    const std::span<const Bookmark> table(bookmark_table);
    if (ix.built && ix.built_for == table.data() && ix.built_size == table.size() &&
        ix.built_revision == table_revision)
        return ix;
    ix.in_order = std::is_sorted(table.begin(), table.end(),
                                 [](const Bookmark& a, const Bookmark& b) { return a.start < b.start; });
    ix.tree.build(table);
    ix.built_for = table.data();
    ix.built_size = table.size();
    ix.built_revision = table_revision;
    ix.built = true;
    return ix;
}

}  // namespace

void BookmarkStopTree::build(std::span<const Bookmark> table) {
    blocks_ = (table.size() + kBookmarkBlock - 1) / kBookmarkBlock;
    leaves_ = 1;
    while (leaves_ < blocks_) leaves_ *= 2;
    max_stop_.assign(2 * leaves_, kNoStop);
    for (std::size_t k = 0; k < table.size(); ++k) {
        std::int64_t& m = max_stop_[leaves_ + k / kBookmarkBlock];
        m = std::max(m, table[k].stop);
    }
    for (std::size_t n = leaves_ - 1; n >= 1; --n) max_stop_[n] = std::max(max_stop_[2 * n], max_stop_[2 * n + 1]);
}

// The first block at or after `from_block` within node `node` (blocks [lo, hi))
// whose largest stop reaches `reach`.
std::size_t BookmarkStopTree::first_block_reaching(std::size_t node, std::size_t lo, std::size_t hi,
                                                   std::size_t from_block, std::int64_t reach) const {
    if (hi <= from_block || max_stop_[node] < reach) return npos;
    if (hi - lo == 1) return lo;
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t left = first_block_reaching(2 * node, lo, mid, from_block, reach);
    return left != npos ? left : first_block_reaching(2 * node + 1, mid, hi, from_block, reach);
}

std::size_t BookmarkStopTree::first_reaching(std::span<const Bookmark> table, std::size_t from, std::size_t end,
                                             std::int64_t reach) const {
    end = std::min(end, table.size());
    while (from < end && blocks_ > 0) {
        const std::size_t block = first_block_reaching(1, 0, leaves_, from / kBookmarkBlock, reach);
        if (block == npos) return npos;
        const std::size_t first = std::max(from, block * kBookmarkBlock);
        const std::size_t last = std::min(end, (block + 1) * kBookmarkBlock);
        for (std::size_t k = first; k < last; ++k)
            if (table[k].stop >= reach) return k;
        // The block's reaching stop lies before `from` or at or past `end`.
        from = (block + 1) * kBookmarkBlock;
    }
    return npos;
}

void bookmark_table_changed() { ++table_revision; }

int first_shown_bookmark_holding_by_scan(std::int64_t place, std::int64_t split_first, std::int64_t split_end,
                                         std::size_t count) {
    count = std::min(count, bookmark_table.size());
    for (std::size_t k = 0; k < count; ++k) {
        const Bookmark& b = bookmark_table[k];
        if (!shown_on_traces(b)) continue;
        // Any bookmark that meets the split, one that spans it whole included.
        if (b.start > split_end || b.stop < split_first) continue;
        if (b.start <= place && place <= b.stop) return static_cast<int>(k);
    }
    return -1;
}

int first_shown_bookmark_holding(std::int64_t place, std::int64_t split_first, std::int64_t split_end,
                                 std::size_t count) {
    count = std::min(count, bookmark_table.size());
    if (count == 0) return -1;
    const LookupIndex& ix = current_index();
    if (!ix.in_order) return first_shown_bookmark_holding_by_scan(place, split_first, split_end, count);
    // Those that start no later than the place and the split's end form a
    // prefix of the table; among them the first whose stop reaches both the
    // place and the split's start, and whose category is shown, is the one.
    const std::span<const Bookmark> table(bookmark_table);
    const std::int64_t latest_start = std::min(place, split_end);
    const std::int64_t reach = std::max(place, split_first);
    const auto prefix_end = std::upper_bound(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(count),
                                             latest_start,
                                             [](std::int64_t v, const Bookmark& b) { return v < b.start; });
    const auto end = static_cast<std::size_t>(prefix_end - table.begin());
    for (std::size_t k = ix.tree.first_reaching(table, 0, end, reach); k != BookmarkStopTree::npos;
         k = ix.tree.first_reaching(table, k + 1, end, reach))
        if (shown_on_traces(table[k])) return static_cast<int>(k);
    return -1;
}

}  // namespace zark
