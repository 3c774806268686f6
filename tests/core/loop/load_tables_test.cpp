// The tables the load set-up fills: the refined sphere mesh, and the lists a
// load appends to holding one load's entries however often it loads.
#include "loop/state.h"
#include "loop_fixture.h"

#include <cmath>

#include "loop/load_tables.h"
#include "vis/state.h"

namespace zark::test {
namespace {

struct V3 {
    double x, y, z;
};
V3 vertex(const SphereMesh& m, std::uint32_t i) { return {m.verts[3 * i], m.verts[3 * i + 1], m.verts[3 * i + 2]}; }

// Sign of the triangle's normal against its centroid: the winding seen from outside.
double facing(const SphereMesh& m, std::size_t t) {
    const V3 a = vertex(m, m.inds[3 * t]), b = vertex(m, m.inds[3 * t + 1]), c = vertex(m, m.inds[3 * t + 2]);
    const V3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    const V3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    return n.x * (a.x + b.x + c.x) + n.y * (a.y + b.y + c.y) + n.z * (a.z + b.z + c.z);
}

TEST(SphereMesh, ThreeRefinementsKeepEveryVertexOnTheSphereAndTheWinding) {
    SphereMesh m = unit_icosahedron();
    ASSERT_EQ(m.verts.size(), 36u);
    ASSERT_EQ(m.inds.size(), 60u);
    const bool icosahedron_sign = facing(m, 0) > 0;
    const std::size_t triangles[] = {80, 320, 1280};
    for (std::size_t expected : triangles) {
        const SphereMesh before = m;
        m = refine_sphere(m);
        ASSERT_EQ(m.inds.size(), 3 * expected);
        ASSERT_EQ(m.verts.size(), 3 * 6 * (expected / 4));
        for (std::size_t i = 0; i < m.verts.size() / 3; ++i) {
            const V3 v = vertex(m, static_cast<std::uint32_t>(i));
            ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 1e-6) << i;
        }
        for (std::size_t t = 0; t < expected; ++t) {
            const double f = facing(m, t);
            ASSERT_GT(std::abs(f), 1e-9) << "degenerate triangle " << t;
            ASSERT_EQ(f > 0, icosahedron_sign) << "triangle " << t << " turned over";
        }
        // Vertex 6t + 3 is the midpoint of the parent's first two corners, pushed onto the sphere.
        for (std::size_t t = 0; t < before.inds.size() / 3; ++t) {
            const V3 a = vertex(before, before.inds[3 * t]), b = vertex(before, before.inds[3 * t + 1]);
            V3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            const double len = std::sqrt(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z);
            const V3 ab = vertex(m, static_cast<std::uint32_t>(6 * t + 3));
            ASSERT_NEAR(ab.x, mid.x / len, 1e-6);
            ASSERT_NEAR(ab.y, mid.y / len, 1e-6);
            ASSERT_NEAR(ab.z, mid.z / len, 1e-6);
        }
    }
}

using LoadTables = LoopTest;

// Loading twice leaves one load's worth of ring colours and one refined mesh
// (not a mesh refined six times).
TEST_F(LoadTables, SecondLoadFillsTheSameTables) {
    RecordFormat f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        choose_recording(f, 600, 1000, "t" + std::to_string(round) + ".txt");
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_EQ(icosohedron_inds.size(), 3u * 1280);
        EXPECT_EQ(icosohedron_verts.size(), 3u * 1920);
        ASSERT_EQ(bh_ring_structure_colour.size(), 3000u);
        for (float c : bh_ring_structure_colour) {
            ASSERT_GE(c, 0.0f);
            ASSERT_LE(c, 0.99f);
            ASSERT_NEAR(c * 100, std::round(c * 100), 1e-3);
        }
        EXPECT_EQ(visualisation_names[14].name, "Full Magnetometry");
        loop.reset_load_file_click();
        ASSERT_EQ(loop.run_pass(), PassOutcome::left_recording);
    }
}

}  // namespace
}  // namespace zark::test
