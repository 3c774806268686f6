// The tab-separated text writer of the save: one header line and one row per
// chosen data point, each field followed by a tab, lines ended by the
// platform's newline.
//
// All numbers go through one number stream whose state carries over from
// column to column, row to row and, for the master file, from save to save:
// general format with 6 significant digits until the first "Date-Time" or
// "Time hh:mm:ss.ddd" value switches it to fixed notation; the GPS columns set
// the precision to 8 and then 4, the dead-reckoning columns to 16. Whole
// numbers (counts, raw channel values, date and time parts) are written as
// whole numbers whatever the state.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/channel_matrix.h"
#include "export/save_columns.h"

namespace zark {

// The state of the number stream.
struct SaveNumberStream {
    bool fixed = false;
    int precision = 6;
};

// Where the values of a row come from besides the channel matrix. A source
// that is empty gives 0 for its columns.
struct SaveRowSources {
    ChannelMatrix* matrix = nullptr;
    std::int64_t split_first_point = 0;        // whole-recording data point of offset 0
    std::int64_t counter = 0;                  // running multisession counter
    std::string file_name_text;                // the "Filename" column
    std::span<const std::string> merged_names;  // sources of a merged own recording
    std::span<const std::int32_t> raw_ident;    // per point: index into merged_names
    std::span<const float> flywire1, flywire2;  // x, y, z per point
    // Whole-file GPS synchronisation: the whole-recording data points (ascending)
    // that carry a fix number, and that number (fix + 1) at each; 0 elsewhere.
    std::span<const std::int64_t> gps_fix_points;
    std::span<const std::int32_t> gps_fix_numbers;
    std::span<const bool> turning_detected;     // per point
    std::span<const float> turning_r, turning_angle;
    std::span<const double> dead_reckoned;      // long, lat, alt, flag per point
    std::vector<std::span<const float>> differentials;  // per differential, per point
    std::array<double, 10> behaviour_values{};
};

// Which data points become rows.
struct SaveRowRules {
    std::int64_t first = 0;  // min_value
    std::int64_t end = 0;    // max_value: rows first .. end - 1
    // A counter counts the points and a row is written each time it reaches
    // `every` (1: every point).
    std::int64_t every = 1;
    enum class Filter { none, marked, not_bookmarked };
    Filter filter = Filter::none;
    std::span<const bool> bookmarked;  // per point, for Filter::not_bookmarked
    bool header = true;
    bool rows = true;        // false: the header alone (multisession header-only mode)
    // The "Counter" column grows by one after each row written (the
    // multisession master rows); otherwise every row carries `counter`.
    bool counter_counts_rows = false;
    // When set, the rows are these points (ascending, inside first .. end)
    // instead of every `every`-th point; the filter still applies.
    const std::vector<std::int64_t>* points = nullptr;
};

struct SaveWriteResult {
    std::int64_t rows = 0;
    bool ok = true;  // false: a write to the file failed
};

// Writes header and rows to `file` with a large buffer. Rows written under a
// filter set channel 46 of their point to 255. `progress` (may be empty) is
// called every 10,000 points with the fraction done.
SaveWriteResult write_save_text(std::FILE* file, const SavePlan& plan, const SaveRowSources& sources,
                                const SaveRowRules& rules, SaveNumberStream& stream,
                                const std::function<void(double)>& progress = {});

// The same into a string (tests, and writers that collect text first).
std::string save_text(const SavePlan& plan, const SaveRowSources& sources, const SaveRowRules& rules,
                      SaveNumberStream& stream);

}  // namespace zark
