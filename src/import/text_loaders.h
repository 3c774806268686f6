// Recordings read whole at their analysis and handed out split by split:
// column text (x y z per data point), the accelerometer CSV set ("accx" file
// and its "accy", "accz", "hrav", "temp", "alt" siblings), hexadecimal text
// .dat files, the letter-coded .old format and LAS .ldat point clouds.
//
// Each reader checks the whole file before anything is kept: a file that
// cannot be read as its format gets one clear message and leaves what the
// program held as it was. Channel values are kept per data point; loading a
// split copies its part into graph_data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/logger_analysis.h"
#include "import/record_decoder.h"
#include "platform/ui_port.h"

namespace zark {

// Column text and CSV acceleration: x, y, z per data point, value x 4096
// (divided by the "Divide acc column data by this value:" number at load).
inline std::vector<std::int32_t> col_store;

// Channel rows of the whole recording for the formats that give them
// directly (hexadecimal .dat, .old, the CSV set's slow channels).
struct WholeFileRows {
    std::int64_t points = 0;
    std::vector<int> channels;                    // channel of each row
    std::vector<std::vector<std::int32_t>> rows;  // `points` values each
    void add(int channel) {
        channels.push_back(channel);
        rows.emplace_back(static_cast<std::size_t>(points), 0);
    }
    std::vector<std::int32_t>& row(int channel);
};
inline WholeFileRows whole_file_rows;

// What a reader makes of a file: the data points and their values, or the
// message that says why the file cannot be read.
struct TextReadResult {
    bool ok = false;
    std::string message;             // why not, when not ok
    std::vector<std::string> notes;  // shown when the file is taken (a missing optional sibling...)
    std::int64_t points = 0;
    std::vector<std::int32_t> xyz;   // x, y, z x 4096 per point (column text, CSV set)
    WholeFileRows rows;
};

// ---- Readers of the file contents ----

// Numbers separated by white space (and, in CSV files, commas). A word that
// is not a number is an error naming it.
bool read_numbers(std::string_view text, bool commas, std::vector<double>& out, std::string& message);

// Column text: three numbers per data point; a last incomplete triple is left out.
TextReadResult read_column_text(std::string_view text);

// The CSV set: `accx` the selected file's text, `siblings` the texts of
// "accy", "accz", "hrav", "temp" and "alt" (empty optional: the file is
// missing; `sibling_names` name them in messages).
struct CsvSiblings {
    const std::string* accy = nullptr;
    const std::string* accz = nullptr;
    const std::string* hrav = nullptr;
    const std::string* temp = nullptr;
    const std::string* alt = nullptr;
};
TextReadResult read_accelerometer_csv_set(std::string_view accx, const CsvSiblings& siblings,
                                          std::string_view accx_name);
// The sibling of an "accx" file name with `part` in its place (empty when the
// name does not begin with "accx").
std::string csv_sibling_name(std::string_view accx_name, std::string_view part);
// Each number of the slow channels is held over this many data points.
inline constexpr std::int64_t kCsvSlowChannelHold = 1800;

// Hexadecimal text: "0"-"9" give 0-9, "A"-"F" 10-15, anything else 0.
int HexCharToInt(char c);
// One value of a record: v / 4 below 32768, else -(65536 - v) / 16.
std::int32_t hex_acceleration(std::uint32_t v);
// An array it cannot make leaves as a LabelledAllocationFailure
// ("memblock - load finger data", "memblock/2").
TextReadResult read_hex_dat(std::span<const std::uint8_t> bytes);

// .old: 512-byte sectors of eight 62-byte records; the data points are the
// whole records the file holds.
inline constexpr std::int64_t kOldSectorBytes = 512, kOldRecordBytes = 62, kOldRecordsPerSector = 8;
TextReadResult read_old(std::span<const std::uint8_t> bytes);

// ---- Point clouds (.ldat) ----
struct LidarCloud {
    std::int64_t points = 0;
    int bins = 0;                                 // G: G x G chunks
    std::vector<int> chunk_totals;                // lidar_chunk_totals
    std::vector<int> chunk_running_totals;        // lidar_chunk_running_totals
    std::vector<std::uint8_t> bins_data_present;  // lidar_bins_data_present
    std::vector<float> store;                     // lidar_store: x, y, z normalised
    std::vector<float> colours;                   // lidar_store_c: r, g, b
    std::vector<float> bins_min_max;              // lidar_bins_min_max: 2 per chunk
    std::vector<std::int32_t> indiv_hist_bins;    // lidar_bins_indiv_hist_bins: 201 per chunk
    std::vector<std::int32_t> global_hist_bins;   // lidar_bins_global_hist_bins: 201 per chunk
    std::vector<std::int32_t> indiv_hit_starts;   // lidar_bins_indiv_hit_starts: 200 per chunk
    std::vector<std::int32_t> global_hist_starts; // lidar_bins_global_hist_starts: 200 per chunk
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0, min_z = 0, max_z = 0;  // after normalising
};
inline LidarCloud lidar_cloud;
inline constexpr int kLidarHistogramBins = 200;
// Colour of normalised height entry i of the 1000-entry table.
void lidar_colour(int i, float rgb[3]);
// Reads and normalises a cloud; false with `message` when the file cannot be one.
// An array it cannot make leaves as a LabelledAllocationFailure with its label.
bool read_lidar(std::span<const std::uint8_t> bytes, LidarCloud& out, std::string& message);

// ---- The program's use ----

// The most data points a recording read whole is taken with (46 hours at
// 100 Hz); each format's largest file follows from the fewest bytes a point
// takes in it, so a far larger file is refused before it is read.
inline constexpr std::int64_t kWholeFileMaxPoints = std::int64_t{1} << 24;
// Column text: three numbers a point, up to 32 characters for the three.
inline constexpr std::uint64_t kColumnTextMaxBytes = 32 * kWholeFileMaxPoints;
// Each file of a CSV set: one number a point.
inline constexpr std::uint64_t kCsvFileMaxBytes = 16 * kWholeFileMaxPoints;
// Hexadecimal .dat: a 17-byte record a point.
inline constexpr std::uint64_t kHexDatMaxBytes = 17 * kWholeFileMaxPoints;
// .old: 512-byte sectors of eight points.
inline constexpr std::uint64_t kOldMaxBytes = kOldSectorBytes / kOldRecordsPerSector * kWholeFileMaxPoints;
// .ldat: the header, G x G chunk counts and 12 bytes a point.
inline constexpr std::uint64_t kLidarMaxBytes = 8 + 4 * std::uint64_t{4096} * 4096 + 12 * kWholeFileMaxPoints;

// True when the file dialog chose one of these formats.
bool whole_file_kind_selected();

// Analyses analysis_controls.textBox2 as the chosen format: reads it whole,
// keeps its values, and fills the start page's read-outs (data points,
// rate where the format gives one, split count).
AnalysisOutcome analyse_whole_file(UiPort& ui);

// Split v of split length E of the recording read by the analysis into
// graph_data, by the chosen format's loader below.
SplitLoadResult load_whole_file_split(std::int64_t v, std::int64_t split_length);
// Column text and the CSV set: acceleration x 4096 into channels 0-2 and
// 49-51, undivided (the load divides them by the divisor box), and the CSV
// set's heart rate, temperature and altitude channels.
SplitLoadResult load_accel_text(std::int64_t v, std::int64_t split_length);
// Hexadecimal .dat: acceleration into channels 0-2 and 49-51.
SplitLoadResult load_finger_data_into_array(std::int64_t v, std::int64_t split_length);
// .old: acceleration, magnetic field, temperature, pressure and time of day.
SplitLoadResult load_old_data_into_array(std::int64_t v, std::int64_t split_length);

// The "Divide acc column data by this value:" number: 9.81 when the text is
// not a number other than 0.
double column_divisor(std::string_view text);

}  // namespace zark
