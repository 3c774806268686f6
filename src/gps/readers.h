// Readers of every GPS input: pure functions from the file's bytes or text to
// a table of fixes and the messages the user is to see. They touch no global;
// the load (gps/load.h) installs what they return.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "gps/fixes.h"

namespace zark {

struct GpsReadResult {
    GpsFixes fixes;                     // one file: file_counts = {fixes accepted}
    std::vector<std::string> messages;  // for the user, in order
    int rejected_dates = 0;             // CSV lines refused for their date (box gps_resample_tb)
    bool any_separator = false;         // a text line held a field separator: GPS data are present
    // Several .bab files: the names of the files loaded, in slab order.
    std::vector<std::string> file_names;
    // Dead-reckoning position file: its rows, seven values each (fields 0 to 4 read).
    std::vector<std::array<double, 7>> dr_rows;
};

// GPS .raw: "GS", int32 little-endian record count, 36-byte ASCII records.
// At most kGpsRawMaxRecords records and never past the end of the bytes.
inline constexpr std::uint64_t kGpsRawMaxBytes = 6 + 36 * static_cast<std::uint64_t>(kGpsRawMaxRecords);
// The text formats (CSV track, .bab, dead-reckoning positions) hold a fix a
// line of at most 11 short columns (about 128 bytes): 2,097,152 fixes, more
// than three weeks of a fix every second, are the most a file is read with.
inline constexpr std::uint64_t kGpsTextMaxBytes = std::uint64_t{1} << 28;
GpsReadResult read_gps_raw(std::span<const std::uint8_t> bytes);

// The 36-byte GPS records of the logger's own GPS area (or of a .raw file)
// as fixes. Records with other characters than digits where digits belong are
// skipped; `skipped` counts them.
GpsFixes fixes_from_gps_records(std::span<const std::array<std::uint8_t, 36>> records, int* skipped = nullptr);

// The CSV track. `imu_mag` is the "Preload IMU/Mag" variant: quotes kept,
// repeated positions kept, column 5 / 1000 read as ground speed.
GpsReadResult read_gps_csv(std::istream& in, bool imu_mag = false);

// One .bab environment file: the CSV columns 0 to 4 and six environment planes.
GpsReadResult read_gps_bab(std::istream& in);

// Several .bab files, each into its own slab; at most kGpsMaxFiles files are
// loaded. Each file gets a plain colour drawn from `colours`.
struct NamedStream {
    std::string name;
    std::istream* in = nullptr;
};
// A file that would take the table past `max_table_fixes` (slabs as long as
// the longest file, one per file) is left out with a message naming it.
GpsReadResult read_gps_multi_bab(std::span<const NamedStream> files, std::uint32_t colour_seed = 1,
                                 std::size_t max_table_fixes = kGpsMaxTableFixes);

// Positions of an earlier dead reckoning: latitude in field 0, longitude in field 1.
GpsReadResult read_dr_positions(std::istream& in);

}  // namespace zark
