/*
 * Replaces the bookmark table with the bookmarks from a raw header of type raw_m or raw_f; any
 * other type leaves everything unchanged. It then copies the header's fourteen category names and
 * colours into the shared state and fills whichever category, count and export boxes the control
 * store has.
 */
#include "markers/raw_file_bookmarks.h"

#include <algorithm>
#include <string>

#include "core/control_store.h"
#include "import/raw_reader.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"

namespace zark {
namespace {

constexpr const char* kCategoryBoxes[14] = {"bm_categ_a", "bm_categ_b", "bm_categ_c", "bm_categ_d", "bm_categ_e",
                                            "bm_categ_f", "bm_categ_g", "bm_categ_h", "bm_categ_i", "bm_categ_j",
                                            "bm_categ_k", "bm_categ_l", "bm_categ_m", "bm_categ_n"};

void set_text_if_present(ControlStore& c, std::string_view name, const std::string& text) {
    if (c.has(name)) c.set_text(name, text);
}

}  // namespace

void take_raw_file_bookmarks(ControlStore& c, const RawHeader& h) {
    if (h.type != raw_m && h.type != raw_f) return;
    bookmark_table.clear();
    for (const RawBookmarkEntry& e : h.bookmarks) {
        Bookmark b;
        b.start = e.first;
        // A length of zero or less counts as 1 and stop is inclusive, so first 100 with length 5
        // gives 100 to 104.
        b.stop = e.first + std::max<std::int64_t>(e.length, 1) - 1;
        b.enabled = e.enabled;
        b.category = e.category;
        // Order is the entry's position in header order, starting at 0.
        b.order = static_cast<std::int32_t>(bookmark_table.size());
        b.colour = e.colour;
        bookmark_table.push_back(b);
    }
    // The index becomes the count, one past the last entry.
    bookmark_index = static_cast<int>(bookmark_table.size());
    bookmark_table_changed();
    for (std::size_t k = 0; k < 14; ++k) {
        bookmark_category_names[k] = h.category_names[k];
        set_text_if_present(c, kCategoryBoxes[k], h.category_names[k]);
        for (std::size_t j = 0; j < 3; ++j) bookmark_categ_colour_array[k][j] = h.category_colours[k][j];
    }
    const std::string count = std::to_string(bookmark_table.size());
    set_text_if_present(c, "number_of_bookmarks_tb", count);
    set_text_if_present(c, "bookmark_export_start", bookmark_table.empty() ? "" : "1");
    set_text_if_present(c, "bookmark_export_stop", bookmark_table.empty() ? "" : count);
    // -1 means nothing is selected when there are no bookmarks; otherwise the first entry is
    // selected.
    bookmark_combo_val = bookmark_table.empty() ? -1 : 0;
}

}  // namespace zark
