/*
 * Builds a Qt widget for every control row of the table and keeps it bound to the ControlStore.
 * build makes a root for page-less tab controls and a hidden holder for controls with nowhere to
 * go. add_control then makes each widget, wraps it with its label where needed, places it in its
 * container's layout and connects its change signals to the store. pack_check_boxes rearranges
 * containers of only check boxes once all are placed. A container must be added before the
 * controls on it, since place looks it up in entries_; sync_from_store pushes store values back
 * with syncing_ set so the change handlers do not echo them.
 */
#include "app/qt/control_widgets.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariant>

#include "app/qt/flow_layout.h"
#include "ui/control_status.h"

namespace zark {

namespace {

// Converts using the view's length, so a view that is not null-terminated converts correctly.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Input controls without a caption of their own are shown with their row's label beside them.
bool needs_label(const ControlRow& row) {
    // A row without a label never gets a label widget, whatever its kind.
    if (row.label.empty()) return false;
    switch (row.kind) {
        case ControlKind::text_box:
        case ControlKind::multiline_text_box:
        case ControlKind::track_bar:
        case ControlKind::combo_box:
        case ControlKind::list_box:
        case ControlKind::checked_list_box:
        case ControlKind::label:  // a read-out whose text is a bare value
            return true;
        case ControlKind::check_box:
        case ControlKind::radio_button:
            // These show their caption as their own text, so a label is added only when the
            // caption is empty.
            return row.caption.empty();
        default:
            return false;
    }
}

// The axis a label or caption ends with ("Offset Y" -> 'Y'), or 0.
char axis_letter(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Trailing spaces are stripped first, so "Offset Y  " still gives 'Y'.
    if (text.empty()) return 0;
    const char last = text.back();
    if (last != 'X' && last != 'Y' && last != 'Z') return 0;
    // The letter counts only as a word of its own: "Y" and "Offset Y" give 'Y', while "MaxY" gives
    // 0.
    return text.size() == 1 || text[text.size() - 2] == ' ' ? last : 0;
}

bool is_input(ControlKind kind) {
    // The kinds a short button may join; a button after a check box or list starts its own place.
    return kind == ControlKind::text_box || kind == ControlKind::track_bar || kind == ControlKind::combo_box;
}

// Whether `row` belongs beside the control placed before it in the same
// container: a short button right after a box acts on that box (its "Set",
// "Go"...), and the Y and Z boxes of an X, Y, Z triple follow their X.
bool belongs_beside(const ControlRow& row, const ControlRow& previous) {
    // A caption of at most five characters joins: "Set" or "Apply" stays beside the box, "Update"
    // (six) does not.
    if (row.kind == ControlKind::button && is_input(previous.kind) && row.caption.size() <= 5) return true;
    const char a = axis_letter(previous.label.empty() ? previous.caption : previous.label);
    const char b = axis_letter(row.label.empty() ? row.caption : row.label);
    // Both rows must be the same kind and the letters must step X to Y or Y to Z; a Z after an X,
    // or a Y text box after an X slider, is not joined.
    return row.kind == previous.kind && ((a == 'X' && b == 'Y') || (a == 'Y' && b == 'Z'));
}

// Text boxes are at least this wide, and wider where their text needs it.
constexpr int kTextBoxWidth = 56;

// Widens a text box to show all of its text (never narrows it, so the page
// does not reflow back and forth as values change).
void fit_text_box(QLineEdit* w) {
    const QMargins m = w->textMargins();
    // Adds a fixed 14 pixels to the text and its margins. E.g. text 40 pixels wide with no margins
    // needs 54, which is not more than the starting width of 56, so nothing changes.
    const int need = w->fontMetrics().horizontalAdvance(w->text()) + m.left() + m.right() + 14;
    // setFixedWidth also raises the minimum width, so a later shorter text fails this test and the
    // box never narrows.
    if (need > w->width() && need > w->minimumWidth()) w->setFixedWidth(std::max(kTextBoxWidth, need));
}

// A button or label keeps the widest size its captions have needed, so a
// shorter caption does not pull the controls after it back and forth.
void keep_widest(QWidget* w) {
    const int hint = w->sizeHint().width();
    // Only ever raises the minimum, so the widget keeps its widest caption's width.
    if (hint > w->minimumWidth()) w->setMinimumWidth(hint);
}

// A tab page: its controls flow in a scrolling area, and a tab control on the
// page sits to the right of them.
struct PageParts {
    // The page's horizontal layout: index 0 is the scroll area, and a tab control on the page is
    // added after it.
    QHBoxLayout* side = nullptr;
    QScrollArea* scroll = nullptr;
    // The scroll area's widget, holding the page's FlowLayout; null for widgets that are not
    // pages.
    QWidget* content = nullptr;
};

// Object name of a page's content widget.
const char* kPageContent = "zark_page_content";
// Page property set once a ShareWidth watches the page, so a second tab control on it adds no
// second one.
const char* kSharesWidth = "zark_shares_width";

QWidget* make_page() {
    auto* page = new QWidget;
    auto* side = new QHBoxLayout(page);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(4);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(kPageContent);
    // The flow layout is set on content by being given it as parent; page_parts later reaches it
    // through the scroll area's widget.
    new FlowLayout(content, 5);
    scroll->setWidget(content);
    scroll->hide();  // shown once a control lands on the page
    side->addWidget(scroll, 2);  // the page's own controls take two thirds beside a tab control
    return page;
}

// Puts the controls of a group box or panel one under the other.
void stack_contents(QWidget* box, const QMargins& margins) {
    auto* stacked = new QVBoxLayout;
    stacked->setContentsMargins(margins);
    stacked->setSpacing(2);
    // A widget can hold only one layout, so the old one is emptied and deleted before the new one
    // is set; the widgets keep their order.
    if (QLayout* old = box->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            // Items without a widget (spacers, nested layouts) are deleted and not carried over.
            if (item->widget()) stacked->addWidget(item->widget());
            delete item;
        }
        delete old;
    }
    box->setLayout(stacked);
}

// Recovers the parts make_page built. On a group box or panel the scroll area and content come
// back null, which is how pack_check_boxes tells pages from them.
PageParts page_parts(QWidget* page) {
    PageParts parts;
    parts.side = qobject_cast<QHBoxLayout*>(page->layout());
    parts.scroll = page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    parts.content = parts.scroll ? parts.scroll->widget() : nullptr;
    return parts;
}

// On a page with a tab control beside its own controls: whenever the page or
// what its controls show changes, its own controls get the least width in
// which they fit the page's height (no more than their proportional share),
// and the tab control the rest.
class ShareWidth : public QObject {
public:
    // Parented to the page, so it is deleted with it; it watches both the page and the scroll
    // area's content.
    ShareWidth(QWidget* page, QScrollArea* scroll) : QObject(page), page_(page), scroll_(scroll) {
        page->installEventFilter(this);
        scroll->widget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) {
            // Resizes and shows of the content are ignored; the page's own events and layout
            // requests from either object start a share.
            if (watched == page_ || type == QEvent::LayoutRequest) share();
        }
        return false;
    }

private:
    void share() {
        QLayout* layout = scroll_->widget()->layout();
        // Nothing is done without a layout or while the page is hidden; sharing_ stops a nested
        // call while a width is being set.
        if (!layout || !page_->isVisible() || sharing_) return;
        sharing_ = true;
        const int height = page_->height();
        int low = layout->minimumSize().width();
        // The upper bound is two thirds of the page width, never below the layout's minimum: a 900
        // pixel page gives 600.
        int high = std::max(low, page_->width() * 2 / 3);
        // Binary search for the narrowest width whose wrapped height fits the page. With a minimum
        // of 200, a height of 300 and heightForWidth(600) = 250, the search narrows 200..600; if
        // 400 needs 320 it moves to 401..600, and so on. If 600 itself does not fit, the width
        // stays 600 and the area scrolls.
        if (layout->hasHeightForWidth() && layout->heightForWidth(high) <= height) {
            while (low < high) {
                const int mid = low + (high - low) / 2;
                if (layout->heightForWidth(mid) <= height)
                    high = mid;
                else
                    low = mid + 1;
            }
        }
        // setFixedWidth sets minimum and maximum alike, so comparing the maximum skips setting an
        // unchanged width and the layout request it would raise.
        if (scroll_->maximumWidth() != high) scroll_->setFixedWidth(high);
        sharing_ = false;
    }

