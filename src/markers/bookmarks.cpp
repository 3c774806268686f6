/*
 * Keeps the bookmark table and its controls: adding, sorting by start, merging, deleting, colours
 * and categories, list texts, the split of a bookmark and a histogram of bookmarks over a split.
 * Every path works on the shared bookmark_table, the selection bookmark_combo_val, the count
 * bookmark_index and the boxes of bookmark_controls. Each change of starts, stops, length or order
 * calls bookmark_table_changed() so the lookup's tree is rebuilt. Changes end in
 * resort_and_redraw, which sorts by start, renumbers `order` to positions, selects the last entry
 * and redraws the marker channels; merging_bookmarks holds back that renumbering while a merge
 * runs.
 */
#include "markers/bookmarks.h"

#include <algorithm>
#include <cmath>

#include "core/notifications.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "markers/bookmark_lookup.h"
#include "markers/marker_channels.h"
#include "markers/pending_hooks.h"
#include "markers/state.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Default colour of each category as red, green, blue in 0..255, indexed by category;
// allocate_marker_arrays copies it into bookmark_categ_colour_array.
constexpr std::array<std::array<std::int32_t, 3>, kBookmarkCategories> kCategoryColours{{
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 128, 0},
    {255, 0, 128}, {0, 128, 255}, {90, 128, 0}, {255, 90, 128}, {90, 128, 80}, {80, 128, 255}, {128, 80, 255}}};

// Twenty default colours for marked events, copied into marked_events_colours_array by
// allocate_marker_arrays.
constexpr std::array<std::array<std::int32_t, 3>, 20> kMarkedEventColours{{
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 128, 0},
    {255, 0, 128}, {0, 128, 255}, {255, 0, 50}, {0, 80, 128}, {50, 0, 128}, {80, 255, 80}, {255, 80, 128},
    {0, 50, 25}, {255, 30, 120}, {220, 0, 128}, {70, 128, 0}, {50, 0, 220}, {0, 70, 255}}};

BookmarkControls& boxes() { return bookmark_controls; }

int selected_category() {
    // An index outside the categories (such as -1 with nothing chosen) falls back to category 0,
    // so callers can index the category arrays with the result.
    const int c = boxes().bookmark_category_combo;
    return (c >= 0 && c < kBookmarkCategories) ? c : 0;
}

// A colour box read for a new bookmark: a text that does not parse counts as 255.
double colour_box_value(const std::string& text) {
    // Examples: "300" gives 255, "-4" gives 0, "abc" gives 255; add_bookmark divides the result by
    // 255 to get a fraction.
    const auto v = parse_number(text);
    return std::clamp(v ? *v : 255.0, 0.0, 255.0);
}

// A colour box read by "Set": held to 0..255 (255 when not a number) and rewritten.
std::int32_t set_colour_box(std::string& text) {
    const BoxInteger v = read_box_integer(text, 255, 0, 255);
    // The box text is replaced by the held value's text, so the control shows the value actually
    // used.
    text = v.text;
    return static_cast<std::int32_t>(v.value);
}

void show_count() { boxes().number_of_bookmarks_tb = std::to_string(bookmark_table.size()); }

void set_export_range_to_all() {
    boxes().bookmark_export_start = "1";
    // On an empty table the range reads "1" to "0".
    boxes().bookmark_export_stop = std::to_string(bookmark_table.size());
}

// Selects a list entry after a change of the table, and keeps the bookmark
// count `bookmark_index` equal to the table's size.
void select_entry(int entry) {
    // Runs before the range check so the count stays right even when nothing is selected; the
    // controls are then filled with category 0.
    bookmark_index = static_cast<int>(bookmark_table.size());
    if (entry < 0 || entry >= static_cast<int>(bookmark_table.size())) entry = -1;
    bookmark_combo_val = entry;
    copy_bookmark_selection_to_controls(entry, entry >= 0 ? bookmark_table[entry].category : 0);
}

// After a change of the table: sorts it, rebuilds the list and draws the
// marker channels of the loaded split again.
void resort_and_redraw(const SplitWindow& w) {
    // Sorting comes first so that the marker channel is filled from the sorted table.
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    fill_bookmarker_channel_with_markers(w.split_number, w);
}

