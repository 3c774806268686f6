// Records of .zark channel-record files: each record holds one double per
// channel code of the file; a code names the channel it goes to, the factor
// the value is multiplied by before it is truncated into the channel, and the
// copies and burst plane it also feeds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/channel_matrix.h"

namespace zark {

inline constexpr int kZarkMaxChannels = 50;  // channel codes a record may hold

struct ZarkCode {
    int channel = -1;          // -1: no channel
    double multiplier = 1.0;
    int also = -1;             // a second channel that takes the same value
    int copy_from = -1, copy_to = -1;  // a channel copied once the value is stored
    int burst_plane = -1;      // burst plane that takes the value as a float
};
// What a channel code stores; no channel for the codes without one (8, 9, 10
// are the timing of the file header, 13, 14, 18, 21-31 and 39 are unused).
ZarkCode zark_code(int code);

// The file's channel codes, accepted when there are 1 to kZarkMaxChannels of
// them and every burst code (40 on) fits the burst planes the file names;
// otherwise false with the message to show.
bool zark_codes_acceptable(std::span<const std::int32_t> codes, int burst_planes, std::string& message);

// Stores one record (values in code order) into data point `point` of `m`;
// `burst` holds `burst_planes` planes of `plane_points` floats.
void decode_zark_record(std::span<const std::int32_t> codes, std::span<const double> values, ChannelMatrix& m,
                        std::int64_t point, std::span<float> burst, int burst_planes, std::int64_t plane_points);

// The file check of version 4 on: (channel 0 of points 2 - 1 + 0) AND 3838
// must equal the check value of the header.
bool zark_check_passes(const ChannelMatrix& m, std::int32_t check_value);

// Stores zark_file_preload_record into data point ctr_1000000 of graph_data
// and advances ctr_1000000 by 1. At data point 3 of the first split (once per
// load, cyph_tested) a file of version 4 on is checked; a failed check sets
// cyph_fail, after which the loader decodes nothing more.
void translate_a_record_zark_file_method(bool first_split);

}  // namespace zark
