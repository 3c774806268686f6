/*
 * Supplies the fixed geometry and small state steps of the device-orientation view. A table of
 * mounting rows, each holding two angle-and-axis pairs, is turned by mounting_matrix into the
 * product of two column-major rotations. Quad lists of circuit-board housings are built once, on
 * first use, and served by model index. The file also gives sensor-axis and marker-arm
 * descriptions, cone ring angles and mouse-hint outlines. Functions that take a Visualisation read
 * or write its device-orientation fields. step_device_orientation copies those fields into a
 * DeviceOrientation, lets set_vl_orientation_axes_from_list work out the axes, and copies every
 * result back.
 */
#include "vis/device_orientation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orientation/rotation_correction.h"

namespace zark {

namespace {

// clang-format off
constexpr std::array<std::int32_t, 120> kMountingTable = {
    0,    0, 0,    0, 0,
    1,   90, 0,    0, 0,
    1, -180, 0,    0, 0,
    1,  -90, 0,    0, 0,
    1,  -90, 2,    0, 0,
    2,   90, 0,  -90, 2,
    2,  180, 0,  270, 2,
    2,  270, 0,  -90, 2,
    1, -180, 2,    0, 0,
    2,  180, 2,  -90, 0,
    2, -180, 2,  180, 0,
    2, -180, 2,   90, 0,
    1,    0, 0,   90, 2,
    2,   90, 0,   90, 2,
    2,  -90, 2,  180, 0,
    2,  -90, 0,   90, 2,
    1,   90, 1,    0, 0,
    2,   90, 1,   90, 2,
    2,   90, 1,  180, 2,
    2,   90, 1,  270, 2,
    1,  -90, 1,    0, 2,
    2,  -90, 1,  270, 2,
    2,  -90, 1,  180, 2,
    2,  -90, 1,   90, 2,
};
// clang-format on

using Mat = std::array<double, 16>;  // column-major

// Column-major: element (row, column) sits at column × 4 + row.
Mat identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Computes r = a × b, with entry (row, c) as the sum over k of a(row, k) × b(k, c). Applied to a
// column vector, b's transform therefore acts first.
Mat multiply(const Mat& a, const Mat& b) {
    Mat r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
            r[static_cast<std::size_t>(c * 4 + row)] = s;
        }
    return r;
}

// The rotation by `degrees` about a coordinate axis (right-handed, as the
// fixed pipeline turns); an axis code other than 0, 1, 2 turns nothing.
Mat axis_rotation(double degrees, int axis) {
    // An axis code outside 0…2 returns the identity unchanged.
    Mat m = identity();
    if (axis < 0 || axis > 2) return m;
    // Whole quarter turns are exact, so row 12 is exactly a quarter turn.
    double c = 0, s = 0;
    const double quarter = degrees / 90.0;
    // Exact quarter turns take their cosine and sine from a table, because cos(π/2) in doubles is
    // not exactly 0. For example, −90 gives quarter −1 and q = ((−1 % 4) + 4) % 4 = 3, so c = 0
    // and s = −1.
    if (quarter == std::round(quarter)) {
        const int q = ((static_cast<int>(std::lround(quarter)) % 4) + 4) % 4;
        constexpr double kc[] = {1, 0, -1, 0}, ks[] = {0, 1, 0, -1};
        c = kc[q];
        s = ks[q];
    } else {
        const double a = degrees * std::numbers::pi / 180.0;
        c = std::cos(a);
        s = std::sin(a);
    }
    // Axis 0 turns the (y, z) plane, axis 1 the (z, x) plane and axis 2 the (x, y) plane.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;  // the plane turned
    m[static_cast<std::size_t>(i * 4 + i)] = c;
    // Sets element (row j, column i) to s and (row i, column j) to −s. For axis 2 this is the
    // usual counter-clockwise turn of x towards y.
    m[static_cast<std::size_t>(i * 4 + j)] = s;
    m[static_cast<std::size_t>(j * 4 + i)] = -s;
    m[static_cast<std::size_t>(j * 4 + j)] = c;
    return m;
}

// A rectangle in the horizontal x–z plane; the height y is given to each face builder separately.
struct Box {
    float x0, x1, z0, z1;
};

// Four corners at height y, in order around the rectangle: (x0, z0), (x1, z0), (x1, z1), (x0, z1).
HousingQuad flat(const Box& b, float y, std::array<float, 3> colour) {
    return {{{{b.x0, y, b.z0}, {b.x1, y, b.z0}, {b.x1, y, b.z1}, {b.x0, y, b.z1}}}, colour};
}
// A vertical quad in the plane at x, spanning y0…y1 and z0…z1.
HousingQuad x_face(float x, float y0, float y1, float z0, float z1, std::array<float, 3> colour) {
    return {{{{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}}, colour};
}
// A vertical quad in the plane at z, spanning x0…x1 and y0…y1.
HousingQuad z_face(float z, float y0, float y1, float x0, float x1, std::array<float, 3> colour) {
    return {{{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}}, colour};
}

constexpr float kBoardTop = 0.01f, kBoardBottom = -0.01f;
// These lie 0.001 outside the board's top and bottom faces, so parts placed here sit just above or
// below the board instead of in its planes.
constexpr float kOnTop = 0.011f, kUnderneath = -0.011f;
constexpr std::array<float, 3> kBlack{0, 0, 0}, kGrey{0.75f, 0.75f, 0.75f};

// Six faces of a slab that reaches ±hw along x and ±hl along z, between kBoardBottom and
// kBoardTop.
void board(std::vector<HousingQuad>& q, float hw, float hl) {
    q.push_back(flat({-hw, hw, -hl, hl}, kBoardTop, {0.2f, 0.6f, 0.3f}));
    q.push_back(flat({-hw, hw, -hl, hl}, kBoardBottom, {0.2f, 0.6f, 0.0f}));
    q.push_back(z_face(-hl, kBoardBottom, kBoardTop, -hw, hw, {0.2f, 0.45f, 0.0f}));
    q.push_back(z_face(hl, kBoardBottom, kBoardTop, -hw, hw, {0.2f, 0.45f, 0.0f}));
    q.push_back(x_face(-hw, kBoardBottom, kBoardTop, -hl, hl, {0.5f, 1.0f, 0.5f}));
    q.push_back(x_face(hw, kBoardBottom, kBoardTop, -hl, hl, {0.5f, 1.0f, 0.5f}));
}

// An open box standing on the board (no bottom face).
void raised_block(std::vector<HousingQuad>& q, const Box& b, float outer_x, float inner_x, bool dark_top) {
    // The blocks rise from the board's top face at 0.01 up to 0.06.
    constexpr float y0 = 0.01f, y1 = 0.06f;
    constexpr std::array<float, 3> kSide{0.3f, 0.4f, 0.0f};
    // The two x faces get their own shades. Callers pass the box's own x edges, with outer_x on
    // the side named outer.
    q.push_back(x_face(outer_x, y0, y1, b.z0, b.z1, {0.5f, 0.5f, 0.0f}));
    q.push_back(x_face(inner_x, y0, y1, b.z0, b.z1, {0.5f, 0.4f, 0.0f}));
    q.push_back(flat(b, y1, dark_top ? std::array<float, 3>{0.3f, 0.4f, 0.3f} : kSide));
    q.push_back(z_face(b.z0, y0, y1, b.x0, b.x1, kSide));
    q.push_back(z_face(b.z1, y0, y1, b.x0, b.x1, kSide));
}

// Model 0 alone has raised blocks. It holds 1 underside plate, 6 board faces, 5 blocks of 5 faces
// each and 5 flat parts, 37 quads in all. Models 3 and 4 have no underside plate.
std::array<std::vector<HousingQuad>, kHousingModels> build_housings() {
    std::array<std::vector<HousingQuad>, kHousingModels> m;
    constexpr std::array<float, 3> kMid{0.5f, 0.5f, 0.5f};
    {
        auto& q = m[0];
        q.push_back(flat({-0.1f, 0.1f, -0.18f, 0.1f}, kUnderneath, kGrey));
        board(q, 0.2f, 0.2f);
        raised_block(q, {0.15f, 0.2f, -0.18f, 0.0f}, 0.2f, 0.15f, true);
        raised_block(q, {0.15f, 0.2f, 0.01f, 0.1f}, 0.2f, 0.15f, true);
        raised_block(q, {-0.2f, -0.15f, 0.01f, 0.08f}, -0.2f, -0.15f, true);
        raised_block(q, {-0.2f, -0.15f, -0.05f, 0.0f}, -0.2f, -0.15f, true);
        raised_block(q, {0.0f, 0.08f, -0.2f, -0.15f}, 0.0f, 0.08f, false);
        q.push_back(flat({-0.06f, 0.06f, -0.06f, 0.06f}, kOnTop, kBlack));
        q.push_back(flat({-0.05f, 0.05f, 0.095f, 0.195f}, kOnTop, kGrey));
        q.push_back(flat({0.13f, 0.18f, 0.12f, 0.195f}, kOnTop, kBlack));
        q.push_back(flat({-0.19f, -0.09f, 0.15f, 0.19f}, kOnTop, kMid));
        q.push_back(flat({-0.19f, -0.09f, 0.1f, 0.14f}, kOnTop, kMid));
    }
    {
        auto& q = m[1];
        q.push_back(flat({-0.1f, 0.11f, -0.18f, 0.1f}, kUnderneath, kGrey));
        board(q, 0.13f, 0.2f);
        q.push_back(flat({-0.06f, 0.06f, -0.06f, 0.06f}, kOnTop, kBlack));
        q.push_back(flat({-0.05f, 0.05f, 0.095f, 0.195f}, kUnderneath, kGrey));
        q.push_back(flat({0.04f, 0.09f, 0.11f, 0.185f}, kOnTop, kBlack));
        q.push_back(flat({-0.073f, -0.025f, 0.1f, 0.185f}, kOnTop, {0.7f, 0.7f, 0.7f}));
        q.push_back(flat({-0.025f, -0.015f, 0.13f, 0.145f}, kOnTop, {0.9f, 0.9f, 0.7f}));
    }
    {
        auto& q = m[2];
        q.push_back(flat({-0.1f, 0.1f, -0.12f, 0.14f}, kUnderneath, kGrey));
        board(q, 0.13f, 0.16f);
        q.push_back(flat({-0.06f, 0.06f, -0.06f, 0.06f}, kOnTop, kBlack));
        q.push_back(flat({-0.058f, 0.005f, 0.07f, 0.095f}, kOnTop, kGrey));
        q.push_back(flat({-0.12f, -0.08f, -0.005f, 0.05f}, kOnTop, kGrey));
        q.push_back(flat({0.07f, 0.125f, 0.105f, 0.155f}, kOnTop, kBlack));
        q.push_back(flat({0.0f, 0.11f, -0.155f, -0.115f}, kOnTop, kBlack));
    }
    {
        auto& q = m[3];
        board(q, 0.1f, 0.18f);
        q.push_back(flat({-0.095f, 0.03f, -0.175f, 0.0f}, kOnTop, kBlack));
        q.push_back(flat({0.055f, 0.09f, -0.15f, -0.03f}, kOnTop, kBlack));
        q.push_back(flat({-0.08f, -0.01f, 0.1f, 0.165f}, kOnTop, kBlack));
        q.push_back(flat({-0.02f, 0.02f, 0.03f, 0.07f}, kOnTop, kGrey));
        q.push_back(flat({0.03f, 0.07f, 0.075f, 0.13f}, kOnTop, kGrey));
    }
    {
        auto& q = m[4];
        board(q, 0.1f, 0.18f);
        q.push_back(flat({-0.095f, 0.03f, -0.175f, 0.0f}, kOnTop, kBlack));
        q.push_back(flat({-0.065f, 0.04f, 0.01f, 0.04f}, kOnTop, kBlack));
        q.push_back(flat({-0.07f, -0.03f, 0.13f, 0.17f}, kOnTop, kBlack));
        q.push_back(flat({0.02f, 0.06f, 0.13f, 0.17f}, kOnTop, kBlack));
        q.push_back(flat({-0.02f, 0.02f, 0.055f, 0.1f}, kOnTop, kGrey));
        q.push_back(flat({0.03f, 0.07f, 0.065f, 0.11f}, kOnTop, kGrey));
        q.push_back(flat({-0.06f, 0.06f, -0.005f, 0.115f}, kUnderneath, kBlack));
        q.push_back(flat({0.03f, 0.09f, 0.135f, 0.16f}, kUnderneath, kGrey));
        q.push_back(flat({0.03f, 0.08f, -0.13f, -0.06f}, kUnderneath, kBlack));
    }
    return m;
}

// Coordinates are x, y pairs. Each shape of the outline ends on its first point, so it draws as a
// closed line. `left`, `middle` and `right` hold each button's own points.
MouseHintValues build_mouse_hints() {
    MouseHintValues t;
    t.outline = {4, 9, 6, 11, 6,
                 // body
                 -3, 6, 3, 6, 4, 4, 4, -5, 3, -6, -3, -6, -4, -5, -4, 4, -3, 6,
                 // left button
                 -1.5f, 2, -3.5f, 2, -3.5f, 3.5f, -2.5f, 5.5f, -1.5f, 5.5f, -1.5f, 2,
                 // middle arrow
                 0, 2, -1, 3, -0.5f, 3, -0.5f, 4.5f, -1, 4.5f, 0, 5.5f, 1, 4.5f, 0.5f, 4.5f, 0.5f, 3, 1, 3, 0, 2,
                 // right button
                 1.5f, 2, 1.5f, 5.5f, 2.5f, 5.5f, 3.5f, 3.5f, 3.5f, 2, 1.5f, 2};
    t.left = {-2.5f, 3.5f, -2.5f, 5.5f, -1.5f, 5.5f, -1.5f, 2, -3.5f, 2, -3.5f, 3.5f, -2.5f, 5.5f};
    t.middle = {-1, 4.5f, 0, 5.5f, 1, 4.5f, -0.5f, 3, -0.5f, 4.5f, 0.5f, 4.5f,
                0.5f, 4.5f, -0.5f, 3, 0.5f, 3, -1, 3, 1, 3, 0, 2};
    t.right = {2.5f, 3.5f, 2.5f, 5.5f, 1.5f, 5.5f, 1.5f, 2, 3.5f, 2, 3.5f, 3.5f, 2.5f, 5.5f};
    return t;
}

}  // namespace

// The whole mounting table as stored: 120 ints, five per row, so 24 rows.
const std::array<std::int32_t, 120>& orientation_vl_visual_matrices() { return kMountingTable; }

// Any value outside the row range falls back to row 0.
int mounting_row(std::int32_t found) { return found >= 0 && found < kMountingRows ? found : 0; }

// Columns 1 and 2 give the first angle and axis code, and columns 3 and 4 give the second. Column
// 0 is not read here. Because of the multiply order, the second rotation acts on a vector first.
std::array<double, 16> mounting_matrix(int row) {
    const int r = mounting_row(row);
    const auto at = [r](int k) { return kMountingTable[static_cast<std::size_t>(r * 5 + k)]; };
    return multiply(axis_rotation(at(1), at(2)), axis_rotation(at(3), at(4)));
}

const std::vector<HousingQuad>& housing_quads(int model) {
    // Function-local statics are built once, on the first call. An invalid model gets a reference
    // to an empty list, so callers can always iterate the result.
    static const std::array<std::vector<HousingQuad>, kHousingModels> kModels = build_housings();
    static const std::vector<HousingQuad> kNone;
    return model >= 0 && model < kHousingModels ? kModels[static_cast<std::size_t>(model)] : kNone;
}

// An invalid model index gives an empty view.
std::string_view housing_name(int model) {
    constexpr std::string_view kNames[] = {"Varnok VL", "Drelvin V1", "Kobbin", "Ombrel", "Ombrel 2.0"};
    return model >= 0 && model < kHousingModels ? kNames[model] : std::string_view{};
}

// Each axis has a label, two points 1.3 from the origin and two colours. `alt` switches to the
// second palette. The first points put X along the scene's +z, Y along +x and Z along −y.
std::array<SensorAxis, 3> sensor_axes(bool alt) {
    constexpr float d = 1.3f;
    return {{
        {"Accel / Mag X", {0, 0, d}, {0, 0, -d}, alt ? std::array<float, 3>{0.5f, 1, 1} : std::array<float, 3>{1, 0.5f, 0.5f},
         alt ? std::array<float, 3>{0.2f, 0.5f, 1} : std::array<float, 3>{0.5f, 0.2f, 0.2f}},
        {"Accel / Mag Y", {d, 0, 0}, {-d, 0, 0}, alt ? std::array<float, 3>{1, 0.5f, 1} : std::array<float, 3>{0.5f, 1, 0.5f},
         alt ? std::array<float, 3>{0.5f, 0.2f, 1} : std::array<float, 3>{0.2f, 0.5f, 0.2f}},
        {"Accel / Mag Z", {0, -d, 0}, {0, d, 0}, alt ? std::array<float, 3>{1, 1, 0.5f} : std::array<float, 3>{0.5f, 0.5f, 1},
         alt ? std::array<float, 3>{0.5f, 1, 0.2f} : std::array<float, 3>{0.2f, 0.2f, 0.5f}},
    }};
}

std::vector<float> arrow_ring_angles(std::int32_t circle_segments) {
    // At most 1,000 segments: a ring finer than that draws the same cone.
    const double step = 3.14 / static_cast<double>(std::clamp(circle_segments, 1, 1000));
    std::vector<float> a{0.0f};
    for (double t = 0; t < 6.28; t += step) a.push_back(static_cast<float>(t));
    return a;
}

AxisLabelStarts axis_label_starts(std::int32_t distance) {
    // The distance is a percentage. For example, 100 gives −1.1, 0.7 and 0.7.
    const double d = distance / 100.0;
    return {-1.1 * d, 0.7 * d, 0.7 * d};
}

std::array<MarkerArm, 3> marker_arms(const Visualisation& v) {
    // An arm is green when its axis was found and red otherwise.
    const auto colour = [](bool found) { return found ? std::array<float, 3>{0, 1, 0} : std::array<float, 3>{1, 0, 0}; };
    return {{{"Surge", {0.45f, -0.2f, -0.8f}, colour(v.device_axis_surge_found)},
             {"Heave", {0.25f, -0.2f, -0.6f}, colour(v.device_axis_heave_found)},
             {"Sway", {0.45f, 0.0f, -0.6f}, colour(v.device_axis_sway_found)}}};
}

const AnimalMesh* device_figure_mesh(const Visualisation& v, std::span<const AnimalMesh> meshes) {
    // A negative or too-large mesh index gives nullptr.
    if (v.animal_mesh_index < 0 || static_cast<std::size_t>(v.animal_mesh_index) >= meshes.size()) return nullptr;
    return &meshes[static_cast<std::size_t>(v.animal_mesh_index)];
}

// True only when three indices exist from `first` on and each names one of the mesh's vertices,
// which hold 3 floats each.
bool figure_triangle_valid(const AnimalMesh& m, std::size_t first) {
    if (first + 3 > m.indices.size()) return false;
    const std::size_t vertices = m.vertices.size() / 3;
    for (std::size_t k = first; k < first + 3; ++k)
        if (m.indices[k] < 0 || static_cast<std::size_t>(m.indices[k]) >= vertices) return false;
    return true;
}

// Each call steps the index down by one frame. Stepping below kFirstAnimationFrame wraps to the
// last mesh, and an index beyond the last mesh is first clamped to it. Returns false, changing
// nothing, unless there are at least two meshes from kFirstAnimationFrame on. Otherwise it returns
// whether the index moved.
bool animate_device_figure(Visualisation& v, std::size_t mesh_count) {
    if (mesh_count <= static_cast<std::size_t>(kFirstAnimationFrame) + 1) return false;
    const std::int32_t last = static_cast<std::int32_t>(mesh_count - 1);
    const std::int32_t before = v.animal_mesh_index;
    std::int32_t next = std::min(before, last) - 1;
    if (next < kFirstAnimationFrame) next = last;
    v.animal_mesh_index = next;
    return next != before;
}

void device_orientation_defaults(Visualisation& v) {
    v.device_orientation_index = 0;
    v.device_orientation_found = 0;
    v.device_axis_surge_found = v.device_axis_heave_found = v.device_axis_sway_found = true;
    // Mesh index 1 is used for type 10 and 0 for every other type. Vectors start off for types 4,
    // 8 and 15.
    v.animal_mesh_index = v.vis_type == 10 ? 1 : 0;
    v.vectors_on = v.vis_type != 4 && v.vis_type != 8 && v.vis_type != 15;
    v.vector_line_width = 1;
    v.vector_colours_alt = false;
    v.axis_label_distance = 100;
}

void step_device_orientation(Visualisation& v, int step) {
    DeviceOrientation d;
    // The model and the stepped index are clamped into range, and the found row goes through
    // mounting_row, before the axes are worked out. At the first or last row, stepping further
    // keeps the row.
    d.device_model = std::clamp(v.device_model, 0, kHousingModels - 1);
    d.device_orientation_index = std::clamp(v.device_orientation_index + step, 0, kMountingRows - 1);
    d.device_orientation_found = mounting_row(v.device_orientation_found);
    set_vl_orientation_axes_from_list(d);
    v.device_orientation_index = d.device_orientation_index;
    v.device_orientation_found = d.device_orientation_found;
    v.device_axis_surge = d.device_axis_surge;
    v.device_axis_heave = d.device_axis_heave;
    v.device_axis_sway = d.device_axis_sway;
    v.device_axis_surge_found = d.device_axis_surge_found;
    v.device_axis_heave_found = d.device_axis_heave_found;
    v.device_axis_sway_found = d.device_axis_sway_found;
}

const MouseHintValues& mouse_hint_values() {
    static const MouseHintValues kValues = build_mouse_hints();
    return kValues;
}

}  // namespace zark
