// The device-orientation instance (type 13) without GL: the 24 mounting
// rotations of the logger's board, the five housing models as lists of
// filled quadrilaterals, the sensor axes and their label places, the
// axis-match marker, the animal figure's animation and the mouse-hint icon's
// tables. The view draws from these (view3d/gl/vis_device_orientation_gl.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vis/state.h"

namespace zark {

// ---- Mounting rotations ----
// 24 rows of five: the number of rotations the row describes (not read by
// the drawing), the first angle (degrees), its axis (0 x, 1 y, 2 z), the
// second angle and its axis. Both rotations are always applied.
inline constexpr int kMountingRows = 24;
const std::array<std::int32_t, 120>& orientation_vl_visual_matrices();

// The row a `device_orientation_found` value selects: a value outside 0 … 23
// turns nothing (row 0).
int mounting_row(std::int32_t device_orientation_found);
// The 4 × 4 column-major matrix of a row: rotation 1 then rotation 2 (an axis
// code other than 0, 1, 2 is no rotation), as the fixed pipeline multiplies them.
std::array<double, 16> mounting_matrix(int row);

// ---- Housing models ----
inline constexpr int kHousingModels = 5;
struct HousingQuad {
    std::array<std::array<float, 3>, 4> corners{};
    std::array<float, 3> colour{};
};
// The model's quadrilaterals in drawing order: base plate, board (top,
// bottom, the two ends, the two sides), raised blocks, flat parts. A model
// outside 0 … 4 has none.
const std::vector<HousingQuad>& housing_quads(int model);
// "Varnok VL", "Drelvin V1", "Kobbin", "Ombrel", "Ombrel 2.0"; empty outside 0 … 4.
std::string_view housing_name(int model);

// ---- Sensor axes ----
struct SensorAxis {
    std::string_view label;            // "Accel / Mag X" …
    std::array<float, 3> from{}, to{}; // line in the housing frame; `to` is the tip
    std::array<float, 3> colour{}, tip_colour{};
};
// X, Y, Z in the normal or the alternative colour set.
std::array<SensorAxis, 3> sensor_axes(bool alternative_colours);
// The cone of an arrow-head: ring angles from 0 in steps of 3.14 / segments
// while below 6.28, the first angle (0) repeated at the start, as the fan
// is drawn; 1 to 1,000 segments.
std::vector<float> arrow_ring_angles(std::int32_t circle_segments);
// Where each label's layout starts along its axis line (x offset of the
// laid-out text): Y at −1.1 d, Z and X at 0.7 d, with d = distance / 100.
struct AxisLabelStarts {
    double y = 0, z = 0, x = 0;
};
AxisLabelStarts axis_label_starts(std::int32_t axis_label_distance);

// ---- Axis-match marker ----
struct MarkerArm {
    std::string_view label;  // "Surge", "Heave", "Sway"
    std::array<float, 3> to{};
    std::array<float, 3> colour{};  // green when matched, red otherwise
};
inline constexpr std::array<float, 3> kMarkerOrigin{0.45f, -0.2f, -0.6f};
std::array<MarkerArm, 3> marker_arms(const Visualisation& v);

// ---- Animal figure ----
// One animal mesh: x, y, z per vertex and three vertex indices per triangle.
struct AnimalMesh {
    std::vector<float> vertices;
    std::vector<std::int32_t> indices;
};
// The animal figures of the load, filled by the animal-mesh loader; empty
// until it runs (the display then shows no figure).
inline std::vector<AnimalMesh> device_animal_meshes;
// The mesh an instance shows, or null when `animal_mesh_index` is outside the
// loaded meshes.
const AnimalMesh* device_figure_mesh(const Visualisation& v, std::span<const AnimalMesh> meshes);
// A triangle's vertex indices are all inside the mesh's vertices.
bool figure_triangle_valid(const AnimalMesh& m, std::size_t first_index);

// First frame of the animation (the figure cycles from the last mesh down to it).
inline constexpr std::int32_t kFirstAnimationFrame = 11;
// The figure animation step of an engaged instance: `animal_mesh_index` goes
// down by one and restarts at the last mesh when it falls below 11. With no
// mesh beyond frame 11 there is nothing to cycle and the index stays. Returns
// whether the index changed.
bool animate_device_figure(Visualisation& v, std::size_t mesh_count);

// A new device-orientation instance: housing `device_model` (already set) in
// mounting row 0, all three marker arms green, the sensor axes on at line
// width 1 in the normal colours, labels at distance 100, figure 0.
void device_orientation_defaults(Visualisation& v);
// The mounting row steps (the settings row's wheel) and the axis search
// reruns: `device_orientation_found` and the three found flags follow it.
// A search without a full match leaves the previous row.
void step_device_orientation(Visualisation& v, int step);

// ---- Mouse-hint icon ----
// The four tables (outline 69 floats, left 14, middle 24, right 14), in units
// of 1/50 as the icon's drawing reads them.
struct MouseHintValues {
    std::vector<float> outline, left, middle, right;
};
const MouseHintValues& mouse_hint_values();

}  // namespace zark
