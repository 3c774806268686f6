// The animal figures of the point compass and the device-orientation
// instances: a small subset of the Wavefront OBJ text format read into one
// vertex list and one triangle list per file, in a fixed order that the
// drawing indexes by position.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

// x, y, z per vertex, one list per mesh file of the table.
inline std::vector<std::vector<float>> mesh_vertices;
// Three 0-based vertex indexes per triangle, one list per mesh file.
inline std::vector<std::vector<unsigned int>> meshVertIndices;

struct AnimalMeshFile {
    std::string_view name;
    bool quads;  // faces of four vertexes, each made two triangles
};
// The 27 mesh files, in the order the drawing indexes them.
const std::array<AnimalMeshFile, 27>& animal_mesh_files();

// One mesh read from its text. Faces are "f" and three or four vertex
// references, each "v", "v/t", "v//n" or "v/t/n" (1-based; negative counts
// back from the last vertex); with `quads` a face's four make the triangles
// (1, 2, 3) and (1, 3, 4), otherwise the first three make one triangle. A
// token "polygons" ends the mesh. A face that names a vertex not read before
// it is left out and counted in `rejected_faces`.
struct AnimalMesh {
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    int rejected_faces = 0;
};
AnimalMesh parse_animal_mesh(std::string_view text, bool quads);

// Appends the mesh of file `name` (a file missing or unreadable appends an
// empty entry, so the table's positions hold). Returns whether it was read.
bool add_animal_mesh_from_file(const std::filesystem::path& name, bool quads);

// Reads the 27 files from `folder` once: later calls keep the meshes read.
// Always true.
bool load_animal_mesh(const std::filesystem::path& folder);

}  // namespace zark