    QWidget* page_;
    QScrollArea* scroll_;
    bool sharing_ = false;
};

}  // namespace

int ControlWidgets::rows_on_page(std::string_view page) const {
    int n = 0;
    for (const ControlRow& r : store_.rows())
        if (r.page == page && r.kind != ControlKind::tab_control && r.kind != ControlKind::tab_page) ++n;
    return n;
}

// Recurses through nested tab controls and gives 0 when the tab control has no pages. E.g. pages
// holding 3 and 5 rows, the second also holding a tab control whose fullest page has 4, give 9.
int ControlWidgets::fullest_page_of(std::string_view tab_control) const {
    int most = 0;
    for (const ControlRow& r : store_.rows()) {
        if (r.page != tab_control || r.kind != ControlKind::tab_page) continue;
        // A page holds its own controls and, for a tab control on it, its fullest page.
        int holds = rows_on_page(r.name);
        for (const ControlRow& inner : store_.rows())
            if (inner.page == r.name && inner.kind == ControlKind::tab_control) holds += fullest_page_of(inner.name);
        most = std::max(most, holds);
    }
    return most;
}

bool ControlWidgets::holds_only_check_boxes(std::string_view container) const {
    int n = 0;
    for (const ControlRow& r : store_.rows()) {
        if (r.page != container) continue;
        if (r.kind != ControlKind::check_box && r.kind != ControlKind::radio_button) return false;
        ++n;
    }
    // An empty container does not count as holding only check boxes.
    return n > 0;
}

