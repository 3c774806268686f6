// IMASEN text files: a header line, then tab-separated lines of a date and
// time and the sensor's columns. The records are kept (13 values each) for
// the tools that will read them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

class ControlStore;
class UiPort;

inline constexpr int kImasenFields = 13;
inline constexpr std::uint64_t kImasenFileMaxBytes = std::uint64_t{1} << 30;
// The first matching lines of a file that count as records but are not read.
inline constexpr int kImasenUnreadLines = 6;

struct ImasenRead {
    // Fields: 0-2 the date's three numbers as written, 3 the time of day in
    // whole seconds, 4 the fraction of the second, 5-10 columns 2 to 7,
    // 11 column 9, 12 the magnitude of fields 8, 9 and 10.
    std::vector<std::array<double, kImasenFields>> records;
    std::int64_t lines = 0;    // lines of the file, the header included
    std::int64_t skipped = 0;  // lines whose fourth character differs from the first data line's
    std::string error;         // empty when read; otherwise nothing is to be kept
};

// Reads a whole IMASEN file. `progress` is told the lines counted, every 50000.
ImasenRead read_imasen(std::string_view text, const std::function<void(std::int64_t)>& progress = {});

// "Preload IMASEN file": the chosen file read into imasen_coords_data, the
// count shown in imasen_events_tb, the button disabled (one file a run).
bool preload_imasen_file_click(ControlStore& c, UiPort& ui);

}  // namespace zark
