/*
 * Writes and reads the .tdo text file: time and date offsets, sensor offsets, the magnetometer
 * ellipsoid, rotation, compass settings, pressure subtraction and optional time correction points.
 * format_tdo lays a TdoValues out as comma-separated lines, and parse_tdo reads them back through
 * the Lines reader. collect_tdo_values and restore_tdo_values move the same values between a
 * TdoValues and the program's globals and box records. load_tdo_file reads, parses and checks a
 * file, restores it, then runs the dependent recalculations in a fixed order with loading_tdo set.
 * The by-days export dialog reads only eight-line groups and applies the last one.
 */
#include "settings/tdo_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "audio/wave_file.h"
#include "channels/fly_wire.h"
#include "channels/pressure.h"
#include "channels/state.h"
#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "core/text_number.h"
#include "gps/load.h"
#include "gps/state.h"
#include "import/state.h"
#include "import/plausibility.h"
#include "import/time_base.h"
#include "import/time_base_correction.h"
#include "orientation/logger_orientation.h"
#include "orientation/rotation_correction_page.h"
#include "orientation/state.h"
#include "platform/ui_port.h"
#include "settings/state.h"
#include "settings/tdo_pending.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"

namespace zark {

namespace {

// Ellipsoid, ratio and rotation values are stored multiplied by this, and fly-wire channel units
// are divided by it to give g. A ratio of 0.5 is written as 2048 and read back as 2048 / 4096 =
// 0.5.
constexpr double kScale = 4096.0;

// The file's fly-wire offsets of sensor `fly_wire` (1 or 2), in channel units,
// go into the offset boxes as g with that sensor chosen; then the offsets are
// applied as "Set" applies them.
void tdo_fly_offsets_apply(ControlStore& controls, int fly_wire) {
    log_settings_step("go_fly_accel_offset_set Fly" + std::to_string(fly_wire));
    // Row 0 holds the Fly1 offsets and row 1 the Fly2 offsets, read from the globals that
    // restore_tdo_values fills.
    const int units[2][3] = {{tdo_fly1_accx, tdo_fly1_accy, tdo_fly1_accz}, {tdo_fly2_accx, tdo_fly2_accy, tdo_fly2_accz}};
    const char* boxes[3] = {"fly_accel_offset_x", "fly_accel_offset_y", "fly_accel_offset_z"};
    // Any fly_wire other than 2 picks row 0 and sensor index 0.
    const int sensor = fly_wire == 2 ? 1 : 0;
    if (controls.has("fly_accel_offset_select")) controls.set_value("fly_accel_offset_select", sensor);
    // Each box is written only when the store has it; a stored 2048 shows as 0.5.
    for (int k = 0; k < 3; ++k)
        if (controls.has(boxes[k])) controls.set_text(boxes[k], format_shortest(units[sensor][k] / kScale));
    // The scope lives until the function returns, so go_fly_accel_offset_set runs inside it.
    GivenControlsScope given(controls);
    go_fly_accel_offset_set();
}

// Doubles print in shortest form and integers in decimal; the overloads let line() format
// arguments of mixed types.
std::string num(double v) { return format_shortest(v); }
std::string num(std::int64_t v) { return std::to_string(v); }
std::string num(int v) { return std::to_string(v); }

// Appends each value followed by a comma, then turns the last comma into a newline: line(1, 0,
// 250) gives "1,0,250\n". It needs at least one value, since it writes to the string's last
// character.
template <class... T> std::string line(const T&... values) {
    std::string out;
    ((out += num(values), out += ','), ...);
    out.back() = '\n';
    return out;
}

// Each value times `scale` followed by a comma, with no newline, so several joins can be
// concatenated and the caller turns the final comma into the line's newline.
std::string join(std::span<const double> values, double scale = 1.0) {
    std::string out;
    for (double v : values) out += num(v * scale) + ",";
    return out;
}

// Box text that is not a number counts as 0.
double box_double(const std::string& text) { return parse_number(text).value_or(0.0); }

// Line-by-line reader of the file's text.
class Lines {
public:
    // Splits on '\n' and drops one trailing '\r', so CRLF files read like LF ones. A final newline
    // adds no empty line, because the loop ends once `a` passes the end. Empty text gives no
    // lines. The stored views point into `text`, which must outlive the reader.
    explicit Lines(std::string_view text) {
        std::size_t a = 0;
        while (a < text.size()) {
            std::size_t e = text.find('\n', a);
            if (e == std::string_view::npos) e = text.size();
            std::string_view l = text.substr(a, e - a);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            lines_.push_back(l);
            a = e + 1;
        }
    }
    // The next line as numbers; nothing (and `error` set) when the line is
    // missing, holds fewer than `count` values or one is not a number.
    std::optional<std::vector<double>> numbers(std::size_t count, std::string& error) {
        // The 1-based number of the line about to be read, used only in messages.
        const std::size_t number = next_ + 1;
        if (next_ >= lines_.size()) {
            error = "The file ends early (line " + std::to_string(number) + " is missing).";
            return std::nullopt;
        }
        // The line counts as consumed even when it fails below.
        std::string_view l = lines_[next_++];
        std::vector<double> out;
        std::size_t a = 0;
        // Using <= lets a line ending in a comma, or an empty line, still reach its last field.
        while (a <= l.size()) {
            std::size_t e = l.find(',', a);
            if (e == std::string_view::npos) e = l.size();
            const std::string_view field = l.substr(a, e - a);
            // An empty last field after at least one value is a trailing comma and is skipped, so
            // "1,2," gives {1,2}. Other empty fields, such as "1,,2" or an empty line, go to
            // parse_number.
            if (!(field.empty() && e == l.size() && !out.empty())) {
                const auto v = parse_number(field);
                // NaN and infinities are refused as well as text that does not parse.
                if (!v || !std::isfinite(*v)) {
                    error = "Line " + std::to_string(number) + " holds a value that is not a number.";
                    return std::nullopt;
                }
                out.push_back(*v);
            }
            a = e + 1;
        }
        // More than `count` values are kept; callers only index the first `count`.
        if (out.size() < count) {
            error = "Line " + std::to_string(number) + " holds " + std::to_string(out.size()) + " values where " +
                    std::to_string(count) + " are needed.";
            return std::nullopt;
        }
        return out;
    }

private:
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

bool whole(double v) { return std::trunc(v) == v && std::abs(v) < 9.0e15; }

// A stored number as a whole number inside the 32-bit range (values outside it
// are held at its ends rather than wrapping).
std::int64_t to_whole(double v) { return static_cast<std::int64_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

std::string format_tdo(const TdoValues& v) {
    std::string out;
    // Decimal seconds are stored as whole milliseconds: 0.25 s is written as 250.
    out += line(v.time_adjust_mode, v.offsets_applied ? 1 : 0, static_cast<std::int64_t>(std::llround(v.subtract_decimal_seconds * 1000)));
    // The first field is 1 only for mode 1; the reader takes it back as time_at_white_line, not as
    // the mode.
    out += line(v.time_adjust_mode == 1 ? 1 : 0, v.hour, v.minute, v.second, v.white_line_point, v.day, v.month, v.year);
    std::string offsets = join(v.acc) + join(v.mag) + join(v.spd_mag) + join(v.fly1) + join(v.fly2);
    // The last join's trailing comma becomes the line's newline.
    offsets.back() = '\n';
    out += offsets;
    std::string l4 = join(v.ellipsoid_max, kScale);
    l4.back() = '\n';
    std::string l5 = join(v.max_ellipse, kScale);
    l5.back() = '\n';
    out += l4 + l5;
    // Ratios are scaled by 4096 and their flags written as 1 or 0.
    out += line(v.ratio_xy * kScale, v.ratio_yz * kScale, v.ratio_xy_bool ? 1 : 0, v.ratio_yz_bool ? 1 : 0);
    out += line(v.time_difference_seconds);
    // Rotation angles are scaled by 4096; the whole-split flag follows them unscaled.
    out += line(v.rotation[0] * kScale, v.rotation[1] * kScale, v.rotation[2] * kScale, v.rotate_whole);
    out += line(v.compass_signs[0], v.compass_signs[1], v.compass_signs[2], v.compass_signs[3], v.compass_signs[4],
                v.axes[0], v.axes[1], v.axes[2], v.axes[3], v.axes[4], v.compass_offset);
    out += line(v.pressure_subtract);
    // The flag has its own line so the reader knows whether a point block follows.
    out += v.full_timing_correction ? "1\n" : "0\n";
    if (v.full_timing_correction) {
        const time_correction_points& p = v.points;
        // The count is clamped to 0..kMaxTimeCorrectionPoints, so the number of point lines always
        // matches it and never exceeds what parse_tdo accepts.
        const int count = std::clamp(p.point_count, 0, kMaxTimeCorrectionPoints);
        out += line(count);
        for (int i = 0; i < count; ++i)
            out += line(p.point_event[i], p.point_day[i], p.point_month[i], p.point_year[i], p.point_hour[i],
                        p.point_minute[i], p.point_second[i]);
        // The extrapolation flags close the point block as 1 or 0.
        out += line(p.extrapolate_before ? 1 : 0, p.extrapolate_after ? 1 : 0);
    }
    return out;
}

namespace {

// Lines 1 to 8 of a file (or of one eight-line group) into v; false with
// `error` set when one is missing or short or holds a value that is not a number.
bool parse_first_group(Lines& lines, TdoValues& v, std::string& error) {
    // Reading stops at the first missing, short or unreadable line. Lines already read stay
    // consumed and `v` may be partly filled, so callers must not use it after false.
    const auto l1 = lines.numbers(3, error);
    if (!l1) return false;
    // The mode is held within 32 bits before the int cast.
    v.time_adjust_mode = static_cast<int>(to_whole((*l1)[0]));
    v.offsets_applied = (*l1)[1] != 0;
    // Stored milliseconds are clamped to 0..999 and turned into seconds: 250 gives 0.25, and 1500
    // gives 0.999.
    v.subtract_decimal_seconds = std::clamp((*l1)[2], 0.0, 999.0) / 1000.0;
    const auto l2 = lines.numbers(8, error);
    if (!l2) return false;
    // Field 0 is the white-line flag, read below; the time of day comes from fields 1 to 3.
    v.hour = to_whole((*l2)[1]);
    v.minute = to_whole((*l2)[2]);
    v.second = to_whole((*l2)[3]);
    v.time_at_white_line = (*l2)[0] != 0;
    v.white_line_point = to_whole((*l2)[4]);
    v.day = to_whole((*l2)[5]);
    v.month = to_whole((*l2)[6]);
    v.year = to_whole((*l2)[7]);
    // Three values each for acc, mag, speed-mag, Fly1 and Fly2, unscaled.
    const auto l3 = lines.numbers(15, error);
    if (!l3) return false;
    for (int k = 0; k < 3; ++k) {
        v.acc[k] = (*l3)[k];
        v.mag[k] = (*l3)[3 + k];
        v.spd_mag[k] = (*l3)[6 + k];
        v.fly1[k] = (*l3)[9 + k];
        v.fly2[k] = (*l3)[12 + k];
    }
    const auto l4 = lines.numbers(3, error);
    if (!l4) return false;
    const auto l5 = lines.numbers(3, error);
    if (!l5) return false;
    for (int k = 0; k < 3; ++k) {
        // Both ellipsoid lines are divided by 4096, undoing format_tdo's scaling.
        v.ellipsoid_max[k] = (*l4)[k] / kScale;
        v.max_ellipse[k] = (*l5)[k] / kScale;
    }
    const auto l6 = lines.numbers(4, error);
    if (!l6) return false;
    v.ratio_xy = (*l6)[0] / kScale;
    v.ratio_yz = (*l6)[1] / kScale;
    v.ratio_xy_bool = (*l6)[2] != 0;
    v.ratio_yz_bool = (*l6)[3] != 0;
    const auto l7 = lines.numbers(1, error);
    if (!l7) return false;
    // The time difference is taken as whole seconds within 32 bits.
    v.time_difference_seconds = to_whole((*l7)[0]);
    const auto l8 = lines.numbers(4, error);
    if (!l8) return false;
    for (int k = 0; k < 3; ++k) v.rotation[k] = (*l8)[k] / kScale;
    // Any non-zero flag becomes 1.
    v.rotate_whole = (*l8)[3] != 0 ? 1 : 0;
    return true;
}

}  // namespace

// Values are returned only when every needed line reads; otherwise `values` stays empty and
// `error` names the failing line. Lines after the last needed one are ignored.
TdoReadResult parse_tdo(std::string_view text) {
    TdoReadResult r;
    Lines lines(text);
    TdoValues v;
    std::string& error = r.error;
    if (!parse_first_group(lines, v, error)) return r;
    const auto l9 = lines.numbers(11, error);
    if (!l9) return r;
    for (int k = 0; k < 5; ++k) {
        // Only the sign of each compass value is kept: -3 gives -1, while 0 or 2 give 1.
        v.compass_signs[k] = (*l9)[k] < 0 ? -1 : 1;
        // Axis choices are held to 0..2: 5 becomes 2, and -1 becomes 0.
        v.axes[k] = static_cast<int>(std::clamp(to_whole((*l9)[5 + k]), std::int64_t{0}, std::int64_t{2}));
    }
    v.compass_offset = (*l9)[10];
    const auto l10 = lines.numbers(1, error);
    if (!l10) return r;
    // The pressure subtraction is held within +-2e9.
    v.pressure_subtract = std::clamp((*l10)[0], -2.0e9, 2.0e9);
    const auto l11 = lines.numbers(1, error);
    if (!l11) return r;
    v.full_timing_correction = (*l11)[0] != 0;
    if (v.full_timing_correction) {
        const auto count_line = lines.numbers(1, error);
        if (!count_line) return r;
        const double count = (*count_line)[0];
        // The count must be a whole number from 0 to kMaxTimeCorrectionPoints, otherwise nothing
        // loads. This keeps the loop below from running past that many points.
        if (!whole(count) || count < 0 || count > kMaxTimeCorrectionPoints) {
            error = "The file holds " + num(count) + " time correction points; at most " +
                    std::to_string(kMaxTimeCorrectionPoints) + " can be read.";
            return r;
        }
        time_correction_points& p = v.points;
        p.point_count = static_cast<int>(count);
        for (int i = 0; i < p.point_count; ++i) {
            const auto pl = lines.numbers(7, error);
            if (!pl) return r;
            for (double x : *pl)
                if (!whole(x) || std::abs(x) > 2.0e9) {
                    error = "Time correction point " + std::to_string(i + 1) + " holds a value that is not a whole number.";
                    return r;
                }
            p.point_event[i] = static_cast<std::int32_t>((*pl)[0]);
            p.point_day[i] = static_cast<std::int32_t>((*pl)[1]);
            p.point_month[i] = static_cast<std::int32_t>((*pl)[2]);
            p.point_year[i] = static_cast<std::int32_t>((*pl)[3]);
            p.point_hour[i] = static_cast<std::int32_t>((*pl)[4]);
            p.point_minute[i] = static_cast<std::int32_t>((*pl)[5]);
            p.point_second[i] = static_cast<std::int32_t>((*pl)[6]);
        }
        const auto ex = lines.numbers(2, error);
        if (!ex) return r;
        p.extrapolate_before = (*ex)[0] != 0;
        p.extrapolate_after = (*ex)[1] != 0;
        // The points are also checked as a set; any message from that check becomes the error and
        // nothing loads.
        if (const auto problem = correction_points_problem(p, INT32_MAX, false)) {
            error = *problem;
            return r;
        }
        // The point labels are rebuilt from the parsed points before the values are handed out.
        rebuild_correction_point_labels(p);
    }
    // Values are set only here, after every check has passed.
    r.values = std::move(v);
    return r;
}

int acc_offset_slider_position(double offset_g) {
    if (!(offset_g >= -0.25 && offset_g <= 0.25)) offset_g = 0;
    return static_cast<int>(std::llround(offset_g * 1000.0 + 250.0));
}

// Gathers the values in force from globals and box records into one TdoValues for format_tdo. Box
// texts that are not whole numbers fall back to 0 for the time and to 1/1/2016 for the date.
TdoValues collect_tdo_values() {
    TdoValues v;
    v.time_adjust_mode = tdo_time_adjust_mode;
    v.offsets_applied = time_date_offsets_applied;
    v.subtract_decimal_seconds = subtract_decimal_seconds;
    // The time and date boxes of the window when there is one, else their records.
    const TimeDateControls& t = time_date_controls;
    v.hour = parse_integer(given_text("hour_offset", t.hour_offset)).value_or(0);
    v.minute = parse_integer(given_text("minute_offset", t.minute_offset)).value_or(0);
    v.second = parse_integer(given_text("second_offset", t.second_offset)).value_or(0);
    v.white_line_point = tdo_left_white_line_value;
    v.day = parse_integer(given_text("day_offset", analysis_controls.day_offset)).value_or(1);
    v.month = parse_integer(given_text("month_offset", analysis_controls.month_offset)).value_or(1);
    v.year = parse_integer(given_text("year_offset", analysis_controls.year_offset)).value_or(2016);
    const ChannelControls& c = channel_controls;
    // Acceleration and magnetometer offsets are read from their box texts, with 0 for text that is
    // not a number.
    v.acc = {box_double(c.acc_cor_x), box_double(c.acc_cor_y), box_double(c.acc_cor_z)};
    const TdoControls& g = tdo_controls;
    v.mag = {box_double(g.geomag_offset_x_tb), box_double(g.geomag_offset_y_tb), box_double(g.geomag_offset_z_tb)};
    v.spd_mag = {box_double(g.geomag_spd_offset_x_tb), box_double(g.geomag_spd_offset_y_tb),
                 box_double(g.geomag_spd_offset_z_tb)};
    v.fly1 = {static_cast<double>(tdo_fly1_accx), static_cast<double>(tdo_fly1_accy), static_cast<double>(tdo_fly1_accz)};
    v.fly2 = {static_cast<double>(tdo_fly2_accx), static_cast<double>(tdo_fly2_accy), static_cast<double>(tdo_fly2_accz)};
    v.ellipsoid_max = {ellipsoid_maxx, ellipsoid_maxy, ellipsoid_maxz};
    v.max_ellipse = {max_ellipse_x, max_ellipse_y, max_ellipse_z};
    v.ratio_xy = ellipsoid_ratio_xy;
    v.ratio_yz = ellipsoid_ratio_yz;
    v.ratio_xy_bool = ellipsoid_ratio_xy_bool;
    v.ratio_yz_bool = ellipsoid_ratio_yz_bool;
    v.time_difference_seconds = tdo_time_difference_in_seconds;
    v.rotation = {rotate_correct_x_val, rotate_correct_y_val, rotate_correct_z_val};
    v.rotate_whole = rotate_correct_whole;
    v.compass_signs = {compass_1_neg_val, compass_2_neg_val, compass_3_neg_val, compass_4_neg_val, compass_5_neg_val};
    v.axes = {mag_heading_combo1_val, mag_heading_combo2_val, mag_heading_combo3_val, mag_heading_pitch_combo_val,
              mag_heading_roll_combo_val};
    v.compass_offset = box_double(orientation_controls.orientation_scene_VL_compass_offset_tb);
    v.pressure_subtract = pressure_subtract_tb_val;
    // The correction points are taken whether or not the flag is set; format_tdo writes them only
    // when it is.
    v.full_timing_correction = full_timing_correction != 0;
    v.points = time_Correction_Points;
    return v;
}

// The inverse of collect_tdo_values: globals and box records are overwritten from `v`, and the
// time and date texts are also pushed to the window through set_given_text. Correction points are
// copied only when the timing flag is set; otherwise the points already in force stay.
void restore_tdo_values(const TdoValues& v) {
    tdo_time_adjust_mode = v.time_adjust_mode;
    time_date_offsets_applied = v.offsets_applied;
    subtract_decimal_seconds = v.subtract_decimal_seconds;
    TimeDateControls& t = time_date_controls;
    t.hour_offset = num(v.hour);
    t.minute_offset = num(v.minute);
    t.second_offset = num(v.second);
    // The white-line checkbox follows the mode, not time_at_white_line.
    t.time_offset_at_whiteline_cb = v.time_adjust_mode == 1;
    tdo_left_white_line_value = v.white_line_point;
    analysis_controls.day_offset = num(v.day);
    analysis_controls.month_offset = num(v.month);
    analysis_controls.year_offset = num(v.year);
    set_given_text("hour_offset", t.hour_offset);
    set_given_text("minute_offset", t.minute_offset);
    set_given_text("second_offset", t.second_offset);
    set_given_value("time_offset_at_whiteline_cb", t.time_offset_at_whiteline_cb ? 1 : 0);
    set_given_text("day_offset", analysis_controls.day_offset);
    set_given_text("month_offset", analysis_controls.month_offset);
    set_given_text("year_offset", analysis_controls.year_offset);
    ChannelControls& c = channel_controls;
    c.acc_cor_x = num(v.acc[0]);
    c.acc_cor_y = num(v.acc[1]);
    c.acc_cor_z = num(v.acc[2]);
    TdoControls& g = tdo_controls;
    g.geomag_offset_x_tb = num(v.mag[0]);
    g.geomag_offset_y_tb = num(v.mag[1]);
    g.geomag_offset_z_tb = num(v.mag[2]);
    g.geomag_spd_offset_x_tb = num(v.spd_mag[0]);
    g.geomag_spd_offset_y_tb = num(v.spd_mag[1]);
    g.geomag_spd_offset_z_tb = num(v.spd_mag[2]);
    // Fly-wire offsets are held to +-2e9 before the int cast: 3e9 becomes 2e9.
    const auto to_int = [](double x) { return static_cast<int>(std::clamp(x, -2.0e9, 2.0e9)); };
    tdo_fly1_accx = to_int(v.fly1[0]);
    tdo_fly1_accy = to_int(v.fly1[1]);
    tdo_fly1_accz = to_int(v.fly1[2]);
    tdo_fly2_accx = to_int(v.fly2[0]);
    tdo_fly2_accy = to_int(v.fly2[1]);
    tdo_fly2_accz = to_int(v.fly2[2]);
    ellipsoid_maxx = v.ellipsoid_max[0];
    ellipsoid_maxy = v.ellipsoid_max[1];
    ellipsoid_maxz = v.ellipsoid_max[2];
    max_ellipse_x = v.max_ellipse[0];
    max_ellipse_y = v.max_ellipse[1];
    max_ellipse_z = v.max_ellipse[2];
    ellipsoid_ratio_xy = v.ratio_xy;
    ellipsoid_ratio_yz = v.ratio_yz;
    ellipsoid_ratio_xy_bool = v.ratio_xy_bool;
    ellipsoid_ratio_yz_bool = v.ratio_yz_bool;
    tdo_time_difference_in_seconds = v.time_difference_seconds;
    rotate_correct_x_val = v.rotation[0];
    rotate_correct_y_val = v.rotation[1];
    rotate_correct_z_val = v.rotation[2];
    rotate_correct_whole = v.rotate_whole;
    compass_1_neg_val = v.compass_signs[0];
    compass_2_neg_val = v.compass_signs[1];
    compass_3_neg_val = v.compass_signs[2];
    compass_4_neg_val = v.compass_signs[3];
    compass_5_neg_val = v.compass_signs[4];
    mag_heading_combo1_val = v.axes[0];
    mag_heading_combo2_val = v.axes[1];
    mag_heading_combo3_val = v.axes[2];
    mag_heading_pitch_combo_val = v.axes[3];
    mag_heading_roll_combo_val = v.axes[4];
    orientation_controls.orientation_scene_VL_compass_offset_tb = num(v.compass_offset);
    pressure_subtract_tb_val = v.pressure_subtract;
    // The global flag takes 1 or 0 from the file's flag.
    full_timing_correction = v.full_timing_correction ? 1 : 0;
    if (v.full_timing_correction) {
        time_correction_points& p = time_Correction_Points;
        const time_correction_points& q = v.points;
        p.point_count = q.point_count;
        p.point_event = q.point_event;
        p.point_day = q.point_day;
        p.point_month = q.point_month;
        p.point_year = q.point_year;
        p.point_hour = q.point_hour;
        p.point_minute = q.point_minute;
        p.point_second = q.point_second;
        p.extrapolate_before = q.extrapolate_before;
        p.extrapolate_after = q.extrapolate_after;
        // The selection restarts at the first point, and the labels are rebuilt for the new list.
        p.selected_point = 0;
        rebuild_correction_point_labels(p);
    }
}

// Writes the values in force to a numbered .tdo path. It returns that path, or nothing when the
// user declines the overwrite or the write fails. The naming counter advances only after a
// successful write, so a failed export keeps the same number.
std::optional<std::filesystem::path> export_tdo_file_actual(UiPort& ui, ExportNaming& naming, bool stay_on_top) {
    const std::filesystem::path path = export_path(naming, "_tdo_", ".tdo");
    if (!may_overwrite(ui, path, overwrite_question(path), stay_on_top)) return std::nullopt;
    const std::string text = format_tdo(collect_tdo_values());
    std::string why;
    if (!write_text_file(path, text, &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return std::nullopt;
    }
    announce_files_created(ui);
    naming.counter = next_counter(naming.counter);
    return path;
}

// The window leaves stay-on-top while the dialog is open and gets `stay_on_top` back on every
// return path, whether the user cancels, the load fails or it succeeds.
bool load_tdo_actual(UiPort& ui, ControlStore& controls, bool stay_on_top) {
    ui.set_stay_on_top(false);
    FileDialogRequest request;
    request.title = "Load TDO file";
    request.filter = "TDO files (*.tdo)|*.tdo";
    if (const char* home = std::getenv("HOME")) request.initial_folder = home;
    const auto chosen = ui.open_file(request);
    if (!chosen || chosen->paths.empty()) {
        ui.set_stay_on_top(stay_on_top);
        return false;
    }
    const bool loaded = load_tdo_file(ui, controls, chosen->paths.front(), stay_on_top);
    ui.set_stay_on_top(stay_on_top);
    return loaded;
}

namespace {

// Findings that make a file unlikely to be a real one: a start date or a
// correction point outside the plausible years, or a time offset of more than
// a day (the date itself is set by the start date, so an offset only ever
// moves the time of day).
std::vector<std::string> tdo_problems(const TdoValues& v) {
    std::vector<std::string> problems;
    if (auto p = date_problem("its start date", {v.year, v.month, v.day, 0, 0, 0}, false)) problems.push_back(*p);
    // The offset in seconds: 25 h 0 min 0 s gives 90000, which is more than 86400 and is reported.
    const std::int64_t offset = (v.hour * 60 + v.minute) * 60 + v.second;
    if (offset > 86400 || offset < -86400)
        problems.push_back("its time offset of " + std::to_string(v.hour) + " h " + std::to_string(v.minute) +
                           " min " + std::to_string(v.second) + " s is more than a day");
    if (v.full_timing_correction) {
        const time_correction_points& p = v.points;
        // Only the first implausible point is reported; the loop stops there.
        for (int i = 0; i < p.point_count; ++i) {
            const CalendarStamp t{p.point_year[i], p.point_month[i], p.point_day[i],
                                  p.point_hour[i], p.point_minute[i], p.point_second[i]};
            if (auto q = date_problem("time correction point " + std::to_string(i + 1), t)) {
                problems.push_back(*q);
                break;
            }
        }
    }
    return problems;
}

// The file's start date and time offset applied to the recording's calendar.
void apply_stored_time(UiPort& ui, const ControlStore& controls, const TdoValues& v) {
    // Modes 0 to 2 carry an offset. For any other mode the question is skipped and only the start
    // date is set.
    const bool has_offset = v.time_adjust_mode >= 0 && v.time_adjust_mode <= 2;
    tdo_offset_for_later_file = false;
    if (has_offset)
        tdo_offset_for_later_file = ui.ask_yes_no(
            "Is this time/date offset being applied to the second or latter text file in a series i.e. text2.txt, "
            "text3.txt etc.?",
            "", MessageIcon::question);
    // For a later file in a series the offset counts from data point 0, so the stored white-line
    // point is set to 0.
    if (tdo_offset_for_later_file) tdo_left_white_line_value = 0;
    log_settings_step("set_start_date_actual");
    set_start_date_actual(controls);
    if (has_offset) {
        log_settings_step("prepare_time_offset");
        prepare_time_offset(controls);
    }
}

}  // namespace

// Nothing changes until the file reads, parses and the user accepts any implausible findings.
// After that the values are restored and the dependent steps below run in order, with loading_tdo
// true until just before the closing message. It returns false only before anything was restored.
bool load_tdo_file(UiPort& ui, ControlStore& controls, const std::filesystem::path& path, bool stay_on_top) {
    const FileBytes file = read_file(path, kTdoMaxBytes);
    if (!file) {
        ui.show_message("TDO file could not be read: " + path.string() + "\n" + file.error, "", MessageIcon::error);
        return false;
    }
    // The bytes are viewed as text; `file` lives to the end of the function, so the view stays
    // valid while parse_tdo runs.
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    TdoReadResult r = parse_tdo(text);
    if (!r.values) {
        ui.show_message("TDO file not loaded: " + path.string() + "\n" + r.error, "", MessageIcon::error);
        return false;
    }
    const TdoValues& v = *r.values;
    if (const auto problems = tdo_problems(v); !problems.empty()) {
        // Stay-on-top is off while the user answers, then goes back to the caller's setting.
        ui.set_stay_on_top(false);
        const bool take = accept_implausible(ui, "TDO file", problems);
        ui.set_stay_on_top(stay_on_top);
        if (!take) return false;
    }
    loading_tdo = true;
    restore_tdo_values(v);
    // The magnetometer page shows the restored ellipsoid.
    show_ellipsoid_values();
    tdo_loaded = true;
    // Only when `raw` is 0 do the file's magnetometer offsets become the active ones, held within
    // 32 bits by to_whole.
    if (raw == 0) {
        magxoff = static_cast<std::int32_t>(to_whole(v.mag[0]));
        magyoff = static_cast<std::int32_t>(to_whole(v.mag[1]));
        magzoff = static_cast<std::int32_t>(to_whole(v.mag[2]));
    }
    // The ellipsoid correction runs only when some max_ellipse value is non-zero, with
    // loading_tdo_flag set just around the call.
    if (v.max_ellipse[0] != 0 || v.max_ellipse[1] != 0 || v.max_ellipse[2] != 0) {
        ellipsoid_correction_required = true;
        loading_tdo_flag = true;
        log_settings_step("ellipsoid_correction_other_splits");
        ellipsoid_correction_other_splits();
        loading_tdo_flag = false;
    }
    // This reads the global just restored from the file's whole-split flag.
    if (rotate_correct_whole != 0) {
        log_settings_step("opengl_rotate_selected_apply_whole_actual");
        opengl_rotate_selected_apply_whole_actual(controls);
    }
    // The timing histogram runs only when recalculating the timing succeeded.
    if (full_timing_correction != 0) {
        log_settings_step("recalculate_global_timing");
        if (recalculate_global_timing(ui, controls)) {
            log_settings_step("full_file_timing_hist");
            full_file_timing_hist();
        }
    }
    ui.set_stay_on_top(false);
    // The offsets are already in force at this point; the start date and time offset are applied
    // only on Yes.
    if (ui.ask_yes_no("Mag and Acc offsets corrected; also adjust date and time? ", "", MessageIcon::question))
        apply_stored_time(ui, controls, v);
    ui.set_stay_on_top(stay_on_top);
    // When audio triggers exist their timing is exported. The naming parts come from the store's
    // boxes, with empty text for any box it lacks. The split counter box takes the advanced
    // counter only after a successful export.
    if (audio_triggers_present) {
        log_settings_step("export_audio_triggers_timing");
        const auto box = [&controls](std::string_view name) {
            return controls.has(name) ? controls.text(name) : std::string();
        };
        ExportNaming naming{box("textBox3"), box("split_filename"), box("split_counter")};
        if (export_audio_triggers_timing(ui, naming, stay_on_top, day_counter_info, audio_triggers) &&
            controls.has("split_counter"))
            controls.set_text("split_counter", naming.counter);
    }
    // The restored pressure subtraction takes effect on the split in memory
    // as on every split loaded later, and its box shows it.
    set_given_text("pressure_subtract_tb", num(pressure_subtract_tb_val));
    // The pressure steps run in order: subtraction on the loaded split, then smoothing, then the
    // mean.
    pressure_subtract_to_loaded_split();
    log_settings_step("smooth_pressure");
    smooth_pressure();
    log_settings_step("calculate_mean_pressure");
    calculate_mean_pressure();
    // The restored offsets, ellipsoid and orientation settings are copied over in these three
    // steps.
    log_settings_step("copy_old_mag_offsets_to_new");
    copy_old_mag_offsets_to_new();
    log_settings_step("copy_old_ellipsoid_values_to_new");
    copy_old_ellipsoid_values_to_new();
    log_settings_step("copy_orientation_settings_old_to_new");
    copy_orientation_settings_old_to_new();
    // With GPS coordinates present, the GPS data is synced and extreme linking is switched on,
    // both in the global and in its checkbox. The data is then linked, the velocity graph ticked
    // and the totals synced.
    if (GPS_coords > 0) {
        log_settings_step("sync_gps_button_actual");
        sync_gps_button_actual(controls);
        gps_link_extremes = 1;
        if (controls.has("gps_link_extremes_cb")) controls.set_checked("gps_link_extremes_cb", true);
        log_settings_step("link_gps_data");
        link_gps_data(controls);
        if (controls.has("graph_gps_vel_cb")) controls.set_checked("graph_gps_vel_cb", true);
        log_settings_step("sync_total_gps");
        sync_total_gps(controls);
    }
    // The slider records follow the file's acceleration offsets, centred at 250 for an offset of 0
    // g.
    channel_controls.accx_offset_slider = acc_offset_slider_position(v.acc[0]);
    channel_controls.accy_offset_slider = acc_offset_slider_position(v.acc[1]);
    channel_controls.accz_offset_slider = acc_offset_slider_position(v.acc[2]);
    // A .raw recording keeps the offsets in force: the boxes show them, not the file's.
    if (raw != 0) show_mag_offsets();
    // Geomagnetic and speed-magnetometer offsets are applied after the boxes are settled above.
    log_settings_step("do_geomag_offsets");
    do_geomag_offsets();
    log_settings_step("do_spd_mag_offsets");
    do_spd_mag_offsets();
    // Fly1 and then Fly2 offsets are applied, each through the offset boxes with its sensor
    // selected.
    if (fly_wire_loaded != 0) {
        tdo_fly_offsets_apply(controls, 1);
        tdo_fly_offsets_apply(controls, 2);
    }
    // The load is over before the final message is shown.
    loading_tdo = false;
    ui.show_message(
        "TDO file loaded. Please verify that your mag offsets have been applied correctly by creating a 3D plot of "
        "magnetometry and checking its is centred",
        "", MessageIcon::information);
    return true;
}

// The error is reported only when no group reads at all. With two whole groups and a short third
// one, the second group is returned with no error.
TdoReadResult parse_tdo_day_groups(std::string_view text) {
    TdoReadResult r;
    Lines lines(text);
    std::string error;
    // Groups are read in turn until one is incomplete or unreadable; the last
    // whole group counts.
    for (;;) {
        TdoValues v;
        if (!parse_first_group(lines, v, error)) break;
        // The group is copied out, because `v` is remade on the next pass.
        r.values = v;
    }
    if (!r.values) r.error = error;
    return r;
}

void apply_tdo_day_group(ControlStore& c, const TdoValues& group) {
    // Line 2: the dialog's start; a flag of 1 leaves "Add time values" unticked.
    c.set_checked("load_export_by_days_event_time_offset_cb", !group.time_at_white_line);
    c.set_text("load_export_by_days_hours_tb", num(group.hour));
    c.set_text("load_export_by_days_minutes_tb", num(group.minute));
    c.set_text("load_export_by_days_seconds_tb", num(group.second));
    c.set_text("load_export_by_days_event_start_tb", num(group.white_line_point));
    c.set_text("load_export_by_days_days_tb", num(group.day));
    c.set_text("load_export_by_days_months_tb", num(group.month));
    c.set_text("load_export_by_days_years_tb", num(group.year));
    // Lines 3 to 8 over the settings now in force; the time page keeps its own.
    TdoValues v = collect_tdo_values();
    v.acc = group.acc, v.mag = group.mag, v.spd_mag = group.spd_mag, v.fly1 = group.fly1, v.fly2 = group.fly2;
    v.ellipsoid_max = group.ellipsoid_max, v.max_ellipse = group.max_ellipse;
    v.ratio_xy = group.ratio_xy, v.ratio_yz = group.ratio_yz;
    v.ratio_xy_bool = group.ratio_xy_bool, v.ratio_yz_bool = group.ratio_yz_bool;
    v.time_difference_seconds = group.time_difference_seconds;
    v.rotation = group.rotation, v.rotate_whole = group.rotate_whole;
    restore_tdo_values(v);
    // The same offsets also go to the store's boxes whenever the store has them.
    for (const auto& [box, value] : {std::pair{"acc_cor_x", group.acc[0]}, std::pair{"acc_cor_y", group.acc[1]},
                                     std::pair{"acc_cor_z", group.acc[2]}, std::pair{"geomag_offset_x_tb", group.mag[0]},
                                     std::pair{"geomag_offset_y_tb", group.mag[1]},
                                     std::pair{"geomag_offset_z_tb", group.mag[2]},
                                     std::pair{"geomag_spd_offset_x_tb", group.spd_mag[0]},
                                     std::pair{"geomag_spd_offset_y_tb", group.spd_mag[1]},
                                     std::pair{"geomag_spd_offset_z_tb", group.spd_mag[2]}})
        if (c.has(box)) c.set_text(box, num(value));
    copy_old_mag_offsets_to_new();
    show_ellipsoid_values();
    // The ellipsoid correction runs when the group has a non-zero max_ellipse; here
    // loading_tdo_flag is not set around it.
    if (group.max_ellipse[0] != 0 || group.max_ellipse[1] != 0 || group.max_ellipse[2] != 0) {
        ellipsoid_correction_required = true;
        ellipsoid_correction_other_splits();
    }
    // Each acceleration offset slider: offset x 1000 + 250 (outside +-0.25: 0).
    const std::array<const char*, 3> bars = {"accx_offset_slider", "accy_offset_slider", "accz_offset_slider"};
    for (std::size_t k = 0; k < 3; ++k)
        if (c.has(bars[k])) c.set_value(bars[k], acc_offset_slider_position(group.acc[k]));
}

// Stay-on-top comes back right after the dialog, before the file is read. The GPS counts are reset
// and the path box set only once a group has parsed.
bool load_export_select_tdo(UiPort& ui, ControlStore& c, bool stay_on_top) {
    ui.set_stay_on_top(false);
    FileDialogRequest request;
    request.title = "Select TDO file for acc/mag offsets";
    request.filter = "TDO files (*.tdo)|*.tdo";
    if (const char* home = std::getenv("HOME")) request.initial_folder = home;
    const auto chosen = ui.open_file(request);
    ui.set_stay_on_top(stay_on_top);
    if (!chosen || chosen->paths.empty()) return false;
    const std::filesystem::path& path = chosen->paths.front();
    const FileBytes file = read_file(path, kTdoMaxBytes);
    if (!file) {
        ui.show_message("TDO file could not be read: " + path.string() + "\n" + file.error, "", MessageIcon::error);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const TdoReadResult r = parse_tdo_day_groups(text);
    if (!r.values) {
        ui.show_message("TDO file not loaded: " + path.string() + "\n" + r.error, "", MessageIcon::error);
        return false;
    }
    c.set_text("load_export_by_days_tdo_tb", path.string());
    // Both GPS coordinate counts are set to 0 before the group is applied.
    GPS_coords = 0;
    max_gps_coords = 0;
    apply_tdo_day_group(c, *r.values);
    return true;
}

}  // namespace zark
