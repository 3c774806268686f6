/*
 * Works out, without drawing, what the magnetometer calibration wizard shows: which of its screens
 * apply, which bookmark stretches of the current split go into the centre and right clouds, where
 * a mouse position or a pair of angles lands on the chosen-point square, the flip-through caption
 * and the selected entry's offset. It also gathers the whole file's magnetometer samples with a
 * per-chunk selection. It lists the wizard's six buttons as rows of the window controls' table,
 * each with a predicate that reads the global wizard state when it is called. Finally it builds
 * the float arrays for a hexagon pattern and a shaded square field.
 */
#include "view3d/mag_wizard.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/geometry.h"
#include "core/random15.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "view3d/state.h"

namespace zark {

// More than one screen can be true at once, e.g. several_synth together with a selection; the
// button predicates below give `several` precedence. Example: selection and end_found set,
// single_synth clear, which gives the ellipsoid screen only.
MagWizardScreens mag_wizard_screens(bool selection, bool end_found, bool single_synth, bool several_synth) {
    MagWizardScreens s;
    s.bookmarks = selection && !end_found;
    s.ellipsoid = selection && end_found && !single_synth;
    s.several = several_synth;
    s.single = single_synth;
    return s;
}

MagWizardScreens mag_wizard_screens_now() {
    return mag_wizard_screens(which_3d_mag_corr_bm_selection != 0, mag_calibration_work.end_found,
                              which_3d_mag_synth != 0, which_3d_multi_mag_synth != 0);
}

BookmarkClouds mag_wizard_bookmark_clouds(std::span<const Bookmark> table, std::span<const bool> category_enabled,
                                          std::int64_t split, std::int64_t split_length, std::int64_t points) {
    BookmarkClouds out;
    if (split_length <= 0 || table.empty()) return out;
    // Split numbers below 1 are treated as split 1, and the split covers the points [origin, end).
    const std::int64_t origin = split_start(std::max<std::int64_t>(split, 1), split_length);
    const std::int64_t end = origin + split_length;  // one past the split's last point
    auto inside = [&](std::int64_t p) { return p >= origin && p < end; };
    // Finds the first bookmark whose start and stop both lie inside the split. If there is none,
    // the result stays empty with split_has_bookmark false.
    std::size_t f = 0;
    while (f < table.size() && !(inside(table[f].start) && inside(table[f].stop))) ++f;
    if (f == table.size()) return out;
    out.split_has_bookmark = true;
    // Walks on while bookmarks start and stop before end. The bookmark that stops the walk is
    // still included and gets clipped. Example: origin 1000, length 500, a bookmark 1400–1600
    // gives from 400 and to min(600, last_point). If the walk runs off the table, the last entry
    // is used.
    std::size_t l = f;
    while (l < table.size() && table[l].start < end && table[l].stop < end) ++l;
    if (l == table.size()) l = table.size() - 1;
    // Stretches are clipped to the points actually present. Example: points 300, split_length 500
    // gives last_point 299.
    const std::int64_t last_point = std::min(points, split_length) - 1;
    for (std::size_t k = f; k <= l; ++k) {
        const Bookmark& b = table[k];
        const auto c = static_cast<std::size_t>(b.category);
        const bool category_on = b.category >= 0 && c < category_enabled.size() && category_enabled[c];
        // A bookmark is skipped when its category is negative, past the table or switched off, or
        // when the bookmark itself is disabled.
        if (!category_on || b.enabled == 0) continue;
        CloudStretch s;
        // Offsets are relative to origin, with start and stop put in order. A stretch lying wholly
        // outside the kept points ends with to < from and is dropped.
        s.from = std::max<std::int64_t>(std::min(b.start, b.stop) - origin, 0);
        s.to = std::min(std::max(b.start, b.stop) - origin, last_point);
        if (s.to < s.from) continue;
        for (int i = 0; i < 4; ++i) s.colour[static_cast<std::size_t>(i)] = static_cast<float>(b.colour[static_cast<std::size_t>(i)]);
        out.centre.push_back(s);
        // Every drawn stretch goes to the centre cloud; only those marked for mag correction also
        // go to the right one.
        if (b.selected_mag_correction != 0) out.right.push_back(s);
    }
    return out;
}

// One unit of the square spans a third of the window height, centred, with y pointing up. Example:
// 900×600, mouse (600, 200) gives x = 150/200 = 0.75 and y = 100/600·3 = 0.5, then both are
// clamped to ±kMagSquareHalf.
SquarePoint mag_wizard_chosen_point(int mouse_x, int mouse_y, int width, int height) {
    const double h = std::max(height, 1);
    const double x = (mouse_x - width / 2.0) / (h / 3.0);
    const double y = -(mouse_y - h / 2.0) / h * 3.0;
    return {std::clamp(x, -kMagSquareHalf, kMagSquareHalf), std::clamp(y, -kMagSquareHalf, kMagSquareHalf)};
}

// Angles in degrees are scaled so that 180 maps to 0.4 (90 gives 0.2), then clamped to the square.
SquarePoint mag_wizard_best_point(double angle_x, double angle_y) {
    return {std::clamp(0.4 * angle_x / 180.0, -kMagSquareHalf, kMagSquareHalf),
            std::clamp(0.4 * angle_y / 180.0, -kMagSquareHalf, kMagSquareHalf)};
}

// The number shown is the short list's set index plus one, not the position in the list.
std::string mag_wizard_flip_line(std::span<const std::int32_t> short_list, std::int32_t selected, std::int64_t sets) {
    std::string line = "Ctrl + mousewheel on the yellow button to flip through all selected mag spheres (";
    // The entry may be missing (nothing listed yet, or the list shrank).
    if (selected >= 0 && static_cast<std::size_t>(selected) < short_list.size())
        line += std::to_string(static_cast<std::int64_t>(short_list[static_cast<std::size_t>(selected)]) + 1);
    else
        line += "none";
    line += " of " + std::to_string(sets) + ")";
    return line;
}

std::array<double, 3> mag_wizard_entry_offset(std::span<const float> x, std::span<const float> y,
                                              std::span<const float> z, std::int32_t selected) {
    // A selection outside a vector gives 0 on that axis.
    auto at = [selected](std::span<const float> v) {
        return selected >= 0 && static_cast<std::size_t>(selected) < v.size() ? static_cast<double>(v[static_cast<std::size_t>(selected)])
                                                                                : 0.0;
    };
    return {at(x), at(y), at(z)};
}

// a.mag holds six floats per point, and the last three (indices 3–5) are copied. kept is capped at
// the number of complete six-float groups: a size of 20 with kept 5 yields 3 points.
WholeMagnetometer whole_magnetometer_of(const DrWholeFileArrays& a) {
    WholeMagnetometer w;
    const std::int64_t kept = std::min<std::int64_t>(a.kept, static_cast<std::int64_t>(a.mag.size() / 6));
    w.points.reserve(static_cast<std::size_t>(std::max<std::int64_t>(kept, 0)) * 3);
    for (std::int64_t p = 0; p < kept; ++p)
        for (int k = 3; k < 6; ++k) w.points.push_back(a.mag[static_cast<std::size_t>(p * 6 + k)]);
    w.point_count = static_cast<std::int32_t>(std::max<std::int64_t>(kept, 0));
    // Chunk size is at least 1 and the axis is clamped to 0–2.
    w.chunk_size = static_cast<std::int32_t>(std::clamp<std::int64_t>(a.chunk, 1, INT32_MAX));
    w.spacing = static_cast<float>(a.spacing);
    w.displacement_axis = std::clamp(a.axis, 0, 2);
    const auto chunks = static_cast<std::size_t>(std::max<std::int32_t>(w.chunk_count(), 0));
    w.selected.assign(chunks, 0);
    // Chunks beyond loaded_select keep 0 (not selected).
    for (std::size_t k = 0; k < chunks && k < a.loaded_select.size(); ++k) w.selected[k] = a.loaded_select[k] ? 1 : 0;
    return w;
}

namespace {

// While the several-synth screen is on, every other screen's buttons are hidden.
bool bookmarks_buttons() {
    const MagWizardScreens s = mag_wizard_screens_now();
    return s.bookmarks && !s.several;
}
bool ellipsoid_buttons() {
    const MagWizardScreens s = mag_wizard_screens_now();
    return s.ellipsoid && !s.several;
}
bool single_buttons() {
    const MagWizardScreens s = mag_wizard_screens_now();
    return s.single && !s.several;
}
bool several_buttons() { return mag_wizard_screens_now().several; }

// Every wizard button is anchored to the window, shares one x and size, and is drawn by the wizard
// itself rather than by the table.
ControlPlace wizard_button(std::string_view name, FlagRef flag, double y, bool (*shown)()) {
    ControlPlace p;
    p.name = name;
    p.flag = flag;
    p.anchor = PlaceAnchor::Window;
    p.x = kMagButtonX;
    p.y = y;
    p.hw = kMagButtonHalfWidth;
    p.hh = kMagButtonHalfHeight;
    p.shown = shown;
    p.own_drawing = true;
    return p;
}

}  // namespace

std::span<const ControlPlace> mag_wizard_places() {
    // Built once. The rows that share a height appear or vanish only through their predicates,
    // which are evaluated each time the row is looked at.
    static const std::array<ControlPlace, 6> rows{{
        wizard_button("which_3d_mag_corr_stage2_ready", &which_3d_mag_corr_stage2_ready, kMagUpperButtonY, bookmarks_buttons),
        wizard_button("which_3d_mag_corr_stage3_ready", &which_3d_mag_corr_stage3_ready, kMagUpperButtonY, ellipsoid_buttons),
        wizard_button("which_3d_mag_corr_synth_ready", &which_3d_mag_corr_synth_ready, kMagLowerButtonY, ellipsoid_buttons),
        wizard_button("which_3d_mag_corr_stage2_multi_synth_ready", &which_3d_mag_corr_stage2_multi_synth_ready,
                      kMagUpperButtonY, several_buttons),
        wizard_button("which_3d_mag_corr_stage2_multi_synth_cancel_ready",
                      &which_3d_mag_corr_stage2_multi_synth_cancel_ready, kMagLowerButtonY, several_buttons),
        wizard_button("which_3d_mag_corr_stage2_synth_ready", &which_3d_mag_corr_stage2_synth_ready, kMagUpperButtonY,
                      single_buttons),
    }};
    return rows;
}

namespace {

constexpr double kHexRadius = 0.05;
constexpr double kHexCos = 0.866;

void add_hexagon(std::vector<float>& out, double cx, double cy) {
    const double r = kHexRadius;
    // Corners of a hexagon with a vertex at the top, using 0.866 for cos 30°. Each of the six
    // edges is pushed as two endpoints, so one hexagon adds 24 floats.
    const double corners[6][2] = {{0, r}, {kHexCos * r, 0.5 * r}, {kHexCos * r, -0.5 * r},
                                  {0, -r}, {-kHexCos * r, -0.5 * r}, {-kHexCos * r, 0.5 * r}};
    for (int e = 0; e < 6; ++e) {
        const double* a = corners[e];
        const double* b = corners[(e + 1) % 6];
        out.push_back(static_cast<float>(cx + a[0]));
        out.push_back(static_cast<float>(cy + a[1]));
        out.push_back(static_cast<float>(cx + b[0]));
        out.push_back(static_cast<float>(cy + b[1]));
    }
}

}  // namespace

std::vector<float> hexagon_pattern_edges(bool turned) {
    const double r = kHexRadius;
    // The first lattice is 100×100 hexagons when turned and 200×200 otherwise.
    const int first_lo = turned ? -50 : -100, first_hi = turned ? 49 : 99;
    const int rows_lo = turned ? -50 : -100, rows_hi = turned ? 49 : 99;
    std::vector<float> out;
    // The reservation covers the first lattice's columns plus the second lattice's fixed 100
    // columns, times the rows.
    const auto hexagons = static_cast<std::size_t>((first_hi - first_lo + 1) + 100) * static_cast<std::size_t>(rows_hi - rows_lo + 1);
    out.reserve(hexagons * 24);
    for (int j = rows_lo; j <= rows_hi; ++j)
        for (int k = first_lo; k <= first_hi; ++k) add_hexagon(out, 2 * kHexCos * r * k, 3 * r * j);
    // The second lattice is shifted half a cell right and 1.5r up, so its hexagons fill the gaps
    // between rows spaced 3r apart.
    for (int j = rows_lo; j <= rows_hi; ++j)
        for (int k = -50; k <= 49; ++k) add_hexagon(out, 2 * kHexCos * r * k + kHexCos * r, 3 * r * j + 1.5 * r);
    return out;
}

namespace {
// Cells per side, rounded so that floating-point division cannot lose a cell.
int square_field_count() { return static_cast<int>(std::lround(2 * kSquareFieldHalf / kSquareFieldSide)); }
}  // namespace

std::vector<float> square_field_corners() {
    const int n = square_field_count();
    std::vector<float> out;
    // Each square contributes four corners (8 floats), in the order (x0,y0), (x1,y0), (x1,y1),
    // (x0,y1), with the column index i in the outer loop.
    out.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 8);
    for (int i = 0; i < n; ++i) {
        const double x0 = -kSquareFieldHalf + i * kSquareFieldSide, x1 = x0 + kSquareFieldSide;
        for (int j = 0; j < n; ++j) {
            const double y0 = -kSquareFieldHalf + j * kSquareFieldSide, y1 = y0 + kSquareFieldSide;
            for (const double v : {x0, y0, x1, y0, x1, y1, x0, y1}) out.push_back(static_cast<float>(v));
        }
    }
    return out;
}

std::vector<float> square_field_shades() {
    const int n = square_field_count();
    // The field's own generator, seeded with 3, so the field looks the same
    // in every frame and no other user of random numbers is disturbed.
    Random15 rng(3);
    std::vector<float> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // Shades run from 0.005 to 0.5 in steps of 0.005, one per square.
    for (float& s : out) s = static_cast<float>((rng.next() % 100 + 1) * 0.005);
    return out;
}

}  // namespace zark