namespace {

// Creates the widget for the row's kind with the store's starting state; the caller sets its name,
// tool tip and place.
QWidget* make_widget(const ControlRow& row, const ControlState& state) {
    switch (row.kind) {
        case ControlKind::check_box: {
            auto* w = new QCheckBox(qs(row.caption));
            w->setChecked(state.value != 0);
            return w;
        }
        case ControlKind::radio_button: {
            auto* w = new QRadioButton(qs(row.caption));
            w->setChecked(state.value != 0);
            return w;
        }
        case ControlKind::track_bar: {
            auto* w = new QSlider(Qt::Horizontal);
            w->setRange(state.minimum, state.maximum);
            w->setValue(state.value);
            w->setFixedWidth(72);
            return w;
        }
        case ControlKind::combo_box: {
            auto* w = new QComboBox;
            for (const std::string& item : state.items) w->addItem(QString::fromStdString(item));
            // A value at or beyond the item count shows no selection instead of the first item.
            w->setCurrentIndex(state.value < w->count() ? state.value : -1);
            w->setMinimumWidth(110);
            return w;
        }
        case ControlKind::text_box: {
            auto* w = new QLineEdit(QString::fromStdString(state.text));
            w->setFixedWidth(kTextBoxWidth);
            // Starts at the minimum width and widens at once if the starting text needs more.
            fit_text_box(w);
            return w;
        }
        case ControlKind::multiline_text_box: {
            auto* w = new QPlainTextEdit(QString::fromStdString(state.text));
            w->setFixedSize(220, 60);
            return w;
        }
        case ControlKind::button:
            return new QPushButton(qs(row.caption));
        case ControlKind::label:
            return new QLabel(QString::fromStdString(state.text));
        case ControlKind::list_box:
        case ControlKind::checked_list_box: {
            auto* w = new QListWidget;
            for (const std::string& item : state.items) {
                auto* entry = new QListWidgetItem(QString::fromStdString(item), w);
                if (row.kind == ControlKind::checked_list_box) entry->setCheckState(Qt::Unchecked);
            }
            // An out-of-range value leaves no row current.
            if (state.value >= 0 && state.value < w->count()) w->setCurrentRow(state.value);
            // Tall enough to read and tick several entries at a time, within
            // the height of a page; longer lists scroll.
            constexpr int kVisibleRows = 6;
            // A throwaway item measures one row as drawn, with a check box where the list has
            // them; the taller of that and the font height plus 2 is used.
            QListWidgetItem probe(QStringLiteral("Xg"));
            if (row.kind == ControlKind::checked_list_box) probe.setCheckState(Qt::Unchecked);
            const int row_height = std::max(w->fontMetrics().height() + 2, probe.sizeHint().height());
            w->setUniformItemSizes(true);
            w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Six rows plus the frame above and below: rows of 18 pixels and a frame of 1 give
            // 110.
            w->setFixedSize(200, kVisibleRows * row_height + 2 * w->frameWidth());
            return w;
        }
        case ControlKind::group_box: {
            auto* w = new QGroupBox(qs(row.caption));
            // One row where the page is wide enough, wrapped where it is not.
            auto* layout = new FlowLayout(w, 6);
            layout->set_one_row_hint(true);
            layout->setContentsMargins(6, 2, 6, 4);
            return w;
        }
        case ControlKind::panel: {
            auto* w = new QFrame;
            auto* layout = new QHBoxLayout(w);
            layout->setContentsMargins(2, 2, 2, 2);
            return w;
        }
        case ControlKind::tab_control:
            return new QTabWidget;
        case ControlKind::tab_page:
            return make_page();
    }
    // For a kind not handled above an empty widget is returned, so callers never get null.
    return new QWidget;
}

}  // namespace

