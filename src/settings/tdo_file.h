// The time/date/offsets file (.tdo): the time offsets and start date, the
// accelerometer, magnetometer, speed-magnetometer and fly-wire offsets, the
// ellipsoid description, the rotation, the heading axis settings, the
// pressure subtraction and the time-correction points, as comma-separated
// text lines:
//   1  time-adjust mode, offsets-applied flag, milliseconds subtracted
//   2  white-line flag (1: time set at the white line), hours, minutes,
//      seconds, white-line data point, day, month, year
//   3  fifteen offsets: acceleration x, y, z (g), magnetometer x, y, z, speed
//      magnetometer x, y, z, fly-wire 1 x, y, z, fly-wire 2 x, y, z
//   4  ellipsoid maxima x, y, z, each x 4096
//   5  maximum ellipse x, y, z, each x 4096
//   6  ellipsoid ratios xy, yz (x 4096) and their two flags
//   7  time difference in seconds (white-line mode)
//   8  rotation x, y, z (x 4096) and the whole-file flag
//   9  heading axis signs 1 to 5, magnetometer axes 1 to 3, pitch axis, roll
//      axis, compass offset
//   10 pressure subtraction
//   11 "1" when the recording was re-timed from correction points, else "0";
//      after "1": the number of points, one line per point "data point, day,
//      month, year, hour, minute, second", and a line "before, after" with
//      the two extrapolation flags.
// Lines 1 to 8 form the group that the by-day settings import reads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "import/state.h"
#include "settings/state.h"

namespace zark {

class ControlStore;
class UiPort;
struct ExportNaming;

struct TdoValues {
    int time_adjust_mode = 3;
    bool offsets_applied = true;
    double subtract_decimal_seconds = 0;
    std::int64_t hour = 0, minute = 0, second = 0;
    std::int64_t white_line_point = 0;
    bool time_at_white_line = false;  // line 2's flag as read (written from the time-adjust mode)
    std::int64_t day = 1, month = 1, year = 2016;
    std::array<double, 3> acc{}, mag{}, spd_mag{}, fly1{}, fly2{};
    std::array<double, 3> ellipsoid_max{}, max_ellipse{};
    double ratio_xy = 0, ratio_yz = 0;
    bool ratio_xy_bool = false, ratio_yz_bool = false;
    std::int64_t time_difference_seconds = 0;
    std::array<double, 3> rotation{};
    int rotate_whole = 0;
    std::array<int, 5> compass_signs{-1, -1, -1, 1, 1};
    std::array<int, 5> axes{0, 1, 2, 0, 1};  // magnetometer 1..3, pitch, roll
    double compass_offset = 0;
    double pressure_subtract = 0;  // in the pressure sensor's unit, fractions kept
    bool full_timing_correction = false;
    // Only the count, data points, dates, times and extrapolation flags are stored.
    time_correction_points points;
};

// The most bytes a .tdo file can hold: its values (54 on lines 1 to 11, the
// point count, 7 per correction point, the two extrapolation flags), each at
// most 24 characters (the longest shortest-form double) and a separator, every
// line ending in CR LF, and the user's file information, a text box of at most
// 32767 characters of up to 4 bytes each. The reader refuses a larger file
// before it allocates anything.
inline constexpr std::uint64_t kTdoMaxValues = 54 + 1 + 7 * kMaxTimeCorrectionPoints + 2;
inline constexpr std::uint64_t kTdoMaxLines = 11 + 1 + kMaxTimeCorrectionPoints + 1;
inline constexpr std::uint64_t kTdoMaxBytes = kTdoMaxValues * (24 + 1) + kTdoMaxLines * 2 + 32767 * 4 + 2;

std::string format_tdo(const TdoValues& v);

struct TdoReadResult {
    std::optional<TdoValues> values;
    std::string error;  // why the file was refused
};
// Reads a file's text (LF or CRLF). A missing line, a value that is not a
// number, more than 100 correction points or points that are not in
// increasing order refuse the whole file.
TdoReadResult parse_tdo(std::string_view text);

// The values of the current settings, and their restoration into the
// controls and globals (the post-load steps are not run here).
TdoValues collect_tdo_values();
void restore_tdo_values(const TdoValues& v);

// Accelerometer offset track-bar position for an offset in g: offset x 1000
// + 250, an offset outside -0.25 .. 0.25 counting as 0.
int acc_offset_slider_position(double offset_g);

// Writes the settings to folder/partial name + "_tdo_" + counter + ".tdo",
// asking before replacing a file; "File creation error. Disk full?" when it
// cannot be written. Returns the file written.
std::optional<std::filesystem::path> export_tdo_file_actual(UiPort& ui, ExportNaming& naming, bool stay_on_top);

// "Load TDO file": the window leaves top-most mode, an open dialog asks for
// the file (a cancelled dialog changes nothing), then load_tdo_file.
bool load_tdo_actual(UiPort& ui, ControlStore& controls, bool stay_on_top);
// Reads the file, restores its values and runs the post-load order. A file
// that cannot be read changes nothing and gets a message.
bool load_tdo_file(UiPort& ui, ControlStore& controls, const std::filesystem::path& path, bool stay_on_top);

// The by-day dialog's settings import: the file is read in groups of eight
// lines (lines 1 to 8 of the layout above); the last whole group counts. A
// file with no whole group is refused with the reason.
TdoReadResult parse_tdo_day_groups(std::string_view text);
// A group into the dialog (line 2: "Add time values" ticked when its flag is
// 0, the time, start data point and date into the boxes) and into the
// offsets, the ellipsoid (with its correction of the other splits when a
// maximum-ellipse value is not 0), the time difference and the rotation; the
// acceleration offset sliders follow the offsets.
void apply_tdo_day_group(ControlStore& c, const TdoValues& group);
// "Select TDO file for acc/mag offsets": an open dialog ("TDO files
// (*.tdo)|*.tdo"); the chosen name goes to `load_export_by_days_tdo_tb`, the
// GPS fix counts are cleared and the last whole group applied. A cancelled
// dialog changes nothing; a file that cannot be read or holds no whole group
// changes nothing and gets a message (false).
bool load_export_select_tdo(UiPort& ui, ControlStore& c, bool stay_on_top);

}  // namespace zark
