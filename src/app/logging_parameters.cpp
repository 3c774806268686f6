// The logging parameters viewer (see logging_parameters.h).
#include "app/logging_parameters.h"

#include "core/control_store.h"
#include "loop/state.h"
#include "view3d/state.h"

namespace zark {

void view_command_string_click(ControlStore& c) {
    // The flag toggles first; the text is refreshed only when opening, so each opening shows the
    // current strings, while visibility and caption follow the new flag.
    view_command_string_bool = !view_command_string_bool;
    if (view_command_string_bool) c.set_text("view_command_string_tb", command_string_actual + "\n" + command_string_actual_special);
    c.set_visible("view_command_string_tb", view_command_string_bool);
    c.set_text("view_command_string_button",
               view_command_string_bool ? "Close command string viewer" : "View command string");
}

}  // namespace zark
