// "Save data (current split)": the full split, the visible extremes or the
// white-line selection of the loaded split written as tab-separated text with
// the chosen "What to save" columns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/save_columns.h"
#include "export/state.h"

namespace zark {

class ControlStore;
class UiPort;

enum class SaveRange { full_split, extremes, selection };

// ---- File name ----
struct SaveNameInput {
    std::string folder;         // textBox3: ignored when 200 characters or longer
    std::string partial_name;   // split_filename: ignored when 50 characters or longer
    std::string counter;        // split_counter: ignored when 50 characters or longer
    std::string split_number;   // split_loaded_tb
    SaveRange range = SaveRange::full_split;
    bool alternating_export = false;   // the alternating-split export runs
    bool exclude_split_tag = false;    // ... without "Split#" in the name
    bool undersampled = false;
    bool halfsampled = false;
    bool by_day = false;               // the recording is loaded split by day
    int day = 0, month = 0, year = 0;  // of the split's first data point
    std::string extension = ".txt";
};
// The middle part: range tag, then the undersampled, half-sampled and dated tags.
std::string save_middle_part(const SaveNameInput& in);
std::filesystem::path save_file_path(const SaveNameInput& in);

// ---- Range ----
struct SaveRangeInput {
    SaveRange range = SaveRange::full_split;
    bool undersampled = false;
    bool halfsampled = false;
    int step = 1;                        // data_resolution_value
    std::int64_t target_events = 0;
    std::int64_t left_extreme = 0, right_extreme = 0;  // Left_extreme_value, Right_extreme_value
    std::int64_t values_slider = 0, values2_slider = 0; // white lines, offsets from the left extreme
};
struct SaveRangeResult {
    std::int64_t min_value = 0;   // first row
    std::int64_t max_value = 0;   // one past the last row
    std::int64_t stepping_value = 1;
    bool empty() const { return max_value - min_value < 0; }
};
// Rows of the choice, held inside the split (0 .. target_events).
SaveRangeResult save_range(const SaveRangeInput& in);

// Points counted per undersampled row: 0.1, 0.2, 0.5 x the sampling rate for
// steps 1, 2, 3, (step - 3) x the rate from step 4, truncated; at least 1.
std::int64_t undersample_count(int step, double sampling_rate);

// ---- Check boxes ----
// The save's controls as the store holds them now.
SaveControls read_save_controls(const ControlStore& c);
// Why an item's columns cannot be saved yet (its data is made by a subsystem
// not built), or empty when the item is offered.
std::string_view save_item_unavailable(SaveItem item);
// Disables and unticks the boxes of items not offered, with the reason as tool
// tip text; enables the others.
void offer_save_items(ControlStore& c);
// Copies the "What to save" ticks into their snapshots; the GPS item is
// unticked when the recording holds no GPS data, and items not offered count
// as unticked.
void sync_save_params(ControlStore& c);
// Keeps the three range check boxes exclusive (the one ticked last wins; "Full
// split" when none is ticked and "Raw data" is not), refreshes their snapshots
// and the in-view panel's range flags.
void check_for_save_request_checkboxes(ControlStore& c);
// True when a range or undersampling box differs from its snapshot.
bool save_range_boxes_changed(const ControlStore& c);
// "Select all" / "Deselect all" of the "What to save" list (items not offered stay unticked).
void select_all_save_items(ControlStore& c, bool ticked);

// The column choice's context as the program stands now (sensors, labels,
// a running multisession).
SaveColumnContext save_column_context(const SaveControls& c, const ControlStore& store);

// ---- The save ----
enum class SaveStatus {
    written,
    nothing_loaded,    // no recording is loaded: nothing to save
    no_selection,      // "Please make a white lines selection or zoom out..."
    declined,          // No to the overwrite question
    creation_failed,   // "File creation error. Disk full?"
    header_only,       // multisession header-only mode: no data file
    bad_frequency,     // undersampling asked with a sampling frequency that is not a number
};
struct SaveOutcome {
    SaveStatus status = SaveStatus::written;
    std::filesystem::path path;
    std::int64_t rows = 0;
};

// Saves the loaded split (`graph_data`, `target_events`) as the save page's
// controls ask; writes the next suffix and the written file's name back into
// the store.
SaveOutcome save(UiPort& ui, ControlStore& c);

inline constexpr const char* kSaveNoSelectionMessage = "Please make a white lines selection or zoom out...";
// The first line of the message of a save that could not be written (the system's reason follows).
inline constexpr const char* kSaveCreationErrorMessage = "File creation error. Disk full?";
inline constexpr const char* kSaveNothingLoadedMessage = "No data is loaded: load a recording before saving.";
inline constexpr const char* kSaveBadFrequencyMessage =
    "The sampling frequency is not a number of Hz, so the undersampled data cannot be saved.";

}  // namespace zark
