/*
 * Connects the differential-channels page. Each button listed by `differential_page_buttons` runs
 * `differential_page_click` on the store and then `after`. A label beside the colour picker shows
 * the chosen entry's colour and is repainted when the combo changes or "Pick colour" runs. The
 * turning-point tab is reached by its find button, and its close button returns to the tab shown
 * before it. A shared slot remembers that earlier tab.
 */
#include "app/qt/differential_page_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <memory>

#include "app/qt/control_widgets.h"
#include "channels/differential_page.h"

namespace zark {

void wire_differential_page(ControlWidgets& widgets, UiPort& ui, std::function<void()> after) {
    for (std::string_view button : differential_page_buttons()) {
        widgets.on_click(button, [&widgets, button, after] {
            differential_page_click(widgets.store(), button);
            if (after) after();
        });
    }
    // The sample beside "Pick colour" shows the chosen entry's colour.
    auto* sample = widgets.as<QLabel>("differential_channels_colour_select_rect");
    // Copied by value into both handlers below, so each holds the same label pointer and a
    // reference to `widgets`. A missing label makes every call a no-op.
    const auto show_colour = [&widgets, sample] {
        if (!sample) return;
        const Rgb c = differential_entry_colour(widgets.store());
        sample->setFixedSize(40, 20);
        sample->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
                                  .arg(c.red).arg(c.green).arg(c.blue));
    };
    show_colour();
    if (auto* combo = widgets.as<QComboBox>("differential_channels_colour_select_combo"))
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [show_colour] { show_colour(); });
    widgets.on_click("differential_channels_colour_select_button", [&widgets, &ui, after, show_colour] {
        differential_channels_colour_select_button_Click(widgets.store(), ui);
        show_colour();
        if (after) after();
    });

    // "Turning points" shows the turning-point page (after the search above
    // has run), "Close" goes back to the page shown before it.
    auto* tabs = widgets.as<QTabWidget>("tabControl_differentials");
    QWidget* panel = widgets.widget("tab_turning_points");
    if (!tabs || !panel) return;
    // One slot shared by the tab-change handler and the close handler, so both see the same value.
    // It starts at the selection tab, which may be null.
    auto previous = std::make_shared<QWidget*>(widgets.widget("tab_differentials_select"));
    // `last` holds the tab shown before each change. Leaving any tab except the turning-point
    // panel records it as `previous`. Example: selection → panel sets `previous` to selection, and
    // panel → other leaves it unchanged.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs, panel, previous, last = tabs->currentWidget()]() mutable {
        if (last != panel && last != nullptr) *previous = last;
        last = tabs->currentWidget();
    });
    widgets.on_click("turning_points_find_button", [tabs, panel] { tabs->setCurrentWidget(panel); });
    widgets.on_click("turning_points_close_button", [tabs, panel, previous] {
        // Acts only while the turning-point panel is on top and a previous tab is known.
        if (tabs->currentWidget() == panel && *previous != nullptr) tabs->setCurrentWidget(*previous);
    });
}

}  // namespace zark
