// Whole-recording statistics ("Stats whole file"): while the batch run visits
// the splits, every complete hour (or minute) a loaded split holds is reduced
// to the mean, median, minimum, maximum, standard deviation and, for the
// heading, the r value of 36 channels and of every processed differential
// channel; at the end of the run the entries go to one CSV.
//
// A block runs from a data point at a whole hour (minute) to the point at the
// next whole hour (minute), both included. An hour seen by two overlapping
// splits is stored once. An hour no loaded split holds whole is not
// collected; the store remembers it so that the run can name it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

class ChannelMatrix;
class ControlStore;
class UiPort;

// How a channel's values are read as angles.
enum class AngleKind {
    none,     // a plain value
    heading,  // degrees, mean direction in [0, 360)
    tilt,     // pitch or roll: degrees, mean direction in (-180, 180]
};

struct StatisticsChannel {
    std::string_view name;  // in the CSV header
    int channel;
    double divisor;         // channel value / divisor = the value in its unit
    AngleKind angle;
    bool r_value;           // the heading channels give the length of their mean vector
};

// The 36 channels of every entry, in the CSV's order.
std::span<const StatisticsChannel> statistics_channels();

struct ChannelStatistics {
    double mean = 0, median = 0, min = 0, max = 0, sd = 0, r = 0;
};

// Statistics of values[0, n) (the block's points) of a channel read with
// `rule`. Sums are taken in double; the median (element n div 2 of the sorted
// values, found by selection) only when `medians` is set, else 0. For angles
// the mean is the mean direction and the SD is taken over the differences
// from it wrapped into (-180, 180]. `scratch` is the median's work array,
// reused from call to call.
ChannelStatistics get_channel_data(std::span<const std::int32_t> values, const StatisticsChannel& rule, bool medians,
                                   std::vector<std::int32_t>& scratch);
// A differential channel's float row (mean, median, min, max and SD; no r).
ChannelStatistics get_channel_data(std::span<const float> values, bool medians, std::vector<float>& scratch);

// One stored block: the time fields (hourly: hour, day, month, year; per
// minute: minute, hour, day, month, year), then six values per table channel
// and five per differential channel.
struct StatisticsEntry {
    std::vector<int> time;
    std::vector<double> values;
};

// The blocks a whole-recording pass sees: where each begins in the recording
// (whole-recording data point) and the entries stored.
struct StatisticsStore {
    bool per_minute = false;
    std::vector<StatisticsEntry> entries;  // in the order collected
    // Every block start seen: (whole-recording point, time fields), so that a
    // block whose end the recording holds but no split held whole is known.
    std::vector<std::pair<std::int64_t, std::vector<int>>> starts_seen;
    std::vector<std::string> differential_names;  // "Diff " + the list item, from the first collection
    std::set<std::vector<int>> stored;            // the time fields of the entries
    void clear(bool minute_blocks);
    bool holds(std::span<const int> time) const;
    // Blocks that begin and end within the recording yet were not stored
    // (the recording's first and last partial blocks are not among them).
    std::vector<std::vector<int>> missed_blocks() const;
};

inline StatisticsStore all_file_stats_timing;

// The differential rows of the loaded split and their list items.
struct DifferentialRows {
    std::vector<std::span<const float>> rows;
    std::vector<std::string> names;
};

// Collects the complete blocks of the loaded split (points [0, points) of
// `m`; `first_point`: the whole-recording data point of its offset 0) into
// `store`: hourly or per minute as the store was cleared. Returns the number
// of entries added.
int all_file_stats_data_collection(const ChannelMatrix& m, std::int64_t points, std::int64_t first_point,
                                   const DifferentialRows& differentials, bool medians, StatisticsStore& store);

// The CSV's header line and one line per entry (every field followed by ",").
std::string statistics_csv_text(const StatisticsStore& store);

// How a block's time fields read in a message: "10:00 14/03/2024" (per
// minute "10:05 14/03/2024").
std::string block_time_text(std::span<const int> time, bool per_minute);

// Message naming the blocks no split held whole, shown after the CSV.
inline constexpr std::string_view kStatisticsMissedBlocksMessage =
    "Not in the statistics, as no loaded split holds them whole: ";
inline constexpr std::string_view kStatisticsOverwriteQuestion = "Overwrite existing all stats file? ";

enum class StatisticsCsvStatus { written, declined, failed };
struct StatisticsCsvOutcome {
    StatisticsCsvStatus status = StatisticsCsvStatus::failed;
    std::filesystem::path path;
};
// Writes the store to folder / partial name + "_all_file_hourly_stats_" (or
// "_all_file_per_minute_stats_") + suffix + ".csv" after asking before
// replacing a file; a written file raises the suffix box and shows the
// balloon.
StatisticsCsvOutcome export_all_file_stats(UiPort& ui, ControlStore& c, const StatisticsStore& store);

}  // namespace zark
