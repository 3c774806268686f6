// Rotation correction: a list of named rotations (three angles each, degrees)
// applied to the acceleration and magnetometry of chosen data points, and the
// per-point record of which rotation applies (the global rotation matrix), so
// that every split loaded later is rotated again.
//
// Every rotation turns the data one way, Rx(x) Ry(y) Rz(z) (first about Z by
// the z angle, then about Y, then about X; `correction_rotation`): a stored
// rotation applied to a Marked Event value or to the whole recording, its
// re-application at each split load, and the direct rotation of a range from
// the rotation boxes, so that the same angles give the same data whichever
// way they reach it. A stored rotation is applied by marking the points and
// rotating only data that have not been rotated yet, so a split never changes
// when it is loaded again. The quaternion form Rz(x) Ry(y) Rx(z) (the x angle
// about Z, the z angle about X) is kept for its own sake only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/notifications.h"
#include "core/paged_bytes.h"

namespace zark {

class ChannelMatrix;
class UiPort;

// ---- The stored rotations (live until reset) ----
inline constexpr int kMaxRotationDefinitions = 3333;
// Angles x, y, z (degrees) of definition n (from 1) at 3(n - 1) .. 3(n - 1) + 2.
inline std::vector<float> rotation_correction_definitions;
// Labels of the definitions read from a .grm file or stored from the 3D view.
inline std::vector<std::string> rotation_correction_strings;
// Angles of definition n (from 1); zeros when it does not exist.
std::array<double, 3> rotation_definition(int n);
// Stores the angles as definition counter + 1 and counts it; false (nothing
// stored) when the table is full.
bool store_rotation_definition(const std::array<double, 3>& angles_degrees);
// Every definition, label and mark removed (reset, "Load new file").
void clear_rotation_definitions();

// ---- The two compositions ----
// Row-major 3 x 3: v' = m v.
using Rotation3 = std::array<double, 9>;
// The two forms of core/geometry.h as matrices, from angles in degrees.
Rotation3 sequential_form(const std::array<double, 3>& angles_degrees);
Rotation3 quaternion_form(const std::array<double, 3>& angles_degrees);
// The one rotation every correction applies (stored, re-applied at a split
// load, or direct over a range): the sequential form.
Rotation3 correction_rotation(const std::array<double, 3>& angles_degrees);
// A vector in counts of 1/4096 turned by `m`, the results truncated to counts.
std::array<std::int32_t, 3> rotate_counts(const Rotation3& m, const std::array<std::int32_t, 3>& v);

// Turns point i of the split: acceleration (49 to 51, copied to 0 to 2) and
// magnetometry less the offsets (134 to 136, copied to 3 to 5); the offsets
// are added back when `add_offsets_back`.
void rotate_split_point(ChannelMatrix& split, std::int64_t i, const Rotation3& m,
                        const std::array<std::int32_t, 3>& mag_offset, bool add_offsets_back);

// ---- The global rotation matrix ----
struct CorrectionTarget {
    PagedBytes* marked_events_whole = nullptr;    // Marked Event per point of the recording
    std::span<float> rotation_whole;              // definition number per point (0 none)
    std::span<std::uint8_t> rotation_value_whole; // Marked Event value each rotated point had
    ChannelMatrix* split = nullptr;               // the loaded split's channels
    std::int64_t split_first = 0;                 // its first point in the recording
    std::int64_t split_points = 0;                // its length
    std::int32_t mag_offset[3] = {0, 0, 0};       // magxoff, magyoff, magzoff
};

struct CorrectionOutcome {
    bool applied = false;
    std::int64_t conflict_at = -1;  // last point already rotated (when refused)
    std::int64_t rotated = 0;       // points of the split turned
    std::string message;            // shown when refused
};

// Applies stored definition `index` (from 0; angles x, y, z in degrees) to
// the points of Marked Event value `value`. The split's Marked Events
// (channel 87) are first written into the whole-recording array. Refused,
// with the message, when a point of that value is already rotated; otherwise
// the points are marked and the loaded split's marked points turned by
// `correction_rotation`, exactly as a reload would turn them.
CorrectionOutcome apply_orientation_correction_to_value(const CorrectionTarget& t, int value, int index,
                                                        const std::array<double, 3>& angles_degrees);

// Marks every point of the recording with definition `index` (from 0) and the
// loaded split's points with Marked Event value `value`. The split itself is
// left as it is: it must be loaded again to be rotated (points rotated before
// by another definition would otherwise turn twice).
void mark_whole_recording(const CorrectionTarget& t, int value, int index);

// Removes definition `index` (from 0) from the marks of the recording, or
// every mark when `index` is negative; returns whether any mark remains.
bool remove_orientation_corrections(std::span<float> rotation_whole, int index);

// Turns every point of the split whose mark is n > 0 by definition n through
// `correction_rotation` (one matrix per definition); marks without a definition are
// skipped. Returns the number of points turned.
std::int64_t reapply_rotation_marks(const CorrectionTarget& t, std::span<const float> definitions);

// The loaded split's target over the arena's whole-recording arrays (null
// spans when nothing is loaded).
CorrectionTarget loaded_split_correction_target();

// Re-applies the matrix to the split being loaded, whose first point in the
// recording is `split_first` (the time base's step of every split load while a
// rotation is applied), and recomputes the compass acceleration from the
// turned data.
void apply_global_rotation_matrices(std::int64_t split_first);

// While a rotation is applied, every split transferred (Notice::split_transferred)
// is turned again at once. The loop holds this from its start.
Notifications::Subscription follow_split_transfers(Notifications& n);

// What follows a rotation of the loaded split: smoothed acceleration and
// magnetometry, VeDBA, the compass acceleration and the heading computed
// again, the traces of both groups refreshed and a redraw asked for.
void refresh_after_rotation();

// ---- The direct rotation of a range of the loaded split ----
// Turns points start..stop (inclusive, held to the split) by
// `correction_rotation`. With `whole_split` the magnetometer offsets are taken out of the
// data (the offsets become 0, the caller keeps the previous ones); for a part
// of the split they are added back, so the points outside the range and
// inside it keep one offset. Working acceleration 0 to 2 is copied from 49 to
// 51 over the range.
void rotate_range_sequential(ChannelMatrix& split, std::int64_t start, std::int64_t stop,
                             const std::array<double, 3>& angles_degrees, const std::array<std::int32_t, 3>& mag_offset,
                             bool whole_split);

// ---- Device orientation axis table ----
// Entry (model * 24 + orientation) * 3 + axis (0 surge, 1 heave, 2 sway): the
// axis code (0 "X", 1 "- X", 2 "Y", 3 "- Y", 4 "Z", 5 "- Z"); 5 housing models.
const std::array<std::int32_t, 360>& orientation_matrices();

struct DeviceOrientation {
    std::int32_t device_model = 0;              // 0 to 4
    std::int32_t device_orientation_index = 0;  // 0 to 23
    std::int32_t device_axis_surge = 0, device_axis_heave = 0, device_axis_sway = 0;
    bool device_axis_surge_found = false, device_axis_heave_found = false, device_axis_sway_found = false;
    std::int32_t device_orientation_found = 0;
};
// The three axis codes of the model's current orientation, then the check.
void set_vl_orientation_axes_from_list(DeviceOrientation& d);
// Walks the model's 24 orientations for the one whose codes match the three
// axes (axis 0, 1 or 2; another value only clears the flags).
void surge_heave_sway_orientation_check(DeviceOrientation& d, int axis);

}  // namespace zark
