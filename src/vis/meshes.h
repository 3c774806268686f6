// What the counting and cell types draw, made by their builders from their
// results: the 1D/2D histogram's bars, the 3D histogram's cells, the Dubai
// plot's towers and the node-to-node rows. Each fills the instance's mesh
// buffers (vis/state.h) in the instance's unit space (±0.5), so the view
// draws them as client arrays.
#pragma once

#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark {

enum MeshPrimitive : std::int32_t { kMeshQuads = 0, kMeshPoints = 1, kMeshLines = 2 };

void build_histogram_mesh(Visualisation& v, const DotPlotInputs& in);
void build_histogram_3d_mesh(Visualisation& v, const DotPlotInputs& in);
// `directions`: 3 floats per cell of the instance's grid.
void build_dubai_mesh(Visualisation& v, const DotPlotInputs& in, std::span<const float> directions);
void build_node_to_node_mesh(Visualisation& v, const DotPlotInputs& in);

}  // namespace zark
