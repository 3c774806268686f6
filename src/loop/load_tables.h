// Tables the load set-up fills at every load: the names of the visualisation
// types, the random ring colours of the behavioural cascade, and the sphere
// mesh of the 3D view refined from the unit icosahedron.
#pragma once

#include <cstdint>
#include <vector>

namespace zark {

// visualisation_names 0 "Deleted" .. 14 "Full Magnetometry".
void name_visualisation_types();

// Appends 1,000 colours of three floats, each (random mod 100) / 100, to
// bh_ring_structure_colour.
void append_cascade_ring_colours();

struct SphereMesh {
    std::vector<float> verts;          // x, y, z per vertex
    std::vector<std::uint32_t> inds;   // three vertex numbers per triangle
};

// The unit icosahedron: 12 vertices and 20 triangles.
SphereMesh unit_icosahedron();

// One refinement: triangle t (A, B, C) gives the vertices A, B, C, AB, BC, CA
// (numbered 6t to 6t + 5; AB the midpoint of A and B) and the triangles
// (A, AB, CA), (AB, B, BC), (AB, BC, CA), (CA, BC, C); every vertex is then
// scaled to unit length.
SphereMesh refine_sphere(const SphereMesh& mesh);

// icosohedron_verts and icosohedron_inds: the unit icosahedron refined three
// times (1,280 triangles). Built from the icosahedron at every load, so a
// second load does not refine the refined mesh again.
void build_sphere_mesh();

}  // namespace zark
