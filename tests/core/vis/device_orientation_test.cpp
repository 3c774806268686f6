// The device-orientation display without GL: mounting rotations against an
// independent axis-angle computation, the housing models' quadrilaterals,
// the sensor-axis labels, the marker, the figure animation and the
// mouse-hint tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vis/device_orientation.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

using Mat = std::array<double, 16>;

// glRotate's matrix for a unit axis (Rodrigues), column-major.
Mat rodrigues(double degrees, int axis) {
    // Starts as the identity, so an axis outside 0..2 returns it unchanged; the fourth row and
    // column are never written, which keeps the translation and w parts of the 4x4 matrix fixed.
    Mat m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (axis < 0 || axis > 2) return m;
    double u[3] = {0, 0, 0};
    u[axis] = 1;
    // Degrees go to radians once; c and s feed R = c·I + (1 − c)·u·uᵀ + s·[u]x, built entry by
    // entry below.
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            // The symmetric part: (1 − c)·u[row]·u[col], plus c on the diagonal. For axis 2 at
            // 90°, c is 0, so only entry (2,2) gets 1 here.
            double v = (1 - c) * u[row] * u[col] + (row == col ? c : 0);
            // The cross-product part: row, col of [u]x.
            const double cross[3][3] = {{0, -u[2], u[1]}, {u[2], 0, -u[0]}, {-u[1], u[0], 0}};
            // Only the cross term depends on the sign of s. For axis 2 at 90°, (1,0) gets +1 and
            // (0,1) gets −1, which is exactly the rz90 expected below.
            v += s * cross[row][col];
            // Column-major: entry (row, col) lives at col * 4 + row, the same layout
            // mounting_matrix is compared in.
            m[static_cast<std::size_t>(col * 4 + row)] = v;
        }
    return m;
}

// Column-major product r = a·b, with r(row, col) = Σ a(row, k)·b(k, col). A vector multiplied by
// times(A, B) is turned by B first and then by A, as two glRotate calls issued in the order A, B
// would do.
Mat times(const Mat& a, const Mat& b) {
    Mat r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[static_cast<std::size_t>(col * 4 + row)] +=
                    a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(col * 4 + k)];
    return r;
}

