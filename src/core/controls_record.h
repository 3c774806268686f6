// The 3D view's on-screen control state: every widget of the in-view panels
// (Marked Events banding, bookmarks, differential channels, magnetometer and
// orientation settings, input/output and what to save, split navigation, the
// time-correction box) and a few view-wide values. One record exists,
// `controls`, from start-up to exit. Widgets keep no state of their own; the
// drawing and hit-testing code read and write the groups here by name. The
// record sits below the subsystems because the save, the expression builder
// and the time correction read and write it too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zark {

// --- widget state groups -------------------------------------------------

struct PushButtonState {
    bool hover = false;
    bool pressed = false;  // pressed or open, for buttons that have such a state
};

struct CheckButtonState {
    bool hover = false;
    bool state = false;
};

struct WheelBoxState {
    bool hover = false;
    std::int32_t value = 0;
};

struct TextFieldState {
    std::string text;
    bool hover = false;
    bool editing = false;
};

struct SliderState {
    bool hover = false;
    bool drag = false;
    std::int32_t value = 0;
    std::int32_t maximum = 100;
    std::string text;  // the read-out beside the slider
};

// The Marked Events banding panel.
struct MarkedEventsPanel {
    WheelBoxState clear_whole_file{false, 1};
    WheelBoxState clear_between_white_lines{false, 1};
    // Bandwidth clear between the white lines.
    TextFieldState bandwidth_lines_text{"1000"};
    bool bandwidth_lines_less = true;  // the "<" choice; false is ">"
    bool bandwidth_lines_choice_hover = false;
    WheelBoxState bandwidth_lines_value{false, 1};
    // Bandwidth clear over the whole file.
    TextFieldState bandwidth_file_text{"1000"};
    bool bandwidth_file_less = true;
    bool bandwidth_file_choice_hover = false;
    WheelBoxState bandwidth_file_value{false, 1};
    // "Mark Global Events X to Y with ME value Z:"
    TextFieldState global_mark_from_text{"0"};
    TextFieldState global_mark_to_text{"0"};
    WheelBoxState global_mark_value{false, 1};
    // Proximity merge.
    TextFieldState merge_proximity_text{"1"};
    WheelBoxState merge_proximity_value{false, 1};
    // Copy to the bitwise channel.
    WheelBoxState bitwise_from_value{false, 1};
    WheelBoxState bitwise_to_value{false, 1};
    CheckButtonState bitwise_merge;  // "Merge?"
    std::array<PushButtonState, 5> buttons{};
};

// The other fields and switches of the output page of the input/output panel.
struct SaveOptions {
    TextFieldState suffix{"1"};                 // "Suffix"
    TextFieldState export_every_seconds{"1"};   // "Export data every n seconds:"
    TextFieldState up_to_split{"1"};            // "up to split #"
    TextFieldState total_event_start{"1"};      // "Total event start"
    TextFieldState total_event_stop{"1"};       // "Total event stop"
    TextFieldState split_list{"a-"};            // "Split list:"
    CheckButtonState raw_data;                  // "Raw data (allows the file to be reloaded)"
    CheckButtonState include_csv;               // "Include .csv"
    CheckButtonState filter_by_marked_events;   // "Filter data output by Marked Events only"
    CheckButtonState omit_column_headers;       // "Omit column header labels from ASCII file"
    CheckButtonState undersample;               // "Undersample exported data (ASCII text file)"
};

// --- the record ------------------------------------------------------------

inline constexpr int kDifferentialChannelSlots = 100;
inline constexpr int kTimingHistogramSize = 1000;
inline constexpr int kListRowsShown = 8;

struct CONTROLS {
    MarkedEventsPanel marked_events_panel;

    // Bookmark panel. Page flags: "Bookmarks", "Category labels", "Multisession".
    std::array<bool, 3> bookmark_panel_page{true, false, false};
    std::string bookmark_export_start_text;  // "Range"
    std::string bookmark_export_stop_text;   // "to"
    std::int32_t bookmark_list_count = 0;
    std::int32_t bookmark_list_selection = 0;  // never negative
    std::vector<std::string> bookmark_list_items;
    std::vector<std::string> bookmark_actions_items;
    std::vector<std::string> bookmark_file_actions_items;
    std::vector<std::string> bookmark_category_list;
    std::string category_name_edit;
    std::int32_t category_edit_index = 0;
    std::int32_t category_list_selection = 0;
    std::int32_t bookmark_action_selected = 0;
    std::int32_t bookmark_file_action_selected = 0;
    bool bookmark_actions_hover = false;
    bool bookmark_file_actions_hover = false;
    bool bookmark_category_hover = false;

    // View-wide values.
    std::int32_t view_dim_mode = 0;  // 0 normal, 1 dark backing, 2 darker and no visualisations
    float panel_scale = 1.0f;        // vertical scale of the in-view 2D panels, 0.1 to 1.0

