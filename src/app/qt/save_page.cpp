#include "app/qt/save_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <memory>

#include "app/qt/control_widgets.h"
#include "export/save.h"
#include "export/save_columns.h"

namespace zark {
namespace {

// Boxes whose change may untick another range box or tick "Full split".
constexpr const char* kRangeBoxes[] = {"save_split_cb", "extremes_cb", "save_between_white_lines_cb",
                                       "output_raw_cb", "save_undersample_cb"};

// Boxes of columns no built code fills are disabled; their tool tip says why.
void show_offered_items(ControlWidgets& widgets) {
    ControlStore& store = widgets.store();
    offer_save_items(store);
    for (const SaveItemInfo& info : save_item_table()) {
        if (QWidget* box = widgets.widget(info.check_box))
            box->setToolTip(QString::fromUtf8(save_item_unavailable(info.item).data(),
                                              static_cast<qsizetype>(save_item_unavailable(info.item).size())));
    }
    widgets.sync_from_store();
}

// Offers the items again whenever the page comes to the front: GPS
// synchronisation and dead-reckoning instances make theirs available later.
class OfferOnShow : public QObject {
public:
    OfferOnShow(ControlWidgets& widgets, QObject* parent) : QObject(parent), widgets_(widgets) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) show_offered_items(widgets_);
        return QObject::eventFilter(watched, event);
    }

private:
    ControlWidgets& widgets_;
};

}  // namespace

void wire_save_page(ControlWidgets& widgets, UiPort& ui) {
    ControlWidgets* w = &widgets;
    show_offered_items(widgets);
    if (QWidget* box = widgets.widget(save_item_info(SaveItem::DR_LLA).check_box))
        box->installEventFilter(new OfferOnShow(widgets, box));
    // The written file's whole path, wrapped at its folder separators rather than cut off.
    if (auto* written = widgets.as<QLabel>("save_filename")) {
        written->setWordWrap(true);
        written->setMinimumWidth(360);
        written->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    for (const char* name : kRangeBoxes) {
        auto* box = widgets.as<QCheckBox>(name);
        if (!box) continue;
        // Connected after the widget's own link to the store, so the store
        // already holds the new tick.
        QObject::connect(box, &QCheckBox::toggled, box, [w] {
            check_for_save_request_checkboxes(w->store());
            w->sync_from_store();
        });
    }
    widgets.on_click("save_select_all_button", [w] {
        select_all_save_items(w->store(), true);
        w->sync_from_store();
    });
    widgets.on_click("save_deselect_all_button", [w] {
        select_all_save_items(w->store(), false);
        w->sync_from_store();
    });

    // Events are serviced while the file is written; a second press meanwhile is ignored.
    auto saving = std::make_shared<bool>(false);
    widgets.on_click("save_data_button", [w, &ui, saving] {
        if (*saving) return;
        *saving = true;
        {
            SaveButtonBusy busy(*w);
            save(ui, w->store());
        }
        *saving = false;
        w->sync_from_store();
    });
}

SaveButtonBusy::SaveButtonBusy(ControlWidgets& widgets) : widgets_(widgets) {
    if (auto* button = widgets_.as<QPushButton>("save_data_button")) button->setStyleSheet("background-color: red;");
}

SaveButtonBusy::~SaveButtonBusy() {
    if (auto* button = widgets_.as<QPushButton>("save_data_button"))
        button->setStyleSheet("background-color: lightgrey;");
}

}  // namespace zark
