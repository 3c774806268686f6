/*
 * Turns the results already held in a visualisation instance (histogram heights, 3D cell counts,
 * sky-cell layers and node-to-node sequences) into one flat vertex list in the instance's mesh
 * buffers. Each builder starts with Mesh::begin, which empties the vertex and colour buffers and
 * records the primitive, so a builder that returns early leaves an empty mesh rather than the
 * previous one. Every vertex adds three position floats and four colour floats (RGBA) at matching
 * places. Colours come from map_colour, which looks up a 0 … 1 value in a colour map of 1000
 * entries.
 */
#include "vis/meshes.h"

#include <algorithm>
#include <cmath>

#include "vis/histograms.h"
#include "vis/spheres.h"

namespace zark {

namespace {

// Picks entry t·999 (t clamped to 0 … 1) of map number colour_map_index, each map being 1000 RGB
// triples; the designer map is always read as map 0. For example, map 2 at t = 0.5 gives entry 499
// and offset (2000 + 499)·3 = 7497. An offset past the bank's end falls back to a grey of the
// unclamped t.
std::array<float, 3> map_colour(const Visualisation& v, const DotPlotInputs& in, double t) {
    const int entry = static_cast<int>(std::clamp(t, 0.0, 1.0) * 999.0);
    std::span<const double> bank = v.use_designer_map ? in.designer_map : in.colour_bank;
    const std::size_t map = v.use_designer_map ? 0 : static_cast<std::size_t>(std::max(v.colour_map_index, 0));
    const std::size_t at = (map * 1000 + static_cast<std::size_t>(entry)) * 3;
    if (at + 2 >= bank.size()) return {static_cast<float>(t), static_cast<float>(t), static_cast<float>(t)};
    return {static_cast<float>(bank[at]), static_cast<float>(bank[at + 1]), static_cast<float>(bank[at + 2])};
}

// Keeps the position buffer at 3 floats and the colour buffer at 4 floats per vertex, so vertex
// i's colour always starts at 4·i.
struct Mesh {
    Visualisation& v;
    void begin(MeshPrimitive p) {
        v.buffers.mesh_vertices.clear();
        v.buffers.mesh_colours.clear();
        v.buffers.mesh_primitive = p;
    }
    void vertex(float x, float y, float z, const std::array<float, 3>& c, float a) {
        auto& vv = v.buffers.mesh_vertices;
        auto& cc = v.buffers.mesh_colours;
        vv.insert(vv.end(), {x, y, z});
        cc.insert(cc.end(), {c[0], c[1], c[2], a});
    }
    // A quad is four vertices in drawing order, and quads share no vertices.
    void quad(const float (&p)[4][3], const std::array<float, 3>& c, float a) {
        for (const auto& q : p) vertex(q[0], q[1], q[2], c, a);
    }
};

}  // namespace

void build_histogram_mesh(Visualisation& v, const DotPlotInputs& in) {
    Mesh mesh{v};
    mesh.begin(kMeshQuads);
    const int bx = std::clamp(v.bins_x, 1, kHistMaxBins);
    const std::size_t cells = v.buffers.hist_heights.size();
    // The height buffer is read as rows of bx cells. A size of zero, or one that is not a multiple
    // of bx, draws nothing.
    if (cells == 0 || cells % static_cast<std::size_t>(bx) != 0) return;
    const int by = static_cast<int>(cells / static_cast<std::size_t>(bx));
    double top = 0;
    for (double h : v.buffers.hist_heights) top = std::max(top, std::fabs(h));
    // Heights are scaled by the largest magnitude, so all-zero heights give no bars.
    if (!(top > 0)) return;
    const float base = -0.5f;
    for (int row = 0; row < by; ++row) {
        for (int col = 0; col < bx; ++col) {
            const double h = v.buffers.hist_heights[static_cast<std::size_t>(row * bx + col)];
            if (h == 0) continue;
            const auto c = map_colour(v, in, std::fabs(h) / top);
            // Column col spans col/bx of the unit width from −0.5; with bx = 4, column 1 spans
            // −0.25 … 0. A negative height puts y1 below the base.
            const float x0 = -0.5f + static_cast<float>(col) / bx, x1 = -0.5f + static_cast<float>(col + 1) / bx;
            const float y1 = base + static_cast<float>(h / top);
            // A single row is drawn as a flat bar in the z = 0 plane.
            if (by == 1) {
                mesh.quad({{x0, base, 0}, {x1, base, 0}, {x1, y1, 0}, {x0, y1, 0}}, c, 1.0f);
                continue;
            }
            // With more rows each cell becomes a box: a top face in the cell's colour and four
            // sides at 70 % brightness, with no bottom face.
            const float z0 = -0.5f + static_cast<float>(row) / by, z1 = -0.5f + static_cast<float>(row + 1) / by;
            mesh.quad({{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, c, 1.0f);
            const std::array<float, 3> side{c[0] * 0.7f, c[1] * 0.7f, c[2] * 0.7f};
            mesh.quad({{x0, base, z0}, {x1, base, z0}, {x1, y1, z0}, {x0, y1, z0}}, side, 1.0f);
            mesh.quad({{x0, base, z1}, {x1, base, z1}, {x1, y1, z1}, {x0, y1, z1}}, side, 1.0f);
            mesh.quad({{x0, base, z0}, {x0, base, z1}, {x0, y1, z1}, {x0, y1, z0}}, side, 1.0f);
            mesh.quad({{x1, base, z0}, {x1, base, z1}, {x1, y1, z1}, {x1, y1, z0}}, side, 1.0f);
        }
    }
}

void build_histogram_3d_mesh(Visualisation& v, const DotPlotInputs& in) {
    Mesh mesh{v};
    mesh.begin(kMeshPoints);
    const int n = std::clamp(v.hist3d_bins, 1, kHist3dMaxBins);
    // Needs exactly n³ counts, laid out x fastest, then y, then z, and a positive maximum. Empty
    // cells add no point.
    if (v.buffers.cube_counts.size() != static_cast<std::size_t>(n) * n * n || v.hist3d_count_max <= 0) return;
    for (int iz = 0; iz < n; ++iz)
        for (int iy = 0; iy < n; ++iy)
            for (int ix = 0; ix < n; ++ix) {
                const std::int32_t count = v.buffers.cube_counts[static_cast<std::size_t>((iz * n + iy) * n + ix)];
                if (count <= 0) continue;
                const double t = static_cast<double>(count) / v.hist3d_count_max;
                // One point at the cell's centre; with n = 4, ix = 0 sits at −0.5 + 0.5/4 =
                // −0.375. Opacity rises from 0.3 for a near-empty cell to 1 at the maximum count.
                mesh.vertex(-0.5f + (ix + 0.5f) / n, -0.5f + (iy + 0.5f) / n, -0.5f + (iz + 0.5f) / n,
                            map_colour(v, in, t), static_cast<float>(0.3 + 0.7 * t));
            }
}

void build_dubai_mesh(Visualisation& v, const DotPlotInputs& in, std::span<const float> directions) {
    Mesh mesh{v};
    mesh.begin(kMeshLines);
    const std::size_t cells = directions.size() / 3;
    // sky_layers holds kDubaiLayers layers of `cells` values each, one layer after another, and
    // channel_y picks the layer.
    if (!v.sky_cells_valid || cells == 0 || v.buffers.sky_layers.size() < kDubaiLayers * cells) return;
    const std::size_t layer = static_cast<std::size_t>(std::clamp(v.channel_y, 0, kDubaiLayers - 1));
    const float* values = v.buffers.sky_layers.data() + layer * cells;
    // Logarithmic heights: the natural logs of the cells that have one,
    // rescaled over their own range (a cell without a log stays flat).
    const bool log = v.dubai_logarithmic && v.buffers.sky_layers_log.size() >= kDubaiLayers * cells &&
                     v.buffers.sky_layers_log_flag.size() >= kDubaiLayers * cells;
    double lo = 0, hi = 0;
    bool any = false;
    // lo and hi are taken only over flagged cells, seeded from the first one.
    if (log) {
        for (std::size_t c = 0; c < cells; ++c) {
            if (!v.buffers.sky_layers_log_flag[layer * cells + c]) continue;
            const double x = v.buffers.sky_layers_log[layer * cells + c];
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        }
    }
    for (std::size_t c = 0; c < cells; ++c) {
        // Only cells that have an entry in sky_selected can be hidden; cells past its end are
        // always drawn.
        if (c < v.buffers.sky_selected.size() && !v.buffers.sky_selected[c]) continue;
        float h = values[c];
        if (log) {
            const std::size_t at = layer * cells + c;
            // When lo equals hi, every flagged cell gets the full height 1.
            h = !v.buffers.sky_layers_log_flag[at] ? 0.0f
                : hi > lo ? static_cast<float>((v.buffers.sky_layers_log[at] - lo) / (hi - lo)) : 1.0f;
        }
        // Zero, negative and NaN heights draw nothing.
        if (!(h > 0)) continue;
        const float* d = directions.data() + 3 * c;
        const auto colour = map_colour(v, in, h);
        // A tower is one line along the cell's direction from radius 0.25 out to 0.25 + 0.25·h. At
        // h = 1 it reaches 0.5; a larger raw height reaches further but takes the colour of 1.
        const float r0 = 0.25f, r1 = 0.25f + 0.25f * h;
        mesh.vertex(d[0] * r0, d[1] * r0, d[2] * r0, colour, 1.0f);
        mesh.vertex(d[0] * r1, d[1] * r1, d[2] * r1, colour, 1.0f);
    }
}

void build_node_to_node_mesh(Visualisation& v, const DotPlotInputs& in) {
    Mesh mesh{v};
    mesh.begin(kMeshQuads);
    const std::size_t rows = v.n2n_unique.size();
    if (rows == 0) return;
    std::size_t longest = 1;
    // Element 0 of each sequence is not drawn. The column width w is 1/longest, so the longest
    // sequence fills the unit width.
    for (const auto& u : v.n2n_unique) longest = std::max(longest, u.size() - 1);
    std::int32_t most = 1;
    // most starts at 1, so a row's share never divides by zero.
    for (std::int32_t c : v.n2n_unique_counts) most = std::max(most, c);
    const float h = 1.0f / static_cast<float>(rows), w = 1.0f / static_cast<float>(longest);
    for (std::size_t r = 0; r < rows; ++r) {
        const auto& u = v.n2n_unique[r];
        // The row's width follows how often the sequence occurs.
        const float share = static_cast<float>(v.n2n_unique_counts[r]) / static_cast<float>(most);
        // Rows stack downward from y = 0.5, each h tall, and the bar fills 30 … 90 % of its row
        // according to share. With 4 rows, row 1 has y1 = 0.25, and at share 0.5, y0 = 0.25 −
        // 0.25·0.6 = 0.1.
        const float y1 = 0.5f - h * static_cast<float>(r), y0 = y1 - h * (0.3f + 0.6f * share);
        for (std::size_t k = 1; k < u.size(); ++k) {
            const std::int32_t me = u[k];
            std::array<float, 3> c{0.5f, 0.5f, 0.5f};
            // Marked Event values index the 0 … 255 colour table. A value of 0, a negative value
            // or one past the table stays grey.
            if (me > 0 && static_cast<std::size_t>(me) < in.marked_event_colours.size()) {
                const auto& mc = in.marked_event_colours[static_cast<std::size_t>(me)];
                c = {mc[0] / 255.0f, mc[1] / 255.0f, mc[2] / 255.0f};
            }
            // Each box takes 90 % of its column, which leaves a gap between neighbours.
            const float x0 = -0.5f + w * static_cast<float>(k - 1), x1 = x0 + w * 0.9f;
            mesh.quad({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, c, 1.0f);
        }
    }
}

}  // namespace zark