    // Differential-channels panel.
    std::vector<std::string> differential_available_items;
    std::vector<std::string> differential_selected_items;
    std::vector<std::string> differential_processed_items;
    std::vector<bool> differential_selected_flags;
    std::vector<std::int32_t> differential_values;
    std::int32_t differential_available_first = 0;
    std::int32_t differential_selected_first = 0;
    std::int32_t differential_processed_first = 0;
    bool differential_available_hover = false;
    bool differential_selected_hover = false;
    bool differential_processed_hover = false;
    std::int32_t differential_processed_selected = 0;
    std::int32_t turning_point_channel_selected = 0;
    bool differential_processed_selected_hover = false;
    bool turning_point_channel_hover = false;
    // "Deviation", "Time width", "Broaden", "Hist bins".
    std::array<SliderState, 4> differential_sliders{{
        {false, false, 10, 100, "10  "},
        {false, false, 10, 1000, "10  "},
        {false, false, 1, 100, "1   "},
        {false, false, 50, 100, "50  "},
    }};
    std::array<float, kDifferentialChannelSlots> differential_amplitudes = filled_amplitudes();
    std::string differential_range_text = "0005";  // "Calculated over range:"
    bool differential_range_hover = false;
    bool differential_range_editing = false;
    // "Add channel(s)", "Process channels", "Clear channels".
    PushButtonState differential_add_button, differential_process_button, differential_clear_button;
    // Page buttons of the bookmark panel and its two "Do action" buttons.
    std::array<PushButtonState, 3> bookmark_page_buttons{};
    std::array<PushButtonState, 2> bookmark_do_action_buttons{};
    // "Date (DD/MM/YYYY)" and "Time (HH:MM:SS)" of the date/time correction box.
    TextFieldState date_correction_text, time_correction_text;

    bool search_busy = false;
    bool dr_continuous_busy = false;

    // Timing histogram of the time-correction box.
    std::array<std::int32_t, kTimingHistogramSize> timing_histogram_counts{};
    std::array<float, kTimingHistogramSize> timing_histogram_values{};
    std::int32_t timing_histogram_first = 0;
    std::int32_t timing_histogram_last = 0;

    std::int32_t global_me_change_from = 1;
    std::int32_t global_me_change_to = 2;
    std::int32_t me_mark_every_step = 38;
    std::int32_t me_mark_every_offset = 0;

    bool settings_menu_shown = true;
    bool lidar_hist_global = false;

    // Input/output panel. Page flags: "Input", "Output", "What to save".
    std::string working_directory;
    std::string panel_file_name = "Filename";
    std::array<bool, 3> io_panel_page{true, false, false};
    std::int32_t save_mode = 0;  // "I want to:" 0, 1 or 2
    bool save_range_split = true;
    bool save_range_extremes = false;
    bool save_range_white_lines = false;
    bool save_halfsampled = false;
    float save_progress = 0.0f;
    SaveOptions save_options;
    std::array<std::string, 2> io_split_texts;

    std::array<bool, 10> marked_events_used{};

    // Orientation panel.
    std::array<std::string, 3> mag_offset_texts;
    std::array<std::string, 8> ellipse_texts;  // "Elliptical correction values"
    std::vector<std::string> mag_axis_names{"MagX", "MayY", "MagZ"};
    std::vector<std::string> acc_axis_names{"AccX", "AccY", "AccZ"};
    std::array<std::int32_t, 5> heading_axis_choice{};  // heading V1, V2, V3, pitch, roll
    std::array<std::int32_t, 5> compass_axis_signs{};
    bool final_pitch_invert = false;
    bool final_roll_invert = false;
    std::string compass_offset_text;  // at most 5 characters, sign separate
    std::string heave_g_text;

    static std::array<float, kDifferentialChannelSlots> filled_amplitudes() {
        std::array<float, kDifferentialChannelSlots> a{};
        a.fill(1.0f);
        return a;
    }
};

inline CONTROLS controls;

// Sets every field of the record to its start value and refills the bookmark
// action, file-action and category lists (start-up and "Load new file").
void reset_controls_record(CONTROLS& record);

// The texts of the two bookmark action choosers and the 14 category labels.
const std::vector<std::string>& bookmark_action_texts();
const std::vector<std::string>& bookmark_file_action_texts();
std::vector<std::string> default_bookmark_categories();

// Copies the main window's bookmark list into the record when it differs
// (texts and count), and raises a negative selection to the first bookmark.
// Returns true when the list was copied.
bool refresh_bookmark_list(CONTROLS& record, const std::vector<std::string>& items,
                           std::int32_t count);

// Steps the panel scale by wheel notches × sensitivity / 50, kept within 0.1 to 1.0.
void step_panel_scale(CONTROLS& record, int notches, float sensitivity);

// Steps the view dimming 0 → 1 → 2 → 0.
void step_view_dim_mode(CONTROLS& record);

// Whether the visualisations are drawn under the current dimming (mode 2 hides them).
bool visualisations_shown(const CONTROLS& record);

}  // namespace zark