QWidget* ControlWidgets::build(QWidget* window) {
    // root_ and unplaced_ must exist before any row is added, since place puts widgets into them.
    root_ = new QWidget(window);
    root_->setObjectName("zark_controls_root");
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Controls with nowhere to go are parented here, hidden, so they still exist and can be found
    // by name.
    unplaced_ = new QWidget(window);
    unplaced_->setObjectName("zark_unplaced_controls");
    unplaced_->hide();
    for (const ControlRow& row : control_table()) add_control(row, window);
    // Runs after every row is added, since stack_contents can only move widgets already in the
    // container's layout.
    pack_check_boxes();
    return root_;
}

void ControlWidgets::pack_check_boxes() {
    for (auto& [name, entry] : entries_) {
        // Skips containers whose widget is gone or that hold anything besides check boxes and
        // radio buttons.
        if (!entry.widget || !holds_only_check_boxes(name)) continue;
        if (QWidget* content = page_parts(entry.widget).content) {
            // A page of check boxes fills columns top to bottom, rows tight.
            if (auto* flow = dynamic_cast<FlowLayout*>(content->layout())) {
                flow->set_columns(0, 14);
                flow->setContentsMargins(6, 2, 6, 2);
            }
        } else if (qobject_cast<QGroupBox*>(entry.widget) || qobject_cast<QFrame*>(entry.widget)) {
            // The stacked layout keeps the margins the box's flow layout had.
            const QMargins margins = entry.widget->layout() ? entry.widget->layout()->contentsMargins() : QMargins();
            stack_contents(entry.widget, margins);
        }
    }
}

