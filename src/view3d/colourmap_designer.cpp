/*
 * Handles the colour-map designer's pointer input and texts through shared globals. Hover sets one
 * ready flag per button, the hovered stop control and the hovered keyboard key. A press then acts
 * on whichever flag is set, in a fixed priority, so a press finds something only after hover has
 * run. Naming writes into two per-load arrays, font codes and ASCII, counted by a shared counter.
 * The wheel changes one stop's 0 to 255 value and copies it into the matching colour bar control.
 */
#include "view3d/colourmap_designer.h"

#include <algorithm>
#include <cmath>

#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "export/colour_map_file.h"
#include "view3d/per_load_arrays.h"
#include "view3d/state.h"
#include "view3d/stroke_font.h"
#include "vis/colour_maps.h"
#include "vis/state.h"

namespace zark {
namespace {

constexpr std::string_view kKeyRows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM-"};

// Yields an empty span when the per-load arena is not ready or lacks the array, so every caller
// checks the size before indexing.
template <class T> std::span<T> view_array(const ArraySpec& id) {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(id)) return {};
    return arena.get<T>(id);
}

// Square hit test around (x, y) with half side `half`; points on the edge count as inside.
bool inside(double xv, double yv, double x, double y, double half) {
    return std::abs(xv - x) <= half && std::abs(yv - y) <= half;
}

// Returns whether the value actually changed, so hover can report real changes only.
bool set_flag(bool& flag, bool on) {
    const bool changed = flag != on;
    flag = on;
    return changed;
}

}  // namespace

std::span<const DesignerButton> designer_buttons() {
    // Function-local static table; each row's ready pointer is the global flag that hover sets,
    // and y is the centre of the button's square, tested at x = kDesignerButtonX.
    static const DesignerButton buttons[] = {
        {0.95f, 0.92f, "Store current map", &which_3d_colourmap_designer_store_map_ready},
        {0.87f, 0.84f, "Import map", &which_3d_colourmap_designer_import_map_ready},
        {0.79f, 0.76f, "Export map", &which_3d_colourmap_designer_export_map_ready},
        {0.71f, 0.68f, "Set map name", &which_3d_colourmap_designer_name_map_ready},
        {0.63f, 0.60f, "Show custom maps", &which_3d_colourmap_designer_show_custom_maps_ready},
    };
    return buttons;
}

std::string designer_message(bool name_set, std::string_view name_box, bool engaged) {
    std::string m = name_set ? "Click Store current map to save (" + std::string(name_box) + ")"
                             : "Click Set map name and then Store current map to save";
    // The hint to deselect is added only while an instance is engaged, when the panel ignores the
    // pointer.
    if (engaged) m += " Deselect visual to adjust";
    return m;
}

std::array<std::string, 4> designer_hover_card(int control, std::span<const std::int32_t> values) {
    std::array<std::string, 4> lines{"Red:   ", "Green: ", "Blue:  ", "(0 - 255 max)"};
    if (control < 1 || control > kDesignerControls) return lines;
    // Controls come three to a stop, so the card shows the whole stop: control 5 gives first = 3
    // and shows values 3, 4 and 5.
    const int first = 3 * ((control - 1) / 3);
    for (int c = 0; c < 3; ++c)
        if (static_cast<std::size_t>(first + c) < values.size())
            lines[static_cast<std::size_t>(c)] += std::to_string(values[static_cast<std::size_t>(first + c)]);
    return lines;
}

int designer_control_at(std::span<const float> locations, double xv, double yv) {
    // Locations hold an x, y pair per control; an array shorter than 42 floats means nothing is
    // hit. When squares overlap, the lowest-numbered control wins.
    if (locations.size() < 2 * kDesignerControls) return 0;
    for (int j = 0; j < kDesignerControls; ++j) {
        const double x = locations[static_cast<std::size_t>(2 * j)], y = locations[static_cast<std::size_t>(2 * j + 1)];
        if (inside(xv, yv, x, y, kDesignerControlHalf)) return j + 1;
    }
    return 0;
}

std::optional<std::array<int, 2>> keyboard_key_at(double xv, double yv) {
    // Converts to key units of 0.2 from the keyboard's top-left corner: xv = -1.5, yv = 0.2 gives
    // column 2, row 1. The sign test comes before truncation, so -0.5 is rejected rather than
    // rounded to key 0.
    const double cx = (xv + 2.0) / 0.2, cy = (0.45 - yv) / 0.2;
    if (cx < 0 || cy < 0 || cx >= 10 || cy >= 3) return std::nullopt;
    return std::array<int, 2>{static_cast<int>(cx), static_cast<int>(cy)};
}

