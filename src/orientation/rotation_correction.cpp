/*
 * Keeps the numbered rotation definitions, turns accelerometer and magnetometer readings by them,
 * and records for each recording point which definition applies. A definition is three angles in
 * degrees stored as floats. correction_rotation makes a row-major 3x3 matrix of it, and
 * rotate_split_point applies that matrix to a split point's decoded and working channels.
 * apply_orientation_correction_to_value marks every recording point of a Marked Event value with a
 * definition number but turns only the loaded split's points. reapply_rotation_marks turns later
 * splits from those marks when a split transfer is announced. A 360-entry table gives the surge,
 * heave and sway codes of 24 device orientations for 5 models.
 */
#include "orientation/rotation_correction.h"

#include <algorithm>
#include <cmath>

#include "channels/dynamic_acceleration.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/geometry.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "import/state.h"
#include "markers/split_window.h"
#include "orientation/compass_acceleration.h"
#include "orientation/heading.h"
#include "orientation/mag_offsets.h"
#include "orientation/per_load_arrays.h"
#include "orientation/state.h"

namespace zark {

// ---- The stored rotations ----

std::array<double, 3> rotation_definition(int n) {
    // Definitions are numbered from 1 and packed three floats each: definition 2 reads entries 3
    // to 5.
    const std::size_t at = static_cast<std::size_t>(n - 1) * 3;
    // n below 1 or past the stored entries gives zero angles. The n < 1 test comes first, so the
    // offset computed for n = 0 is never used.
    if (n < 1 || rotation_correction_definitions.size() < at + 3) return {0, 0, 0};
    return {rotation_correction_definitions[at], rotation_correction_definitions[at + 1],
            rotation_correction_definitions[at + 2]};
}

// Writes at the counter's slot, so definition numbers follow storing order. The call returns
// false, storing nothing, once the counter reaches kMaxRotationDefinitions.
bool store_rotation_definition(const std::array<double, 3>& a) {
    if (global_rotation_correction_counter < 0 || global_rotation_correction_counter >= kMaxRotationDefinitions)
        return false;
    const std::size_t at = static_cast<std::size_t>(global_rotation_correction_counter) * 3;
    // Grows the store zero-filled only up to the new slot, so earlier definitions stay.
    if (rotation_correction_definitions.size() < at + 3) rotation_correction_definitions.resize(at + 3, 0.0f);
    for (std::size_t k = 0; k < 3; ++k) rotation_correction_definitions[at + k] = static_cast<float>(a[k]);
    ++global_rotation_correction_counter;
    return true;
}

// Clears the angles and their texts together and restarts numbering at 1, so later stored
// definitions reuse numbers that old marks may still hold.
void clear_rotation_definitions() {
    rotation_correction_definitions.clear();
    rotation_correction_strings.clear();
    global_rotation_correction_counter = 0;
}

// ---- The two compositions ----

Rotation3 sequential_form(const std::array<double, 3>& deg) {
    // The columns are the turned unit vectors.
    const double a = degrees_to_radians(deg[0]), b = degrees_to_radians(deg[1]), c = degrees_to_radians(deg[2]);
    // Turning each unit axis gives one column of the matrix.
    const Vec3d ex = rotate_sequential({1, 0, 0}, a, b, c), ey = rotate_sequential({0, 1, 0}, a, b, c),
                ez = rotate_sequential({0, 0, 1}, a, b, c);
    // Stored row-major: entry 3r + c is row r, column c, which rotate_counts reads.
    return {ex.x, ey.x, ez.x, ex.y, ey.y, ez.y, ex.z, ey.z, ez.z};
}

Rotation3 quaternion_form(const std::array<double, 3>& deg) {
    const QuaternionRotation r =
        quaternion_rotation(degrees_to_radians(deg[0]), degrees_to_radians(deg[1]), degrees_to_radians(deg[2]));
    const auto& m = r.m;  // column-major m[4 column + row]
    // Rows 0 to 2 of the 4x4 column-major matrix picked out into the row-major 3x3 form.
    return {m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]};
}

