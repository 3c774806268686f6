// Tables of the values overlay of the 2D traces: the names of the rows a user
// can pick, which rows are shown, and per row its items (how many numbers each
// shows, its colour and its label).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zark {

inline constexpr int kFixedOverlayRows = 50;

// The 45 row names the list holds from start-up.
void set_start_up_overlay_select_list();
// The list as the differential refresh rebuilds it: 47 fixed names, then the
// burst channel names, then "Diff " + each differential item.
void rebuild_overlay_select_list(std::span<const std::string> burst_names,
                                 std::span<const std::string> differential_items);
// Selections of a load: every row hidden except rows 1 and 3 (and the
// integer flags of rows 0 and 1 set). Replaces the previous load's
// selections rather than appending to them.
void reset_overlay_selections_for_load();
// Builds the overlay row tables: the 50 fixed rows (labels by the power
// switch), then one row per differential item.
void create_2d_in_3d_channel_labels(std::span<const std::string> differential_items = {});

}  // namespace zark
