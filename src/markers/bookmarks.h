// The bookmark table: adding, sorting, merging, deleting, recolouring and
// recategorising bookmarks, the bookmark list, automatic creation per minute,
// the split of a bookmark and the overview histogram.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/day_counter_table.h"

#include "markers/split_window.h"

namespace zark {

class UiPort;

inline constexpr const char* kBookmarkLimitMessage = "Bookmark count limit reached";

// Empties the bookmark table and sets the per-load marker tables to their
// start values (category colours, all categories shown in 2D, Marked Event
// colours). Called by each load; the load sizes `marked_events_global` itself.
void allocate_marker_arrays();

// The split a bookmark is shown in: start div (E div 2) + 1, less one when that
// is even and the bookmark ends before the even split's second half.
std::int64_t bookmark_split(std::int64_t start, std::int64_t stop, std::int64_t events_per_file);
// "Bookmark no. 1: Split: 1 D'point 11 to 21"
std::string bookmark_list_entry(std::size_t k, std::int64_t start, std::int64_t stop, std::int64_t events_per_file);

// The texts of the bookmark list, one per bookmark in table order.
std::vector<std::string> bookmark_list_entries(std::int64_t events_per_file);

// Adds a bookmark with the colour of the boxes bookmark_combo_x/_y/_z, the
// selected category (or `category` when given) and the shown flag set; the new
// entry is appended to the list and selected and the export range becomes all
// bookmarks. False when the table is full (nothing is shown).
bool add_bookmark(std::int64_t start, std::int64_t stop, int category = -1);
// The name of the category a new bookmark gets.
std::string new_bookmark_category_name();

// Sorts the table by start (equal starts keep their order), rebuilds the list
// selecting its last entry, and redraws channel 78. While a merge runs only
// the sort is done.
void clear_and_regenerate_channel78_with_sorted_bookmarks(const SplitWindow& loaded);

// Selects a list entry and shows that bookmark's colour, flag and category in
// the boxes (-1: none).
void bookmark_combo_val_changed(int entry);

// "Merge bookmarks, proximity :": neighbours of one category whose gap is at
// most the proximity become one bookmark covering both.
void merge_bookmarks(const SplitWindow& loaded);

// "Create bookmarks from next integer minute at left white line of this
// length": `minute_of_point` holds the minute of every data point of the
// recording; `left_line_point` is the whole-recording point of the left white
// line. Returns the number of bookmarks made.
std::int64_t create_bookmarks_per_minute(UiPort& ui, const SplitWindow& loaded, const DayCounterTable& times,
                                         std::int64_t left_line_point);

// Deletes.
void delete_bookmarks_smaller_than(const SplitWindow& loaded);
void delete_bookmarks_in_range_and_category(UiPort& ui, const SplitWindow& loaded);
void delete_bookmarks_in_range(UiPort& ui, const SplitWindow& loaded);
void clear_all_bookmarks(UiPort& ui, const SplitWindow& loaded, bool ask);
void delete_current_bookmark(const SplitWindow& loaded);
// The items of the delete action combo, and its "Do action" button.
std::vector<std::string> delete_bookmark_action_items();
void run_delete_bookmark_action(UiPort& ui, const SplitWindow& loaded, int item);
// The items of the load/save action combo, and its "Do action" button for the
// two .raw exports (items 2 and 3); loading and saving (items 0 and 1) are run
// by the page with the file dialogs and the output naming
// (markers/bookmark_files.h).
std::vector<std::string> load_save_bookmark_action_items();
void run_load_save_bookmark_action(int item);

// "Update categories using these labels": takes the fourteen names and returns
// the caption of the "Mark Events" button for the selected category.
std::string update_bookmark_categories_list_function(const std::vector<std::string>& labels);
std::string mark_events_for_category_caption();

// Bookmark colour "Set", category colour "Set" and category "Set".
void set_bookmark_colour(const SplitWindow& loaded);
void set_bookmark_category_colour(const SplitWindow& loaded);
void bookmark_category_set(const SplitWindow& loaded);

// "Go to Bookmark's split": the split of the selected bookmark (0 when none is
// selected); asks the loop to load it (`selecting_data_split_value`,
// `load_new_data`).
std::int64_t go_to_bookmark_split(const SplitWindow& loaded);

// Overview histogram of bookmarks starting within [first, last] into 400 bins.
void hist_of_bookmarks(std::int64_t first, std::int64_t last);

// "Set visual height of Bookmarks" from the two horizontal white-line levels.
void set_bookmark_visual_height(int level1, int level2);

// The export range of the list (1-based), a text that does not parse counting as 50.
struct ListRange {
    std::int64_t first = 0, last = 0;
};
ListRange bookmark_list_range();

}  // namespace zark
