// The record-mode decoder of logger recordings: one record of byte_length
// bytes becomes one data point of graph_data; light and battery come from the
// tail of each sector; GPS fixes are matched by the second of the day.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/channel_matrix.h"
#include "core/split_geometry.h"
#include "platform/ui_port.h"

namespace zark {

// Where each field of a record-mode record lies, settled once from the import
// globals. A field that would reach into the time bytes is not decoded.
struct RecordPlan {
    int record_bytes = 5;
    int acc_at = -1;
    bool acc_12bit = false;          // issue3b: (value >> 4) x g_range_coeff
    double range = 0.012;
    int flywire_at = -1;             // two vectors of three BE16
    int mag_at = -1;
    double mag_div[3] = {1370, 1370, 1370};
    // Every decoded value of a 16-bit magnetometer word, per axis (value / divisor
    // x 4096, truncated), indexed by the word + 32768; filled by plan_from_globals.
    const std::int32_t* mag_table[3] = {nullptr, nullptr, nullptr};
    // Every decoded value of a 12-bit acceleration (index + 2048) with the 12-bit flag.
    const std::int32_t* acc_table = nullptr;
    int tmp_at = -1;
    int prs_at = -1;
    bool bmp085 = false;             // calc_pressure_on_load
    int keller_at = -1;
    int keller_range = 30;
    int speed_at = -1;
    int anlg_at = -1;
    bool f60 = false;
    int time_at = 1;
    bool gps_matching = false;
};
RecordPlan plan_from_globals();

// Which seconds of the day carry a GPS fix: built once per split from
// gps_accum_time, so matching costs O(points + fixes).
class GpsMatchIndex {
public:
    void build(std::span<const double> fix_times);
    bool has_fix(int second_of_day) const {
        return second_of_day >= 0 && static_cast<std::size_t>(second_of_day) < marks_.size() && marks_[second_of_day];
    }

private:
    std::vector<std::uint8_t> marks_;
};

// Decodes one record into data point `point` of `m`. Updates the GPS matching
// state (gps_coord_counter, gps_timer_value_previous).
void decode_record(const RecordPlan& plan, const std::uint8_t* record, ChannelMatrix& m, std::int64_t point,
                   const GpsMatchIndex* gps_index);

// At the start of each split: GPS fix number and last matched time back to
// their start, and the fix seconds indexed from gps_accum_time.
void reset_gps_matching_for_split();

// Decodes the record in memblock into data point ctr_1000000 of graph_data
// (GPS fixes as indexed by the last reset_gps_matching_for_split).
void translate_a_record_and_store();

// Light and battery (channels 38 and 39) from a sector tail, by record length;
// false when that record length keeps no values in its tail.
bool tail_light_battery(int record_bytes, bool speed_sensor, std::span<const std::uint8_t> tail, std::int32_t& ch38,
                        std::int32_t& ch39);
// With the tail in memblock and ctr_1000000 at the sector's last data point,
// writes channels 38 and 39 of the sector's data points inside the split
// (only with issue3b).
void get_and_store_light_battery_levels();
// Channels 38 and 39 of all target_events data points to 0.
void clear_battery_and_light_channels();

// Split-layout of the selected logger layout (record mode or a sector layout).
SplitLayout current_split_layout();

struct SplitLoadResult {
    std::int64_t points = 0;          // data points written
    bool marker_change = false;       // the data ended inside the split
    bool end_of_file = false;         // the file ended before the split was full
};
// Record loop of one split of a record-mode recording: positions the file at
// the block of split v's first data point, drops the records before it, and
// decodes `target_events` data points into graph_data (which must hold them).
// The split length E is the (rounded) length in use.
// Large splits are decoded by several threads (import_threads()), in chunks
// of whole sectors that the threads take as they come free; the result is the
// same as decoding one record after another.
// A progress report follows the decode of a split of 5000 points or more.
SplitLoadResult load_record_mode_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                                       UiPort* ui);
// The vector registers a split decode may use: the widest the processor has
// for the fields that take them, or none beyond the basic ones. The values
// are the same either way.
enum class DecodeLanes { widest, basic };
// The same in `threads` chunks (0: several per thread, as many threads as
// the split's size and import_threads() allow).
SplitLoadResult load_record_mode_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                                       UiPort* ui, int threads, DecodeLanes lanes = DecodeLanes::widest);

// Makes the read buffers of `count` chunks of a split decode ready (their
// pages mapped) ahead of a first load, on the calling thread and the pool.
void make_split_decode_buffers_ready(int count);

}  // namespace zark
