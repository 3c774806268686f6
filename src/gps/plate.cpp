/*
 * Renders the GPS plate as one image and turns mouse clicks on it into edits. The image holds a
 * table of fixes with a scroll bar, a rotatable, zoomable map of the track, and a row of buttons.
 * `draw_gps_plate` derives the first listed fix (`coord_ctr`) from the scroll position, and
 * `gps_plate_click` resolves table clicks against that value, so a click acts on the rows of the
 * last drawn plate. A click is first classified by `gps_plate_click_code`, and `gps_plate_click`
 * then applies that code to the shared plate state and to the fixes' enabled and selected marks.
 * `gps_remove_disabled_fixes` compacts a single-file table down to its enabled fixes.
 */
#include "gps/plate.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/text_number.h"
#include "gps/state.h"

namespace zark {

namespace {

// Places relative to the plate's centre.
constexpr int kTableTop = -220;
// Row k of the table occupies the band from kTableTop + k·11 to the next multiple of 11; `row_at`
// and the text baselines both use this band.
constexpr int kLineSpacing = 11;           // 38 rows in the table's 440 pixels
constexpr int kTableLeft = -495, kTableRight = -45;
constexpr int kScrollLeft = -40, kScrollRight = -10;
// 230 is the middle of the map square in map coordinates; at plate level that middle lies at dx =
// 260, dy = 0.
constexpr int kMapLeft = 30, kMapTop = -230;  // the map's 460 x 460 square
// Map clicks within ±14 pixels of the middle, on both axes, move the offsets (code 31).
constexpr int kOffsetPad = 14;             // half the offset pad round the map's middle
constexpr int kButtonTop = 240, kButtonBottom = 255;
// The x positions of the seven table columns, relative to the plate's centre, in the same order as
// kHeaders.
constexpr int kColumns[7] = {-490, -430, -360, -290, -230, -160, -110};
constexpr const char* kHeaders[7] = {"Counter", "Longitude", "Latitude", "Alt (m)", "Date", "Time", "Dist (m)"};

enum class Button { remove, resync, clear, join, update, save, link, close };
struct ButtonPlace {
    Button which;
    int left, right;
};
// Each button spans these x limits across the single row from kButtonTop to kButtonBottom; a click
// in a gap between buttons hits nothing.
constexpr ButtonPlace kButtons[] = {
    {Button::remove, -495, -363}, {Button::resync, -353, -248}, {Button::clear, -238, -155},
    {Button::join, -145, -65},    {Button::update, 28, 168},    {Button::save, 178, 235},
    {Button::link, 245, 345},     {Button::close, 445, 495},
};

// Three captions show the current toggle state: remove_points, join_up_lines and the global
// gps_link_extremes.
std::string button_caption(Button b, const GpsPlate& p) {
    switch (b) {
        case Button::remove: return p.remove_points ? "Reshow selected points" : "Show selected removed";
        case Button::resync: return "Resync to VL data";
        case Button::clear: return "Clear selected";
        case Button::join: return p.join_up_lines ? "Un-join lines" : "Join up lines";
        case Button::update: return "Update/remove selected";
        case Button::save: return "Save GPS";
        case Button::link: return gps_link_extremes ? "Unlink extremes" : "Link extremes";
        case Button::close: return "Close";
    }
    return {};
}

// When the marks are shorter than the fixes, a missing entry reads as enabled and not selected,
// the same defaults `fit_marks` fills in.
bool fix_enabled(const GpsFixes& f, std::size_t i) { return i >= f.enabled.size() || f.enabled[i] != 0; }
bool fix_selected(const GpsFixes& f, std::size_t i) { return i < f.selected.size() && f.selected[i] != 0; }

// The marks are as long as the fixes (a table made before they existed, or
// reshaped by a tool, gets them now: all enabled, none selected).
void fit_marks(GpsFixes& f) {
    // Resizing keeps the existing marks and only adds or drops entries at the end.
    if (f.enabled.size() != f.size()) f.enabled.resize(f.size(), 1);
    if (f.selected.size() != f.size()) f.selected.resize(f.size(), 0);
}

// Prints to the given number of significant digits, e.g. 12.3456789 with 8 gives "12.345679".
std::string significant(double v, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

// Zero-pads to two digits, e.g. 5 gives "05".
std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// A negative count becomes 0 and one above the table size becomes the size, so all later indexing
// stays inside the fixes.
int clamp_count(const GpsFixes& f, int count) { return std::clamp(count, 0, static_cast<int>(f.size())); }

// The table row (0 … rows − 1) under plate row y, or -1.
int row_at(const GpsPlate& p, int count, int dy) {
    // Worked example: dy = −200 gives (−200 + 220) / 11 = 1, so row 1; rows beyond the listed ones
    // give −1.
    if (dy < kTableTop) return -1;
    const int k = (dy - kTableTop) / kLineSpacing;
    const int shown = std::min(kGpsPlateRows, count);
    return k < shown ? k : -1;
}

// The map's scale: the larger of the two ranges of the centred offsets. A
// track of one place (or none) has no range; its fixes all sit at the middle.
double map_span(const GpsFixes& f) {
    // A NaN, infinite or zero span becomes 1.0, so `place` never divides by zero.
    const double span = std::max(f.max_long - f.min_long, f.max_lat - f.min_lat);
    return std::isfinite(span) && span > 0 ? span : 1.0;
}

}  // namespace

// One plate state shared by drawing and clicking, created on first use.
GpsPlate& gps_plate() {
    static GpsPlate plate;
    return plate;
}

int gps_plate_dimension(const std::string& text) {
    const std::optional<std::int64_t> v = parse_integer(text);
    // Accepts only 1 to 20000; a non-number, "0" or "30000" gives 100.
    return v && *v > 0 && *v <= 20000 ? static_cast<int>(*v) : 100;
}

// Maps the scroll position onto the fixes that do not fit in the table.
int gps_plate_first_row(int select_pos, int height, int fixes) {
    const int beyond = fixes - kGpsPlateRows;
    if (beyond <= 0) return 0;
    // Worked example: with height 520 and select_pos 260, (260 − 260 + 220) / 440 = 0.5, so with
    // 100 fixes beyond the table the first row is 50; select_pos 40 gives 0.
    const double share = (select_pos - height / 2.0 - kTableTop) / 440.0;
    return std::clamp(static_cast<int>(share * beyond), 0, beyond);
}

cv::Mat draw_gps_plate(const GpsFixes& f, int count, GpsPlate& p) {
    count = clamp_count(f, count);
    // The size is raised to at least 1000 × 520 and written back, so that click handling, which
    // uses the same minimum, finds the same centre.
    const int w = std::max(p.width, 1000), h = std::max(p.height, 520);
    p.width = w, p.height = h;
    cv::Mat plate(h, w, CV_8UC3, cv::Scalar(0, 0, 0));
    const int cx = w / 2, cy = h / 2;
    const auto at = [&](int dx, int dy) { return cv::Point(cx + dx, cy + dy); };
    cv::rectangle(plate, at(-500, -260), at(500, 260), cv::Scalar(38, 18, 18), cv::FILLED);
    cv::rectangle(plate, at(-500, -260), at(500, 260), cv::Scalar(120, 120, 18), 1);

    // ---- the table ----
    p.coord_ctr = gps_plate_first_row(p.select_pos, h, count);
    const cv::Scalar header(200, 200, 200), on(0, 255, 0), off(0, 0, 255);
    for (int c = 0; c < 7; ++c)
        cv::putText(plate, kHeaders[c], at(kColumns[c], kTableTop - 6), cv::FONT_HERSHEY_SIMPLEX, 0.3, header, 1,
                    cv::LINE_AA);
    const int shown = std::min(kGpsPlateRows, count);
    for (int k = 0; k < shown; ++k) {
        // i stays below count, because coord_ctr is at most count − kGpsPlateRows whenever the
        // table overflows.
        const auto i = static_cast<std::size_t>(p.coord_ctr + k);
        const cv::Scalar colour = fix_enabled(f, i) ? on : off;
        const double scale = fix_selected(f, i) ? 0.4 : 0.3;
        // The baseline is 2 pixels above the bottom of row k's band, so the text sits in the band
        // that `row_at` reports.
        const int y = kTableTop + (k + 1) * kLineSpacing - 2;
        // Truncated to whole seconds for the time cell, e.g. 3725 shows as 01:02:05; dist is
        // multiplied by 1000 for the metres column.
        const int seconds = static_cast<int>(f.accum_time[i]);
        const std::string cells[7] = {
            std::to_string(i + 1),
            significant(f.longitude[i], 8),
            significant(f.latitude[i], 8),
            significant(f.altitude[i], 6),
            std::to_string(f.day[i]) + "/" + std::to_string(f.month[i]) + "/" + std::to_string(f.year[i]),
            two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60),
            significant(f.dist[i] * 1000.0, 6),
        };
        for (int c = 0; c < 7; ++c)
            cv::putText(plate, cells[c], at(kColumns[c], y), cv::FONT_HERSHEY_SIMPLEX, scale, colour, 1, cv::LINE_AA);
    }
    // The scroll bar and its thumb at the table's place.
    cv::rectangle(plate, at(kScrollLeft, kTableTop), at(kScrollRight, -kTableTop), cv::Scalar(90, 90, 90), 1);
    // The thumb follows select_pos relative to the centre, held within the table's height.
    const int thumb = std::clamp(p.select_pos - cy, kTableTop, -kTableTop);
    cv::rectangle(plate, at(kScrollLeft + 2, thumb - 4), at(kScrollRight - 2, thumb + 4), cv::Scalar(200, 200, 200),
                  cv::FILLED);

