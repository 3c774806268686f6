// Hard-iron offsets of the magnetometer: the offset-corrected channels and
// their length, the rebuilding of clipped axes from the field strength, the
// offsets found as the middle of the readings, the normalised magnetometer
// channels the heading reads, and the text the in-view panel mirrors an
// offset as.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orientation/state.h"

namespace zark {

class ChannelMatrix;
class UiPort;

namespace ch {
inline constexpr int mag_corrected_x = 83, mag_corrected_y = 84, mag_corrected_z = 85;
inline constexpr int mag_speed_x = 120, mag_speed_y = 121, mag_speed_z = 122, mag_speed_length = 123;
}  // namespace ch

using MagOffsets = std::array<std::int32_t, 3>;

// An offset as the in-view panel shows it: the absolute value as a whole
// number cut to its last 5 digits and padded with zeros to 5 characters, the
// first character "-" when negative (-123 gives "-0123", 42 gives "00042").
std::string mirror_string(std::int64_t value);
// The value a panel text stands for: a leading "-" makes it negative, the
// other characters are its digits ("-0123" gives -123, "00042" gives 42).
// Nothing for an empty text or one holding anything but digits after the sign.
std::optional<std::int64_t> unmirror_string(std::string_view text);

// Channels 83 to 85 = channels 3 to 5 minus the offsets; channel 137 = the
// length of that vector (counts) for points [first, end).
void offset_corrected_channels(ChannelMatrix& m, std::int64_t first, std::int64_t end, const MagOffsets& off);

// Rebuilds the clipped axes of points [0, n) from the field strength F
// (counts): where channel 137 exceeds 1.1 F, one clipped axis takes
// offset +- sqrt|F^2 - d_i^2 - d_j^2| from the other two, two clipped axes
// each take offset +- sqrt(|F^2 - d_j^2| div 2) from the good one, and three
// stay. The sign is the clipped reading's. Decoded (134 to 136) and working
// (3 to 5) channels, 83 to 85 and 137 change at those points. Returns how many
// points were rebuilt.
std::int64_t rebuild_clipped_axes(ChannelMatrix& m, std::int64_t n, const MagOffsets& off, std::int64_t field);

// A range of data points of the split, both ends included.
struct MagRange {
    std::int64_t first = 0, last = 0;
};

// The middle of the smallest and largest values of three rows (from
// `first_channel`) over the ranges: minimum + (maximum - minimum) * 0.5,
// truncated. Nothing when the ranges hold no point of the split.
std::optional<MagOffsets> mid_range_offsets(const ChannelMatrix& m, std::int64_t n, int first_channel,
                                            std::span<const MagRange> ranges);

// Channels 73 to 75 = the unit vector of the source x 4096 for points
// [0, n); a zero vector keeps the point's previous values. In median mode
// (window w, per-axis switches) the smoothed magnetometer's running median
// over w points is normalised for points w/2 to n - w/2 - 1, the others stay.
void normalise_into(ChannelMatrix& m, std::int64_t n, NormSource source, const MagOffsets& off);
void normalise_median_into(ChannelMatrix& m, std::int64_t n, int window, const std::array<bool, 3>& axes);

// ---- Steps over the loaded split and the program's offsets ----

// "Set using above values": the offsets from the three offset boxes (0 when
// not whole numbers, boxes rewritten), channels 83 to 85 and 137, the clip
// rebuilding when a time/offsets file was loaded and its box is ticked, then
// the smoothed magnetometer, VeDBA family and normalisation.
void do_geomag_offsets();

// "Calc primary mag offsets": the offsets as the middle of the smoothed
// magnetometer (without offsets) over the bookmarks chosen for magnetometer
// correction inside the loaded split. Without such a bookmark it shows the
// message of the correction's first stage and changes nothing; returns
// whether offsets were found. During live capture the running medians from
// the start to the window's right end give them instead, and the points still
// to come are filled with them.
bool determine_mag_centroid(UiPort& ui);

// The normalised magnetometer (73 to 75) of the loaded split, from the source
// and median settings of the magnetometer page.
void normalise_mag_data();
// The median channels from the width in the median filter box (the box
// shows what was taken), then the normalised magnetometer, which reads them;
// the follow-ups the medians ask for run after both.
void pressure_geomagnetism_median_filter();
// Whether the normalisation reads the smoothed magnetometer (its source, or
// the median mode), which a new split has only after its smoothing.
bool normalise_reads_smoothed();

// "Set" and "Calibrate" of the magnetic speed sensor.
void do_spd_mag_offsets();
bool determine_mag_speed_centroid(UiPort& ui);

// "Copy Acc channels data --> Mag channels": channels 0 to 2 into 3 to 5,
// then the running medians and the normalisation.
void transfer_acc_to_mag(UiPort& ui);

// The bookmarks chosen for magnetometer correction whose start lies in the
// loaded split and whose stop lies after the start of the split and before its
// end, as ranges of the split's points (without the smoothing's edge, where
// the smoothed magnetometer holds no readings).
std::vector<MagRange> selected_correction_ranges();

// Writes the offsets into the offset boxes and mirrors them to the 3D view's
// panel.
void show_mag_offsets();
// The offset boxes mirrored into the 3D view's panel (mirror_string).
void copy_old_mag_offsets_to_new();
// The panel's offsets back into the offset boxes (a text that is not a
// mirrored number gives "0", as a box that is not a whole number counts as 0).
void copy_new_mag_offsets_to_old();

}  // namespace zark