void ControlWidgets::add_control(const ControlRow& row, QWidget* window) {
    // A row the store does not know gets no widget and no entry.
    if (!store_.has(row.name)) return;
    const ControlState& state = store_.at(row.name);
    Entry entry;
    entry.widget = make_widget(row, state);
    entry.widget->setObjectName(qs(row.name));
    // A control listed as not built shows the reason as its tool tip in place of its own;
    // show_state keeps it disabled.
    const ControlNote* unbuilt = find_unbuilt(row.name);
    entry.unbuilt = unbuilt != nullptr;
    const std::string_view tip = unbuilt ? unbuilt->reason : row.tool_tip;
    if (!tip.empty()) entry.widget->setToolTip(qs(tip));
    // What gets placed: the widget alone, or the field pairing it with its label.
    entry.outer = entry.widget;
    if (needs_label(row)) {
        auto* field = new QWidget;
        auto* field_layout = new QHBoxLayout(field);
        field_layout->setContentsMargins(0, 0, 0, 0);
        field_layout->setSpacing(4);
        entry.label = new QLabel(qs(row.label));
        entry.label->setToolTip(qs(tip));
        // A check box reads its label on its right, as it would its caption; a box on its left.
        const bool box_first = row.kind == ControlKind::check_box || row.kind == ControlKind::radio_button;
        if (!box_first) field_layout->addWidget(entry.label);
        field_layout->addWidget(entry.widget);
        if (box_first) field_layout->addWidget(entry.label);
        field_layout->setAlignment(entry.label, Qt::AlignVCenter);
        field_layout->setAlignment(entry.widget, Qt::AlignVCenter);
        // The stretch keeps the label and box together at the left of the field.
        field_layout->addStretch(1);
        entry.outer = field;
    }
    // The entry is stored only after placing, so place's lookup of the container cannot find this
    // row itself; a repeated name replaces the earlier entry, whose widget stays where it was put.
    place(row, entry, window);
    connect_to_store(row, entry.widget);
    entries_.insert_or_assign(std::string(row.name), entry);
}

void ControlWidgets::place(const ControlRow& row, Entry& entry, QWidget* window) {
    // An empty page and a page not yet in entries_ are treated alike; only a tab control with no
    // page goes into the root.
    auto container_it = row.page.empty() ? entries_.end() : entries_.find(row.page);
    if (container_it == entries_.end()) {
        if (row.page.empty() && row.kind == ControlKind::tab_control) {
            root_->layout()->addWidget(entry.outer);
            entry.placed = true;
        } else {
            // Hidden with its new parent; placed stays false so show_state never shows it.
            entry.outer->setParent(unplaced_);
        }
        return;
    }
    const Entry& container = container_it->second;
    const ControlRow* container_row = store_.at(row.page).row;
    // A container whose store state has no row is laid out as a panel.
    const ControlKind kind = container_row ? container_row->kind : ControlKind::panel;
    // A control counts as placed only if its container is, so controls in an unplaced group box
    // stay hidden too.
    entry.placed = container.placed;
    if (kind == ControlKind::tab_control) {
        auto* tabs = qobject_cast<QTabWidget*>(container.widget);
        // A tab control takes only tab pages; anything else put on it is not shown.
        if (row.kind == ControlKind::tab_page && tabs) {
            tabs->addTab(entry.outer, qs(row.caption));
            entry.tabs = tabs;
        } else {
            entry.outer->setParent(unplaced_);
            entry.placed = false;
        }
    } else if (kind == ControlKind::tab_page) {
        PageParts parts = page_parts(container.widget);
        if (row.kind == ControlKind::tab_control) {
            // The page's own controls and the tab control beside them share the
            // width in proportion to what each holds (its fullest page, for the
            // tab control), so neither side needs scrolling where the other has room.
            parts.side->setStretch(0, std::max(1, rows_on_page(row.page)));
            parts.side->addWidget(entry.outer, std::max(1, fullest_page_of(row.name)));
            if (!container.widget->property(kSharesWidth).toBool()) {
                container.widget->setProperty(kSharesWidth, true);
                new ShareWidth(container.widget, parts.scroll);
            }
        } else {
            keep_beside_previous(row, entry);
            parts.content->layout()->addWidget(entry.outer);
            parts.scroll->show();
        }
    } else if (QLayout* layout = container.widget ? container.widget->layout() : nullptr) {
        keep_beside_previous(row, entry);
        layout->addWidget(entry.outer);
    } else {
        // A container with no layout cannot show the control.
        entry.outer->setParent(unplaced_);
        entry.placed = false;
    }
}

