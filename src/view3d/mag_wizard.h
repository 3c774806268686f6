// What the 3D view's magnetometer-correction screens show, worked out apart
// from the drawing: which of the four screens the flags choose, the bookmarks
// of the loaded split that go into the centre and right clouds, the points of
// the ellipsoid screen's central square, the flip line of the several-spheres
// screen, and the background pattern of the view (hexagon mesh or square
// field) built once into arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orientation/mag_calibration_multi_sphere.h"
#include "view3d/control_places.h"
#include "vis/dead_reckoning_whole_file.h"

namespace zark {

struct Bookmark;

// The four screens, each drawn when its flags ask for it (several at once:
// the several-spheres screen is drawn over any other).
struct MagWizardScreens {
    bool bookmarks = false;    // choosing bookmarks
    bool ellipsoid = false;    // the fitted ellipsoid
    bool several = false;      // a synthetic sphere over several data sets
    bool single = false;       // a synthetic sphere over one data set
    bool any() const { return bookmarks || ellipsoid || several || single; }
};
MagWizardScreens mag_wizard_screens(bool selection, bool end_found, bool single_synth, bool several_synth);
// The screens the program's flags choose now.
MagWizardScreens mag_wizard_screens_now();

// One stretch of a cloud: split offsets `from` … `to` (both included) of the
// smoothed magnetometer, drawn in `colour`.
struct CloudStretch {
    std::int64_t from = 0, to = 0;
    std::array<float, 4> colour{};
};
struct BookmarkClouds {
    bool split_has_bookmark = false;    // a bookmark lies wholly inside the split
    std::vector<CloudStretch> centre;   // enabled bookmarks of enabled categories
    std::vector<CloudStretch> right;    // those of them chosen for the correction
};
// The bookmarks of split `split` (counted from 1) of `split_length` points as
// the clouds show them: from the first bookmark lying wholly inside the split
// to the first one from there that starts or stops at or past the split's end
// (or the last bookmark). Stretches are cut to the `points` the split holds;
// a category outside `category_enabled` counts as switched off.
BookmarkClouds mag_wizard_bookmark_clouds(std::span<const Bookmark> table, std::span<const bool> category_enabled,
                                          std::int64_t split, std::int64_t split_length, std::int64_t points);

// The ellipsoid screen's square spans ±0.4 view units; its points are kept on it.
inline constexpr double kMagSquareHalf = 0.4;
struct SquarePoint {
    double x = 0, y = 0;
};
// The point chosen with the pointer (window pixels of a view w × h).
SquarePoint mag_wizard_chosen_point(int mouse_x, int mouse_y, int width, int height);
// The best point of the search (angles in degrees).
SquarePoint mag_wizard_best_point(double angle_x, double angle_y);

// The several-spheres screen's flip line: the shown entry of the key-point
// list plus one, " of ", the set count, ")". With no entry at `selected` the
// number reads "none".
std::string mag_wizard_flip_line(std::span<const std::int32_t> short_list, std::int32_t selected, std::int64_t sets);

// The synthetic offset of the entry being shown (x, y, z lists); 0 where a
// list has no such entry.
std::array<double, 3> mag_wizard_entry_offset(std::span<const float> x, std::span<const float> y,
                                              std::span<const float> z, std::int32_t selected);

// The screens' buttons (half size 0.07 × 0.03): each shown, so hovered and
// pressed, only while its screen is drawn; over another screen the
// several-spheres screen's buttons take the places.
std::span<const ControlPlace> mag_wizard_places();
inline constexpr double kMagButtonX = 0.0, kMagUpperButtonY = 0.85, kMagLowerButtonY = 0.77;
inline constexpr double kMagButtonHalfWidth = 0.07, kMagButtonHalfHeight = 0.03;

// The whole-file magnetometry of the dead-reckoning view as the several-spheres
// correction takes it: each kept point's field vector (not laid out), its
// chunks, their flags, spacing and axis.
WholeMagnetometer whole_magnetometer_of(const DrWholeFileArrays& a);

// ---- background pattern ----

// Hexagons of radius 0.05 as separate edges (x, y per end, two ends per
// edge): rows and columns −100 … 99 plus the offset set's columns −50 … 49,
// or, for the turned mesh (`turned`), −50 … 49 both ways for both sets.
std::vector<float> hexagon_pattern_edges(bool turned);
inline constexpr double kSquareFieldSide = 0.025;
inline constexpr double kSquareFieldHalf = 5.0;
// The square field's squares (x, y of four corners each) covering −5 … 5
// both ways, and each square's shade factor (a value 1 … 100 of the 15-bit
// generator seeded with 3, × 0.005), the same on every call.
std::vector<float> square_field_corners();
std::vector<float> square_field_shades();

}  // namespace zark
