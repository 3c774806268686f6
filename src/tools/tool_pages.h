// The tool pages of the window's outer tab control ("Convert CSV Tab files",
// "Merge CSV Tab files", "Merge ML Ethograms", beside "Load a data file" and
// the .raw merge page) and how they are reached, and the buttons of the text
// tools: merging CSV/tab files, converting delimiters, cutting a file at a
// line, merging ethograms, and the developer's text-to-.cap converter opened
// by its check box and access word. Each runs through the UI port and the
// control store; the window shows the store afterwards.
//
// Reaching the tool pages: on the start screen they are pages beside "Load a
// data file". While a recording is open they are hidden, so the analysis
// pages stay as they are; choosing "Merge VL files" or "Convert/Merge CSV/Tab
// files" on the Input/Output page shows them and selects the first, and
// "Return to main app" on any of them hides them again and leads back to
// "What to save" on the Input/Output page.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The tool pages the store holds, in page order.
std::span<const std::string_view> tool_page_names();
// The "Return to main app" button of each tool page.
std::span<const std::string_view> return_button_names();

// A page to select on the outer tab control and, when not empty, the page to
// select on the Input/Output page's tab control.
struct ToolPageChoice {
    std::string_view outer;
    std::string_view inner;
};

// The start screen: tool pages shown, "Return to main app" hidden, the
// access word's box hidden.
void tool_pages_at_start(ControlStore& c);
// A recording was loaded: the tool pages wait to be reached, and their
// "Return to main app" is shown.
void tool_pages_at_load(ControlStore& c);
// A page of the Input/Output tab control was chosen: "Merge VL files" and
// "Convert/Merge CSV/Tab files" show the tool pages and give the .raw merge's
// or the text tools' first page to select; nothing for other pages.
std::optional<ToolPageChoice> input_output_page_chosen(ControlStore& c, std::string_view page);
// "Return to main app": while a recording is open the tool pages are hidden
// again; the window selects "What to save" on the Input/Output page.
ToolPageChoice return_to_main_app(ControlStore& c, bool recording_open);

// The buttons text_tool_click runs.
std::span<const std::string_view> text_tool_buttons();
// Runs one of them; false for another button.
bool text_tool_click(ControlStore& c, UiPort& ui, std::string_view button);

// The unlabelled developer box changed: the first change shows the access
// word's box, the next hides it and, when it holds the word, runs the
// converter (any other word does nothing).
void developer_box_changed(ControlStore& c, UiPort& ui);

}  // namespace zark