// With "Lock to current Bookmark" the entry selected before is selected again.
void lock_rule(int previous) {
    // The selection is kept by position, so after a sort the same position may hold another
    // bookmark.
    if (boxes().bookmark_lock_cb && previous >= 0 && previous < static_cast<int>(bookmark_table.size()))
        bookmark_combo_val_changed(previous);
}

void clear_mag_correction_flags() {
    // Every delete path clears these flags before the table changes.
    for (Bookmark& b : bookmark_table) b.selected_mag_correction = 0;
}

// What every delete does once the rows are gone.
void after_delete(const SplitWindow& w, int previous) {
    set_export_range_to_all();
    show_count();
    // resort_and_redraw below selects the last entry again; the net selection is `previous` when
    // still in the table, else the last entry, or none when the table is empty.
    select_entry(bookmark_table.empty() ? -1 : 0);
    zero_channel(ch::bookmark_number, w);
    resort_and_redraw(w);
    if (previous >= 0 && previous < static_cast<int>(bookmark_table.size())) bookmark_combo_val_changed(previous);
    request_marker_redraw();
}

// Removes the bookmarks at list positions [first, last] (0-based) for which
// `remove` holds; the later ones move down.
template <typename Pred>
void remove_positions(std::int64_t first, std::int64_t last, Pred remove) {
    // Stable compaction in place. Example: five bookmarks, first 1, last 3, `remove` always true:
    // positions 0 and 4 are kept and the table shrinks to 2. Positions outside the range are
    // always kept, and a range lying partly outside the table only acts on its part inside.
    std::size_t out = 0;
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) {
        const bool in = static_cast<std::int64_t>(k) >= first && static_cast<std::int64_t>(k) <= last;
        if (in && remove(bookmark_table[k])) continue;
        bookmark_table[out++] = bookmark_table[k];
    }
    bookmark_table.resize(out);
    bookmark_table_changed();
}

std::int64_t list_number(const std::string& text) {
    const auto v = parse_integer(text);
    // A box that is not an integer counts as 50.
    return v ? *v : 50;
}

}  // namespace

void allocate_marker_arrays() {
    bookmark_table.clear();
    // The storage is released, which the lookup also sees as a change of storage.
    bookmark_table.shrink_to_fit();
    bookmark_table_changed();
    bookmark_combo_val = -1;
    bookmark_index = 0;
    merging_bookmarks = false;
    bookmark_categ_colour_array = kCategoryColours;
    // Every category starts shown on the traces.
    bookmark_categ_2d_enabled.fill(1);
    marked_events_colours_array = kMarkedEventColours;
}

// Split n's window starts at (n-1)·E/2. Example E = 1000: start 1200 gives n = 3 (window from
// 1000). Start 700 gives n = 2; with stop 900 the bookmark fits before 1000, so n becomes 1, while
// stop 1100 keeps n = 2 (window from 500). An E below 2 gives split 1.
std::int64_t bookmark_split(std::int64_t start, std::int64_t stop, std::int64_t events_per_file) {
    const std::int64_t half = events_per_file / 2;
    if (half <= 0) return 1;
    std::int64_t n = start / half + 1;
    if (n % 2 == 0 && stop < (n / 2) * events_per_file) --n;
    return n;
}

std::string bookmark_list_entry(std::size_t k, std::int64_t start, std::int64_t stop, std::int64_t events_per_file) {
    // Numbers and data points are shown from 1. Example k = 0, start 0, stop 99, E = 1000:
    // "Bookmark no. 1: Split: 1 D'point 1 to 100".
    return "Bookmark no. " + std::to_string(k + 1) + ": " + "Split: " +
           std::to_string(bookmark_split(start, stop, events_per_file)) + " D'point " + std::to_string(start + 1) +
           " to " + std::to_string(stop + 1);
}

ListRange bookmark_list_range() {
    return {list_number(boxes().bookmark_export_start), list_number(boxes().bookmark_export_stop)};
}

std::string new_bookmark_category_name() {
    return bookmark_category_names[static_cast<std::size_t>(selected_category())];
}

