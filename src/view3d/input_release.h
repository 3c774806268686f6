// A button release on the 3D view (`panel1_MouseUp`): the drags end, the
// height handles of the 2D traces switch, the rebuild a press deferred runs,
// the engaged instance's turn is committed (and copied to its linked
// instances), and the actions a press only armed with a flag ending in _go
// (dialogs, messages and file writes) run here, in one fixed order, each once.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "view3d/control_places.h"
#include "view3d/input_event.h"

namespace zark {

struct Visualisation;

// What a release action sees.
struct ReleaseContext {
    InputEvent ev;
    Modifiers m;
    Visualisation* engaged = nullptr;  // the engaged instance, or null
    int engaged_index = -1;            // its 0-based index
};

using ReleaseAction = void (*)(const ReleaseContext&);

// One deferred action: when `flag` is raised it is cleared and `act` runs.
struct ReleaseRow {
    std::string_view name;  // the flag's name
    FlagRef flag;
    ReleaseAction act = nullptr;
};

// The deferred actions of a left release, in the order they run.
std::span<const ReleaseRow> deferred_release_rows();

// Runs every row whose flag is raised, clearing the flag first; reports each
// row's name to the release trace. Returns the rows that ran.
int run_release_rows(std::span<const ReleaseRow> rows, const ReleaseContext& ctx);

// Told the name of every deferred action as it runs (tests follow the order
// with it; empty: nobody listens).
std::function<void(std::string_view)>& release_trace();

// The handler.
void panel1_MouseUp(const InputEvent& ev);

}  // namespace zark
