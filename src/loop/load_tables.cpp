/*
 * Fills the load-time tables: the fifteen visualisation type names, a growing list of random ring
 * colour components for the cascade, and the 3D view's sphere mesh. The mesh starts from a fixed
 * icosahedron. Each refine_sphere pass splits every triangle into four and pushes the new vertices
 * onto the unit sphere. build_sphere_mesh runs three passes and moves the result into
 * icosohedron_verts and icosohedron_inds.
 */
#include "loop/load_tables.h"

#include <cmath>

#include "core/random15.h"
#include "loop/state.h"
#include "vis/state.h"

namespace zark {

void name_visualisation_types() {
    static const char* const kNames[15] = {"Deleted",
                                           "1D/2D Plot",
                                           "3D Plot",
                                           "3D Plot + Height",
                                           "1D/2D Histogram",
                                           "Orientation Sphere",
                                           "Rose Plot",
                                           "3D Histogram",
                                           "GPS",
                                           "Point Compass",
                                           "Dead Reckoning",
                                           "Rotation Correction",
                                           "Device Orientation",
                                           "Behavioural Cascade",
                                           "Full Magnetometry"};
    for (int k = 0; k < 15; ++k) visualisation_names[k].name = kNames[k];
}

void append_cascade_ring_colours() {
    // Static, so each call carries on the same sequence rather than repeating it; the list grows
    // by 3,000 floats per call and is never cleared here.
    static Random15 engine;  // one engine for these colours; any sequence will do
    bh_ring_structure_colour.reserve(bh_ring_structure_colour.size() + 3000);
    // Each value is one of 0.00, 0.01, ... 0.99.
    for (int k = 0; k < 3000; ++k) bh_ring_structure_colour.push_back(static_cast<float>(engine.next() % 100) / 100.0f);
}

SphereMesh unit_icosahedron() {
    constexpr float a = 0.525731086730957f;
    constexpr float b = 0.8506507873535156f;
    SphereMesh m;
    // The 12 vertices are stored as 36 floats; the 60 indices below make 20 triangles.
    m.verts = {-a, 0, b, a, 0, b, -a, 0, -b, a, 0, -b, 0, b, a, 0, b, -a,
               0, -b, a, 0, -b, -a, b, a, 0, -b, a, 0, b, -a, 0, -b, -a, 0};
    m.inds = {0, 4, 1, 0, 9, 4, 9, 5, 4, 4, 5, 8, 4, 8, 1, 8, 10, 1, 8, 3, 10, 5, 3, 8, 5, 2, 3, 2, 7, 3,
              7, 10, 3, 7, 6, 10, 7, 11, 6, 11, 0, 6, 0, 1, 6, 6, 1, 10, 9, 0, 11, 9, 11, 2, 9, 2, 5, 7, 2, 11};
    return m;
}

SphereMesh refine_sphere(const SphereMesh& mesh) {
    SphereMesh out;
    const std::size_t triangles = mesh.inds.size() / 3;
    // Each input triangle yields six vertices of three floats (18) and four triangles of three
    // indices (12).
    out.verts.reserve(triangles * 18);
    out.inds.reserve(triangles * 12);
    for (std::size_t t = 0; t < triangles; ++t) {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d) p[k][d] = mesh.verts[3 * mesh.inds[3 * t + k] + d];
        float v[6][3];
        for (int d = 0; d < 3; ++d) {
            v[0][d] = p[0][d];
            v[1][d] = p[1][d];
            v[2][d] = p[2][d];
            v[3][d] = (p[0][d] + p[1][d]) / 2;  // AB
            v[4][d] = (p[1][d] + p[2][d]) / 2;  // BC
            v[5][d] = (p[2][d] + p[0][d]) / 2;  // CA
        }
        for (auto& q : v) {
            const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            // Midpoints lie inside the sphere and are pushed out to unit length; the len > 0 guard
            // keeps a zero vector as it is rather than dividing by zero.
            for (int d = 0; d < 3; ++d) out.verts.push_back(len > 0 ? q[d] / len : q[d]);
        }
        // Vertices are not shared between triangles: each input triangle owns its six, so the
        // midpoint of a shared edge is stored twice.
        const auto base = static_cast<std::uint32_t>(6 * t);
        const std::uint32_t A = base, B = base + 1, C = base + 2, AB = base + 3, BC = base + 4, CA = base + 5;
        for (std::uint32_t i : {A, AB, CA, AB, B, BC, AB, BC, CA, CA, BC, C}) out.inds.push_back(i);
    }
    return out;
}

void build_sphere_mesh() {
    SphereMesh m = unit_icosahedron();
    // Counts per pass: 20 triangles become 80 with 120 vertices, then 320 with 480, then 1,280
    // triangles with 1,920 vertices.
    for (int k = 0; k < 3; ++k) m = refine_sphere(m);
    icosohedron_verts = std::move(m.verts);
    icosohedron_inds = std::move(m.inds);
}

}  // namespace zark