bool add_bookmark(std::int64_t start, std::int64_t stop, int category) {
    // Refused once the table holds number_of_bookmarks entries.
    if (static_cast<std::int64_t>(bookmark_table.size()) >= number_of_bookmarks) return false;
    Bookmark b;
    b.start = start;
    b.stop = stop;
    b.enabled = 1;
    // `order` is the position at append; the table is not sorted here, so callers follow with
    // resort_and_redraw as create_bookmarks_per_minute does.
    b.order = static_cast<std::int32_t>(bookmark_table.size());
    b.category = (category >= 0 && category < kBookmarkCategories) ? category : selected_category();
    // The colour is taken from the bookmark colour boxes as fractions of 255, with 0.5 as the
    // fourth value.
    b.colour = {colour_box_value(boxes().bookmark_combo_x) / 255.0, colour_box_value(boxes().bookmark_combo_y) / 255.0,
                colour_box_value(boxes().bookmark_combo_z) / 255.0, 0.5};
    bookmark_table.push_back(b);
    bookmark_table_changed();
    set_export_range_to_all();
    select_entry(static_cast<int>(bookmark_table.size()) - 1);
    boxes().bookmark_enabled = 1;
    return true;
}

std::vector<std::string> bookmark_list_entries(std::int64_t events_per_file) {
    std::vector<std::string> list;
    list.reserve(bookmark_table.size());
    for (std::size_t k = 0; k < bookmark_table.size(); ++k)
        list.push_back(bookmark_list_entry(k, bookmark_table[k].start, bookmark_table[k].stop, events_per_file));
    return list;
}

namespace {
// Orders the table by start; equal starts keep their order. The keys (start,
// position) are sorted rather than the wide rows, which then move once.
void sort_table_by_start() {
    const auto by_start = [](const Bookmark& a, const Bookmark& b) { return a.start < b.start; };
    // An already sorted table returns without marking the lookup stale.
    if (std::is_sorted(bookmark_table.begin(), bookmark_table.end(), by_start)) return;
    std::vector<std::pair<std::int64_t, std::uint32_t>> keys(bookmark_table.size());
    // The position breaks ties between equal starts, which keeps them in table order.
    for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = {bookmark_table[k].start, static_cast<std::uint32_t>(k)};
    std::sort(keys.begin(), keys.end());
    std::vector<Bookmark> sorted;
    sorted.reserve(keys.size());
    for (const auto& key : keys) sorted.push_back(bookmark_table[key.second]);
    bookmark_table.swap(sorted);
    bookmark_table_changed();
}
}  // namespace

void clear_and_regenerate_channel78_with_sorted_bookmarks(const SplitWindow& w) {
    sort_table_by_start();
    // During a merge the table is only sorted; renumbering, selection and channel regeneration
    // wait until merge_bookmarks finishes.
    if (merging_bookmarks) return;
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) bookmark_table[k].order = static_cast<std::int32_t>(k);
    select_entry(static_cast<int>(bookmark_table.size()) - 1);
    regenerate_channel78(w);
}

void bookmark_combo_val_changed(int entry) {
    select_entry(entry);
    if (bookmark_combo_val < 0) return;
    const Bookmark& b = bookmark_table[bookmark_combo_val];
    // Fractions go back to 0..255 with rounding, e.g. 0.5 gives lround(127.5) = 128.
    auto box = [](double c) { return std::to_string(std::lround(c * 255)); };
    boxes().bookmark_combo_x = box(b.colour[0]);
    boxes().bookmark_combo_y = box(b.colour[1]);
    boxes().bookmark_combo_z = box(b.colour[2]);
    boxes().bookmark_enabled = b.enabled;
    boxes().bookmark_category_combo = b.category;
    // The category colour boxes are filled only for a category inside the table of categories.
    if (b.category >= 0 && b.category < kBookmarkCategories) {
        const auto& c = bookmark_categ_colour_array[b.category];
        boxes().bookmark_categ_combo_x = std::to_string(c[0]);
        boxes().bookmark_categ_combo_y = std::to_string(c[1]);
        boxes().bookmark_categ_combo_z = std::to_string(c[2]);
    }
}

