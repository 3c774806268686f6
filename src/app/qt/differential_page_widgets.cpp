#include "app/qt/differential_page_widgets.h"

#include "app/qt/control_widgets.h"
#include "channels/differential_page.h"

namespace zark {

void wire_differential_page(ControlWidgets& widgets, std::function<void()> after) {
    for (std::string_view button : differential_page_buttons()) {
        widgets.on_click(button, [&widgets, button, after] {
            differential_page_click(widgets.store(), button);
            if (after) after();
        });
    }
}

}  // namespace zark
