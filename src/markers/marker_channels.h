// The marker channels of the loaded split, drawn from the bookmark table:
// 56 (bookmark number, 65535 where bookmarks overlap), 112 (packed colour),
// 144 (category), 72 (category + 1 over bookmarks wholly inside the split),
// 78 (255 over the gaps between bookmarks) and 46 (save marker, cleared here).
#pragma once

#include <array>
#include <cstdint>

#include "markers/split_window.h"

namespace zark {

inline constexpr std::int32_t kBookmarkOverlap = 65535;
inline constexpr std::int32_t kGapMarker = 255;

// Packs a bookmark colour (components 0..1) as R + 256 G + 65536 B with components 0..255.
std::int32_t packed_bookmark_colour(const std::array<double, 4>& colour);

// Zeroes channels 56, 78 and 46 over the loaded split.
void clear_save_and_bookmark_markers(const SplitWindow& loaded);
// Zeroes channels 56, 112 and 144, then marks every bookmark of a category
// shown in 2D over the points that lie both in split n's window and in the
// loaded split: 56 gets the bookmark's number (k + 1), or 65535 where more
// than one bookmark covers the point; 144 its category; 112 its own colour.
// Where bookmarks overlap, 112 and 144 hold the later bookmark's.
void fill_bookmarker_channel_with_markers(std::int64_t split_number, const SplitWindow& loaded);
// The same over the loaded split without zeroing 112 and 144 first (they
// follow a split load, when the matrix is clear); 112 takes the category colour
// when `colour_2D_by_category_cb_val` is set.
void fill_bookmark_lines(const SplitWindow& loaded);
// Channel 72: zeroed, then category + 1 over every bookmark wholly inside the split.
void populate_behaviour_channel72_with_bookmark_categories(const SplitWindow& loaded);
// Channel 78: zeroed, then 255 over each gap [stop of k, start of k + 1) whose
// end lies at or before the split's end. Needs the table sorted.
void regenerate_channel78(const SplitWindow& loaded);
// Zeroes one channel over the loaded split.
void zero_channel(int channel, const SplitWindow& loaded);

}  // namespace zark