    // ---- the map, drawn into its own square (what leaves it is cut off) ----
    cv::Mat map = plate(cv::Rect(cx + kMapLeft, cy + kMapTop, kGpsPlateMapSize, kGpsPlateMapSize));
    map.setTo(cv::Scalar(25, 10, 10));
    const double span = map_span(f);
    const double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    const auto place = [&](double x, double y) {
        // Rotates by p.rotation, scales so the span fills the square, then applies mag / 10 and
        // the offsets. Image y grows downward, so the rotated y is subtracted from y_offset; at
        // mag 10, (xr / span · 460 − 230) is unscaled.
        const double xr = cs * x + sn * y, yr = cs * y - sn * x;
        const double px = (xr / span * kGpsPlateMapSize - 230) * p.mag / 10.0 + 460 + p.x_offset;
        const double py = p.y_offset - (yr / span * kGpsPlateMapSize - 230) * p.mag / 10.0;
        // Far-off points are kept in a range the drawing's integers hold.
        return cv::Point(static_cast<int>(std::clamp(px, -1e6, 1e6)), static_cast<int>(std::clamp(py, -1e6, 1e6)));
    };
    // Axes through the middle, the offset pad and the marks of the sliders.
    const cv::Scalar axis(70, 70, 70), mark(0, 200, 255);
    cv::line(map, {0, 230}, {459, 230}, axis, 1);
    cv::line(map, {230, 0}, {230, 459}, axis, 1);
    cv::rectangle(map, {230 - kOffsetPad, 230 - kOffsetPad}, {230 + kOffsetPad, 230 + kOffsetPad}, axis, 1);
    // The offsets are shown at 1/32 scale, the inverse of code 31, which multiplies by 32.
    cv::circle(map, {230 + p.x_offset / 32, 230 + p.y_offset / 32}, 3, mark, cv::FILLED);
    // The zoom mark sits at x = mag inside the map, the inverse of code 32.
    cv::line(map, {std::clamp(p.mag, 0, 459), 452}, {std::clamp(p.mag, 0, 459), 459}, mark, 2);
    // The rotation mark sits at 230 + rotation / 3.14 · 230, the inverse of code 35.
    const int rot_y = std::clamp(static_cast<int>(230 + p.rotation / 3.14 * 230), 0, 459);
    cv::line(map, {452, rot_y}, {459, rot_y}, mark, 2);
    // The north arrow, turned with the track.
    const cv::Point north_base(40, 60);
    // The tip is 30 pixels from the base, turned by the rotation; y is subtracted so that zero
    // rotation points up.
    const cv::Point north_tip(north_base.x + static_cast<int>(std::lround(30 * sn)),
                              north_base.y - static_cast<int>(std::lround(30 * cs)));
    cv::arrowedLine(map, north_base, north_tip, cv::Scalar(255, 255, 255), 1, cv::LINE_AA, 0, 0.3);
    cv::putText(map, "N", north_tip + cv::Point(3, -3), cv::FONT_HERSHEY_SIMPLEX, 0.35, cv::Scalar(255, 255, 255), 1);

