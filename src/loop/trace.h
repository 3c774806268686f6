// The diagnostic trace: the routine list in the trace text box (newest first,
// numbered from 1 after start-up) while `debug_capture_fn` is ticked, and one
// console line per routine while `debug_console_fns_val` is set.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui_port.h"

namespace zark {

class ControlStore;

// Where the trace writes: the control store holding the trace controls, the
// UiPort whose event pump runs after each listed routine, the console writer
// and the clock text. Unset members are skipped.
struct TraceOutputs {
    ControlStore* controls = nullptr;
    UiPort* ui = nullptr;
    std::function<void(std::string_view line)> console;  // one whole line, without its end
    std::function<std::string()> now_text;               // current date and time
};

void set_trace_outputs(TraceOutputs outputs);
TraceOutputs& trace_outputs();

// Most lines the trace box keeps; older lines drop off its end.
inline constexpr int kTraceBoxMaxLines = 2000;

enum class TraceColour { plain, green };

// The trace step at the start of a routine: the list entry, then the console line.
void trace_step(std::string_view routine, TraceColour colour = TraceColour::plain);
// The two halves, for routines that make them in another order.
void trace_list_entry(std::string_view routine);
void trace_console_line(std::string_view routine, TraceColour colour = TraceColour::plain);

// The trace work of each update pass of the interactive loop: empties the box
// (to a single blank) when `spare_debug1_cb` is ticked and the text is longer
// than the number in `debug_string_max`; with `debug_capture_fn` ticked puts
// the counter and the display-only flag in front of the text.
void trace_update_block(bool values_slider_movement_only);

// "Clear debug window": its own trace line, then an empty trace box.
void debug_clear_click();

// "List fns" changed: its ticked state goes straight to debug_console_fns_val.
void debug_console_fns_changed(const ControlStore& controls);

// The debug window switch `checkbox_debug`, polled by the interactive loop:
// ticked shows the trace controls; unticked hides them and unticks
// `debug_capture_fn`.
void apply_debug_window_switch(ControlStore& controls);

// The current local date and time as "dd/mm/yyyy hh:mm:ss".
std::string local_date_time_text();

}  // namespace zark
