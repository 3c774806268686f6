// What the 3D view's mouse handlers call out to: drawing a frame, building an
// instance by its type, sending the white-line position to a peer, and the
// console. The view sets them when it opens; tests replace them with spies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zark {

class ControlStore;

struct InputServices {
    // Draws one frame now (the frame call).
    std::function<void()> draw_frame;
    // Runs the builder of instance `index`'s type; returns whether one ran.
    std::function<bool(int index)> build_instance;
    // Sends the view's position to the linked peer (`transmit_data_actual`).
    std::function<void(int mode)> transmit;
    // One console line.
    std::function<void(std::string_view)> console;
    // The main window's controls the rotation and colour-map bars turn; set by
    // the window that owns them (no store: the drags leave the bars alone).
    ControlStore* controls = nullptr;
    // Presses the main window's button `name` as the user would: its own
    // handler runs, with the window's checks (nothing loaded, a load under
    // way). Returns false when the window holds no such button or it is
    // disabled. Set by the window that owns the buttons; unset, nothing is
    // pressed.
    std::function<bool(std::string_view name)> press_page_button;
};

// The services in use; reset_input_services() restores the defaults (frames
// through the visualisation frame requester, builders by the type table, the
// data pipe's transmitter, console lines to the trace); the controls and the
// page buttons stay those the window handed over.
InputServices& input_services();
void reset_input_services();

struct CreationContext;
// The context of an instance made by a pointer action: the present globals,
// a fresh seed and the menu position (pixels) where the instance appears.
CreationContext pointer_creation_context(std::int32_t menu_x, std::int32_t menu_y);

// Where the default `transmit` sends: the data pipe of the loaded recording's
// links, set by the application (empty: nothing is sent).
std::function<void(int mode)>& data_pipe_transmitter();

}  // namespace zark
