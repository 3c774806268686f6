/*
 * Connects the tool pages' buttons and tab controls on the real window to the store-side steps of
 * the tool pages. A click changes the store through those steps, the widgets are re-synced from
 * the store, and any page choice returned is applied: the outer tab control first, then the
 * Input/Output one. The optional `after` callback runs after the text-tool, working-folder and
 * developer-box changes.
 */
#include "app/qt/tool_pages_widgets.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "app/qt/control_widgets.h"
#include "core/control_store.h"
#include "loop/select_file.h"
#include "platform/ui_port.h"

namespace zark {
namespace {

// Does nothing when either control is missing, the page name is empty, or the page is not one of
// that tab control's pages. An empty half of a choice therefore leaves that tab as it is.
void select_page(ControlWidgets& widgets, std::string_view tab_control, std::string_view page) {
    auto* tabs = widgets.as<QTabWidget>(tab_control);
    QWidget* widget = page.empty() ? nullptr : widgets.widget(page);
    if (tabs == nullptr || widget == nullptr || tabs->indexOf(widget) < 0) return;
    tabs->setCurrentWidget(widget);
}

}  // namespace

void select_tool_page_choice(ControlWidgets& widgets, const ToolPageChoice& choice) {
    select_page(widgets, "tabControl14", choice.outer);
    select_page(widgets, "tabControl_input_out", choice.inner);
}

void return_to_main_app_clicked(ControlWidgets& widgets, bool recording_open) {
    const ToolPageChoice choice = return_to_main_app(widgets.store(), recording_open);
    // The widgets are brought up to date from the store before the pages are switched.
    widgets.sync_from_store();
    select_tool_page_choice(widgets, choice);
}

void wire_tool_pages(ControlWidgets& widgets, UiPort& ui, std::function<bool()> recording_open,
                     std::function<void()> after) {
    tool_pages_at_start(widgets.store());
    for (std::string_view button : text_tool_buttons()) {
        // The lambda keeps references to `widgets` and `ui`, so both must outlive the window's
        // connections.
        widgets.on_click(button, [&widgets, &ui, button, after] {
            text_tool_click(widgets.store(), ui, button);
            if (after) after();
        });
    }
    // The working folder of the merge page: the start page's dialog; the button turns lime.
    widgets.on_click("merge_csv_files_set_working_dir_button", [&widgets, &ui, after] {
        set_working_directory_actual(ui, widgets.store());
        if (auto* button = widgets.as<QPushButton>("merge_csv_files_set_working_dir_button"))
            button->setStyleSheet("background-color: lime;");
        if (after) after();
    });
    for (std::string_view button : return_button_names()) {
        // Return buttons that the store does not know are left unwired.
        if (!widgets.store().has(button)) continue;
        // `recording_open` is asked at click time, so the answer reflects the moment of the click.
        widgets.on_click(button, [&widgets, recording_open] { return_to_main_app_clicked(widgets, recording_open()); });
    }
    if (auto* inner = widgets.as<QTabWidget>("tabControl_input_out")) {
        // Only switches to the pages named "tab_merge" or "tabPage23" act. When the store gives no
        // choice, the tab the user picked stays shown.
        QObject::connect(inner, &QTabWidget::currentChanged, inner, [&widgets, inner](int index) {
            QWidget* page = inner->widget(index);
            if (page == nullptr) return;
            for (const char* name : {"tab_merge", "tabPage23"}) {
                if (widgets.widget(name) != page) continue;
                const auto choice = input_output_page_chosen(widgets.store(), name);
                if (!choice) return;
                widgets.sync_from_store();
                select_tool_page_choice(widgets, *choice);
                return;
            }
        });
    }
    if (auto* box = widgets.as<QCheckBox>("checkBox2")) {
        // Only the user's clicks count (not the store shown on the box).
        QObject::connect(box, &QCheckBox::clicked, box, [&widgets, &ui, after](bool) {
            // The store's developer step runs first, then `after`, if one was given.
            developer_box_changed(widgets.store(), ui);
            if (after) after();
        });
    }
}

}  // namespace zark
