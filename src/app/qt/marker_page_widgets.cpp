#include "app/qt/marker_page_widgets.h"

#include <optional>

#include "app/qt/save_page.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QObject>
#include <string>
#include <vector>

#include "app/marker_page.h"
#include "app/qt/control_widgets.h"
#include "app/qt/flow_layout.h"
#include "markers/state.h"

namespace zark {
namespace {

std::string swatch_name(int k) { return "marked_events_cols_" + std::to_string(k); }

// Each swatch shows the colour of its entry: swatches 1 to 20 show entries 1 to 20.
void paint_swatches(ControlWidgets& widgets) {
    for (int k = 1; k <= static_cast<int>(marked_events_colours_array.size()); ++k) {
        auto* swatch = widgets.as<QLabel>(swatch_name(k));
        if (!swatch) continue;
        const auto& c = marked_events_colours_array[static_cast<std::size_t>(k - 1)];
        swatch->setFixedSize(18, 18);
        swatch->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid #808080;")
                                  .arg(c[0])
                                  .arg(c[1])
                                  .arg(c[2]));
    }
}

// The "<" and ">" beside each band-width clear: the chosen mode lime, the other red.
void paint_band_modes(ControlWidgets& widgets) {
    const auto paint = [&widgets](const char* lt, const char* gt, bool less_than) {
        const QString lime = "background-color: rgb(0, 255, 0);", red = "background-color: rgb(255, 0, 0);";
        if (auto* b = widgets.as<QPushButton>(lt)) b->setStyleSheet(less_than ? lime : red);
        if (auto* b = widgets.as<QPushButton>(gt)) b->setStyleSheet(less_than ? red : lime);
    };
    paint("clear_me_white_lines_proximity_lt_button", "clear_me_white_lines_proximity_gt_button",
          clear_me_white_lines_proximity_button_lt);
    paint("clear_me_whole_file_proximity_lt_button", "clear_me_whole_file_proximity_gt_button",
          clear_me_whole_file_proximity_button_lt);
}

constexpr std::string_view kPanels[] = {"marked_events_banding_panel", "marked_events_colours_groupbox",
                                        "marked_events_channel_names_panel"};

// The panels hold more than one row of the page: their controls wrap within
// the page's width instead of running off its right edge.
void wrap_panel(ControlWidgets& widgets, std::string_view name, int width) {
    QWidget* panel = widgets.widget(name);
    QLayout* row = panel ? panel->layout() : nullptr;
    if (!row) return;
    std::vector<QWidget*> held;
    while (QLayoutItem* item = row->takeAt(0)) {
        if (item->widget()) held.push_back(item->widget());
        delete item;
    }
    const QMargins margins = row->contentsMargins();
    delete row;
    auto* flow = new FlowLayout(panel, 6);
    flow->setContentsMargins(margins);
    for (QWidget* w : held) flow->addWidget(w);
    panel->setFixedWidth(width);
}

// A panel a button has just opened is scrolled into view on its page.
void scroll_to_opened_panel(ControlWidgets& widgets, std::string_view button) {
    struct Opens {
        std::string_view button, panel;
    };
    constexpr Opens kOpens[] = {{"button36", "marked_events_banding_panel"},
                                {"expression_build_marked_events_colours_button", "marked_events_colours_groupbox"},
                                {"show_marked_events_names_button", "marked_events_channel_names_panel"}};
    for (const Opens& o : kOpens) {
        if (o.button != button) continue;
        QWidget* panel = widgets.widget(o.panel);
        // Shown now, its controls have their sizes: the panel is as tall as their rows.
        if (panel && panel->layout()) {
            const QRect inside = panel->contentsRect();
            panel->setFixedHeight(panel->layout()->heightForWidth(inside.width()) + panel->height() - inside.height());
        }
        for (QWidget* up = panel ? panel->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                // The page's content grows by the panel first, then scrolls to it.
                if (QLayout* page = scroll->widget() ? scroll->widget()->layout() : nullptr) {
                    page->invalidate();
                    page->activate();
                }
                scroll->setWidgetResizable(true);
                scroll->ensureWidgetVisible(panel);
                break;
            }
        }
    }
}

// A press on a swatch picks the colour of its entry.
class SwatchClicks : public QObject {
public:
    SwatchClicks(QObject* parent, ControlWidgets& widgets, UiPort& ui, int swatch, std::function<void()> after)
        : QObject(parent), widgets_(widgets), ui_(ui), swatch_(swatch), after_(std::move(after)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
        marker_swatch_click(widgets_.store(), ui_, swatch_);
        paint_swatches(widgets_);
        if (after_) after_();
        return true;
    }

private:
    ControlWidgets& widgets_;
    UiPort& ui_;
    int swatch_;
    std::function<void()> after_;
};

}  // namespace

void wire_marker_pages(ControlWidgets& widgets, UiPort& ui, std::function<void()> after) {
    marker_pages_start(widgets.store());
    for (std::string_view button : marker_page_buttons()) {
        widgets.on_click(button, [&widgets, &ui, after, name = std::string(button)] {
            {
                // An export writes a file: the save button shows it is busy.
                std::optional<SaveButtonBusy> busy;
                if (name == "global_marked_events_export_button") busy.emplace(widgets);
                marker_page_click(widgets.store(), ui, name);
            }
            paint_swatches(widgets);
            paint_band_modes(widgets);
            if (after) after();
            scroll_to_opened_panel(widgets, name);
        });
    }
    for (int k = 1; k <= static_cast<int>(marked_events_colours_array.size()); ++k) {
        if (auto* swatch = widgets.as<QLabel>(swatch_name(k)))
            swatch->installEventFilter(new SwatchClicks(swatch, widgets, ui, k, after));
    }
    paint_swatches(widgets);
    paint_band_modes(widgets);
    for (std::string_view panel : kPanels) wrap_panel(widgets, panel, 1080);
    // The lists show whole entries ("Bookmark no. 12: Split: 3 D'point 1201 to 1500", the actions).
    for (const auto& [combo, width] : {std::pair{"bookmark_combo", 330}, std::pair{"delete_bookmark_actions_combo", 330},
                                       std::pair{"load_save_bookmark_action_combo", 400}})
        if (auto* w = widgets.as<QComboBox>(combo)) w->setMinimumWidth(width);
    widgets.sync_from_store();
}

}  // namespace zark
