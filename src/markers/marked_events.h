// Marked Events: a value 1 to 9 per data point, held in channel 87 for the
// loaded split and in `marked_events_global` for the whole recording. Storing
// copies the split into the whole-recording array; refreshing copies it back.
// Every operation on the whole-recording array stores the split first, so
// edits made in channel 87 are never lost.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"
#include "markers/split_window.h"

namespace zark {

class UiPort;

// Channel 87 of the loaded split -> whole-recording array, and back.
void store_split_marked_events(const SplitWindow& loaded);
void refresh_split_marked_events(const SplitWindow& loaded);
// After any change: the display buffers are rebuilt and a redraw requested.
void marked_events_changed();

// One of the three value boxes was typed into: 0 to 9 is kept, anything else
// becomes "1"; all three boxes then hold it. Returns the value.
int set_marked_event_value_boxes(const std::string& text);
// The current value of the three boxes.
int marked_event_value();

// Clearing by value and clearing everything, over the whole recording or
// between the white lines (split offsets, both included).
void clear_marked_events_with_value_whole_file(const SplitWindow& loaded);
void clear_marked_events_with_value_between_white_lines(const SplitWindow& loaded, WhiteLines lines);
void clear_all_marked_events_whole_file(const SplitWindow& loaded);
void clear_marked_events_between_white_lines(const SplitWindow& loaded, WhiteLines lines);

// Clearing bands (runs of one value) narrower than X ("less than" mode) or
// wider than X ("greater than" mode).
void clear_marked_event_bands_between_white_lines(const SplitWindow& loaded, WhiteLines lines);
void clear_marked_event_bands_whole_file(const SplitWindow& loaded);
// The "<" and ">" buttons: set the mode and give the clear button's caption.
std::string set_band_clear_mode_white_lines(bool less_than);
std::string set_band_clear_mode_whole_file(bool less_than);

// "Merge Marked events with proximity of datapoints": gaps of at most the
// distance between two points of value V are filled with V (higher values
// stay). Asks whether to work on the whole recording unless `raw_whole` (an
// own .raw file loaded whole).
void merge_marked_events(UiPort& ui, const SplitWindow& loaded, WhiteLines lines, bool raw_whole);

// "Mark Global Events X to Y with ME value Z": points X to Y - 1 (counted from
// 1) of the whole recording get Z. False when a check fails (its message shown).
bool mark_global_events(UiPort& ui, const SplitWindow& loaded);

// Banding: A and C bands around core runs of at least the minimum width.
enum class BandingRange { white_lines, current_split, whole_file };
void band_marked_events(const SplitWindow& loaded, WhiteLines lines, BandingRange range);

// Bookmarks -> Marked Events.
void mark_events_for_first_nine_enabled_categories(const SplitWindow& loaded);
bool mark_events_for_selected_category(UiPort& ui, const SplitWindow& loaded);
void convert_selected_category_to_marked_event_value(const SplitWindow& loaded);

// Marked Events -> bookmarks. Each returns the number of bookmarks made.
std::int64_t autocreate_bookmarks_in_split(UiPort& ui, const SplitWindow& loaded);
std::int64_t autocreate_bookmarks_between_white_lines_of_value(UiPort& ui, const SplitWindow& loaded, WhiteLines lines);
std::int64_t autocreate_bookmarks_between_white_lines_all_values(UiPort& ui, const SplitWindow& loaded,
                                                                 WhiteLines lines);
std::int64_t autocreate_bookmarks_whole_file(UiPort& ui, const SplitWindow& loaded);
// "Copy Marked Events Labels across to Bookmark Categories 1-9".
void copy_marked_event_labels_to_categories();

// Labels from the label boxes 1 to 9.
void update_ME_label_array();
// Swatch k (1 to 20) clicked: selects its colour entry and lets the user pick
// a colour for it. Returns the entry changed (1 to 9), or 0 when none.
int pick_marked_event_colour(UiPort& ui, int swatch);
// "Pick colour": lets the user pick the colour of entry 1 to 20. Returns the
// entry changed, or 0 when none.
int pick_marked_event_colour_entry(UiPort& ui, int entry);
// "Set visual height of Marked Events".
void set_marked_events_visual_height(int level1, int level2);

// Overview histogram of marked points in [first, last) into 400 bins.
void hist_of_marked_events(const SplitWindow& loaded, std::int64_t first, std::int64_t last);

}  // namespace zark
