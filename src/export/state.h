// Globals of saving and export.
#pragma once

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