void ControlWidgets::keep_beside_previous(const ControlRow& row, Entry& entry) {
    auto it = last_in_container_.find(row.page);
    if (it != last_in_container_.end() && it->second && belongs_beside(row, *it->second))
        entry.outer->setProperty(FlowLayout::kKeepWithPrevious, true);
    // The row is remembered even when it does not join the one before, so the next row in this
    // container compares with it.
    last_in_container_.insert_or_assign(std::string(row.page), &row);
}

bool ControlWidgets::arrange_grid(std::string_view page, std::span<const GridPlace> places) {
    auto page_it = entries_.find(page);
    // False at once when the page is unknown or its widget is gone.
    if (page_it == entries_.end() || !page_it->second.widget) return false;
    PageParts parts = page_parts(page_it->second.widget);
    auto* flow = parts.content ? dynamic_cast<FlowLayout*>(parts.content->layout()) : nullptr;
    // Also false for a container that is not a page made by make_page.
    if (!flow) return false;
    auto* host = new QWidget;
    host->setObjectName(QString("%1_grid").arg(qs(page)));
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    std::map<int, std::vector<QLabel*>> labels_by_column;
    int columns = 0;
    bool all_found = true;
    for (const GridPlace& place : places) {
        auto it = entries_.find(place.name);
        // A name that is missing, or whose control is not inside this page, is skipped and makes
        // the result false; the others are still arranged.
        if (it == entries_.end() || !it->second.outer || !parts.content->isAncestorOf(it->second.outer)) {
            all_found = false;
            continue;
        }
        Entry& entry = it->second;
        // Taken out of the flow first; adding it to the grid moves it into the host.
        flow->removeWidget(entry.outer);
        grid->addWidget(entry.outer, place.row, place.column, place.row_span, place.column_span,
                        Qt::AlignLeft | Qt::AlignVCenter);
        // A group box spanning rows stacks its controls instead of laying them out in a row.
        if (auto* group = qobject_cast<QGroupBox*>(entry.widget); group && place.row_span > 1)
            stack_contents(group, QMargins(6, 0, 6, 2));
        // Labels on the left of their boxes line up; a check box's label follows its box.
        const bool label_first = entry.label && entry.outer->layout() && entry.outer->layout()->indexOf(entry.label) == 0;
        // Only labels in single-column places are aligned, per column.
        if (label_first && place.column_span == 1) labels_by_column[place.column].push_back(entry.label);
        columns = std::max(columns, place.column + place.column_span);
    }
    for (auto& [column, labels] : labels_by_column) {
        int width = 0;
        for (QLabel* label : labels) width = std::max(width, label->sizeHint().width());
        // E.g. labels 40, 62 and 51 pixels wide all get a minimum of 62, so their boxes start at
        // one x.
        for (QLabel* label : labels) label->setMinimumWidth(width);
    }
    // The stretch goes to the first unused column (3 for places in columns 0 to 2), keeping the
    // grid packed to the left.
    grid->setColumnStretch(columns, 1);
    // The grid goes first in the flow, so the page's other controls flow below it.
    flow->insertWidget(0, host);
    parts.scroll->show();
    return all_found;
}

