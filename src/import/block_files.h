// Recordings of their own block formats, chosen by their file kind: .cap and
// .cat (512-byte blocks of 40 records, no header), .qev (two header sectors,
// then ":" data sectors and ";" time sectors), .obx (a 256-byte header block,
// then 256-byte data and time blocks) and .zark (a header, then one record of
// doubles per data point).
//
// The analysis reads the header, counts the data points, builds the
// whole-recording time table and, for the formats whose data blocks are
// interleaved with other blocks, the file offset of every data block, so that
// a split is read from the block that holds its first data point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "import/logger_analysis.h"
#include "import/sensor_formulas.h"
#include "platform/ui_port.h"

namespace zark {

class FileCursor;

// Read buffer of the block-file and split readers: whole blocks, .zark
// records and names (at most 64 KiB) fit, and opening a file stays cheap.
inline constexpr std::size_t kBlockFileBuffer = 256u << 10;

// DPS310-type coefficients and rate of the .obx header last analysed.
inline Dps310Coefficients obx_dps310;
inline int obx_rate_hz = 0;

// File offsets of the data blocks of the .qev or .obx file last analysed, in
// file order (empty for other formats).
inline std::vector<std::int64_t> block_file_data_blocks;

// What the .zark header held besides its codes (import/state.h keeps those).
struct ZarkHeader {
    int version = 0;
    std::int64_t points = 0;
    std::int32_t check_value = 0;
    int channels = 0;
    int analogue = 0;
    int rate = 0;
    std::vector<std::string> burst_names;
    std::vector<std::int32_t> codes;
    std::int64_t timing_start = 0;  // offset of the timing doubles
    int timing_values = 0;          // doubles per data point in the timing block
    std::int64_t marked_events_start = -1;
    std::vector<std::string> marked_event_labels;
    std::vector<std::string> analogue_labels;
    std::int64_t data_start = 0;
};
inline ZarkHeader zark_header;

// The file offsets of the data blocks of a .qev (from byte 1024: ":" data
// sectors; ";" time sectors, "9", "<" and 255 go on) or .obx file (from byte
// 256: "9", "<" and "=" data blocks; ";" a time block skipped with the block
// after it; ":" and 255 go on); any other first byte ends the data.
// `first_kind` takes the first data block's kind byte; `cut_short` is set when
// the file ends inside a block.
std::vector<std::int64_t> scan_data_blocks(FileCursor& f, bool obx, std::uint8_t* first_kind,
                                           bool* cut_short = nullptr);

// True when the file dialog chose one of these formats.
bool block_file_kind_selected();

// Analyses analysis_controls.textBox2 as the format the file-kind flags name:
// data points into textBox4, the rate into freq_det_val (where the format
// gives one), the split count into xfiles, and the time table. A file that
// cannot be read as that format gets a message and counts no data points.
// A file that does not look plausible (plausibility.h) asks whether to take
// it; one the user declines is `refused` and leaves the earlier results as
// they were. A file cut inside its data says where it ends.
AnalysisOutcome analyse_block_file(UiPort& ui);

// Reads a .zark header from the start of `f`. False with `message` when the
// file cannot be read: a newer version, a channel list a record cannot hold,
// or lengths that run past the end of the file. A record count the file does
// not hold is cut to the whole records present (`points_cut` set).
bool read_zark_header(FileCursor& f, ZarkHeader& h, std::string& message, bool& points_cut);

// Milliseconds and calendar of a .zark timing double.
struct ZarkTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
ZarkTime zark_date(double date);             // day, month, year
ZarkTime zark_time(double time);             // hour, minute, second, milliseconds
ZarkTime zark_date_and_time(double stamp);   // both

}  // namespace zark
