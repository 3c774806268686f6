// The device-orientation instance (type 13): the animal figure, the logger's
// housing turned into its mounting, the sensor axes with their labels and the
// surge / heave / sway marker (the model is vis/device_orientation.h).
#pragma once

#include <span>

#include "view3d/stroke_font.h"
#include "vis/device_orientation.h"
#include "vis/state.h"

namespace zark {

// The five housing models, each drawn in the current model-view transform
// as one batch of opaque quadrilaterals.
void draw_vl_varnok_303();
void draw_vl_drelvin_303();
void draw_vl_kobbin_9ds1();
void draw_vl_ombrel_9ds1();
void draw_vl_ombrel_2_bma456_lis3mdl();
// The model of `device_model`; nothing for a value outside 0 … 4.
void draw_housing_model(int device_model);

// The whole display of one instance from the identity model-view, at the
// frame's scene-plane depth. Returns false (drawing nothing) unless `v` is a
// shown type-13 instance. `white_background` turns the labels black.
bool draw_device_orientation_instance(const Visualisation& v, double scene_depth, std::span<const AnimalMesh> meshes,
                                      bool white_background, GlyphDrawList& list);

}  // namespace zark