void ControlWidgets::connect_to_store(const ControlRow& row, QWidget* widget) {
    // Copied into a string that each lambda owns, since the row only gives a view.
    const std::string name(row.name);
    // While sync_from_store runs, signals raised by showing store values neither write back nor
    // reach the listener.
    auto guard = [this] { return !syncing_; };
    if (auto* w = qobject_cast<QCheckBox*>(widget)) {
        QObject::connect(w, &QCheckBox::toggled, [this, name, guard](bool on) {
            if (!guard()) return;
            store_.set_checked(name, on);
            if (listener_) listener_(name);
        });
    } else if (auto* w = qobject_cast<QRadioButton*>(widget)) {
        QObject::connect(w, &QRadioButton::toggled, [this, name, guard](bool on) {
            if (!guard()) return;
            store_.set_checked(name, on);
            if (listener_) listener_(name);
        });
    } else if (auto* w = qobject_cast<QSlider*>(widget)) {
        QObject::connect(w, &QSlider::valueChanged, [this, name, guard](int v) {
            if (!guard()) return;
            store_.set_value(name, v);
            if (listener_) listener_(name);
        });
    } else if (auto* w = qobject_cast<QComboBox*>(widget)) {
        QObject::connect(w, &QComboBox::currentIndexChanged, [this, name, guard](int v) {
            if (!guard()) return;
            store_.set_value(name, v);
            if (listener_) listener_(name);
        });
    } else if (auto* w = qobject_cast<QLineEdit*>(widget)) {
        QObject::connect(w, &QLineEdit::textChanged, [this, name, guard](const QString& text) {
            if (!guard()) return;
            store_.set_text(name, text.toStdString());
            if (listener_) listener_(name);
        });
    } else if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) {
        QObject::connect(w, &QPlainTextEdit::textChanged, [this, name, guard, w] {
            if (!guard()) return;
            store_.set_text(name, w->toPlainText().toStdString());
            if (listener_) listener_(name);
        });
    } else if (auto* w = qobject_cast<QListWidget*>(widget)) {
        QObject::connect(w, &QListWidget::currentRowChanged, [this, name, guard](int v) {
            if (!guard()) return;
            store_.set_value(name, v);
            if (listener_) listener_(name);
        });
        QObject::connect(w, &QListWidget::itemChanged, [this, name, guard, w](QListWidgetItem* item) {
            // itemChanged also fires for text and other changes; only check changes of checkable
            // items are stored.
            if (!guard() || !(item->flags() & Qt::ItemIsUserCheckable)) return;
            // The ticks are written into the store's state directly and grow on demand: ticking
            // row 3 with two ticks kept resizes them to four, filling with 0.
            ControlState& state = store_.at(name);
            const int row = w->row(item);
            // An item no longer in the list gives row -1 and is ignored.
            if (row < 0) return;
            if (state.ticks.size() <= static_cast<std::size_t>(row)) state.ticks.resize(static_cast<std::size_t>(row) + 1, 0);
            state.ticks[static_cast<std::size_t>(row)] = item->checkState() == Qt::Checked ? 1 : 0;
            if (listener_) listener_(name);
        });
    }
}

QWidget* ControlWidgets::widget(std::string_view name) const {
    auto it = entries_.find(name);
    // QPointer gives null once the widget has been deleted.
    return it == entries_.end() ? nullptr : it->second.widget.data();
}

bool ControlWidgets::on_click(std::string_view name, std::function<void()> handler) {
    auto* button = as<QPushButton>(name);
    if (!button) return false;
    // Recorded for has_click even though the button is found by name each time.
    clicked_.emplace(name);
    // The button is the context object, so the connection ends with it; calling again for the same
    // button adds another handler, and both run.
    QObject::connect(button, &QPushButton::clicked, button, [handler = std::move(handler)] { handler(); });
    return true;
}

void ControlWidgets::sync_from_store() {
    syncing_ = true;
    for (auto& [name, entry] : entries_) {
        // Entries whose widget is gone or whose name the store lacks are skipped.
        if (entry.widget && store_.has(name)) show_state(name, entry);
    }
    syncing_ = false;
}

