/*
 * Finds, per renderer and RGBA colour, the pixel range that many alpha blends of one colour settle
 * to, by drawing on the viewport's two bottom-left pixels and reading them back.
 * saturated_bounds_gl first checks that the GL blends and colours fragments the way the probe
 * assumes, then looks in a static list of earlier answers. Only a new renderer and colour pair
 * runs probe, and its answer is kept whether usable or not. probe pushes every GL state it changes
 * and writes the two original pixels back before it returns.
 */
#include "view3d/gl/saturated_blend_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "view3d/trace_columns.h"

namespace zark {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// One probe answer: renderer and colour are the key; usable and bounds are returned unchanged to
// later calls.
struct Known {
    std::string renderer;
    std::array<float, 4> colour{};
    bool usable = false;
    SaturatedBounds bounds;
};

// A rectangle of window pixels [x0, x1) × [y0, y1) in the current colour.
void pixels(int x0, int y0, int x1, int y1) {
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

// Reads pixels (x, y) and (x + 1, y) as eight RGBA bytes and splits them into two Pixels.
void read_two(int x, int y, std::array<Pixel, 2>& out) {
    std::uint8_t v[8];
    glReadPixels(x, y, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    std::memcpy(out[0].data(), v, 4);
    std::memcpy(out[1].data(), v + 4, 4);
}

// Maps read bytes back to a GL colour (255 to 1.0), for redrawing a saved pixel or using a settled
// one as a raise or cap.
void colour_of(const Pixel& p) {
    glColor4f(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

// Blends the colour kSaturatingRepeats times over a pixel of 0s and one of
// 255s; the range is theirs where one more blend changes neither, no value
// lies strictly inside it, and a raise and a cap give them back from 0 and
// 255. The two pixels are put back afterwards.
bool probe(const float* rgba, SaturatedBounds& out) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The probe needs two pixels side by side in one row.
    if (viewport[2] < 2 || viewport[3] < 1) return false;
    // These bits cover the blend, depth, scissor, stencil, colour mask, polygon mode and current
    // colour changed below; they are restored at the pop.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit per window pixel, so pixels() covers exactly the pixels it names.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const int x = viewport[0], y = viewport[1];
    std::array<Pixel, 2> saved, settled, once_more, clamped;
    read_two(x, y, saved);
    // Writes 0 into the first pixel and 255 into the second with blending off, then turns blending
    // back on with the caller's blend function still set.
    const auto start = [&] {
        glDisable(GL_BLEND);
        glColor4f(0, 0, 0, 0);
        pixels(x, y, x + 1, y + 1);
        glColor4f(1, 1, 1, 1);
        pixels(x + 1, y, x + 2, y + 1);
        glEnable(GL_BLEND);
    };
    start();
    glColor4fv(rgba);
    // The repeats drive the pixel of 0s up towards the colour and the pixel of 255s down towards
    // it.
    for (int k = 0; k < kSaturatingRepeats; ++k) pixels(x, y, x + 2, y + 1);
    read_two(x, y, settled);
    // One more blend: if either pixel moves, the repeats had not settled and the comparison below
    // fails.
    pixels(x, y, x + 2, y + 1);
    read_two(x, y, once_more);
    start();
    // MAX with the low value lifts the 0 pixel to it and leaves the 255 pixel; MIN with the high
    // value then lowers the 255 pixel to it and leaves the low one when low is at most high, so
    // clamped equals settled exactly when raise and cap reproduce the blends.
    glBlendEquation(GL_MAX);
    colour_of(settled[0]);
    pixels(x, y, x + 2, y + 1);
    glBlendEquation(GL_MIN);
    colour_of(settled[1]);
    pixels(x, y, x + 2, y + 1);
    glBlendEquation(GL_FUNC_ADD);
    read_two(x, y, clamped);
    // The two pixels as they were.
    glDisable(GL_BLEND);
    for (int p = 0; p < 2; ++p) {
        colour_of(saved[static_cast<std::size_t>(p)]);
        pixels(x + p, y, x + p + 1, y + 1);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
    // Low 127 and high 128 pass; 126 and 128 fail, since 127 lies strictly between them.
    bool ok = settled == once_more && clamped == settled;
    for (std::size_t c = 0; c < 4; ++c) ok = ok && settled[0][c] <= settled[1][c] && settled[1][c] - settled[0][c] <= 1;
    // The bounds are written even when the answer is false.
    for (std::size_t c = 0; c < 4; ++c) {
        out.low[c] = settled[0][c] / 255.0f;
        out.high[c] = settled[1][c] / 255.0f;
    }
    return ok;
}

}  // namespace

bool saturated_bounds_gl(const float* rgba, SaturatedBounds& out) {
    GLint src = 0, dst = 0, equation = 0;
    // Only the SRC_ALPHA, ONE_MINUS_SRC_ALPHA add blend is what the probe models; any other state
    // answers false without probing or caching.
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_BLEND_EQUATION, &equation);
    if (src != GL_SRC_ALPHA || dst != GL_ONE_MINUS_SRC_ALPHA || equation != GL_FUNC_ADD || !glIsEnabled(GL_BLEND))
        return false;
    // A fragment's colour must be the colour drawn, as in the probe.
    for (const GLenum changes_colour : {GL_FOG, GL_LIGHTING, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_ALPHA_TEST, GL_COLOR_LOGIC_OP})
        if (glIsEnabled(changes_colour)) return false;
    // glGetString can return null; the empty name is used then.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name != nullptr ? name : "";
    // Lives for the program and is never cleared; each call searches it linearly.
    static std::vector<Known> known;
    const std::array<float, 4> colour{rgba[0], rgba[1], rgba[2], rgba[3]};
    for (const Known& k : known) {
        if (k.colour == colour && k.renderer == renderer) {
            out = k.bounds;
            return k.usable;
        }
    }
    Known k;
    k.renderer = renderer;
    k.colour = colour;
    // Failures are kept too, so a failing colour is not probed again on that renderer.
    k.usable = probe(rgba, k.bounds);
    known.push_back(k);
    out = k.bounds;
    return k.usable;
}

}  // namespace zark
