// The own binary .raw recordings (little-endian): "R" and a type letter, a
// header by letter, then whole channel arrays of N int32 one after another.
//
//   S  int32 N                                   channels 0-12, 17, 58, 59, 38, 39
//   V  int32 N, int32 L, L name bytes            the same, with the source file's name
//   G  int32 N, int32 L, L name bytes            the same plus fly-wire channels 90-95 after 12
//   U  int32 N                                   channels 0-16, 17, 58, 59, 38, 39, 9, 111, 28, 32
//   M  int32 B, int32 N, 14 category names each followed by ",", B x (enabled, category,
//      order) int32, B x 4 doubles (colour), 14 x 3 category colour bytes, then per
//      bookmark int32 n and n values of each plain channel
//   F  as M with the fly-wire channels
//   W  int32 N, int32 K, K x (int32 L, L name bytes, int32 points): merged sources, then
//      channels 0-9, seconds, minutes, hours (N bytes each), [channels 90-95], day, month,
//      year - 2000 (N bytes each), channels 38, 39
//
// A "G" file carries the source name block as "V" does, so every file the
// writer makes reloads. Counts and lengths in a file are checked against its
// size before anything is loaded: a file that does not hold what its header
// announces is refused with a message and loads nothing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "core/day_counter_table.h"

namespace zark {

class ControlStore;
class UiPort;

// `raw_type` of each letter.
enum RawType : int { raw_s = 0, raw_m = 1, raw_f = 2, raw_g = 3, raw_u = 4, raw_v = 5, raw_w = 6 };

// Channels of one record in file order.
inline constexpr int kRawPlainChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 58, 59, 38, 39};
inline constexpr int kRawFlyWireChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 90, 91, 92, 93, 94, 95,
                                              17, 58, 59, 38, 39};
inline constexpr int kRawUndersampledChannels[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11, 12, 13,
                                                   14, 15, 16, 17, 58, 59, 38, 39, 9,  111, 28, 32};
// The channels of a layout letter ("S", "V", "M": plain; "G", "F": fly-wire; "U").
std::span<const int> raw_channels_of(char letter);

// Longest source name and most merged sources a reader takes.
inline constexpr std::int64_t kRawNameLimit = 4096;
inline constexpr std::int64_t kRawSourceLimit = 1 << 20;
inline constexpr std::int64_t kRawCategoryNameLimit = 4096;

struct RawBookmarkEntry {
    std::int32_t enabled = 1, category = 0, order = 0;
    std::array<double, 4> colour{};
    std::int64_t first = 0;   // data point of the file where its values start
    std::int64_t length = 0;  // n
    std::int64_t data_offset = 0;  // file offset of its first value
};

struct RawHeader {
    char letter = 0;
    int type = raw_s;
    std::int64_t points = 0;  // N
    std::string name;         // V, G
    std::vector<std::string> sources;        // W
    std::vector<std::int64_t> source_sizes;  // W
    bool fly_wire = false;                   // G, F; W when the file holds channels 90-95
    std::array<std::string, 14> category_names;   // M, F
    std::vector<RawBookmarkEntry> bookmarks;      // M, F
    std::array<std::array<std::uint8_t, 3>, 14> category_colours{};  // M, F
    std::int64_t data_start = 0;  // offset of the first channel array (S, V, G, U, W)
    std::int64_t file_size = 0;
};

// Reads and checks the header of `path` against the file's size (and, for M
// and F, every bookmark block). False with `message` when it is not one of
// the layouts or does not hold what it announces.
bool read_raw_header(const std::filesystem::path& path, RawHeader& h, std::string& message);
// The same from bytes in memory.
bool read_raw_header(std::span<const std::uint8_t> bytes, RawHeader& h, std::string& message);

// Reads data points [first, first + count) of every channel of the layout into
// `m` (points 0 .. count - 1), skipping the values before and after; for W
// also the day planes of those points into `days`. For M and F the points run
// over the bookmark blocks in file order. False with `message` when the file
// ends early; `m` must hold `count` points.
bool read_raw_points(const std::filesystem::path& path, const RawHeader& h, std::int64_t first, std::int64_t count,
                     ChannelMatrix& m, DayCounterTable* days, std::string& message);

// The same from bytes in memory (no time table).
bool read_raw_points(std::span<const std::uint8_t> bytes, const RawHeader& h, std::int64_t first, std::int64_t count,
                     ChannelMatrix& m, std::string& message);
// The whole time table of a W file from its day planes (year plane + 2000 is
// not applied: the table holds year - 2000).
bool read_raw_merged_days(const std::filesystem::path& path, const RawHeader& h, DayCounterTable& days,
                          std::string& message);

// Data points of each merged source of the loaded .raw file.
inline std::vector<std::int64_t> merged_raw_file_sizes;

// Derived channels of a loaded .raw split: copies 0-2 into 49-51 and 3-5 into
// 134-136, fly-wire 90-95 into 96-101, channel 13 the second of the day from 10-12.
void derive_raw_channels(ChannelMatrix& m, std::int64_t points, bool fly_wire);
// The time table of the points from channels 17, 12, 11, 10, 58 and 59 - 2000.
DayCounterTable raw_day_table(const ChannelMatrix& m, std::int64_t points);
// The source number of each of `points` data points from `first` on (merged files).
std::vector<int> raw_source_numbers(const RawHeader& h, std::int64_t first, std::int64_t points);

// ---- The load, on the program's state ----
// The file analysis: type letter and count of textBox2 into the analysis
// results (textBox4 = N); false with a message for a file that is not one.
bool analyse_raw_file(UiPort& ui);
// The whole file into graph_data (every type but W) with the bookmarks of M
// and F, the source name of V and the smoothed-magnetometer question of U.
bool load_raw_data_into_array(UiPort& ui, ControlStore& c);
// Split v (from 1) of the file, of `split_length` points, into graph_data.
bool load_raw_data_into_array_partial_initial(UiPort& ui, ControlStore& c, std::int64_t v,
                                              std::int64_t split_length);
// True when the analysed .raw file is loaded whole (one split of N points).
bool raw_file_loaded_whole();
// The analysed file's header.
const RawHeader& analysed_raw_header();

inline constexpr const char* kRawSmoothedMagQuestion = "Create smoothed Mag channels?";
inline constexpr const char* kRawSmoothedMagCaption =
    "Undersampled Mag data. Do you still wish to generate smoothed Mag data?";

}  // namespace zark
