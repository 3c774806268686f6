#include "app/qt/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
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

namespace zark {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Input controls without a caption of their own are shown with their name beside them.
bool needs_name_label(const ControlRow& row) {
    switch (row.kind) {
        case ControlKind::text_box:
        case ControlKind::multiline_text_box:
        case ControlKind::track_bar:
        case ControlKind::combo_box:
        case ControlKind::list_box:
        case ControlKind::checked_list_box:
            return true;
        case ControlKind::check_box:
        case ControlKind::radio_button:
            return row.caption.empty();
        default:
            return false;
    }
}

// A tab page: its controls flow in a scrolling area, and a tab control on the
// page sits to the right of them.
struct PageParts {
    QHBoxLayout* side = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
};

const char* kPageContent = "zark_page_content";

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
    new FlowLayout(content, 6);
    scroll->setWidget(content);
    scroll->hide();  // shown once a control lands on the page
    side->addWidget(scroll, 1);
    return page;
}

PageParts page_parts(QWidget* page) {
    PageParts parts;
    parts.side = qobject_cast<QHBoxLayout*>(page->layout());
    parts.scroll = page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    parts.content = parts.scroll ? parts.scroll->widget() : nullptr;
    return parts;
}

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
            w->setFixedWidth(120);
            return w;
        }
        case ControlKind::combo_box: {
            auto* w = new QComboBox;
            for (const std::string& item : state.items) w->addItem(QString::fromStdString(item));
            w->setCurrentIndex(state.value < w->count() ? state.value : -1);
            w->setMinimumWidth(110);
            return w;
        }
        case ControlKind::text_box: {
            auto* w = new QLineEdit(QString::fromStdString(state.text));
            w->setFixedWidth(90);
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
            if (state.value >= 0 && state.value < w->count()) w->setCurrentRow(state.value);
            w->setFixedSize(160, 60);
            return w;
        }
        case ControlKind::group_box: {
            auto* w = new QGroupBox(qs(row.caption));
            auto* layout = new QHBoxLayout(w);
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
    return new QWidget;
}

}  // namespace

QWidget* ControlWidgets::build(QWidget* window) {
    root_ = new QWidget(window);
    root_->setObjectName("zark_controls_root");
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    unplaced_ = new QWidget(window);
    unplaced_->setObjectName("zark_unplaced_controls");
    unplaced_->hide();
    for (const ControlRow& row : control_table()) add_control(row, window);
    return root_;
}

void ControlWidgets::add_control(const ControlRow& row, QWidget* window) {
    if (!store_.has(row.name)) return;
    const ControlState& state = store_.at(row.name);
    Entry entry;
    entry.widget = make_widget(row, state);
    entry.widget->setObjectName(qs(row.name));
    if (!row.tool_tip.empty()) entry.widget->setToolTip(qs(row.tool_tip));
    entry.outer = entry.widget;
    if (needs_name_label(row)) {
        auto* field = new QWidget;
        auto* field_layout = new QHBoxLayout(field);
        field_layout->setContentsMargins(0, 0, 0, 0);
        field_layout->setSpacing(3);
        // The caption, where the table gives one, names the box; else its own name.
        auto* name = new QLabel(qs(row.caption.empty() ? row.name : row.caption));
        name->setStyleSheet("color: #606060;");
        field_layout->addWidget(name);
        field_layout->addWidget(entry.widget);
        entry.outer = field;
    }
    place(row, entry, window);
    connect_to_store(row, entry.widget);
    entries_.insert_or_assign(std::string(row.name), entry);
}

void ControlWidgets::place(const ControlRow& row, Entry& entry, QWidget* window) {
    auto container_it = row.page.empty() ? entries_.end() : entries_.find(row.page);
    if (container_it == entries_.end()) {
        if (row.page.empty() && row.kind == ControlKind::tab_control) {
            root_->layout()->addWidget(entry.outer);
            entry.placed = true;
        } else {
            entry.outer->setParent(unplaced_);
        }
        return;
    }
    const Entry& container = container_it->second;
    const ControlRow* container_row = store_.at(row.page).row;
    const ControlKind kind = container_row ? container_row->kind : ControlKind::panel;
    entry.placed = container.placed;
    if (kind == ControlKind::tab_control) {
        auto* tabs = qobject_cast<QTabWidget*>(container.widget);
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
            parts.side->addWidget(entry.outer, 1);
        } else {
            parts.content->layout()->addWidget(entry.outer);
            parts.scroll->show();
        }
    } else if (QLayout* layout = container.widget ? container.widget->layout() : nullptr) {
        layout->addWidget(entry.outer);
    } else {
        entry.outer->setParent(unplaced_);
        entry.placed = false;
    }
}

void ControlWidgets::connect_to_store(const ControlRow& row, QWidget* widget) {
    const std::string name(row.name);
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
    }
}

QWidget* ControlWidgets::widget(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.widget.data();
}

bool ControlWidgets::on_click(std::string_view name, std::function<void()> handler) {
    auto* button = as<QPushButton>(name);
    if (!button) return false;
    QObject::connect(button, &QPushButton::clicked, button, [handler = std::move(handler)] { handler(); });
    return true;
}

void ControlWidgets::sync_from_store() {
    syncing_ = true;
    for (auto& [name, entry] : entries_) {
        if (entry.widget && store_.has(name)) show_state(name, entry);
    }
    syncing_ = false;
}

void ControlWidgets::show_state(const std::string& name, Entry& entry) {
    const ControlState& state = store_.at(name);
    QWidget* widget = entry.widget;
    if (auto* w = qobject_cast<QCheckBox*>(widget)) {
        w->setChecked(state.value != 0);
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
        if (items != shown) {
            w->clear();
            w->addItems(items);
        }
        w->setCurrentIndex(state.value < w->count() ? state.value : -1);
    } else if (auto* w = qobject_cast<QLineEdit*>(widget)) {
        if (w->text().toStdString() != state.text) w->setText(QString::fromStdString(state.text));
    } else if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) {
        if (w->toPlainText().toStdString() != state.text) w->setPlainText(QString::fromStdString(state.text));
    } else if (auto* w = qobject_cast<QLabel*>(widget)) {
        const QString text = QString::fromStdString(state.text);
        const QVariant link = w->property(kLinkProperty);
        w->setText(link.isValid() ? QString("<a href=\"%1\">%2</a>").arg(link.toString(), text.toHtmlEscaped()) : text);
    } else if (auto* w = qobject_cast<QPushButton*>(widget)) {
        w->setText(QString::fromStdString(state.text));
    } else if (auto* w = qobject_cast<QGroupBox*>(widget)) {
        w->setTitle(QString::fromStdString(state.text));
    }
    widget->setEnabled(state.enabled);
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
