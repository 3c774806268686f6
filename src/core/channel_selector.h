// The 71-entry channel selector shown in every channel combo box, the file
// codes of the own multi-channel format, and the radius sources of the ball views.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/channel_matrix.h"

namespace zark {

// Hard-iron offsets of the working magnetometer, in channel units.
struct MagOffsets {
    std::int32_t x = 0, y = 0, z = 0;
};

struct SelectorEntry {
    std::string_view name;
    int channel;         // 200 to 203 for the on-the-fly vector sums
    double divisor;
    int offset_axis;     // 0, 1, 2: subtract that magnetometer offset first; -1: none
};

inline constexpr int kSelectorEntries = 71;
inline constexpr int kFirstVectorSumChannel = 200;

std::span<const SelectorEntry> channel_selector();

// Value of selector entry `entry` at data point `point` of the split, as a
// physical quantity. A point outside the split, or an entry outside the table,
// reads 0.0.
double selector_value(const ChannelMatrix& m, int entry, std::int64_t point, const MagOffsets& offsets);

// The same rule with the row pointers and offsets bound once, for loops over
// many points of one entry.
class SelectorReader {
public:
    SelectorReader(const ChannelMatrix& m, int entry, const MagOffsets& offsets);
    double operator()(std::int64_t point) const;
    bool valid() const { return rows_[0] != nullptr; }

private:
    const std::int32_t* rows_[3] = {nullptr, nullptr, nullptr};
    double sub_[3] = {0, 0, 0};
    double divisor_ = 1;
    std::int64_t points_ = 0;
    bool vector_sum_ = false;
};

// File codes of the own multi-channel format: which channel a stored column
// goes to and the multiplier that turns its double into the channel value.
struct FileCode {
    int channel;        // -1: the column is skipped
    double multiplier;  // 0: the column is not stored
};
inline constexpr int kFileCodes = 41;  // codes 0 to 40
FileCode file_code(int code);           // codes outside 0..40 give {-1, 0}

// Radius sources of the pressure-range and ball views: (channel, divisor);
// entry 0 stands for "none" and reads 0.
struct RadiusSource {
    int channel;
    double divisor;
};
inline constexpr int kRadiusSources = 10;
RadiusSource radius_source(int entry);
double radius_value(const ChannelMatrix& m, int entry, std::int64_t point);

}  // namespace zark
