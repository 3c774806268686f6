// Globals of saving and export.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/save_columns.h"

namespace zark {

// Whole-file mode: the batch run loads and saves every split in turn.
inline bool load_and_save_all_data = false;

}  // namespace zark

// ---- Flags, counters and settings given their start values by
// reset_base_variables (app/reset.h); grouped here until their subsystem
// takes them over. ----
namespace zark {

inline int export_non_bm_data = 0;
inline int export_all_data_first_pass = 0;
inline bool load_and_save_all_data_done = false;
inline int export_total_event_to_total_event = 0;
inline int export_all_data_by_split_list = 0;
inline int save_specific_events = 0;
inline int save_specific_events_start_split = 0;
inline int save_specific_events_stop_split = 0;
inline int export_all_splits_alternate_25_75 = 0;
inline int non_bm_number_events_to_export = 0;
inline bool prepare_for_save = false;
inline int save_specific_events_stop_early = 0;
inline int export_continuous_loop_but_no_export = 0;
inline int csv_tab_convert_file_index = 0;

}  // namespace zark

// ---- Snapshots of main-window controls, taken by resync (app/resync.h) ----
namespace zark {

inline bool set_sampling_cb_val = false;  // snapshot of set_sampling_cb
inline bool save_on_load_cb_val = false;  // snapshot of save_on_load_cb
inline bool silent_save_val = false;  // snapshot of silent_save

}  // namespace zark

// ---- The text save (save.h) ----
namespace zark {

// Range of the last save, as data-point offsets in the split: rows
// min_value .. max_value - 1, every stepping_value-th point (the .raw writer
// and the multisession rows read them too).
inline std::int64_t min_value = 0;
inline std::int64_t max_value = 0;
inline std::int64_t stepping_value = 1;

// Snapshots of the range and undersampling check boxes, refreshed by
// check_for_save_request_checkboxes.
inline bool save_split_cb_val = true;
inline bool extremes_cb_value = false;
inline bool save_between_white_lines_cb_val = false;
inline bool save_undersample_cb_value = false;

// Column sources kept outside the channel matrix. The names of the source
// files of a merged own recording, and each data point's index into them.
inline std::vector<std::string> merged_raw_file_filename_strings;
inline std::vector<std::int32_t> raw_ident_array;
// The two fly-wire accelerations with their offsets and scales applied:
// x, y, z per data point.
inline std::vector<float> flywire1_copy_save;
inline std::vector<float> flywire2_copy_save;

}  // namespace zark

// ---- Controls of the "What to save" pages and the save page ----
namespace zark {

// What a save reads from the save page's controls, taken from the control
// store at the moment of saving (read_save_controls, export/save.h); the store
// is the only home of these values. The what_to_save ticks are the `save_` +
// item check boxes, indexed by SaveItem (export/save_columns.h).
struct SaveControls {
    SaveChoice what_to_save = start_save_choice();
    bool save_split_cb = true;               // "Full split (all data in memory)"
    bool extremes_cb = false;                // "Extremes (all data currently visible in main graph window)"
    bool save_between_white_lines_cb = false; // "Selection (save data between the white lines)"
    bool output_raw_cb = false;              // "Raw data": the own .raw writer
    bool save_undersample_cb = false;        // "Undersampled exported data"
    bool save_extended_cb = true;            // "Save items listed in extended"
    bool save_omit_headers_cb = false;       // "Omit column header labels from ASCIII text file"
    bool save_expression_builder_marked_events_cb = false;  // "Filter data points selected by Marked Events only"
    bool save_tagged_only_cb = false;        // "Export tagged datapoints only" (never shown)
    bool bookmarks_populate_behaviour_cb = false;
    bool confirms = false;                   // "Confirmations?"
    bool exclude_splitx_filename_cb = false; // alternating-split export without "Split#" in the name
    bool multisession_header_file_only_cb = false;
    bool gps_save_single_instance_cb = false;  // single-fix GPS rows
    bool stay_on_top = true;                 // "Keep on top", restored after the overwrite question
    int data_resolution = 1;                 // undersample step (the data_resolution bar)
    std::string freq_det_val = "800";        // sampling frequency box, Hz
    std::string textBox3;                    // "Output directory"
    std::string split_filename = "Filename"; // partial file name
    std::string split_counter = "0";         // suffix, raised after each save
    std::string split_loaded_tb = "1";       // number of the loaded split
    std::string save_file_name_tb;           // text of the "Filename" column
    std::array<std::string, 16> combined_analogue_label_tb{"BW1", "BW2", "BW3", "BW4", "BW5", "BW6",
                                                           "BW7", "BW8", "BW9", "BW10", "BW11", "BW12",
                                                           "BW13", "BW14", "BW15", "BW16"};
};

// Snapshots of the what_to_save ticks taken by sync_save_params (indexed by SaveItem).
inline SaveChoice save_item_vals = start_save_choice();

}  // namespace zark

// ---- Batch and multisession exports ----
namespace zark {

inline int multi_counter = 0;
inline int actual_load_save_all_selective = 0;
inline int dead_reckon_continuous_was_selected = 0;
// The continuous dead-reckoning run's carry: the last saved point of the
// split before (offsets in that split), and the instance it reckons with.
inline std::int64_t dr_previous_continuous_export_start = 0;
inline std::int64_t dr_previous_continuous_export_stop = 0;
inline int dr_continuous_run_vis = -1;
// The run that saves a recording loaded by days, day after day, goes on.
inline bool load_and_split_by_day_run = false;
inline int selecting_data_split_value_store = 0;
inline bool prepare_for_select_new_load = false;
inline bool grabbing = false;

}  // namespace zark

// ---- The dead-reckoning KML export ----
namespace zark {

// Height added to every written altitude (a flat track writes it alone), and
// whether a flat track is drawn on the ground.
inline double dr_kml_pseudo_altitude = 0;
inline bool dr_kml_clamp = false;

}  // namespace zark