Rotation3 correction_rotation(const std::array<double, 3>& deg) { return sequential_form(deg); }

// Counts are scaled by 1/4096, turned and scaled back, then clamped to the int32 range and
// truncated toward zero: a row giving -100.7 counts stores -100.
std::array<std::int32_t, 3> rotate_counts(const Rotation3& m, const std::array<std::int32_t, 3>& v) {
    const double x = v[0] / 4096.0, y = v[1] / 4096.0, z = v[2] / 4096.0;
    std::array<std::int32_t, 3> out{};
    for (int r = 0; r < 3; ++r) {
        const double t = (m[3 * r] * x + m[3 * r + 1] * y + m[3 * r + 2] * z) * 4096.0;
        out[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(std::clamp(t, -2147483648.0, 2147483647.0));
    }
    return out;
}

// Acceleration turns about zero. The magnetometer turns about the offsets, taking them off first
// so the hard-iron centre does not move, then optionally adding them back.
void rotate_split_point(ChannelMatrix& s, std::int64_t i, const Rotation3& m, const std::array<std::int32_t, 3>& off,
                        bool add_offsets_back) {
    const auto acc = rotate_counts(m, {s.at(ch::acc_decoded_x, i), s.at(ch::acc_decoded_y, i), s.at(ch::acc_decoded_z, i)});
    const auto mag = rotate_counts(m, {s.at(ch::mag_decoded_x, i) - off[0], s.at(ch::mag_decoded_y, i) - off[1],
                                       s.at(ch::mag_decoded_z, i) - off[2]});
    for (int k = 0; k < 3; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const std::int32_t g = mag[kk] + (add_offsets_back ? off[kk] : 0);
        s.set(ch::acc_decoded_x + k, i, acc[kk]);
        // Both the decoded and working channels get the turned value, so later passes that rebuild
        // from either see the same readings.
        s.set(ch::acc_x + k, i, acc[kk]);
        s.set(ch::mag_decoded_x + k, i, g);
        s.set(ch::mag_x + k, i, g);
    }
}

// ---- The global rotation matrix ----

namespace {

// The smallest length among the rotation numbers, their Marked Event values and the Marked Events,
// so any index below it is valid in all three.
std::int64_t recording_points(const CorrectionTarget& t) {
    std::int64_t n = std::min(static_cast<std::int64_t>(t.rotation_whole.size()),
                              static_cast<std::int64_t>(t.rotation_value_whole.size()));
    if (t.marked_events_whole) n = std::min(n, t.marked_events_whole->size());
    return n;
}

std::array<std::int32_t, 3> offsets_of(const CorrectionTarget& t) {
    return {t.mag_offset[0], t.mag_offset[1], t.mag_offset[2]};
}

}  // namespace

CorrectionOutcome apply_orientation_correction_to_value(const CorrectionTarget& t, int value, int index,
                                                        const std::array<double, 3>& angles_degrees) {
    CorrectionOutcome out;
    // Without a split, Marked Events or a valid definition index the outcome is returned
    // untouched: nothing is marked or turned.
    if (t.split == nullptr || t.marked_events_whole == nullptr || index < 0) return out;
    PagedBytes& marks = *t.marked_events_whole;
    const std::int64_t total = recording_points(t);
    const std::int64_t split_points = std::min(t.split_points, t.split->points());
    // The split's Marked Events go back into the recording's array first.
    for (std::int64_t i = 0; i < split_points; ++i) {
        const std::int64_t k = t.split_first + i;
        if (k < 0 || k >= total) continue;
        // The split's Marked Events may have been edited, so they are written back first, clamped
        // to 0 to 255 to fit a byte; the conflict scan below then sees current values.
        marks.set(k, static_cast<std::uint8_t>(std::clamp(t.split->at(ch::marked_events, i), 0, 255)));
    }
    // Any point with this value that already carries a definition is a conflict; the scan keeps
    // the last such point.
    for (std::int64_t k = 0; k < total; ++k)
        if (marks.get(k) == value && t.rotation_whole[static_cast<std::size_t>(k)] > 0) out.conflict_at = k;
    if (out.conflict_at >= 0) {
        out.message = "At least one conflict of rotation at (total) event number " + std::to_string(out.conflict_at) +
                      " - rotation already set for this event. No rotations applied at this time";
        return out;
    }
    out.applied = true;
    // Rotation numbers are 1-based, matching rotation_definition: index 0 stores 1.
    const auto number = static_cast<float>(index + 1);
    // Every point of the recording with this value is marked, not just the split's, so points in
    // other splits are turned when those splits are loaded.
    for (std::int64_t k = 0; k < total; ++k)
        if (marks.get(k) == value) t.rotation_whole[static_cast<std::size_t>(k)] = number;
    // None of these points was rotated before (no conflict), so turning them
    // now gives what a reload of the split gives.
    const Rotation3 m = correction_rotation(angles_degrees);
    for (std::int64_t i = 0; i < split_points; ++i) {
        const std::int64_t k = t.split_first + i;
        if (k < 0 || k >= total || marks.get(k) != value) continue;
        t.rotation_value_whole[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
        // Offsets are added back, as in reapply_rotation_marks, so a point turned now matches the
        // same point turned on reload.
        rotate_split_point(*t.split, i, m, offsets_of(t), true);
        ++out.rotated;
    }
    return out;
}

// Stamps the definition number on every recording point without turning any reading. The Marked
// Event value is recorded only for the loaded split's points.
void mark_whole_recording(const CorrectionTarget& t, int value, int index) {
    const auto number = static_cast<float>(index + 1);
    std::fill(t.rotation_whole.begin(), t.rotation_whole.end(), number);
    const std::int64_t total = static_cast<std::int64_t>(t.rotation_value_whole.size());
    const std::int64_t split_points = t.split ? std::min(t.split_points, t.split->points()) : 0;
    for (std::int64_t i = 0; i < split_points; ++i) {
        const std::int64_t k = t.split_first + i;
        if (k >= 0 && k < total) t.rotation_value_whole[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
    }
}

bool remove_orientation_corrections(std::span<float> rotation_whole, int index) {
    bool any = false;
    const float number = static_cast<float>(index + 1);
    for (float& r : rotation_whole) {
        // A negative index clears every mark; otherwise only marks equal to index + 1 are cleared.
        // The result is whether any mark remains, for example false after clearing the only
        // definition in use.
        if (index < 0 || r == number) r = 0;
        any = any || r != 0;
    }
    return any;
}

// Turns each loaded split point whose mark names a stored definition and returns how many were
// turned. Points without a mark, or whose mark is past the definitions, stay as loaded.
std::int64_t reapply_rotation_marks(const CorrectionTarget& t, std::span<const float> definitions) {
    if (t.split == nullptr) return 0;
    const std::int64_t total = static_cast<std::int64_t>(t.rotation_whole.size());
    const std::int64_t split_points = std::min(t.split_points, t.split->points());
    const std::size_t count = definitions.size() / 3;
    // One matrix per definition, built when first used.
    std::vector<Rotation3> cache(count);
    std::vector<char> built(count, 0);
    std::int64_t turned = 0;
    for (std::int64_t i = 0; i < split_points; ++i) {
        const std::int64_t k = t.split_first + i;
        if (k < 0 || k >= total) continue;
        const float r = t.rotation_whole[static_cast<std::size_t>(k)];
        // The negated test also skips NaN marks as well as 0 and other values below 1.
        if (!(r >= 1)) continue;
        // A mark is truncated to its definition number, so 2.0 selects definitions[3] to [5].
        const auto n = static_cast<std::size_t>(r);
        if (n > count) continue;
        // Builds each definition's matrix at most once per call, however many points use it.
        if (!built[n - 1]) {
            cache[n - 1] = correction_rotation({definitions[3 * (n - 1)], definitions[3 * (n - 1) + 1],
                                                definitions[3 * (n - 1) + 2]});
            built[n - 1] = 1;
        }
        rotate_split_point(*t.split, i, cache[n - 1], offsets_of(t), true);
        ++turned;
    }
    return turned;
}

// Without a split or either per-load array the target is returned with a null split, which callers
// test before use.
CorrectionTarget loaded_split_correction_target() {
    CorrectionTarget t;
    PerLoadArena& arena = per_load_arena();
    if (graph_data.empty() || !arena.exists(orientation_arrays::global_rotation_matrix) ||
        !arena.exists(orientation_arrays::global_rotation_matrix_marked_event_value))
        return t;
    t.marked_events_whole = &marked_events_global;
    t.rotation_whole = arena.get<float>(orientation_arrays::global_rotation_matrix);
    t.rotation_value_whole = arena.get<std::uint8_t>(orientation_arrays::global_rotation_matrix_marked_event_value);
    t.split = &graph_data;
    t.split_first = loaded_split_window(current_split).first_point;
    // The point count comes from target_events and is capped by the split's own size where it is
    // used.
    t.split_points = target_events;
    t.mag_offset[0] = magxoff;
    t.mag_offset[1] = magyoff;
    t.mag_offset[2] = magzoff;
    return t;
}

void apply_global_rotation_matrices(std::int64_t split_first) {
    CorrectionTarget t = loaded_split_correction_target();
    if (t.split == nullptr) return;
    // The split's first point comes from the caller, overriding the window's value, as a transfer
    // announces where the new split starts.
    t.split_first = split_first;
    // The compass acceleration is smoothed again only when some point actually turned.
    if (reapply_rotation_marks(t, rotation_correction_definitions) > 0) smooth_acc_for_compass_heading();
}

Notifications::Subscription follow_split_transfers(Notifications& n) {
    return n.subscribe(Notice::split_transferred, [](const Announcement& a) {
        // Nothing is turned unless global_rotation_applied is set.
        if (global_rotation_applied) apply_global_rotation_matrices(a.first);
    });
}

// Flags the acceleration and magnetometer smoothing as changed before normalising, then rebuilds
// VeDBA, the compass acceleration and heading only when a split with points is loaded.
void refresh_after_rotation() {
    acc_smoothing_level_adjusted = true;
    mag_smoothing_changed = true;
    normalise_mag_data();
    if (target_events > 0 && !graph_data.empty()) {
        recalc_vedba();
        smooth_acc_for_compass_heading();
        calculate_magnetic_heading();
    }
    // Announced even without data, so views of both groups refresh.
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::acc)});
    notifications().announce({Notice::group_channels_changed, static_cast<int>(ChannelGroup::mag)});
    redraw_screen = true;
}

