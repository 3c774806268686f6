// Differential channels: the change of a source channel over a range of R
// data points, as float rows (one per selected entry, in selection order),
// optionally made absolute and smoothed; a differential row can itself be
// differentiated again ("Diff of " entries).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_matrix.h"

namespace zark {

// One source of the differential list: the name shown, the source code
// (below 200 a channel; 200 to 203 the length of three channels) and the
// divisor that takes the source into its physical unit.
struct DifferentialSource {
    std::string_view name;
    int code;
    int divisor;
};
inline constexpr int kDifferentialSourceCount = 63;
inline constexpr std::array<DifferentialSource, kDifferentialSourceCount> kDifferentialSources = {{
    {"Accel vectorial sum", 200, 4096},
    {"Accel sm vectorial sum", 201, 4096},
    {"Geomag vectorial sum", 202, 4096},
    {"Geomag sm vectorial sum", 203, 4096},
    {"Accel X", 0, 4096},
    {"Accel X smoothed", 14, 4096},
    {"Accel Y", 1, 4096},
    {"Accel Y smoothed", 15, 4096},
    {"Accel Z", 2, 4096},
    {"Accel Z smoothed", 16, 4096},
    {"Geomag X", 3, 4096},
    {"Geomag X smoothed", 108, 4096},
    {"Geomag X Normalised", 73, 4096},
    {"Geomag X Median", 53, 4096},
    {"Geomag Y", 4, 4096},
    {"Geomag Y smoothed", 109, 4096},
    {"Geomag Y Normalised", 74, 4096},
    {"Geomag Y Median", 54, 4096},
    {"Geomag Z", 5, 4096},
    {"Geomag Z smoothed", 110, 4096},
    {"Geomag Z Normalised", 75, 4096},
    {"Geomag Z Median", 55, 4096},
    {"Temperature", 6, 100},
    {"Pressure", 7, 100000},
    {"Pressure smoothed", 32, 100000},
    {"VeDBA", 9, 4096},
    {"VeDBA smoothed", 111, 4096},
    {"ODBA", 57, 4096},
    {"ODBA smoothed", 128, 4096},
    {"VeSBA", 28, 4096},
    {"VeSBA smoothed", 65, 4096},
    {"VeSBA+", 47, 4096},
    {"VeSBA+ smoothed", 66, 4096},
    {"Angular velocity", 119, 4096},
    {"Analog", 8, 1},
    {"Analog smoothed", 141, 1},
    {"Geomag vectorial sum", 137, 4096},
    {"Geomag vectorial sum sm", 138, 4096},
    {"Pitch", 140, 500},
    {"Pitch smoothed", 67, 500},
    {"Roll", 61, 500},
    {"Roll smoothed", 68, 500},
    {"Heading", 133, 4096},
    {"Heading smoothed", 69, 4096},
    {"Longitude GPS", 79, 10000000},
    {"Latitude GPS", 80, 10000000},
    {"Altitude GPS", 81, 4096},
    {"Light level", 39, 1},
    {"AAV", 114, 4096},
    {"GPS m/s", 154, 4096},
    {"Dyn AccX", 29, 4096},
    {"Dyn AccY", 30, 4096},
    {"Dyn AccZ", 31, 4096},
    {"PPAM", 162, 4096},
    {"PPAM Smoothed", 170, 4096},
    {"Gyro X", 163, 4096},
    {"Gyro Y", 164, 4096},
    {"Gyro Z", 165, 4096},
    {"Euler Orient X", 166, 4096},
    {"Euler Orient Y", 167, 4096},
    {"Euler Orient Z", 168, 4096},
    {"Pressure diff (P1-P2)", 176, 100000},
    {"Pressure diff (P1-P2) sm", 177, 100000},
}};
const std::array<DifferentialSource, kDifferentialSourceCount>& differential_sources();
// The names alone, in table order (the start items of the source list).
inline constexpr std::array<std::string_view, kDifferentialSourceCount> kDifferentialSourceNames = [] {
    std::array<std::string_view, kDifferentialSourceCount> names{};
    for (int i = 0; i < kDifferentialSourceCount; ++i)
        names[static_cast<std::size_t>(i)] = kDifferentialSources[static_cast<std::size_t>(i)].name;
    return names;
}();

// The three channels whose vector length a code 200 to 203 stands for.
std::array<int, 3> differential_magnitude_channels(int code);

// At most this many selected entries.
inline constexpr int kMaxDifferentialEntries = 100;

// One selected entry. A plain entry names a row of the source table; a
// "Diff of " entry names the row (selection position) it differentiates.
struct DifferentialEntry {
    int source_index = 0;   // index into differential_sources(), or -1 for a "Diff of " entry
    int source_row = -1;    // "Diff of " entries: the selection position of the row differentiated
    int range = 5;          // R
    bool absolute = false;
    int smoothing_width = 1;  // 1 = none
    double coefficient = 1.0;
    std::string name;       // shown name: the source's, or "Diff of " + the source row's label
};

// The label of an entry in the lists: the name, " (R=", R and ")".
std::string differential_label(const DifferentialEntry& e);

// What to differentiate: a channel of the matrix, the length of three
// channels, or a float row of earlier differentials.
struct DifferentialInput {
    const ChannelMatrix* matrix = nullptr;
    int code = 0;
    int divisor = 1;
    std::span<const float> row;  // codes 1000 and above: the row differentiated (undivided)
};

// Writes the differential of `in` with range R into out[0, n): for h = R / 2,
// out[i] = v(i + a) - v(i - h), odd R: a = h, i = h + 1, h + 1 + s, ... < n - h;
// even R: a = h - 1, i = h, h + s, ... <= n - h. Heading sources (channels 133
// and 69) are wrapped into -180 ... 180. Other points are left as they are
// (the caller clears the row). A step below 1 counts as 1; R below 1 as 1.
void differential_row(const DifferentialInput& in, std::int64_t n, int range, int step, bool absolute,
                      std::span<float> out);

// Computes every entry into rows (entries.size() rows of n floats, row k =
// entry k). `passes_of(k)` gives the smoothing passes of entry k. A "Diff of "
// entry whose source row is not an earlier entry is refused: its row stays 0
// and the returned message names it (empty when every entry was computed).
std::string process_differentials(const ChannelMatrix& m, std::int64_t n, std::span<const DifferentialEntry> entries,
                                  int step, int (*passes_of)(int k), std::vector<float>& rows);

// The selection model of the differential page, kept apart from the widgets.
struct DifferentialSelection {
    std::vector<DifferentialEntry> entries;  // selected, in order
    int processed = 0;                       // entries computed at the last processing
    // Items of the source list: the 63 sources, then "Diff of " + label of
    // every processed plain entry; each maps to (source index, source row).
    struct Item {
        std::string text;
        int source_index;
        int source_row;
    };
    std::vector<Item> enable_items() const;
    // Appends the ticked items of enable_items() with range R; returns false
    // (adding nothing more) once 100 entries are selected.
    bool add(std::span<const int> ticked_items, int range);
    void clear();
    // Selected list text: the name, " Range: " and R.
    std::vector<std::string> selected_texts() const;
    // View list text (processed entries): their labels.
    std::vector<std::string> view_texts() const;
};

// The differential state of the loaded split.
struct DifferentialState {
    DifferentialSelection selection;
    std::vector<float> rows;        // differential_channels_array: processed × points
    std::int64_t points = 0;        // points per row
    std::vector<bool> shown;        // per processed entry: ticked in the view list
    std::span<const float> row(int k) const {
        if (k < 0 || static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(points) > rows.size()) return {};
        return {rows.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(points),
                static_cast<std::size_t>(points)};
    }
};
inline DifferentialState differentials;

}  // namespace zark