std::optional<char> keyboard_key_char(int column, int row) {
    if (row < 0 || row > 2 || column < 0 || column > 9) return std::nullopt;
    // Column 9 lies past the nine captions of row 1, so the space key is handled before the row
    // lookup.
    if (column == 9 && row == 1) return ' ';
    const std::string_view keys = kKeyRows[row];
    // Columns beyond a row's captions type nothing. On row 2 these are Del and Ent, which
    // colourmap_name_key handles itself.
    if (static_cast<std::size_t>(column) >= keys.size()) return std::nullopt;
    const char c = keys[static_cast<std::size_t>(column)];
    // The "-" key is stored as "_"; shown_name_char turns it back for display.
    return c == '-' ? '_' : c;
}

char shown_name_char(char stored) { return stored == '_' ? '-' : stored; }

std::string typed_map_name() {
    const std::span<const std::int32_t> ascii = view_array<const std::int32_t>(view3d_arrays::which_3d_colourname_name_chars_ascii);
    std::string name;
    // The counter is clamped to 0 to 25, and characters beyond the array's length are skipped, so
    // a short or missing array yields a shorter name.
    const int n = std::clamp(which_3d_colourname_name_chars_ctr, 0, kMapNameMaxChars);
    for (int i = 0; i < n && static_cast<std::size_t>(i) < ascii.size(); ++i)
        name += static_cast<char>(ascii[static_cast<std::size_t>(i)]);
    return name;
}

void colourmap_name_key(int column, int row, ControlStore* controls) {
    const std::span<std::int32_t> glyphs = view_array<std::int32_t>(view3d_arrays::which_3d_colourname_name_chars);
    const std::span<std::int32_t> ascii = view_array<std::int32_t>(view3d_arrays::which_3d_colourname_name_chars_ascii);
    // Both arrays must hold all 25 slots before any key is applied; otherwise the key is ignored.
    if (glyphs.size() < kMapNameMaxChars || ascii.size() < kMapNameMaxChars) return;
    int& n = which_3d_colourname_name_chars_ctr;
    n = std::clamp(n, 0, kMapNameMaxChars);
    if (column == 8 && row == 2) {  // "Del"
        // Del only lowers the count. The old characters stay in the arrays until the next key
        // overwrites them.
        if (n > 0) --n;
        return;
    }
    if (column == 9 && row == 2) {  // "Ent"
        // Ent copies the typed name into the map-name box when that control exists, marks a name
        // as set and closes the keyboard.
        if (controls != nullptr && controls->has("opengl_colourmap_maps_tb"))
            controls->set_text("opengl_colourmap_maps_tb", typed_map_name());
        colourmap_name_set = 1;
        which_3d_colourmap_designer_name_map_selected = 0;
        return;
    }
    const std::optional<char> c = keyboard_key_char(column, row);
    // Keys that type nothing, and keys pressed once 25 characters are typed, are ignored.
    if (!c || n >= kMapNameMaxChars) return;
    // The glyph array holds the font code of the shown character ("_" shown as "-"); the ASCII
    // array holds the stored character.
    glyphs[static_cast<std::size_t>(n)] = convert_ascii_to_font(static_cast<unsigned char>(shown_name_char(*c)));
    ascii[static_cast<std::size_t>(n)] = static_cast<unsigned char>(*c);
    ++n;
}

bool colourmap_designer_hover(const PointerUnits& p) {
    bool changed = false;
    // While the designer is closed or an instance is engaged, every flag below is cleared rather
    // than left as it was.
    const bool live = which_3d_enable_colourmap_designer != 0 && which_3d_engaged == 0;
    // Each button's flag is set from its own square. The flag is updated before the `||` so that
    // no set_flag call is skipped.
    for (const DesignerButton& b : designer_buttons())
        changed = set_flag(*b.ready, live && inside(p.xv, p.yv, kDesignerButtonX, b.y, kDesignerButtonHalf)) || changed;
    int control = 0;
    if (live) control = designer_control_at(view_array<const float>(view3d_arrays::which_3d_colourmap_buttons_locations), p.xv, p.yv);
    // A grabbed control stays the hovered one while it is held.
    if (which_3d_colourmap_controls_hold && which_3d_colourmap_controls_val_selected > 0)
        control = which_3d_colourmap_controls_val_selected;
    changed = set_flag(which_3d_colourmap_controls_ready, control > 0) || changed;
    // A move from one control to another counts as a change even though the ready flag stays set.
    if (control != which_3d_colourmap_controls_val) changed = true;
    which_3d_colourmap_controls_val = control;
    std::optional<std::array<int, 2>> key;
    // Keys are tested only while Set map name has opened the keyboard.
    if (live && which_3d_colourmap_designer_name_map_selected) key = keyboard_key_at(p.xv, p.yv);
    changed = set_flag(which_3d_colourmap_designer_name_map_key_ready, key.has_value()) || changed;
    if (key && ((*key)[0] != which_3d_colourmap_name_x || (*key)[1] != which_3d_colourmap_name_y)) {
        which_3d_colourmap_name_x = (*key)[0];
        which_3d_colourmap_name_y = (*key)[1];
        changed = true;
    }
    return changed;
}

