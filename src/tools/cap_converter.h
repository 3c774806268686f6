// The developer's converter of acceleration and pressure text into a .cap
// recording. The input holds one reading per line: acceleration X, Y and Z
// in g and a pressure, separated by tabs; the pressure is missing on most
// lines (a field beginning with "n", as "nan", or empty). Stage 1 holds each
// pressure reading forward over the lines up to the next one and writes them
// to the intermediate text file; stage 2 packs the intermediate lines into
// 512-byte blocks of 40 twelve-byte records. Both stages stream: memory does
// not grow with the file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zark {

inline constexpr const char* kIntermediatePressureFile = "text_re_press.txt";
// Held for a line without a pressure reading.
inline constexpr double kNoPressure = 999.0;

struct CapRow {
    double x = 0, y = 0, z = 0, pressure = kNoPressure;
};

// One input line (its line end optional); nothing when the three
// accelerations are not numbers.
std::optional<CapRow> parse_cap_input_line(std::string_view line);

// The intermediate line of a row: the four values tab-separated, each with
// six significant digits, and a line feed.
std::string intermediate_line(const CapRow& row);

// One 12-byte record: X, Y and Z x 32768 truncated toward zero as the low 24
// bits of the two's complement value, the pressure x 1000 truncated as an
// unsigned 24-bit value, each little-endian.
std::array<std::uint8_t, 12> cap_record(const CapRow& row);

struct CapConversion {
    bool written = false;
    std::string error;                  // why it stopped (an input or output that failed)
    std::filesystem::path intermediate; // text_re_press.txt beside the input
    std::filesystem::path cap;          // the input's path with ".cap" appended
    std::uint64_t lines = 0;            // intermediate lines packed (a multiple of 40)
    std::uint64_t unreadable_lines = 0; // input lines whose accelerations are no numbers (left out)
};

// Converts `input`; outputs beside it. `console` receives the progress lines;
// `progress(bytes read, file size)` is called every few megabytes of the input.
CapConversion convert_text_to_cap(const std::filesystem::path& input,
                                  const std::function<void(const std::string&)>& console = {},
                                  const std::function<void(std::uint64_t, std::uint64_t)>& progress = {});

}  // namespace zark