    // With remove_points set, disabled fixes are left off the map.
    const auto shown_on_map = [&](std::size_t i) { return !p.remove_points || fix_enabled(f, i); };
    if (p.join_up_lines) {
        // Every fix (or the linked window's) in orange, the listed ones green.
        const cv::Scalar orange(0, 140, 255), green(0, 255, 0);
        // SIZE_MAX means no earlier shown fix; hidden fixes are skipped, so their neighbours are
        // joined directly.
        std::size_t prev = SIZE_MAX;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            if (!shown_on_map(i)) continue;
            if (prev != SIZE_MAX) {
                // A segment is thick and green when both its ends fall within the fixes listed in
                // the table.
                const bool listed = static_cast<int>(prev) >= p.coord_ctr && static_cast<int>(i) < p.coord_ctr + shown;
                cv::line(map, place(f.offset_long[prev], f.offset_lat[prev]), place(f.offset_long[i], f.offset_lat[i]),
                         listed ? green : orange, listed ? 2 : 1, cv::LINE_AA);
            }
            prev = i;
        }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        if (!shown_on_map(i)) continue;
        const cv::Point pt = place(f.offset_long[i], f.offset_lat[i]);
        // Enabled fixes are dots, with radius 3 when selected; disabled fixes, drawn only when
        // remove_points is off, are 20-pixel red crosses.
        if (fix_enabled(f, i)) {
            const bool listed = static_cast<int>(i) >= p.coord_ctr && static_cast<int>(i) < p.coord_ctr + shown;
            cv::circle(map, pt, fix_selected(f, i) ? 3 : 1, listed ? cv::Scalar(0, 255, 0) : cv::Scalar(200, 200, 200),
                       cv::FILLED);
        } else {
            cv::line(map, pt + cv::Point(-10, -10), pt + cv::Point(10, 10), cv::Scalar(0, 0, 255), 1);
            cv::line(map, pt + cv::Point(-10, 10), pt + cv::Point(10, -10), cv::Scalar(0, 0, 255), 1);
        }
    }
    cv::rectangle(plate, at(kMapLeft, kMapTop), at(kMapLeft + kGpsPlateMapSize - 1, kMapTop + kGpsPlateMapSize - 1),
                  cv::Scalar(120, 120, 18), 1);

