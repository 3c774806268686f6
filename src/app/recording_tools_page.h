// The recording tools of the main window: on "Cut files" the split of a
// logger recording into several and the cut of the recording in textBox2 at
// a sector; on "Merge .raw files" the merge of own .raw files. Each button
// runs through the UI port and the control store; the long runs are worker
// jobs whose progress shows in the store (the window shows the store
// afterwards and while it pumps events).
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The buttons recording_tools_click runs, in table order.
std::span<const std::string_view> recording_tools_buttons();

// Runs one of those buttons. `console` receives the tools' console lines;
// `refresh` is called whenever the store changed while events are pumped.
// False for another button.
bool recording_tools_click(ControlStore& c, UiPort& ui, std::string_view button,
                           const std::function<void(std::string_view)>& console = {},
                           const std::function<void()>& refresh = {});

// The pages as the program starts: panels hidden, "Merge the files" disabled,
// no selection.
void recording_tools_start(ControlStore& c);

}  // namespace zark