bool colourmap_designer_press(ControlStore* controls, UiPort* ui) {
    if (which_3d_enable_colourmap_designer == 0 || which_3d_engaged != 0) return false;
    // The order decides what a press does: a keyboard key comes before a stop control, a control
    // before the buttons, and the buttons in table order. Each branch returns, so one press does
    // one thing.
    if (which_3d_colourmap_designer_name_map_key_ready && which_3d_colourmap_designer_name_map_selected) {
        colourmap_name_key(which_3d_colourmap_name_x, which_3d_colourmap_name_y, controls);
        return true;
    }
    if (which_3d_colourmap_controls_ready && which_3d_colourmap_controls_val > 0) {
        // The first press grabs the hovered control. The second releases it and clears the hover
        // state, so the next hover pass works it out afresh.
        if (!which_3d_colourmap_controls_hold) {
            which_3d_colourmap_controls_hold = true;
            which_3d_colourmap_controls_val_selected = which_3d_colourmap_controls_val;
        } else {
            which_3d_colourmap_controls_hold = false;
            which_3d_colourmap_controls_val_selected = 0;
            which_3d_colourmap_controls_val = 0;
            which_3d_colourmap_controls_ready = false;
        }
        return true;
    }
    if (which_3d_colourmap_designer_store_map_ready && controls != nullptr) {
        take_moved_bars_into_designer(*controls);
        // Bars moved in the main window are taken into the designer first, so the stored map
        // matches them. The name comes from the map-name box, which is then reset to the default
        // name.
        colourmaps_global_count = store_colour_map(*controls, controls->text("opengl_colourmap_maps_tb"), colour_map_designer());
        colourmap_name_set = 0;
        controls->set_text("opengl_colourmap_maps_tb", std::string(kDefaultColourMapName));
        return true;
    }
    if (which_3d_colourmap_designer_import_map_ready && controls != nullptr && ui != nullptr) {
        // The map count is refreshed only when the import reports success; either way the press
        // counts as handled.
        if (opengl_colourmap_import_actual(*ui, *controls))
            colourmaps_global_count = static_cast<int>(colour_map_names(*controls).size());
        return true;
    }
    if (which_3d_colourmap_designer_export_map_ready && controls != nullptr && ui != nullptr) {
        opengl_colourmap_export_actual(*ui, *controls);
        return true;
    }
    if (which_3d_colourmap_designer_name_map_ready) {
        which_3d_colourmap_designer_name_map_selected = which_3d_colourmap_designer_name_map_selected ? 0 : 1;
        // Opening the keyboard restarts the name at zero characters. Closing it keeps what was
        // typed.
        if (which_3d_colourmap_designer_name_map_selected) which_3d_colourname_name_chars_ctr = 0;
        return true;
    }
    if (which_3d_colourmap_designer_show_custom_maps_ready) {
        which_3d_colourmap_designer_show_custom_maps_selected = which_3d_colourmap_designer_show_custom_maps_selected ? 0 : 1;
        return true;
    }
    return false;
}

bool colourmap_designer_wheel(int n, double s, bool ctrl, ControlStore* controls) {
    if (which_3d_enable_colourmap_designer == 0 || which_3d_colourmap_controls_val < 1 ||
        which_3d_colourmap_controls_val > kDesignerControls)
        return false;
    const std::span<std::int32_t> values = view_array<std::int32_t>(view3d_arrays::which_3d_colourmap_buttons_value_0_255);
    if (values.size() < kDesignerControls) return false;
    // Controls are numbered from 1, and the range was checked above, so j is 0 to 20.
    const std::size_t j = static_cast<std::size_t>(which_3d_colourmap_controls_val - 1);
    // The step is max(s, 1) × n / 3, ×10 with Ctrl, truncated toward zero: s = 2 and n = 3 give 2,
    // or 20 with Ctrl. A negative n steps down.
    const int step = static_cast<int>(std::max(s, 1.0) * n / 3.0 * (ctrl ? 10 : 1));
    // The value is clamped to 0 to 255 before it is stored and copied to the bar.
    values[j] = std::clamp(values[j] + step, 0, 255);
    // Control j is colour (j - 1) mod 3 of stop (j + 2) / 3: the bars' own order.
    if (controls != nullptr && controls->has(colour_bar_names()[j])) controls->set_value(colour_bar_names()[j], values[j]);
    return true;
}

}  // namespace zark
