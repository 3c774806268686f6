// "View logging parameters" on the file page: the loaded logger file's
// command string and structure description, shown and hidden in one box.
#pragma once

namespace zark {

class ControlStore;

// Shows the box `view_command_string_tb` with the two strings the load
// set-up built, one per line, and the button reads "Close command string
// viewer"; pressed again, hides the box and reads "View command string".
void view_command_string_click(ControlStore& c);

}  // namespace zark
