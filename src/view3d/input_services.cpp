/*
 * Builds the default services and keeps one shared set of them. The default frame and transmit
 * calls look up the frame requester and the data pipe's transmitter on each call, so a target set
 * after the services exist is still reached, and an empty one makes the call do nothing.
 */
#include "view3d/input_services.h"

#include <chrono>

#include "vis/instances.h"

namespace zark {

namespace {

InputServices defaults() {
    InputServices s;
    s.draw_frame = [] {
        if (auto& f = vis_frame_requester()) f();
    };
    s.build_instance = [](int index) { return rebuild_instance_by_type(index, kRebuildSweep); };
    s.transmit = [](int mode) {
        if (auto& f = data_pipe_transmitter()) f(mode);
    };
    s.console = [](std::string_view) {};
    return s;
}
}  // namespace

InputServices& input_services() {
    static InputServices s = defaults();
    return s;
}

// The controls pointer and page-button callback are saved before the defaults overwrite
// everything, then put back, so a reset never disconnects the window that handed them over.
void reset_input_services() {
    ControlStore* controls = input_services().controls;
    auto press_page_button = std::move(input_services().press_page_button);
    input_services() = defaults();
    input_services().controls = controls;
    input_services().press_page_button = std::move(press_page_button);
}

std::function<void(int mode)>& data_pipe_transmitter() {
    static std::function<void(int)> f;
    return f;
}

CreationContext pointer_creation_context(std::int32_t menu_x, std::int32_t menu_y) {
    // The seed is the steady clock's tick count cut to 32 bits, so two instances made in quick
    // succession still get different seeds.
    CreationContext ctx = creation_context_from_globals(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    ctx.menu_x = menu_x;
    ctx.menu_y = menu_y;
    return ctx;
}

}  // namespace zark
