// State shared by every subsystem: the channel matrix of the loaded split and
// its dimensions, the split bookkeeping of the load, the visible window with
// the two white lines, and the requests to load another split or to exit.
#pragma once

#include <cstdint>

#include "core/channel_matrix.h"

namespace zark {

// Number of channels of the matrix (179).
inline int number_of_channels = kNumberOfChannels;
// Data points of the loaded split: `events_per_file`, or `total_events` when a
// whole recording is held at once.
inline std::int64_t target_events = 0;
// The channel matrix: value of channel c at data point i is graph_data.at(c, i).
inline ChannelMatrix graph_data;

}  // namespace zark

// ---- Lengths fixed by the file analysis: the split length and the recording length ----
namespace zark {

inline std::int64_t events_per_file = 1000000;  // data points per split (box eventsperfile)
inline std::int64_t total_events = 0;           // data points of the whole recording

}  // namespace zark

// ---- Split bookkeeping of the load (set by the load set-up and each split load) ----
namespace zark {

inline std::int64_t number_of_files = 0;           // n: split lengths that cover the recording
inline std::int64_t file_count = 0;                // the same n, as the loop counts it
inline std::int64_t remainder_events = 0;          // T - (n - 1) x E
inline std::int64_t initial_events_per_file = 0;   // E0: the split length the load started with
inline std::int64_t file_sector_divisor = 54;      // records per block of the loaded layout
inline std::int64_t total_loaded = 0;              // data points covered by the splits loaded so far
inline std::int64_t event_25_percent = 0;          // E0 / 4
inline std::int64_t event_75_percent = 0;          // 3 x E0 / 4
inline int current_split = 0;                      // the split in memory, as split_loaded_tb shows it
// Loading splits by day (each split holds one day, at most max_events_in_one_day points).
inline bool load_and_split_by_day_max_events = false;
inline std::int64_t max_events_in_one_day = 0;  // split length while loading by days

}  // namespace zark

// ---- The visible window of the split and the two white lines ----
namespace zark {

// Visible window of the split: first and last data point shown.
inline std::int64_t Left_extreme_value = 0;
inline std::int64_t Right_extreme_value = 0;
// The window's centre (the track bar "Centre_bar") and its width in points.
inline int Centre_bar_value = 0;
inline int target_range = 0;
// White lines, as offsets from Left_extreme_value.
inline std::int64_t values_slider_value = 0;
inline std::int64_t values2_slider_value = 0;
// A white line moved since the statistics between the lines were computed.
inline bool white_lines_changed = false;

}  // namespace zark

// ---- Requests: load another split, leave the program ----
namespace zark {

inline bool load_new_data = false;                   // load split selecting_data_split_value
inline std::int64_t selecting_data_split_value = 1;  // split to load, counted from 1 (with load_new_data)
inline int exit_app = 0;                             // the program is asked to exit
inline int flag = 0;
// The 2D traces are drawn again in full at the loop's next update block (set
// by any layer; the loop clears it when it has redrawn).
inline bool redraw_screen = false;

}  // namespace zark