    // ---- the buttons ----
    for (const ButtonPlace& b : kButtons) {
        cv::rectangle(plate, at(b.left, kButtonTop), at(b.right, kButtonBottom), cv::Scalar(120, 120, 18), 1);
        cv::putText(plate, button_caption(b.which, p), at(b.left + 3, kButtonBottom - 4), cv::FONT_HERSHEY_SIMPLEX, 0.3,
                    cv::Scalar(230, 230, 230), 1, cv::LINE_AA);
    }
    return plate;
}

// A middle click anywhere gives 36. On the map: right gives 35, ctrl gives 32, the offset pad
// gives 31, anything else 0. On the table: right gives 34 (37 with shift), other buttons 33 (38
// with shift). Elsewhere only left clicks on the scroll bar or the button row give 30.
int gps_plate_click_code(const GpsPlate& p, int x, int y, PlateButton button, bool ctrl, bool shift) {
    const int dx = x - std::max(p.width, 1000) / 2, dy = y - std::max(p.height, 520) / 2;
    if (button == PlateButton::middle) return 36;
    const bool on_map = dx >= kMapLeft && dx < kMapLeft + kGpsPlateMapSize && dy >= kMapTop &&
                        dy < kMapTop + kGpsPlateMapSize;
    if (on_map) {
        if (button == PlateButton::right) return 35;
        if (ctrl) return 32;
        // mx and my are relative to the map's middle.
        const int mx = dx - kMapLeft - 230, my = dy - kMapTop - 230;
        return std::abs(mx) <= kOffsetPad && std::abs(my) <= kOffsetPad ? 31 : 0;
    }
    const bool on_table = dx >= kTableLeft && dx < kTableRight && dy >= kTableTop && dy < -kTableTop;
    if (on_table) {
        if (button == PlateButton::right) return shift ? 37 : 34;
        return shift ? 38 : 33;
    }
    if (button != PlateButton::left) return 0;
    const bool on_scroll = dx >= kScrollLeft && dx <= kScrollRight && dy >= kTableTop && dy <= -kTableTop;
    const bool on_buttons = dy >= kButtonTop && dy <= kButtonBottom;
    return on_scroll || on_buttons ? 30 : 0;
}