void merge_bookmarks(const SplitWindow& w) {
    const auto prox = parse_integer(boxes().bookmarks_merge_within_proximity_tb);
    // A box that is not an integer gives a proximity of 2 points.
    const std::int64_t proximity = prox ? *prox : 2;
    const ListRange range = bookmark_list_range();
    clear_and_regenerate_channel78_with_sorted_bookmarks(w);
    merging_bookmarks = true;
    const auto count = static_cast<std::int64_t>(bookmark_table.size());
    // The list range only decides whether the pass runs; the pass itself walks the whole table.
    const bool valid = range.last > range.first && range.first >= 1 && range.first <= count && range.last <= count;
    if (valid && count > 1) {
        // One forward pass: the last kept bookmark absorbs each following one of
        // its category within the proximity. Starts never change, so the table
        // stays sorted. A bookmark keeps the later of the two stops, so one that
        // contains the next is never cut short.
        std::size_t kept = 0;
        for (std::size_t k = 1; k < bookmark_table.size(); ++k) {
            Bookmark& last = bookmark_table[kept];
            const Bookmark& next = bookmark_table[k];
            // Each bookmark is compared only with the last kept one. Example proximity 2, kept
            // [10,20] category 1: next [22,30] category 1 gives 22 - 20 = 2, so kept becomes
            // [10,30]; a following [15,18] gives -15, so it is absorbed and the stop stays 30. A
            // bookmark of another category becomes the new kept one and ends the chain.
            if (next.start - last.stop <= proximity && next.category == last.category) {
                last.stop = std::max(last.stop, next.stop);
            } else {
                bookmark_table[++kept] = next;
            }
        }
        // count > 1 guarantees at least one kept entry.
        bookmark_table.resize(kept + 1);
        bookmark_table_changed();
    }
    merging_bookmarks = false;
    for (std::size_t k = 0; k < bookmark_table.size(); ++k) bookmark_table[k].order = static_cast<std::int32_t>(k);
    select_entry(static_cast<int>(bookmark_table.size()) - 1);
    show_count();
    set_export_range_to_all();
    // The marker channels are emptied before resort_and_redraw fills them from the merged table.
    zero_channel(ch::bookmark_number, w);
    zero_channel(ch::bookmark_gaps, w);
    zero_channel(ch::bookmark_colour, w);
    zero_channel(ch::bookmark_category, w);
    resort_and_redraw(w);
    request_marker_redraw();
}

std::int64_t create_bookmarks_per_minute(UiPort& ui, const SplitWindow& w, const DayCounterTable& times,
                                         std::int64_t p0) {
    // With bookmarks already present the user must confirm; refusing creates nothing.
    if (!bookmark_table.empty() &&
        !ui.ask_yes_no("Recommended to pre-clear all bookmarks before this procedure. Proceed with autocreation?",
                       "Proceed?", MessageIcon::question))
        return 0;
    // The combo's index 0..59 gives 1 to 60 minutes per bookmark.
    const int length = std::clamp(boxes().bookmarks_autocreate_hours_combo, 0, 59) + 1;
    const std::int64_t end = times.points();
    std::int64_t made = 0;
    if (p0 >= 0 && p0 < end) {
        std::int16_t previous = times.at(kPlaneMinute, p0);
        bool started = false;
        std::int64_t run_start = 0;
        int counted = 0;
        // The minute can change only where a run of the table starts.
        times.for_each_run(p0 + 1, end, [&](std::int64_t p, std::int64_t, const DayValues& v) {
            if (v[kPlaneMinute] == previous) return;
            previous = v[kPlaneMinute];
            // The first minute change starts the first bookmark, so the part-minute from p0 is
            // skipped.
            if (!started) {
                started = true;
                run_start = p;
                return;
            }
            // Example length 2 with minute changes at a, b, c: a starts, b counts 1, c counts 2
            // and adds [a, c-1], and c starts the next one. A run left unfinished at the end of
            // the table is not bookmarked.
            if (++counted < length) return;
            if (add_bookmark(run_start, p - 1)) {
                ++made;
            } else {
                // The limit message is shown again for each refused add.
                ui.show_message(kBookmarkLimitMessage);
            }
            run_start = p;
            counted = 0;
        });
    }
    ui.show_message("Done!");
    resort_and_redraw(w);
    return made;
}

void delete_bookmarks_smaller_than(const SplitWindow& w) {
    clear_mag_correction_flags();
    const auto v = parse_integer(boxes().bookmark_delete_less_size_tb);
    // A box that is not a positive integer removes nothing.
    const std::int64_t size = (v && *v > 0) ? *v : 0;
    const int previous = bookmark_combo_val;
    if (size > 0)
        remove_positions(0, static_cast<std::int64_t>(bookmark_table.size()) - 1,
                         [&](const Bookmark& b) { return b.stop - b.start + 1 < size; });
    after_delete(w, previous);
}

