// How the logger sat on the animal: which magnetometer axes feed the heading
// and which accelerometer axes give pitch and roll, with their signs; set one
// by one with the sign buttons or all at once from the table of 32 mounting
// orientations. Also the heading offset, the mirror of these settings into
// the in-view orientation panel, and the accelerometer offsets found from the
// data between the white lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <string>

namespace zark {

class ChannelMatrix;
class UiPort;

// One mounting orientation: the three magnetometer axes of the heading (0 X,
// 1 Y, 2 Z), the pitch and roll accelerometer axes, and the five signs
// (heading axes 1 to 3, pitch, roll).
struct OrientationRow {
    std::array<int, 3> mag;
    int pitch;
    int roll;
    std::array<int, 5> signs;
};

inline constexpr int kOrientationRows = 32;
const std::array<OrientationRow, kOrientationRows>& orientation_table();

// The row for "Rotate Z" index `rotate_z` (0 to 3) and the three flips
// ("Rot X -90", "Rot Y +180", "Rot Y +90").
int orientation_row_index(int rotate_z, bool flip1, bool flip2, bool flip3);

// Takes row `row` as the settings: axis choices and signs (globals and the
// window's combo boxes), "Final roll invert" ticked, "Final pitch invert"
// cleared, and the settings marked as coming from the table.
void apply_orientation_row(int row);

// "Apply" beside the orientation choice: the row chosen by the combo and the
// three flip boxes becomes the settings, the in-view panel is mirrored and
// the heading recomputed.
void orientation_scene_apply_button_actual();

// After a split load: while the settings come from the table, the chosen
// row is applied again and mirrored (the heading is computed later in the load).
void logger_orientation_settings_after_load();

// Sign buttons 1 to 5: the sign is negated (a manual change, so the settings
// no longer come from the table), mirrored, and the heading recomputed.
void neg_button(int which);
void neg1_button();
void neg2_button();
void neg3_button();
void neg4_button();
void neg5_button();
// One of the axis combo boxes chosen by hand ("mag_heading_combo1",
// "mag_heading_combo2", "mag_heading_combo3", "mag_heading_pitch_combo",
// "mag_heading_roll_combo"): the axis is taken, the settings no longer come
// from the table, the panel is mirrored and the heading recomputed. False for
// another name.
bool orientation_axis_combo_changed(std::string_view name, int index);
// Sign `which` (1 to 5) now: +1 (the button shows lime) or -1 (red).
int orientation_sign(int which);

// "Set" beside the heading offset: the offset box (0 when not a number, the
// box rewritten) becomes the heading offset applied by an offset-only update.
void Compass_offset_set_button_actual();

// An offset as the in-view panel shows it: the whole-number part, at most 5
// digits, zero-padded to 5, the first character "-" when negative
// (-123 gives "-0123", 42 gives "00042").
std::string offset_mirror_text(double value);

// Mirrors the signs, axis choices, invert flags and the heading offset into
// the in-view panel's record, and shows the axis choices and invert flags in
// the window's boxes.
void copy_orientation_settings_old_to_new();

// Accelerometer offsets from the decoded acceleration (channels 49 to 51)
// over the points [from, to): per axis the midpoint of the extremes (each
// extreme starting at 0), as an offset track-bar position (250 = 0 g, one step
// 0.001 g). A position outside the track bar's 0..500 is clamped and flagged.
struct AccOffsetPositions {
    std::array<int, 3> position{250, 250, 250};
    std::array<bool, 3> clamped{};
    bool any_clamped() const { return clamped[0] || clamped[1] || clamped[2]; }
};
AccOffsetPositions acc_offsets_between(const ChannelMatrix& data, std::int64_t from, std::int64_t to);

// "Auto-calibrate offsets": the offsets between the white lines of the loaded
// split go onto the three offset track bars (the loop then applies them).
// Lines on the same point do nothing. A clamped offset is reported on `ui`.
void calculate_acc_offsets(UiPort* ui);

// The page's buttons, and what a click on one does; true when data changed
// or a request was made (the window then runs a pass).
std::span<const std::string_view> logger_orientation_buttons();
bool logger_orientation_click(UiPort& ui, std::string_view button, bool recording_open);

}  // namespace zark
