// The colour-map designer panel inside the 3D view: its places (the preview
// band, the 21 stop controls, the column of five buttons), the texts it
// shows, and what the pointer does on it: hovering, grabbing a stop control,
// the buttons, the wheel on a control, and naming a map with the on-screen
// keyboard. The panel edits the main window's colour bars; the loop's next
// pass takes them into the designer and redraws its preview.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "view3d/input_event.h"

namespace zark {

class ControlStore;
class UiPort;

// Hovered stop control (1 to 21, 0 none), the length of the name typed so far
// (at most 25) and the hovered key of the on-screen keyboard (column 0 to 9,
// row 0 to 2) while its hover flag is set.
inline int which_3d_colourmap_controls_val = 0;
inline int which_3d_colourname_name_chars_ctr = 0;
inline int which_3d_colourmap_name_x = 0;
inline int which_3d_colourmap_name_y = 0;
inline bool which_3d_colourmap_designer_name_map_key_ready = false;

inline constexpr int kDesignerControls = 21;
inline constexpr int kMapNameMaxChars = 25;
inline constexpr float kDesignerControlHalf = 0.015f;
inline constexpr float kDesignerButtonX = 2.08f;
inline constexpr float kDesignerButtonHalf = 0.03f;
inline constexpr float kDesignerCaptionX = 2.15f;
inline constexpr float kDesignerBandTop = 0.98f, kDesignerBandBottom = 0.72f;
inline constexpr float kDesignerTickTop = 0.715f, kDesignerTickBottom = 0.63f;

struct DesignerButton {
    float y;
    float caption_y;
    std::string_view caption;
    bool* ready;
};
// "Store current map", "Import map", "Export map", "Set map name", "Show custom maps".
std::span<const DesignerButton> designer_buttons();

// The line above the band.
std::string designer_message(bool name_set, std::string_view name_box, bool engaged);
// The read-out beside a hovered control: the three values of its stop.
std::array<std::string, 4> designer_hover_card(int control, std::span<const std::int32_t> values);

// The stop control under the pointer (1 to 21), or 0.
int designer_control_at(std::span<const float> locations, double xv, double yv);
// The on-screen keyboard's key under the pointer: three rows of ten keys of
// 0.2 x 0.2 from (-2.0, 0.45) down and to the right.
std::optional<std::array<int, 2>> keyboard_key_at(double xv, double yv);
// The character a letter key types into the name: the key captions of the
// three rows, "-" typed as "_", key (9, 1) a space; none for Del (8, 2), Ent
// (9, 2) and the empty key (9, 0) of no row.
std::optional<char> keyboard_key_char(int column, int row);
// Shown glyph of a stored character ("_" shows as the "-" of its key).
char shown_name_char(char stored);

// The name typed so far (stored characters) and its glyphs for the typed line.
std::string typed_map_name();

// Hover tests of the open panel (no instance engaged); returns whether any
// flag changed.
bool colourmap_designer_hover(const PointerUnits& p);
// A left press on the open panel; returns whether it did something.
bool colourmap_designer_press(ControlStore* controls, UiPort* ui);
// The wheel over a hovered control: its value + s x n / 3 (x 10 with Ctrl)
// within 0 to 255, copied to its colour bar. Returns whether it applied.
bool colourmap_designer_wheel(int n, double s, bool ctrl, ControlStore* controls);
// A key of the on-screen keyboard while a map is being named.
void colourmap_name_key(int column, int row, ControlStore* controls);

}  // namespace zark