namespace {
// The list range held to the table: first to 1..count, last to at most count.
ListRange held_range() {
    ListRange r = bookmark_list_range();
    const auto count = static_cast<std::int64_t>(bookmark_table.size());
    // Example five bookmarks and range 0 to 50: held to 1 to 5. When last ends below first,
    // remove_positions removes nothing.
    r.first = std::clamp<std::int64_t>(r.first, 1, std::max<std::int64_t>(count, 1));
    r.last = std::min(r.last, count);
    return r;
}
}  // namespace

void delete_bookmarks_in_range_and_category(UiPort& ui, const SplitWindow& w) {
    clear_mag_correction_flags();
    if (bookmark_table.empty()) return;
    const ListRange r = held_range();
    const int cat = selected_category();
    const std::string q = "Delete bookmarks " + std::to_string(r.first) + " to " + std::to_string(r.last) +
                          " in category: " + bookmark_category_names[cat] + " ?";
    if (!ui.ask_yes_no(q, "Delete ?", MessageIcon::question)) return;
    const int previous = bookmark_combo_val;
    // The 1-based list range becomes 0-based positions.
    remove_positions(r.first - 1, r.last - 1, [&](const Bookmark& b) { return b.category == cat; });
    after_delete(w, previous);
}

void delete_bookmarks_in_range(UiPort& ui, const SplitWindow& w) {
    clear_mag_correction_flags();
    if (bookmark_table.empty()) return;
    const ListRange r = held_range();
    const std::string q = "Delete bookmarks " + std::to_string(r.first) + " to " + std::to_string(r.last) + "?";
    if (!ui.ask_yes_no(q, "Delete ?", MessageIcon::question)) return;
    const int previous = bookmark_combo_val;
    remove_positions(r.first - 1, r.last - 1, [](const Bookmark&) { return true; });
    after_delete(w, previous);
}

void clear_all_bookmarks(UiPort& ui, const SplitWindow& w, bool ask) {
    clear_mag_correction_flags();
    if (ask && !ui.ask_yes_no("Are you sure that you would like to delete all bookmarks?",
                              "Delete all bookmarks in memory?", MessageIcon::question))
        return;
    // Unlike the other deletes this skips after_delete: the export boxes are emptied and only the
    // bookmark number channel is cleared.
    bookmark_table.clear();
    bookmark_table_changed();
    zero_channel(ch::bookmark_number, w);
    show_count();
    select_entry(-1);
    boxes().bookmark_export_start.clear();
    boxes().bookmark_export_stop.clear();
}

void delete_current_bookmark(const SplitWindow& w) {
    clear_mag_correction_flags();
    const int selected = bookmark_combo_val;
    if (selected < 0 || selected >= static_cast<int>(bookmark_table.size())) return;
    bookmark_table.erase(bookmark_table.begin() + selected);
    bookmark_table_changed();
    // after_delete selects the same position, which now holds the following bookmark; when the
    // last was removed the new last entry is selected.
    after_delete(w, selected);
}

std::vector<std::string> delete_bookmark_action_items() {
    return {"Delete bookmarks < size (datapoints)",
            "Delete bookmarks in range and category: " + bookmark_category_names[selected_category()],
            "Delete bookmarks in range", "Delete ALL bookmarks", "Delete current selected bookmark"};
}

void run_delete_bookmark_action(UiPort& ui, const SplitWindow& w, int item) {
    // Item numbers follow the order of delete_bookmark_action_items.
    switch (item) {
        case 0: delete_bookmarks_smaller_than(w); break;
        case 1: delete_bookmarks_in_range_and_category(ui, w); break;
        case 2: delete_bookmarks_in_range(ui, w); break;
        case 3: clear_all_bookmarks(ui, w, true); break;
        case 4: delete_current_bookmark(w); break;
        default: break;
    }
}

std::vector<std::string> load_save_bookmark_action_items() {
    return {"Load bookmarks (*.bmk) / behaviour ethogram (*.csv)", "Save bookmarks (*.bmk)",
            "Export bookmarked data in range (*.raw format)",
            "Export bookmarked data in range + category: " + bookmark_category_names[selected_category()] +
                " (*.raw format)"};
}

void run_load_save_bookmark_action(int item) {
    // Only the export items act here; items 0 and 1 are not handled by this function.
    switch (item) {
        case 2: export_all_bookmarks_as_raw_val = 1; break;  // the loop runs the export
        case 3:  // the loop runs the export of the selected category
            bookmark_export_in_range_and_category = 1;
            export_all_bookmarks_as_raw_val = 1;
            break;
        default: break;
    }
}

