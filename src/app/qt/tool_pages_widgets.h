// The tool pages on the real window: the text tools' buttons, the pages of
// the Input/Output tab control that lead to the tool pages, "Return to main
// app" on each tool page, and the developer box of the text-to-.cap
// converter (tools/tool_pages.h holds what each does).
#pragma once

#include <functional>

#include "tools/tool_pages.h"

namespace zark {

class ControlWidgets;
class UiPort;

void wire_tool_pages(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                     std::function<void()> after);

// Shows a choice of pages: the outer tab control's page, then the Input/Output page's.
void select_tool_page_choice(ControlWidgets& widgets, const ToolPageChoice& choice);

// "Return to main app" of a tool page, for every tool page's button (the
// .raw merge page's included): the same step as the text tools' pages.
void return_to_main_app_clicked(ControlWidgets& widgets, bool recording_open);

}  // namespace zark
