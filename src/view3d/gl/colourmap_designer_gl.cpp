/*
 * Draws the colour-map designer panel in immediate-mode GL over the view, with the depth test off
 * and an identity model-view, then restores both. The preview band comes from colourmap_bank(),
 * the stop ticks and the stop controls from two per-load arrays, the message from the control
 * store, and the button column from designer_buttons(). Flags shared with the input code (hover,
 * hold, selection) decide which controls and buttons are lit, and every text is queued into the
 * GlyphDrawList rather than drawn at once.
 */
#include "view3d/gl/colourmap_designer_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "view3d/colourmap_designer.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/widgets_gl.h"
#include "view3d/input_services.h"
#include "view3d/per_load_arrays.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"

namespace zark {
namespace {

constexpr float kZ = static_cast<float>(kTextDepth);
constexpr float kTextSize = 0.3f;

// Gives an empty span when the arena is not ready or does not hold the array, so each caller
// checks the size before indexing.
template <class T> std::span<T> view_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

void quad(double l, double b, double r, double t, float z) {
    glVertex3d(l, b, z);
    glVertex3d(r, b, z);
    glVertex3d(r, t, z);
    glVertex3d(l, t, z);
}

}  // namespace

void draw_colourmap_designer(const FrameInputs& in, GlyphDrawList& list) {
    // The depth test is turned back on at the end only if it was on here, so the caller's state
    // comes back unchanged.
    const GLboolean depth_was_on = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glLoadIdentity();
    // Any background mode other than kLightStyle draws in style 0; the text grey is 0 (black) on
    // the light style and 1 (white) otherwise.
    const int style = in.background_mode == kLightStyle ? kLightStyle : 0;
    const float text = style == kLightStyle ? 0.0f : 1.0f;

    // The preview band: entry i of the designer's map from x = -2 + i / 1000 x 4.
    const std::span<const double> preview = colourmap_bank();
    glBegin(GL_QUADS);
    // 999 strips, each 4/1000 wide: entry 0 spans x −2 to −1.996 and entry 998 ends at 1.996. Each
    // entry reads three doubles (r, g, b) at offset 3·i.
    for (int i = 0; i < 999; ++i) {
        const double* c = preview.data() + 3 * static_cast<std::size_t>(i);
        glColor3d(c[0], c[1], c[2]);
        quad(-2.0 + i / 1000.0 * 4.0, kDesignerBandBottom, -2.0 + (i + 1) / 1000.0 * 4.0, kDesignerBandTop, kZ);
    }
    glEnd();

    // The stop ticks at the stops' x, then the controls.
    const std::span<const float> places = view_array<const float>(view3d_arrays::which_3d_colourmap_buttons_locations);
    const std::span<const std::int32_t> values =
        view_array<const std::int32_t>(view3d_arrays::which_3d_colourmap_buttons_value_0_255);
    // The locations hold an (x, y) pair per control, so both the ticks and the controls need
    // 2·kDesignerControls floats before anything is drawn.
    if (places.size() >= 2 * kDesignerControls) {
        glColor3f(0.4f, 0.4f, 0.4f);
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        for (int stop = 0; stop < 7; ++stop) {
            // Index 6·stop is the x of control 3·stop, the first of the stop's three colour
            // controls, so each tick lies under its stop.
            const double x = places[static_cast<std::size_t>(6 * stop)];
            glVertex3d(x, kDesignerTickBottom, kZ);
            glVertex3d(x, kDesignerTickTop, kZ);
        }
        glEnd();
        for (int j = 0; j < kDesignerControls; ++j) {
            // The controls run in red, green, blue triplets. The button is tinted only in channel
            // j % 3 at the stored 0–255 value over 255; for example j = 4 with value 128 gives
            // green 0.502. A control with no stored value shows 0.75.
            const int c = j % 3;
            const float v = static_cast<std::size_t>(j) < values.size() ? values[static_cast<std::size_t>(j)] / 255.0f : 0.75f;
            ButtonFlags f;
            // Controls are numbered from 1 in the shared flags, with 0 meaning none, hence the j +
            // 1.
            f.hover = which_3d_colourmap_controls_val == j + 1;
            f.marked = which_3d_colourmap_controls_hold && which_3d_colourmap_controls_val_selected == j + 1;
            button(c == 0 ? v : 0.0f, c == 1 ? v : 0.0f, c == 2 ? v : 0.0f, f, places[static_cast<std::size_t>(2 * j)],
                   places[static_cast<std::size_t>(2 * j + 1)], kDesignerControlHalf, kDesignerControlHalf, kZ);
        }
    }

    // The message above the band.
    const ControlStore* controls = input_services().controls;
    // Without a control store, or without the box in it, the default colour-map name stands in for
    // the box text.
    const std::string box = controls != nullptr && controls->has("opengl_colourmap_maps_tb")
                                ? controls->text("opengl_colourmap_maps_tb")
                                : std::string(kDefaultColourMapName);
    write_text_only(style, 1.0f, designer_message(colourmap_name_set != 0, box, which_3d_engaged != 0), -1.53f, 1.01f, kZ,
                    kTextSize, text, text, text, list);

    // The column of five buttons and the count.
    for (const DesignerButton& b : designer_buttons()) {
        ButtonFlags f;
        // Each button carries a pointer to its own ready flag. Only the name-map and
        // show-custom-maps buttons can also be marked, and only while their selected flag is set.
        f.hover = *b.ready;
        f.marked = (b.ready == &which_3d_colourmap_designer_name_map_ready && which_3d_colourmap_designer_name_map_selected) ||
                   (b.ready == &which_3d_colourmap_designer_show_custom_maps_ready &&
                    which_3d_colourmap_designer_show_custom_maps_selected);
        button(0.25f, 0.35f, 0.6f, f, kDesignerButtonX, b.y, kDesignerButtonHalf, kDesignerButtonHalf, kZ);
        write_text_only(style, 1.0f, b.caption, kDesignerCaptionX, b.caption_y, kZ, kTextSize, text, text, text, list);
    }
    write_text_only(style, 1.0f, "Count  " + std::to_string(colourmaps_global_count), kDesignerCaptionX, 0.52f, kZ,
                    kTextSize, text, text, text, list);

    // The read-out of a hovered control.
    const int hovered = which_3d_colourmap_controls_val;
    if (hovered > 0 && places.size() >= 2 * kDesignerControls) {
        // The left edge of the view in view units, −1.5·w/h, matching the orthographic box; the
        // height is taken as at least 1. For example, 1600 × 800 gives −3.0.
        const float left = -static_cast<float>(in.width) / 2.0f / static_cast<float>(std::max(in.height, 1)) * 3.0f;
        write_text_only(style, 1.0f, "Mousewheel to adjust colour component", left + 0.05f, 1.4f, kZ, kTextSize, text,
                        text, text, list);
        write_text_only(style, 1.0f, "(Hold Ctrl to increase adjustment rate)", left + 0.05f, 1.34f, kZ, kTextSize,
                        text, text, text, list);
        // Control hovered sits at pair hovered − 1 of the locations.
        const float x = places[static_cast<std::size_t>(2 * (hovered - 1))];
        const float y = places[static_cast<std::size_t>(2 * (hovered - 1) + 1)];
        // A dark card from 0.08 to 0.40 right of the control and from 0.08 to 0.26 below it. The
        // card's lines are then written in white, style 0, size 0.2, starting 0.12 below the
        // control and 0.04 apart.
        glColor3f(0.1f, 0.1f, 0.1f);
        glBegin(GL_QUADS);
        quad(x + 0.08, y - 0.26, x + 0.40, y - 0.08, kZ);
        glEnd();
        const auto lines = designer_hover_card(hovered, values);
        for (std::size_t k = 0; k < lines.size(); ++k)
            write_text_only(0, 1.0f, lines[k], x + 0.10f, y - 0.12f - 0.04f * static_cast<float>(k), kZ, 0.2f, 1.0f,
                            1.0f, 1.0f, list);
    }
    glPopMatrix();
    if (depth_was_on) glEnable(GL_DEPTH_TEST);
}

}  // namespace zark
