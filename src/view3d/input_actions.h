// A button press on the 3D view (`panel1_MouseDown`) acts on whatever the
// last movement marked as hovered. The actions stand in tables, one row per
// hover flag, button and modifier pattern, evaluated in order with the flags
// as they were at the press; several rows can act in one press. Anything
// that opens a dialog or writes a file only raises its flag ending in _go,
// run at the release.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "view3d/control_places.h"
#include "view3d/input_event.h"

namespace zark {

struct Visualisation;

// What an action sees of the press.
struct PressContext {
    InputEvent ev;
    ViewBox box;
    PointerUnits p;
    Modifiers m;
    Visualisation* engaged = nullptr;  // the engaged instance, or null
    int engaged_index = -1;            // its 0-based index
};

using PressAction = void (*)(const PressContext&);

// One row of an action table: when `flag` is raised, the press is of
// `button` with modifiers matching `mods`, and (if `needs_engaged`) an
// instance is engaged, `act` runs. The settings rows of the instance types
// will be rows of the same kind in a table of their own.
struct ActionRow {
    std::string_view name;  // the hover flag's name
    FlagRef flag;
    std::uint32_t button = kLeftButton;
    ModPattern mods = ModPattern::any();
    bool needs_engaged = false;
    PressAction act = nullptr;
};

// One row of an action table: the flag, the button and modifiers it answers,
// whether it needs an engaged instance, and its action.
constexpr ActionRow action_row(std::string_view name, FlagRef flag, std::uint32_t button, ModPattern mods,
                               bool engaged, PressAction act) {
    return ActionRow{name, flag, button, mods, engaged, act};
}

// The instance and background rows, the in-view panel rows, and the clicks
// on the 2D traces (place conditions are part of their actions).
std::span<const ActionRow> press_action_rows();
std::span<const ActionRow> panel_action_rows();

// The settings rows of the instance types and the magnetometer-correction
// rows: a table of the same kind (settings_rows.h), run in the press right
// after the instance and panel rows; tests may put another table here.
std::span<const ActionRow>& settings_row_actions();

// Runs every row of `rows` whose flag (as it stood before any row ran),
// button, modifiers and engagement match. Returns the rows that ran.
int run_action_rows(std::span<const ActionRow> rows, const PressContext& ctx);

// The handler.
void panel1_MouseDown(const InputEvent& ev);

// The release (`panel1_MouseUp`) is in input_release.h.

// Switches shared by the view's buttons and its single-key commands
// (view3d/input_keys.h), each with its frame.
// The 2D traces shown or hidden; shown, they take the mouse and the engaged
// instance is released.
void toggle_2d_traces();
// The mouse goes to the 2D controls (the instance released) or back to the
// instances (the first engaged; with none it stays with the controls).
void toggle_2d_graphs_controllable();
// The 3D help list shown or hidden.
void toggle_3d_help();
// The instance's quads display 0 → 1 → 2 → 0 (types 1, 2 and 8; 0 ↔ 1 for others).
void step_quads_mode(Visualisation& v);

// The 16 preset views of the orientation gizmo (yaw, pitch, roll in radians).
struct PresetView {
    double yaw, pitch, roll;
};
const PresetView& preset_view(int index);
// Turns instance `index` (and the instances linked to it) to a yaw, pitch
// and roll in `frames` frames; returns the frames drawn.
int turn_instance_to(int index, double yaw, double pitch, double roll, int frames);

// The radial menu's item 18: an XYZ plot of smoothed acceleration and three
// 1D/2D histograms of its axis pairs, made only when four slots are free.
// Returns the instances made (0 or 4).
int create_preset_four_instances();

}  // namespace zark
