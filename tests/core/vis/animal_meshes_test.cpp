// The animal figures' .obj reader: vertexes and faces of the subset it reads,
// faces that name vertexes not read (left out), the token that ends a file,
// and the table of 27 files read once with a place kept for a missing file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "vis/animal_meshes.h"

namespace zark {
namespace {

// Four vertexes, so a face may name 1 to 4, or -1 to -4 counted back from the last; the reader
// turns each reference into a zero-based index.
constexpr const char* kFourVertexes = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// Each case reads a whole text as one mesh kind and checks the indices and the count of faces left
// out. The quadrilateral 1 2 3 4 splits into two triangles that share its first corner, giving
// 0,1,2 and 0,2,3. The references -1, -2 and -3 over four vertexes give 3, 2 and 1.
TEST(AnimalMesh, FacesByTheMeshKind) {
    struct Case {
        const char* why;
        std::string text;
        bool quads;
        std::vector<unsigned> indices;
        // How many faces the reader left out; a face that is left out adds no index.
        int rejected;
    };
    const std::string v4 = kFourVertexes;
    const Case cases[] = {
        {"a triangle face", v4 + "f 1/1/1 2/2/2 3/3/3\n", false, {0, 1, 2}, 0},
        {"four triples in a triangle mesh keep three", v4 + "f 1/1/1 2/2/2 3/3/3 4/4/4\n", false, {0, 1, 2}, 0},
        {"a quadrilateral makes two triangles", v4 + "f 1/1/1 2/2/2 3/3/3 4/4/4\n", true, {0, 1, 2, 0, 2, 3}, 0},
        {"references without texture or normal", v4 + "f 1 2 3\nf 2//1 3//1 4//1\nf 4/1 3/1 1/1\n", false,
         {0, 1, 2, 1, 2, 3, 3, 2, 0}, 0},
        {"negative references count back", v4 + "f -1 -2 -3\n", false, {3, 2, 1}, 0},
        {"a vertex past those read", v4 + "f 1/1/1 2/2/2 5/5/5\n", false, {}, 1},
        {"vertex 0 names none", v4 + "f 0/1/1 1/1/1 2/1/1\n", false, {}, 1},
        {"a face before its vertexes", "f 1 2 3\n" + v4, false, {}, 1},
        {"a face of two", v4 + "f 1 2\n", false, {}, 1},
        {"a quadrilateral mesh's triangle", v4 + "f 1 2 3\n", true, {0, 1, 2}, 0},
        {"a bad fourth of a triangle mesh's face is not read", v4 + "f 1 2 3 99\n", false, {0, 1, 2}, 0},
        {"a bad fourth of a quadrilateral", v4 + "f 1 2 3 99\n", true, {}, 1},
        {"polygons ends the file", v4 + "f 1 2 3\npolygons\nf 2 3 4\nv 9 9 9\n", false, {0, 1, 2}, 0},
        {"other tokens skipped", "# a comment\ng body\n" + v4 + "vt 0.5 0.5\nvn 0 0 1\ns off\nf 1/1/1 2/1/1 3/1/1\n",
         false, {0, 1, 2}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const AnimalMesh m = parse_animal_mesh(k.text, k.quads);
        EXPECT_EQ(m.indices, k.indices);
        EXPECT_EQ(m.rejected_faces, k.rejected);
        // The vertices are flat x, y, z floats, so n vertexes fill 3n entries and a valid index is
        // below 3n / 3 = n.
        for (unsigned i : m.indices) EXPECT_LT(i, m.vertices.size() / 3) << "every index names a vertex";
    }
}

TEST(AnimalMesh, VertexesAndThePolygonsEnd) {
    // 3e2 is read as 300, and the v after polygons is not read, so six floats remain.
    const AnimalMesh m = parse_animal_mesh("v 1.5 -2 3e2\nv 4 5 6\npolygons\nv 7 8 9\n", false);
    EXPECT_EQ(m.vertices, (std::vector<float>{1.5f, -2.0f, 300.0f, 4, 5, 6}));
    const AnimalMesh bad = parse_animal_mesh("v 1 x 3\nv 1 2 3\n", false);
    EXPECT_EQ(bad.vertices, (std::vector<float>{1, 2, 3})) << "a vertex with a word for a number is left out";
}

// load_animal_mesh fills the shared tables mesh_vertices and meshVertIndices. They are emptied
// before and after each test so one test's meshes never reach the next.
class MeshTable : public ::testing::Test {
protected:
    void SetUp() override {
        mesh_vertices.clear();
        meshVertIndices.clear();
    }
    void TearDown() override { SetUp(); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a load reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    test::TempFolder dir{"zark_meshes"};
};

// Only two of the 27 files exist, expected at entries 1 and 9. Every other entry keeps its place
// in the table, empty.
TEST_F(MeshTable, TwentySevenEntriesInTheTableOrderReadOnce) {
    write("deer_red.obj", std::string(kFourVertexes) + "f 1 2 3\n");
    write("penguin.obj", std::string(kFourVertexes) + "f 1/1/1 2/1/1 3/1/1 4/1/1\n");
    std::filesystem::create_directory(dir / "dolphin_17.obj");  // a folder, not a file
    ASSERT_TRUE(load_animal_mesh(dir.path()));
    ASSERT_EQ(mesh_vertices.size(), 27U);
    ASSERT_EQ(meshVertIndices.size(), 27U);
    EXPECT_EQ(animal_mesh_files()[1].name, "deer_red.obj");
    EXPECT_EQ(meshVertIndices[1], (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(meshVertIndices[9], (std::vector<unsigned>{0, 1, 2, 0, 2, 3})) << "the penguin is read as quadrilaterals";
    EXPECT_TRUE(mesh_vertices[0].empty()) << "a missing file keeps its place, empty";
    EXPECT_TRUE(meshVertIndices[26].empty()) << "a folder is no mesh";
    // A second load keeps the meshes read, without appending them again.
    write("wild_boar_good.obj", std::string(kFourVertexes) + "f 1 2 3\n");
    // The file written after the first load is checked at entry 0, which stays empty: a second
    // load neither reads the files again nor appends a second set of 27.
    ASSERT_TRUE(load_animal_mesh(dir.path()));
    EXPECT_EQ(meshVertIndices.size(), 27U);
    EXPECT_TRUE(meshVertIndices[0].empty());
}

}  // namespace
}  // namespace zark
