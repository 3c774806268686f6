// Per-load arrays of the bookmarks and the Marked Events.
// Each row is its array's id: `per_load_arena().get<T>(markers_arrays::NAME)` (the arena:
// core/per_load_arrays.h). A row's first number is its place in the program's
// allocation order, which decides the array named when memory runs out; the
// places of all owners together run from 0 without a gap or a repeat.
#pragma once

#include "core/per_load_arrays.h"

namespace zark::markers_arrays {

// Place 17 is the only row here whose last field is true. Like the five rows from place 143 on, it
// uses load placement, while places 65 to 78 are growable. Places missing from this header belong
// to other owners' rows, since all places together run from 0 with no gaps.
inline constexpr ArraySpec bookmark_mark_bookmarked_data{17, "bookmark_mark_bookmarked_data", "bookmark_mark_bookmarked_data", ElementType::boolean, kE, 1, ArrayCondition::always, ArrayPlacement::load, true};
// Places 65 to 68 are the four value arrays, flagged kF|kB. The growable rows that follow, up to
// place 78, carry kB alone.
inline constexpr ArraySpec bookmarked_values{65, "bookmarked_values", "bookmarked_values", ElementType::i32, kF|kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmarked_values_temp{66, "bookmarked_values_temp", "bookmarked_values_temp", ElementType::i32, kF|kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmarked_values_sorted{67, "bookmarked_values_sorted", "bookmarked_values_sorted", ElementType::i32, kF|kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmarked_values_spare{68, "bookmarked_values_spare", "bookmarked_values_spare", ElementType::i32, kF|kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
// A boolean per element, next to the i32 rows in the same unbroken run of places.
inline constexpr ArraySpec bookmark_selected_mag_correction{69, "bookmark_selected_mag_correction", "bookmark_selected_mag_correction", ElementType::boolean, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmark_export_all_raw_done{70, "bookmark_export_all_raw_done", "bookmark_export_all_raw_done", ElementType::boolean, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmarked_values_order{71, "bookmarked_values_order", "bookmarked_values_order", ElementType::i32, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmarked_values_order_sorted{72, "bookmarked_values_order_sorted", "bookmarked_values_order_sorted", ElementType::i32, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmark_enabled_yesno{73, "bookmark_enabled_yesno", "bookmark_enabled_yesno", ElementType::i32, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmark_category{74, "bookmark_category", "bookmark_category", ElementType::i32, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmark_enabled_yesno_sorted{75, "bookmark_enabled_yesno_sorted", "bookmark_enabled_yesno_sorted", ElementType::i32, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
inline constexpr ArraySpec bookmark_category_sorted{76, "bookmark_category_sorted", "bookmark_category_sorted", ElementType::i32, kB, 1, ArrayCondition::always, ArrayPlacement::growable, false};
// Four doubles per element, matching the four colour components that packed_bookmark_colour reads
// (the first three scaled by 255).
inline constexpr ArraySpec bookmark_colour{77, "bookmark_colour", "bookmark_colour", ElementType::f64, kB, 4, ArrayCondition::always, ArrayPlacement::growable, false};
// Same element type, count and placement as bookmark_colour at the next place.
inline constexpr ArraySpec bookmark_colour_sorted{78, "bookmark_colour_sorted", "bookmark_colour_sorted", ElementType::f64, kB, 4, ArrayCondition::always, ArrayPlacement::growable, false};
// Fourteen flags, one per category A to N. The start contents set them all true after a load, and
// shown_spans skips any bookmark whose category flag is false.
inline constexpr ArraySpec bookmark_categ_2d_enabled{143, "bookmark_categ_2d_enabled", "bookmark_categ_2d_enabled", ElementType::boolean, 0, 14, ArrayCondition::always, ArrayPlacement::load, false};
// Also fourteen per-category flags, but this row is not in the start contents.
inline constexpr ArraySpec bookmark_category_enable{144, "bookmark_category_enable", "bookmark_category_enable", ElementType::boolean, 0, 14, ArrayCondition::always, ArrayPlacement::load, false};
// 10000 ints. The start contents write Marked Event colours 1 to 20 into the first 60 as red,
// green, blue triples, so colour e starts at 3(e − 1); for example, colour 7 starts at 18.
inline constexpr ArraySpec marked_events_colours_array{156, "marked_events_colours_array", "marked_events_colours_array", ElementType::i32, 0, 10000, ArrayCondition::always, ArrayPlacement::load, false};
inline constexpr ArraySpec bookmark_header_parameters{169, "bookmark_header_parameters", "bookmark_header_parameters", ElementType::f64, 0, 2000, ArrayCondition::always, ArrayPlacement::load, false};
// 42 ints, one red, green, blue triple for each of the 14 categories. With category colouring on,
// paint_markers packs a triple c as c[0] + 256 c[1] + 65536 c[2]; for example, category G (255,
// 128, 0) gives 255 + 32768 = 33023.
inline constexpr ArraySpec bookmark_categ_colour_array{216, "bookmark_categ_colour_array", "bookmark_categ_colour_array", ElementType::i32, 0, 42, ArrayCondition::always, ArrayPlacement::load, false};

// These rows and their start contents, for the allocation step.
const PerLoadPart& part();

}  // namespace zark::markers_arrays