GpsPlateAction gps_plate_click(GpsPlate& p, GpsFixes& f, int count, int code, int x, int y) {
    count = clamp_count(f, count);
    // Done first so that indexing enabled and selected by fix cannot go past their ends.
    fit_marks(f);
    const int w = std::max(p.width, 1000), h = std::max(p.height, 520);
    const int dx = x - w / 2, dy = y - h / 2;
    const int row = row_at(p, count, dy);
    const int fix = row < 0 ? -1 : p.coord_ctr + row;
    const auto span_of = [&](int a, int b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    switch (code) {
        case 30: {
            if (dx >= kScrollLeft && dx <= kScrollRight && dy >= kTableTop && dy <= -kTableTop) {
                // Only the position is stored; the next draw derives the first listed fix from it.
                p.select_pos = y;
                return GpsPlateAction::none;
            }
            if (dy < kButtonTop || dy > kButtonBottom) return GpsPlateAction::none;
            for (const ButtonPlace& b : kButtons) {
                if (dx < b.left || dx > b.right) continue;
                switch (b.which) {
                    case Button::remove: p.remove_points = !p.remove_points; return GpsPlateAction::none;
                    case Button::resync: return GpsPlateAction::resync;
                    case Button::clear:
                        // Marks every fix enabled again; the selections are left as they are.
                        std::fill(f.enabled.begin(), f.enabled.end(), 1);
                        return GpsPlateAction::none;
                    case Button::join: p.join_up_lines = !p.join_up_lines; return GpsPlateAction::none;
                    case Button::update: return GpsPlateAction::update_remove;
                    case Button::save: return GpsPlateAction::save;
                    case Button::link: return GpsPlateAction::link_extremes;
                    case Button::close: return GpsPlateAction::close;
                }
            }
            return GpsPlateAction::none;
        }
        case 31:
            // dx − 260 is the distance from the map's middle; for example a click 5 pixels right
            // of it gives x_offset 160, which `draw_gps_plate` shows 5 pixels right of 230.
            p.x_offset = (dx - 260) * 32;
            p.y_offset = dy * 32;
            return GpsPlateAction::none;
        // dx − 30 is the click's x inside the map square, floored at 0.
        case 32: p.mag = std::max(dx - 30, 0); return GpsPlateAction::none;
        case 33:
            if (fix < 0) return GpsPlateAction::none;
            // A plain table click clears every selection and selects only the clicked fix.
            std::fill(f.selected.begin(), f.selected.end(), 0);
            f.selected[static_cast<std::size_t>(fix)] = 1;
            return GpsPlateAction::none;
        case 34:
            if (fix < 0) return GpsPlateAction::none;
            f.enabled[static_cast<std::size_t>(fix)] = f.enabled[static_cast<std::size_t>(fix)] ? 0 : 1;
            // Remembered as the anchor for shift clicks.
            p.last_toggle = fix;
            return GpsPlateAction::none;
        // dy from −230 to 230 maps linearly onto a rotation from −3.14 to 3.14.
        case 35: p.rotation = dy / 230.0 * 3.14; return GpsPlateAction::none;
        case 36: return GpsPlateAction::stop_drawing;
        case 37:
        case 38: {
            if (fix < 0) return GpsPlateAction::none;
            // The range runs inclusively from the anchor, held at or below the last fix, to the
            // clicked fix in either order. Code 37 toggles each fix in it and moves the anchor;
            // code 38 adds the range to the selection without clearing earlier selections.
            const auto [from, to] = span_of(std::min(p.last_toggle, count - 1), fix);
            for (int i = from; i <= to; ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (code == 37) f.enabled[k] = f.enabled[k] ? 0 : 1;
                else f.selected[k] = 1;
            }
            if (code == 37) p.last_toggle = fix;
            return GpsPlateAction::none;
        }
        default: return GpsPlateAction::none;
    }
}

bool gps_remove_disabled_fixes(GpsFixes& f) {
    fit_marks(f);
    // Refused (false) when the table holds fixes of several files; also false when no fix is
    // disabled.
    if (f.file_counts.size() > 1) return false;
    const std::size_t n = f.size();
    if (std::all_of(f.enabled.begin(), f.enabled.end(), [](std::int32_t e) { return e != 0; })) return false;
    std::vector<std::size_t> keep;
    for (std::size_t i = 0; i < n; ++i)
        if (f.enabled[i]) keep.push_back(i);
    const bool records = f.from_records();
    // The copy keeps the old stride n for the environ planes, which are stored plane after plane
    // and are rewritten with the new stride keep.size().
    const auto old = f;  // the columns are read from the copy while the table is rewritten
    f.resize(keep.size());
    for (std::size_t k = 0; k < keep.size(); ++k) {
        const std::size_t i = keep[k];
        f.longitude[k] = old.longitude[i], f.latitude[k] = old.latitude[i], f.altitude[k] = old.altitude[i];
        f.day[k] = old.day[i], f.month[k] = old.month[i], f.year[k] = old.year[i];
        f.accum_time[k] = old.accum_time[i];
        f.ground_speed[k] = old.ground_speed[i];
        f.data_point[k] = old.data_point[i];
        for (int plane = 0; plane < kGpsEnvironPlanes; ++plane)
            f.environ[plane * keep.size() + k] = old.environ[plane * n + i];
        // The time from the previous kept fix: the steps of the fixes left out between.
        double dt = 0;
        // Worked example: keep = {0, 3} gives k = 1 the sum of old time_diff[1..3]; the first kept
        // fix always gets 0.
        if (k > 0)
            for (std::size_t j = keep[k - 1] + 1; j <= i; ++j) dt += old.time_diff[j];
        f.time_diff[k] = dt;
    }
    if (records) {
        f.records.resize(keep.size());
        for (std::size_t k = 0; k < keep.size(); ++k) f.records[k] = old.records[keep[k]];
    }
    // The result is a single file holding all kept fixes; the track geometry is then recomputed
    // from the compacted columns.
    f.file_counts = {static_cast<int>(keep.size())};
    f.slab = static_cast<int>(keep.size());
    compute_track_geometry(f);
    return true;
}

}  // namespace zark
