// The channel matrix of the loaded split and its dimensions, shared by every
// subsystem.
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
