// Globals of the markers subsystem: the bookmark table and its categories,
// Marked Event labels and colours, and the texts of the boxes on the
// bookmark and Marked Event pages that the marker operations read and rewrite.
// The whole-recording Marked Event array `marked_events_global` lives with the
// recording's other whole-recording tables (import/state.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/control_store.h"

namespace zark {

// ---- Bookmark table ----

// One bookmark: a range of whole-recording data points (both ends included,
// counted from 0), its category (0 to 13 shown as A to N), colour and flags.
struct Bookmark {
    std::int64_t start = 0;
    std::int64_t stop = 0;
    std::int32_t enabled = 1;   // 1 = shown in 3D, 0 = hidden
    std::int32_t order = 0;     // position in the list; equal to the index after every sort
    std::int32_t category = 0;  // 0 to 13
    std::array<double, 4> colour{1.0, 1.0, 1.0, 0.5};  // red, green, blue in 0..1, then 0.5
    std::uint8_t selected_mag_correction = 0;  // chosen for magnetometer correction
};

inline constexpr int kBookmarkCategories = 14;
inline constexpr int bookmark_fields = 2;

// The table, in ascending order of start after every operation; its size is
// the bookmark count (`bookmark_index`). Whoever changes a start, a stop, the
// length or the order calls bookmark_table_changed() (markers/bookmark_lookup.h).
inline std::vector<Bookmark> bookmark_table;
// Capacity of the table.
inline std::int64_t number_of_bookmarks = 25'000'000;
// Raised while a merge runs: the sort then skips its list and channel steps.
inline bool merging_bookmarks = false;
// The selected entry of the bookmark list (`bookmark_combo`), -1 for none. The
// list holds one entry per bookmark in table order; its texts are made when
// shown (bookmark_list_entries, markers/bookmarks.h).
inline int bookmark_combo_val = -1;

// Category names (boxes bm_categ_a to _n), colours (red, green, blue 0..255)
// and whether each category is shown in the 2D traces.
inline std::array<std::string, kBookmarkCategories> bookmark_category_names{
    "Category A", "Category B", "Category C", "Category D", "Category E", "Category F", "Category G",
    "Category H", "Category I", "Category J", "Category K", "Category L", "Category M", "Category N"};
inline std::array<std::array<std::int32_t, 3>, kBookmarkCategories> bookmark_categ_colour_array{};
inline std::array<std::uint8_t, kBookmarkCategories> bookmark_categ_2d_enabled{};
// "Colour 2D by category colour": channel 112 takes the category colour.
inline bool colour_2D_by_category_cb_val = false;

// Vertical extent of bookmark drawing in the raster traces.
inline int bookmark_start = 0;
inline int bookmark_stop = 0;
// Overview histogram of bookmarks over a range of total data points.
inline std::array<std::int32_t, 400> hist_of_bookmarks_split{};

// Texts of the bookmark page boxes the operations read and rewrite. Controls
// of the main window's table are read from and written to the given control
// store in place (GivenValue, GivenCheck); the plain fields are boxes the table
// does not hold yet, whose only home is here.
struct BookmarkControls {
    std::string bookmark_export_start;               // list range, 1-based
    std::string bookmark_export_stop;
    std::string number_of_bookmarks_tb = "0";        // shows the count
    std::string bookmark_combo_x = "180";            // new bookmark colour, red
    std::string bookmark_combo_y = "100";            // green
    std::string bookmark_combo_z = "100";            // blue
    std::string bookmark_categ_combo_x = "80";       // category colour boxes
    std::string bookmark_categ_combo_y = "80";
    std::string bookmark_categ_combo_z = "80";
    GivenValue bookmark_category_combo{"bookmark_category_combo", 0};  // selected category, -1 none
    GivenValue bookmark_enabled{"bookmark_enabled", 1};                // combo "No" (0) / "Yes" (1)
    GivenCheck bookmark_lock_cb{"bookmark_lock_cb", false};            // "Lock to current Bookmark"
    std::string bookmarks_merge_within_proximity_tb = "5";
    std::string bookmark_delete_less_size_tb = "50";
    int bookmarks_autocreate_hours_combo = 0;        // minutes per bookmark - 1
};
inline BookmarkControls bookmark_controls;

// ---- Marked Events ----

// One label per Marked Event value 1 to 9.
inline std::vector<std::string> MarkedEvents_labels{"ME-1", "ME-2", "ME-3", "ME-4", "ME-5",
                                                     "ME-6", "ME-7", "ME-8", "ME-9"};
// Colour k (red, green, blue 0..255) is used for value k; entry 0 is colour 1.
inline std::array<std::array<std::int32_t, 3>, 20> marked_events_colours_array{};
// Vertical extent of the Marked Event band in the raster traces.
inline int marked_events_start = 0;
inline int marked_events_stop = 0;
inline std::array<std::int32_t, 400> hist_of_marked_events_split{};
// "Less than" (true) or "greater than" mode of the two band-width clearing buttons.
inline bool clear_me_white_lines_proximity_button_lt = true;
inline bool clear_me_whole_file_proximity_button_lt = true;

// Texts of the Marked Event boxes the operations read and rewrite (the check
// box of the main window's table is the given store's, read in place).
struct MarkedEventControls {
    // The three value boxes that always hold the same value (0 to 9).
    std::string marked_events_category_value_tb = "1";
    std::string expression_build_marked_events_category_value_tb = "1";
    std::string bookmarks_me_value_tb = "1";
    std::string expression_build_clear_all_marked_events_value_tb = "1";
    std::string expression_build_clear_marked_events_value_tb = "1";
    std::string clear_me_white_lines_proximity_tb = "1000";
    std::string clear_me_whole_file_proximity_tb = "1000";
    std::string clear_me_white_lines_proximity_me_val_tb = "1";
    std::string clear_me_whole_file_proximity_me_val_tb = "1";
    std::string expression_build_marked_events_merge_tb = "1";
    std::string mark_global_events_xyz_tbx = "0";
    std::string mark_global_events_xyz_tby = "0";
    std::string mark_global_events_xyz_tbz = "1";
    std::string marked_events_banding_panel_a_tb = "100";
    std::string marked_events_banding_panel_ame_tb = "2";
    std::string marked_events_banding_panel_bme_tb = "1";
    std::string marked_events_banding_panel_b_tb = "1000";
    std::string marked_events_banding_panel_c_tb = "100";
    std::string marked_events_banding_panel_cme_tb = "5";
    std::string marked_events_banding_conflict_tb = "3";
    std::string autocreate_bookmarks_from_ME_value_n_btw_white_lines_tb = "1";
    // Label boxes "ME value 1" to "ME value 20"; only 1 to 9 are used.
    std::array<std::string, 20> marked_event_label_tb{
        "ME-1",  "ME-2",  "ME-3",  "ME-4",  "ME-5",  "ME-6",  "ME-7",  "ME-8",  "ME-9",  "ME-10",
        "ME-11", "ME-12", "ME-13", "ME-14", "ME-15", "ME-16", "ME-17", "ME-18", "ME-19", "ME-20"};
    int marked_events_cols_combo = 1;   // selected colour entry, 1 to 20
    GivenCheck exp_builder_marked_events_cb{"exp_builder_marked_events_cb", false};  // "Display marked events on 2D graphs"
};
inline MarkedEventControls marked_event_controls;

// Where the marker operations' console lines go when set (standard error otherwise).
inline std::function<void(const std::string&)> marker_console_sink;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int bookmark_categ_2d_cb_a_val = 1;
inline int bookmark_categ_2d_cb_b_val = 1;
inline int bookmark_categ_2d_cb_c_val = 1;
inline int bookmark_categ_2d_cb_d_val = 1;
inline int bookmark_categ_2d_cb_e_val = 1;
inline int bookmark_categ_2d_cb_f_val = 1;
inline int bookmark_categ_2d_cb_g_val = 1;
inline int bookmark_categ_2d_cb_h_val = 1;
inline int bookmark_categ_2d_cb_i_val = 1;
inline int bookmark_categ_2d_cb_j_val = 1;
inline int bookmark_categ_2d_cb_k_val = 1;
inline int bookmark_categ_2d_cb_l_val = 1;
inline int bookmark_categ_2d_cb_m_val = 1;
inline int bookmark_categ_2d_cb_n_val = 1;
inline int show_bm_multisession_notifications = 1;
inline bool bookmarks_action1_go = false;
inline bool bookmarks_action2_go = false;
inline bool bookmark_lock_cb_val = false;
inline bool bookmark_show_live_cb_val = false;
inline int export_all_bookmarks_all_splits = 0;
inline int terminate_export_all_bookmarks_function = 0;
inline int bookmark_2d_indicator_selected_mag_correction = 0;
inline bool bookmark_2d_indicator_selected_mag_correction_found = false;
inline int bookmarks_export_as_text_multisession_by_category = 0;
inline int bookmarks_export_as_text_multisession = 0;
inline int bookmark_multisession_activated = 0;
inline int bookmark_2d_indicator = 0;
inline bool bookmark_2d_indicator_found = false;
inline int bookmark_2d_indicator_value = 0;
// The bookmark under the pointer on the 2D traces of the 3D view: its points
// in the loaded split (first counted from 1, last), its category, its ends in
// the whole recording counted from 1, and the pointer's data point in the split.
inline std::int64_t bookmark_2d_indicator_value_in_split_start = 0;
inline std::int64_t bookmark_2d_indicator_value_in_split_stop = 0;
inline int bookmark_2d_indicator_category = 0;
inline std::int64_t bookmark_2d_indicator_start = 0;
inline std::int64_t bookmark_2d_indicator_stop = 0;
inline std::int64_t bookmark_2d_indicator_x = 0;
// Channel 112 (bookmark colour) at the pointer's data point.
inline std::int32_t one_one_twelve_value = 0;
// "Sync bookmark and category": the bookmark under the pointer becomes the
// chooser's entry.
inline bool bookmark_sync_bookmark_and_category_cb_val = false;
inline int bookmark_index = 0;
inline bool go_all_bb = false;
inline bool go_all_bb_search_whole_file_bb = false;
inline bool go_all_bb_expr = false;
inline int dynamic_marked_events_2d = 0;
inline int bb_run_counter = 0;
inline int export_all_bookmarks_as_raw_val = 0;
// The raised export takes only the bookmarks of the selected category.
inline int bookmark_export_in_range_and_category = 0;
inline int saving_bookmarks_notification = 0;
inline int marker_established = 0;
inline int multi_session = 0;
inline int marker = 0;
inline int marker2 = 0;
inline int marker3 = 0;
inline int marker_change = 0;

}  // namespace zark

// ---- Multisession bookmarks and the bitwise channel switch ----
namespace zark {

inline int bm_multisession_save_by_category = 0;
inline bool graph_bitwise_cb_val = false;

}  // namespace zark