void ControlWidgets::show_state(const std::string& name, Entry& entry) {
    const ControlState& state = store_.at(name);
    QWidget* widget = entry.widget;
    if (auto* w = qobject_cast<QCheckBox*>(widget)) {
        w->setChecked(state.value != 0);
        // The caption comes from the store's text from here on, replacing the table's caption set
        // at build.
        w->setText(QString::fromStdString(state.text));
    } else if (auto* w = qobject_cast<QRadioButton*>(widget)) {
        w->setChecked(state.value != 0);
        w->setText(QString::fromStdString(state.text));
    } else if (auto* w = qobject_cast<QSlider*>(widget)) {
        w->setRange(state.minimum, state.maximum);
        w->setValue(state.value);
    } else if (auto* w = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (const std::string& item : state.items) items << QString::fromStdString(item);
        QStringList shown;
        for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
        // Items are replaced only when they differ, so an unchanged list keeps its state.
        if (items != shown) {
            w->clear();
            w->addItems(items);
        }
        w->setCurrentIndex(state.value < w->count() ? state.value : -1);
    } else if (auto* w = qobject_cast<QListWidget*>(widget)) {
        // Items and their ticks follow the store.
        const bool checkable = state.kind == ControlKind::checked_list_box;
        bool same = w->count() == static_cast<int>(state.items.size());
        // Compares item texts in order; any count or text difference rebuilds the whole list.
        for (int i = 0; same && i < w->count(); ++i) same = w->item(i)->text().toStdString() == state.items[static_cast<std::size_t>(i)];
        if (!same) {
            w->clear();
            // New items have no check state, which the loop below then sets.
            for (const std::string& item : state.items) new QListWidgetItem(QString::fromStdString(item), w);
        }
        if (checkable) {
            for (int i = 0; i < w->count(); ++i) {
                const Qt::CheckState want = state.ticked(static_cast<std::size_t>(i)) ? Qt::Checked : Qt::Unchecked;
                // Set only when missing or different; an item with no check state yet shows no box
                // until set here.
                if (!w->item(i)->data(Qt::CheckStateRole).isValid() || w->item(i)->checkState() != want)
                    w->item(i)->setCheckState(want);
            }
        }
    } else if (auto* w = qobject_cast<QLineEdit*>(widget)) {
        // Only a different text is set, so an unchanged box keeps its cursor and is not refit.
        if (w->text().toStdString() != state.text) {
            w->setText(QString::fromStdString(state.text));
            fit_text_box(w);
        }
    } else if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) {
        if (w->toPlainText().toStdString() != state.text) w->setPlainText(QString::fromStdString(state.text));
    } else if (auto* w = qobject_cast<QLabel*>(widget)) {
        const QString text = QString::fromStdString(state.text);
        const QVariant link = w->property(kLinkProperty);
        // With a link property the text is HTML-escaped and wrapped in an anchor to that URL;
        // otherwise it is shown as is.
        w->setText(link.isValid() ? QString("<a href=\"%1\">%2</a>").arg(link.toString(), text.toHtmlEscaped()) : text);
        keep_widest(w);
    } else if (auto* w = qobject_cast<QPushButton*>(widget)) {
        w->setText(QString::fromStdString(state.text));
        keep_widest(w);
    } else if (auto* w = qobject_cast<QGroupBox*>(widget)) {
        w->setTitle(QString::fromStdString(state.text));
    }
    // An unbuilt control stays disabled whatever the store says.
    widget->setEnabled(state.enabled && !entry.unbuilt);
    if (entry.label) entry.label->setEnabled(state.enabled && !entry.unbuilt);
    // A tab page is shown, enabled and titled through its tab rather than its widget.
    if (entry.tabs) {
        const int index = entry.tabs->indexOf(entry.outer);
        if (index >= 0) {
            entry.tabs->setTabVisible(index, state.visible);
            entry.tabs->setTabEnabled(index, state.enabled);
            entry.tabs->setTabText(index, QString::fromStdString(state.text));
        }
    } else if (entry.placed && entry.outer) {
        entry.outer->setVisible(state.visible);
    }
}

}  // namespace zark
