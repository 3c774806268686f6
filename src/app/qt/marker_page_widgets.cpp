#include "app/qt/marker_page_widgets.h"

#include <string>

#include "app/marker_page.h"
#include "app/qt/control_widgets.h"

namespace zark {

void wire_marker_pages(ControlWidgets& widgets, UiPort& ui, std::function<void()> after) {
    marker_pages_start(widgets.store());
    for (std::string_view button : marker_page_buttons()) {
        widgets.on_click(button, [&widgets, &ui, after, name = std::string(button)] {
            marker_page_click(widgets.store(), ui, name);
            if (after) after();
        });
    }
    widgets.sync_from_store();
}

}  // namespace zark