// ---- The direct rotation ----

void rotate_range_sequential(ChannelMatrix& s, std::int64_t start, std::int64_t stop,
                             const std::array<double, 3>& angles_degrees, const std::array<std::int32_t, 3>& off,
                             bool whole_split) {
    // Start and stop may come in either order and are clamped to the split: start 10, stop 5 turns
    // points 5 to 10 inclusive, and an empty split turns none.
    const std::int64_t first = std::max<std::int64_t>(0, std::min(start, stop));
    const std::int64_t last = std::min(std::max(start, stop), s.points() - 1);
    const Rotation3 m = correction_rotation(angles_degrees);
    // When the whole split is turned the offsets are not added back, so the magnetometer stays
    // centred on zero.
    for (std::int64_t i = first; i <= last; ++i) rotate_split_point(s, i, m, off, !whole_split);
}

// ---- Device orientation axis table ----

namespace {

// Column A (models 0, 1, 4) and column B (models 2, 3): surge, heave, sway
// codes of orientations 0 to 23.
constexpr std::int32_t kColumnA[24][3] = {
    {0, 4, 2}, {0, 2, 5}, {0, 5, 3}, {0, 3, 4}, {2, 4, 1}, {2, 1, 5}, {2, 5, 0}, {2, 0, 4},
    {1, 4, 3}, {1, 3, 5}, {1, 5, 2}, {1, 2, 4}, {3, 4, 0}, {3, 0, 5}, {3, 5, 1}, {3, 1, 4},
    {4, 1, 2}, {4, 2, 0}, {4, 0, 3}, {4, 3, 1}, {5, 0, 2}, {5, 2, 1}, {5, 1, 3}, {5, 3, 0}};
// Models 2 and 3 read this column; the same 24 orientations as column A with other axis codes.
constexpr std::int32_t kColumnB[24][3] = {
    {3, 4, 1}, {3, 1, 5}, {3, 5, 0}, {3, 0, 4}, {1, 4, 2}, {1, 2, 5}, {1, 5, 3}, {1, 3, 4},
    {2, 4, 0}, {2, 0, 5}, {2, 5, 1}, {2, 1, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {0, 2, 4},
    {4, 2, 1}, {4, 1, 3}, {4, 3, 0}, {4, 0, 2}, {5, 3, 1}, {5, 1, 2}, {5, 2, 0}, {5, 0, 3}};

// Lays the tables out as 5 models x 24 orientations x 3 codes: model 3, orientation 1 starts at (3
// x 24 + 1) x 3 = 219 and holds {3, 1, 5}.
constexpr std::array<std::int32_t, 360> build_orientation_matrices() {
    std::array<std::int32_t, 360> t{};
    for (int m = 0; m < 5; ++m) {
        const auto& column = (m == 2 || m == 3) ? kColumnB : kColumnA;
        for (int o = 0; o < 24; ++o)
            for (int j = 0; j < 3; ++j) t[static_cast<std::size_t>((m * 24 + o) * 3 + j)] = column[o][j];
    }
    return t;
}

constexpr std::array<std::int32_t, 360> kOrientationMatrices = build_orientation_matrices();

}  // namespace

// Built at compile time, so the reference is valid from start-up.
const std::array<std::int32_t, 360>& orientation_matrices() { return kOrientationMatrices; }

void set_vl_orientation_axes_from_list(DeviceOrientation& d) {
    // Out-of-range model and orientation are clamped rather than rejected, so model 7 reads model
    // 4's rows.
    const int m = std::clamp(d.device_model, 0, 4);
    const int o = std::clamp(d.device_orientation_index, 0, 23);
    const std::size_t at = static_cast<std::size_t>((m * 24 + o) * 3);
    d.device_axis_surge = kOrientationMatrices[at];
    d.device_axis_heave = kOrientationMatrices[at + 1];
    d.device_axis_sway = kOrientationMatrices[at + 2];
    // The check then sets the found flags and orientation index from the table scan over the axes
    // just written.
    surge_heave_sway_orientation_check(d, 0);
}

// Looks for the model's first orientation whose surge, heave and sway codes all equal the
// device's. `axis` only gates the scan: outside 0 to 2 all flags are cleared and nothing is
// searched.
void surge_heave_sway_orientation_check(DeviceOrientation& d, int axis) {
    d.device_axis_surge_found = d.device_axis_heave_found = d.device_axis_sway_found = false;
    if (axis < 0 || axis > 2) return;
    const int m = std::clamp(d.device_model, 0, 4);
    bool matched = false;
    bool last_surge_matched = false;
    // The flags are overwritten row by row, so without a full match they reflect the last rows
    // tried, not a best row.
    for (int o = 0; o < 24; ++o) {
        const std::size_t at = static_cast<std::size_t>((m * 24 + o) * 3);
        last_surge_matched = false;
        if (kOrientationMatrices[at] != d.device_axis_surge) {
            d.device_axis_surge_found = false;
            continue;
        }
        d.device_axis_surge_found = true;
        last_surge_matched = true;
        if (kOrientationMatrices[at + 1] != d.device_axis_heave) {
            d.device_axis_heave_found = false;
            continue;
        }
        d.device_axis_heave_found = true;
        if (kOrientationMatrices[at + 2] == d.device_axis_sway) {
            d.device_axis_sway_found = true;
            d.device_orientation_found = o;
            matched = true;
            break;
        }
        d.device_axis_sway_found = false;
    }
    // On a match the index becomes that orientation. Without one, the index still takes
    // device_orientation_found, which this call left unchanged, when orientation 23's surge code
    // matched.
    if (matched || last_surge_matched) d.device_orientation_index = d.device_orientation_found;
}

}  // namespace zark
