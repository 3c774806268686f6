/*
 * Reads animal figures from OBJ-style text into the shared mesh_vertices and meshVertIndices, one
 * entry per file of the table. Tokens splits the text into whitespace-separated words and allows
 * one word of lookahead. parse_animal_mesh walks those words, collecting "v" triples and turning
 * "f" references into 0-based triangle indexes through vertex_of. add_animal_mesh_from_file
 * appends an entry even when a read fails, so load_animal_mesh keeps every mesh at its table
 * position.
 */
#include "vis/animal_meshes.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/binary_io.h"

namespace zark {

namespace {

// The largest mesh file read: far beyond any animal figure.
constexpr std::uint64_t kMaxMeshFileBytes = std::uint64_t{256} << 20;

// These are the six C whitespace characters. Line breaks count like spaces, so a face's references
// may span lines.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}
    bool next(std::string_view& token) {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
        // This fails only when nothing but whitespace is left, and token is then left unchanged.
        if (pos_ >= text_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
        token = text_.substr(start, pos_ - start);
        return true;
    }
    // The next token without taking it.
    bool peek(std::string_view& token) {
        // Putting pos_ back lets a token that fails as a coordinate or a reference be read again
        // by the main loop as a keyword.
        const std::size_t keep = pos_;
        const bool ok = next(token);
        pos_ = keep;
        return ok;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool read_float(std::string_view s, float& out) {
    double d = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // This rejects a partial number such as "1.5x", a leading '+', infinities, NaN and any
    // magnitude beyond float; "1e39", for example, fits a double but not a float.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d) ||
        std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

// The vertex of a reference "v", "v/t", "v//n" or "v/t/n" as a 0-based index,
// or −1 when it names no vertex read so far.
std::int64_t vertex_of(std::string_view ref, std::size_t vertex_count) {
    const std::size_t slash = ref.find('/');
    const std::string_view v = ref.substr(0, slash);
    std::int64_t k = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), k);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return -1;
    const auto n = static_cast<std::int64_t>(vertex_count);
    // Worked with 10 vertexes read: "3" gives 2, "-1" gives 9 (the last vertex), "0" gives −1, and
    // "11" or "-11" fall outside 0 to 9 and give −1.
    const std::int64_t index = k > 0 ? k - 1 : (k < 0 ? n + k : -1);
    return index >= 0 && index < n ? index : -1;
}

bool is_vertex_reference(std::string_view s) {
    // Only the first character is tested. Keywords such as "v" or "f" end a face's list, while a
    // token like "-x" is still taken and gets −1 from vertex_of.
    return !s.empty() && (s.front() == '-' || (s.front() >= '0' && s.front() <= '9'));
}

}  // namespace

const std::array<AnimalMeshFile, 27>& animal_mesh_files() {
    static const std::array<AnimalMeshFile, 27> files{{
        {"wild_boar_good.obj", false}, {"deer_red.obj", false},      {"deer_doe_good.obj", false},
        {"deer_stag_good.obj", false}, {"deer_calf_good.obj", false}, {"male_fox_good.obj", false},
        {"crow_good.obj", false},      {"fox_cub_good.obj", false},   {"bear_cub_good.obj", false},
        {"penguin.obj", true},         {"dolphin_1.obj", false},      {"dolphin_2.obj", false},
        {"dolphin_3.obj", false},      {"dolphin_4.obj", false},      {"dolphin_5.obj", false},
        {"dolphin_6.obj", false},      {"dolphin_7.obj", false},      {"dolphin_8.obj", false},
        {"dolphin_9.obj", false},      {"dolphin_10.obj", false},     {"dolphin_11.obj", false},
        {"dolphin_12.obj", false},     {"dolphin_13.obj", false},     {"dolphin_14.obj", false},
        {"dolphin_15.obj", false},     {"dolphin_16.obj", false},     {"dolphin_17.obj", false},
    }};
    return files;
}

AnimalMesh parse_animal_mesh(std::string_view text, bool quads) {
    AnimalMesh m;
    Tokens t(text);
    std::string_view token;
    while (t.next(token)) {
        // Everything after the first "polygons" token is ignored.
        if (token == "polygons") break;
        if (token == "v") {
            float xyz[3];
            bool ok = true;
            for (float& c : xyz) {
                std::string_view s;
                // A vertex with a missing or bad coordinate is dropped. The coordinates read
                // before the bad one are used up, and the bad token stays for the main loop.
                if (!t.peek(s) || !read_float(s, c)) {
                    ok = false;
                    break;
                }
                t.next(s);
            }
            if (ok) m.vertices.insert(m.vertices.end(), xyz, xyz + 3);
            continue;
        }
        if (token == "f") {
            // The face's references: the tokens that follow and name vertexes.
            std::int64_t refs[4] = {-1, -1, -1, -1};
            int count = 0;
            bool bad = false;
            const int needed = quads ? 4 : 3;
            std::string_view s;
            // Every following reference token is taken, even past four, but only the first four
            // are kept.
            while (t.peek(s) && is_vertex_reference(s)) {
                t.next(s);
                // The vertex count is taken at this face, so a reference to a vertex defined later
                // in the text gives −1.
                const std::int64_t k = vertex_of(s, m.vertices.size() / 3);
                // Only the references the triangles take must name a vertex.
                if (k < 0 && count < needed) bad = true;
                if (count < 4) refs[count] = k;
                ++count;
            }
            // In a quad mesh "f 1 2 3" has count 3 and becomes one triangle. "f 1 2" is rejected
            // in either mode. A quad face with a bad fifth reference is still taken, since only
            // the first four must name a vertex.
            if (bad || count < needed) {
                // A quadrilateral mesh takes a triangle face as it is.
                if (!bad && quads && count == 3) {
                    for (int k = 0; k < 3; ++k) m.indices.push_back(static_cast<unsigned>(refs[k]));
                } else {
                    ++m.rejected_faces;
                }
                continue;
            }
            if (quads) {
                // This is a fan split of (a, b, c, d): references 4, 5, 6, 7 give indexes 3, 4, 5,
                // 3, 5, 6 after the 0-based shift.
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int k : order) m.indices.push_back(static_cast<unsigned>(refs[k]));
            } else {
                for (int k = 0; k < 3; ++k) m.indices.push_back(static_cast<unsigned>(refs[k]));
            }
            continue;
        }
        // Every other token (texture coordinates, normals, comments, groups)
        // is skipped as a single word.
    }
    return m;
}

bool add_animal_mesh_from_file(const std::filesystem::path& name, bool quads) {
    const FileBytes file = read_file(name, kMaxMeshFileBytes);
    AnimalMesh m;
    // After a failed read m stays empty, yet both lists still get an entry, so later meshes keep
    // their table positions.
    if (file) m = parse_animal_mesh({reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()}, quads);
    mesh_vertices.push_back(std::move(m.vertices));
    meshVertIndices.push_back(std::move(m.indices));
    return static_cast<bool>(file);
}

bool load_animal_mesh(const std::filesystem::path& folder) {
    // The meshes stay from the first load to exit.
    if (!meshVertIndices.empty()) return true;
    // The per-file result is dropped; a missing file shows only as an empty entry.
    for (const AnimalMeshFile& f : animal_mesh_files()) add_animal_mesh_from_file(folder / f.name, f.quads);
    return true;
}

}  // namespace zark
