// The main window's controls as Qt widgets, built from the control table and
// kept in step with a ControlStore: a change the user makes goes into the
// store; `sync_from_store` shows what the logic wrote into the store.
//
// Tab controls that sit on no page are the window's own tab controls. Pages,
// group boxes and panels lay their controls out left to right, wrapping, and a
// tab control inside a page sits beside the page's other controls; a page that
// holds only check boxes fills columns with them instead, and a group box or
// panel of check boxes stacks them; a page can
// instead be given a grid for some of its controls (`arrange_grid`). A box
// without a caption of its own shows its row's label beside it. Controls the
// table places on no page (and panels and group boxes outside any page) exist
// but are not shown. Controls listed as not built yet (ui/control_status.h)
// stay disabled, with the reason as their tool tip.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_store.h"
#include "ui/control_table.h"

class QLabel;
class QTabWidget;
class QWidget;

namespace zark {

class ControlWidgets {
public:
    explicit ControlWidgets(ControlStore& store) : store_(store) {}

    // Builds every control of the store's table; returns the widget that holds
    // the window's tab controls. Widgets are named after their controls.
    QWidget* build(QWidget* window);

    // A control's place in a page's grid (rows and columns counted from 0).
    struct GridPlace {
        std::string_view name;
        int row = 0;
        int column = 0;
        int row_span = 1;
        int column_span = 1;
    };
    // Moves the named controls of `page` (a tab page) into a grid at the top
    // of the page, each with its label; the labels of one grid column take one
    // width so that their boxes line up. A group box given more than one row
    // stacks its own controls. Controls of the page not named keep flowing
    // below the grid. False when the page or a control is not found on it.
    bool arrange_grid(std::string_view page, std::span<const GridPlace> places);

    // The widget of a control, or nullptr.
    QWidget* widget(std::string_view name) const;
    template <typename W>
    W* as(std::string_view name) const { return qobject_cast<W*>(widget(name)); }

    // Calls `handler` when the button `name` is clicked; false when there is no such button.
    bool on_click(std::string_view name, std::function<void()> handler);
    // True when a handler was given for the button `name`.
    bool has_click(std::string_view name) const { return clicked_.contains(name); }

    // Shows the store's values, texts, items, enabled and visible states.
    void sync_from_store();

    // A label with this property (a URL) is shown as a link with its text.
    static constexpr const char* kLinkProperty = "zark_link";

    ControlStore& store() { return store_; }

    // Called with the control's name after the user changed a control (not
    // when the store's values are shown).
    void set_change_listener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

private:
    // Controls of the table placed directly on a page (not tab pages or tab controls).
    int rows_on_page(std::string_view page) const;
    // The most controls any page of a tab control holds (with what the tab
    // controls on that page hold).
    int fullest_page_of(std::string_view tab_control) const;
    // True when every control placed in `container` is a check box or radio button.
    bool holds_only_check_boxes(std::string_view container) const;
    // Pages of check boxes pack them in columns; group boxes and panels of
    // check boxes stack them.
    void pack_check_boxes();

    struct Entry {
        QPointer<QWidget> widget;   // the control itself
        QPointer<QWidget> outer;    // what is placed (the control, or it with its name label)
        QPointer<QTabWidget> tabs;  // for tab pages: the tab control holding them
        QPointer<QLabel> label;     // the label beside a box without caption
        bool placed = false;
        bool unbuilt = false;       // shown disabled: its work is not built yet
    };

    void add_control(const ControlRow& row, QWidget* window);
    void place(const ControlRow& row, Entry& entry, QWidget* window);
    // Marks the control to stay on the flow row of the one placed before it
    // in its container when it belongs beside it.
    void keep_beside_previous(const ControlRow& row, Entry& entry);
    void connect_to_store(const ControlRow& row, QWidget* widget);
    void show_state(const std::string& name, Entry& entry);

    ControlStore& store_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> clicked_;  // buttons given a click handler
    QPointer<QWidget> root_;
    QPointer<QWidget> unplaced_;
    bool syncing_ = false;
    // The row placed last in each container: a control that belongs to it
    // (its "Set" button, the next box of an X, Y, Z triple) stays beside it.
    std::map<std::string, const ControlRow*, std::less<>> last_in_container_;
    std::function<void(const std::string&)> listener_;
};

}  // namespace zark