TEST(DeviceMounting, RowZeroTurnsNothingAndRowTwelveIsAQuarterTurnAboutZ) {
    const Mat identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(mounting_matrix(0), identity);
    // Its count column says 1, yet the second rotation (+90 about z) applies.
    const Mat rz90{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Entry 60 is row 12 × 5 + 0, the count column of row 12.
    EXPECT_EQ(orientation_vl_visual_matrices()[60], 1);
    EXPECT_EQ(mounting_matrix(12), rz90);
}

TEST(DeviceMounting, EveryRowMatchesItsTwoAxisAngleRotations) {
    const auto& t = orientation_vl_visual_matrices();
    // Each table row has five entries: a count, then angle and axis of the first rotation, then
    // angle and axis of the second. Both rotations are composed whatever the count says.
    for (int r = 0; r < kMountingRows; ++r) {
        const auto at = [&](int k) { return t[static_cast<std::size_t>(r * 5 + k)]; };
        const Mat want = times(rodrigues(at(1), at(2)), rodrigues(at(3), at(4)));
        const Mat got = mounting_matrix(r);
        // The 1e-12 tolerance absorbs the different order in which the two computations add their
        // floating-point terms.
        for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "row " << r << " entry " << i;
    }
}

TEST(DeviceMounting, AFoundRowOutsideTheTableTurnsNothing) {
    struct Case {
        std::int32_t found;
        int row;
    } cases[] = {{-1, 0}, {0, 0}, {23, 23}, {24, 0}, {1000, 0}};
    // Only 0..23 are valid rows; any found value outside them, negative or ≥ 24, maps to row 0 and
    // so to no turn.
    for (const Case& c : cases) EXPECT_EQ(mounting_row(c.found), c.row) << c.found;
}

TEST(HousingModels, QuadCountsNamesAndOpaqueBoards) {
    struct Case {
        int model;
        std::size_t quads;
        std::string_view name;
        bool base_plate;
    } cases[] = {{0, 37, "Varnok VL", true}, {1, 12, "Drelvin V1", true}, {2, 12, "Kobbin", true},
                 {3, 11, "Ombrel", false},   {4, 15, "Ombrel 2.0", false}, {5, 0, "", false},
                 {-1, 0, "", false}};
    for (const Case& c : cases) {
        const auto& q = housing_quads(c.model);
        EXPECT_EQ(q.size(), c.quads) << c.model;
        EXPECT_EQ(housing_name(c.model), c.name);
        // Model 5 and −1 give no quads and an empty name, so the face checks below are skipped for
        // them.
        if (q.empty()) continue;
        // The board's top face follows the base plate when there is one.
        const HousingQuad& top = q[c.base_plate ? 1 : 0];
        for (const auto& p : top.corners) EXPECT_FLOAT_EQ(p[1], 0.01f) << c.model;
        EXPECT_EQ(top.colour, (std::array<float, 3>{0.2f, 0.6f, 0.3f})) << c.model;
        if (c.base_plate) {
            for (const auto& p : q[0].corners) EXPECT_FLOAT_EQ(p[1], -0.011f);
            EXPECT_EQ(q[0].colour, (std::array<float, 3>{0.75f, 0.75f, 0.75f}));
        }
        // Every quadrilateral lies in a plane of constant x, y or z.
        for (const HousingQuad& h : q) {
            // Counts the axes on which all four corners share one coordinate; exactly one means a
            // flat face square to an axis, while two would mean a degenerate line.
            int constant_axes = 0;
            for (int k = 0; k < 3; ++k) {
                bool same = true;
                for (const auto& p : h.corners) same = same && p[k] == h.corners[0][k];
                constant_axes += same ? 1 : 0;
            }
            EXPECT_EQ(constant_axes, 1) << c.model;
        }
    }
}

TEST(HousingModels, TheVarnokBoardHasTheChipAtItsCentreAndFiveRaisedBlocks) {
    const auto& q = housing_quads(0);
    // The first flat part after base, board and 25 block faces: the black chip.
    const HousingQuad& chip = q[32];
    EXPECT_EQ(chip.colour, (std::array<float, 3>{0, 0, 0}));
    EXPECT_FLOAT_EQ(chip.corners[0][0], -0.06f);
    EXPECT_FLOAT_EQ(chip.corners[2][2], 0.06f);
    EXPECT_FLOAT_EQ(chip.corners[0][1], 0.011f);
    int tops = 0;
    for (const HousingQuad& h : q)
        if (h.corners[0][1] == 0.06f && h.corners[2][1] == 0.06f) ++tops;
    EXPECT_EQ(tops, 5);
    EXPECT_EQ(q[7 + 2].colour, (std::array<float, 3>{0.3f, 0.4f, 0.3f})) << "first block's top";
    EXPECT_EQ(q[7 + 4 * 5 + 2].colour, (std::array<float, 3>{0.3f, 0.4f, 0.0f})) << "fifth block's top";
}

TEST(SensorAxes, LabelStartsFollowTheDistance) {
    struct Case {
        std::int32_t distance;
        double y, z, x;
    } cases[] = {{0, 0, 0, 0}, {100, -1.1, 0.7, 0.7}, {200, -2.2, 1.4, 1.4}};
    for (const Case& c : cases) {
        const AxisLabelStarts s = axis_label_starts(c.distance);
        EXPECT_NEAR(s.y, c.y, 1e-12);
        EXPECT_NEAR(s.z, c.z, 1e-12);
        EXPECT_NEAR(s.x, c.x, 1e-12);
    }
}

TEST(SensorAxes, TheAlternativeSetChangesOnlyTheColours) {
    const auto normal = sensor_axes(false), alt = sensor_axes(true);
    // The normal set raises each axis's own primary to 1; the alternate set raises the other two
    // instead.
    const std::array<float, 3> line[] = {{1, 0.5f, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 1}};
    const std::array<float, 3> alt_line[] = {{0.5f, 1, 1}, {1, 0.5f, 1}, {1, 1, 0.5f}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(normal[k].colour, line[k]);
        EXPECT_EQ(alt[k].colour, alt_line[k]);
        EXPECT_EQ(normal[k].to, alt[k].to);
        EXPECT_EQ(normal[k].label, alt[k].label);
        float length = 0;
        for (int i = 0; i < 3; ++i) length += std::abs(normal[k].to[i]);
        EXPECT_FLOAT_EQ(length, 1.3f);
    }
    EXPECT_EQ(normal[2].to, (std::array<float, 3>{0, 1.3f, 0})) << "Z points up the housing";
}

TEST(SensorAxes, ArrowRingsStepByTheCircleSegments) {
    // With 40 segments the angle steps by 3.14 / 40 after two leading zeros, 81 entries in all,
    // and stays below 6.28.
    const auto ring = arrow_ring_angles(40);
    EXPECT_EQ(ring.front(), 0.0f);
    EXPECT_EQ(ring[1], 0.0f);
    EXPECT_NEAR(ring[2], 3.14 / 40, 1e-6);
    EXPECT_LT(ring.back(), 6.28f);
    EXPECT_EQ(ring.size(), 1u + 80u);
    // A count of 0 is treated as 1 segment (3 entries), and a huge count is capped at the same
    // size as 1000.
    EXPECT_EQ(arrow_ring_angles(0).size(), 3u) << "no segments: one segment";
    EXPECT_EQ(arrow_ring_angles(1 << 30).size(), arrow_ring_angles(1000).size()) << "a huge count is held";
}

TEST(AxisMarker, ArmsAreGreenWhereTheSearchMatched) {
    // A default Visualisation with only the three found flags set; arm 0 is surge, 1 heave and 2
    // sway, green when found and red when not.
    Visualisation v;
    v.device_axis_surge_found = true;
    v.device_axis_heave_found = false;
    v.device_axis_sway_found = true;
    const auto arms = marker_arms(v);
    EXPECT_EQ(arms[0].colour, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(arms[1].colour, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(arms[2].colour, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(arms[0].to, (std::array<float, 3>{0.45f, -0.2f, -0.8f}));
    EXPECT_EQ(arms[1].label, "Heave");
}

TEST(DeviceFigure, AnimationCyclesFromTheLastMeshDownToEleven) {
    struct Case {
        std::int32_t from;
        std::size_t meshes;
        std::int32_t to;
        bool changed;
    } cases[] = {
        {26, 27, 25, true}, {12, 27, 11, true}, {11, 27, 26, true}, {0, 27, 26, true},
        {40, 27, 25, true},  // past the loaded meshes: back inside them
        {5, 12, 5, false},   // no frame beyond 11: nothing to cycle
        {3, 0, 3, false},
    };
    // The index counts down from the last loaded mesh to 11. Below 12 it wraps to meshes − 1 (26
    // for 27 meshes), and 40 lands at 25. With 12 or 0 meshes there is no frame above 11, so the
    // index stays put and false is returned.
    for (const Case& c : cases) {
        Visualisation v;
        v.animal_mesh_index = c.from;
        EXPECT_EQ(animate_device_figure(v, c.meshes), c.changed) << c.from << " of " << c.meshes;
        EXPECT_EQ(v.animal_mesh_index, c.to) << c.from << " of " << c.meshes;
    }
    // A full cycle visits 26 … 11 once each.
    Visualisation v;
    v.animal_mesh_index = 26;
    int visits = 0;
    // From 26 the cycle runs 25, 24, …, 11 and back to 26, which is 26 − 11 + 1 = 16 steps.
    do {
        animate_device_figure(v, 27);
        ++visits;
    } while (v.animal_mesh_index != 26);
    EXPECT_EQ(visits, 16);
}

TEST(DeviceFigure, MeshIndicesOutsideTheFigureAreRefused) {
    std::vector<AnimalMesh> meshes(2);
    // Mesh 1 has three vertices (nine floats). Its triangles start at offsets 0 (0,1,2), 3 (uses
    // vertex 3), 6 (starts with −1) and 9 (only two indices left).
    meshes[1].vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    meshes[1].indices = {0, 1, 2, 0, 1, 3, -1, 0, 1, 2, 1};
    Visualisation v;
    v.animal_mesh_index = 1;
    const AnimalMesh* m = device_figure_mesh(v, meshes);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(figure_triangle_valid(*m, 0));
    EXPECT_FALSE(figure_triangle_valid(*m, 3)) << "index 3 of three vertices";
    EXPECT_FALSE(figure_triangle_valid(*m, 6)) << "negative index";
    EXPECT_FALSE(figure_triangle_valid(*m, 9)) << "an unfinished triangle";
    // −1 is negative, 2 is past the two meshes and 27 is far past them, so all three give nullptr.
    for (std::int32_t index : {-1, 2, 27}) {
        v.animal_mesh_index = index;
        EXPECT_EQ(device_figure_mesh(v, meshes), nullptr) << index;
    }
}

TEST(DeviceOrientationInstance, ANewInstanceShowsItsHousingUnturnedWithGreenArms) {
    // myViz and myVizCreated are shared global state, so the pool is wiped before the run and
    // again at the end, leaving other tests a clean start.
    for (Visualisation& v : myViz) v = Visualisation{};
    myVizCreated = 0;
    struct Case {
        int type;
        bool vectors;
    } cases[] = {{13, true}, {4, false}, {8, false}, {15, false}, {0, true}};
    for (const Case& c : cases) {
        CreateVisualisationArgs a;
        a.which_3d_main_menu_selected = c.type;
        CreationContext ctx;
        ctx.device_model = 3;
        ctx.right_extreme = 99;
        ctx.target_events = 100;
        // Returns the slot in myViz; a negative value would mean no instance was made.
        const int i = create_new_visualisation(a, ctx);
        ASSERT_GE(i, 0);
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        EXPECT_EQ(v.vectors_on, c.vectors) << c.type;
        if (c.type != 13) continue;
        EXPECT_EQ(v.device_model, 3);
        EXPECT_EQ(v.device_orientation_found, 0);
        EXPECT_TRUE(v.device_axis_surge_found && v.device_axis_heave_found && v.device_axis_sway_found);
        EXPECT_EQ(v.axis_label_distance, 100);
        EXPECT_EQ(v.vector_line_width, 1);
        EXPECT_FALSE(v.vector_colours_alt);
    }
    for (Visualisation& v : myViz) v = Visualisation{};
    myVizCreated = 0;
    // which_3d_engaged is reset with the pool so later tests see it at 0.
    which_3d_engaged = 0;
}

TEST(DeviceOrientationInstance, SteppingTheMountingRerunsTheAxisSearch) {
    for (int model = 0; model < kHousingModels; ++model) {
        Visualisation v;
        v.device_model = model;
        v.device_orientation_index = 11;
        // For every housing model, a step from 11 to 12 reruns the search, which reports row 12 as
        // found with the sway axis matched.
        step_device_orientation(v, 1);
        EXPECT_EQ(v.device_orientation_index, 12);
        EXPECT_EQ(v.device_orientation_found, 12) << model;
        EXPECT_TRUE(v.device_axis_sway_found);
        // Steps are clamped to the table: +50 stops at row 23 and −100 at row 0.
        step_device_orientation(v, 50);
        EXPECT_EQ(v.device_orientation_index, 23) << "held at the last row";
        step_device_orientation(v, -100);
        EXPECT_EQ(v.device_orientation_index, 0);
    }
}

TEST(MouseHintTables, SizesHeaderAndClosedOutlines) {
    // The outline starts with a header: the strip count 4, then the point count of each strip (9,
    // 6, 11, 6). After it come 32 x,y pairs, 5 + 64 = 69 floats.
    const MouseHintValues& t = mouse_hint_values();
    EXPECT_EQ(t.outline.size(), 69u);
    EXPECT_EQ(t.left.size(), 14u);
    EXPECT_EQ(t.middle.size(), 24u);
    EXPECT_EQ(t.right.size(), 14u);
    EXPECT_EQ((std::vector<float>(t.outline.begin(), t.outline.begin() + 5)), (std::vector<float>{4, 9, 6, 11, 6}));
    // Each of the four strips starts and ends on the same point.
    std::size_t at = 5;
    for (int points : {9, 6, 11, 6}) {
        // The last pair of a strip with `points` pairs starts 2·(points − 1) floats after its
        // first.
        const std::size_t last = at + 2 * static_cast<std::size_t>(points - 1);
        EXPECT_EQ(t.outline[at], t.outline[last]);
        EXPECT_EQ(t.outline[at + 1], t.outline[last + 1]);
        at += 2 * static_cast<std::size_t>(points);
    }
    // The four strips together use up the outline exactly, with nothing after them.
    EXPECT_EQ(at, t.outline.size());
    EXPECT_EQ(t.outline[5], -3.0f) << "body's first point, in units of 1/50";
}

}  // namespace
}  // namespace zark
