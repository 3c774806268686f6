// Drawing of a dead-reckoning instance (type 11): its track as a line strip
// in the instance's box (−1 … 1 on each axis) in the colours of its build,
// the scale bar, the correction hairs and bookmark badges with it, the
// VeDBA-versus-GPS-speed and bearing/range error graphs upright to its left,
// and the date and time of the range's ends under it.
#pragma once

#include "platform/gl_surface.h"
#include "view3d/stroke_font.h"
#include "vis/state.h"

namespace zark {

// Draws the floor mosaic (dr_floor_mosaic, view3d/dead_reckoning_layers.h)
// of an intensity in the plane z = 0 of the current modelview: colour and
// alpha as the mosaic's, with the blending and depth state the caller set.
class DrFloorPainter {
public:
    virtual ~DrFloorPainter() = default;
    virtual void draw(int intensity) = 0;
};

// The mosaic as one quad carrying a texture of its squares (one texel a
// square, nearest texel, RGBA8, padded to 256 × 256), in the context of one
// surface: the texture is made there on the first draw and filled again when
// the intensity changes; it is freed (the surface made current for that)
// when the painter goes. Draws only while that surface's context is current.
class DrFloorTexture final : public DrFloorPainter {
public:
    explicit DrFloorTexture(GlSurface& surface) : surface_(surface) {}
    ~DrFloorTexture() override;
    DrFloorTexture(const DrFloorTexture&) = delete;
    DrFloorTexture& operator=(const DrFloorTexture&) = delete;

    void draw(int intensity) override;

private:
    GlSurface& surface_;
    unsigned name_ = 0;    // the texture in the surface's context; 0 before the first draw
    int intensity_ = -1;   // the intensity its texels are of
};

// Draws `v` when it is a dead-reckoning instance; false for other types.
// The layers are those of dr_layers (view3d/dead_reckoning_layers.h), in
// their order, the floor mosaic by `floor`; a hidden instance draws nothing.
bool draw_dead_reckoning_instance(const Visualisation& v, GlyphDrawList& list, DrFloorPainter& floor);

// Client-array draw calls made by the drawing since the program started (one
// per array drawn), for tests and benchmarks.
long dead_reckoning_client_array_draws();

}  // namespace zark