std::string mark_events_for_category_caption() {
    return "\"Mark Events\" for all Bookmarks of category: " + bookmark_category_names[selected_category()] +
           " in range to its enabled number";
}

std::string update_bookmark_categories_list_function(const std::vector<std::string>& labels) {
    // Extra labels are ignored; with fewer labels the later names stay as they were.
    for (int c = 0; c < kBookmarkCategories && c < static_cast<int>(labels.size()); ++c)
        bookmark_category_names[c] = labels[c];
    return mark_events_for_category_caption();
}

void set_bookmark_colour(const SplitWindow& w) {
    const double r = set_colour_box(boxes().bookmark_combo_x);
    const double g = set_colour_box(boxes().bookmark_combo_y);
    const double b = set_colour_box(boxes().bookmark_combo_z);
    const int previous = bookmark_combo_val;
    if (previous >= 0 && previous < static_cast<int>(bookmark_table.size())) {
        Bookmark& bm = bookmark_table[previous];
        bm.colour = {r / 255.0, g / 255.0, b / 255.0, 0.5};
        // "Set" also gives the selected bookmark the category chosen in the combo.
        bm.category = selected_category();
    }
    resort_and_redraw(w);
    lock_rule(previous);
}

void set_bookmark_category_colour(const SplitWindow& w) {
    const std::int32_t r = set_colour_box(boxes().bookmark_categ_combo_x);
    const std::int32_t g = set_colour_box(boxes().bookmark_categ_combo_y);
    const std::int32_t b = set_colour_box(boxes().bookmark_categ_combo_z);
    // Only the colour of the category chosen in the combo changes.
    bookmark_categ_colour_array[selected_category()] = {r, g, b};
    const int previous = bookmark_combo_val;
    resort_and_redraw(w);
    lock_rule(previous);
}

void bookmark_category_set(const SplitWindow& w) {
    const int previous = bookmark_combo_val;
    if (previous >= 0 && previous < static_cast<int>(bookmark_table.size()))
        bookmark_table[previous].category = selected_category();
    resort_and_redraw(w);
    lock_rule(previous);
    // Every active instance is built again over the extremes with the new category.
    notifications().announce(Notice::instances_rebuild_wanted);
}

std::int64_t go_to_bookmark_split(const SplitWindow& w) {
    const int k = bookmark_combo_val;
    // 0 means no bookmark is selected and nothing is requested.
    if (k < 0 || k >= static_cast<int>(bookmark_table.size())) return 0;
    const std::int64_t n = bookmark_split(bookmark_table[k].start, bookmark_table[k].stop, w.events_per_file);
    // The loop loads the requested split at its next pass.
    selecting_data_split_value = n;
    load_new_data = true;
    return n;
}

void hist_of_bookmarks(std::int64_t first, std::int64_t last) {
    hist_of_bookmarks_split.fill(0);
    if (last <= first) return;
    const double span = static_cast<double>(last - first);
    auto bin = [&](std::int64_t x) {
        // 400 bins over [first, last]. Example first 0, last 1000: bookmark [100,349] fills bins
        // 40 to 139 through +1 at 40 and -1 at 140.
        const double v = std::trunc(static_cast<double>(x - first) / span * 400.0);
        return static_cast<int>(std::clamp(v, 0.0, 399.0));
    };
    // Bins are filled through a difference table: O(bookmarks + 400).
    std::array<std::int64_t, 401> diff{};
    // The search relies on the table being sorted by start; bookmarks starting before `first` are
    // left out even when they reach into the range.
    auto it = std::lower_bound(bookmark_table.begin(), bookmark_table.end(), first,
                               [](const Bookmark& b, std::int64_t v) { return b.start < v; });
    for (; it != bookmark_table.end() && it->start <= last; ++it) {
        const int a = bin(it->start), b = bin(it->stop);
        if (a > b) continue;
        ++diff[a];
        // b + 1 is at most 400, which the 401 entries of `diff` hold.
        --diff[b + 1];
    }
    std::int64_t running = 0;
    for (int i = 0; i < 400; ++i) {
        running += diff[i];
        hist_of_bookmarks_split[i] = static_cast<std::int32_t>(running);
    }
}

void set_bookmark_visual_height(int level1, int level2) {
    // The two levels may be given in either order.
    bookmark_start = std::min(level1, level2);
    bookmark_stop = std::max(level1, level2);
    request_marker_redraw();
}

}  // namespace zark
