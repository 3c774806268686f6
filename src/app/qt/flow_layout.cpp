/*
 * A `QLayout` with two placement modes chosen by `columns_`. In row mode `arrange` fills rows left
 * to right and wraps when the width runs out. It centres each row and keeps marked widgets with
 * the item before them. In column mode `arrange_columns` stacks items top to bottom and starts a
 * new column at the bottom edge. Both functions serve measuring (`apply` false, used by
 * `heightForWidth`) and placing (from `setGeometry`). The layout owns its `QLayoutItem`s and
 * deletes them on destruction.
 */
#include "app/qt/flow_layout.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace zark {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(6, 6, 6, 6);
}

// Deletes the layout items only; the widgets they wrap keep their parent.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::insertWidget(int index, QWidget* widget) {
    addChildWidget(widget);
    // Out-of-range indices are clamped: -5 inserts first, and anything past the end appends.
    items_.insert(std::clamp<qsizetype>(index, 0, items_.size()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void FlowLayout::set_columns(int row_gap, int column_gap) {
    columns_ = true;
    row_gap_ = row_gap;
    column_gap_ = column_gap;
    invalidate();
}

void FlowLayout::set_one_row_hint(bool on) {
    one_row_hint_ = on;
    invalidate();
}

int FlowLayout::heightForWidth(int width) const {
    // Row mode ignores the given height and returns the height the wrapped rows need.
    if (!columns_) return arrange(QRect(0, 0, width, 0), false);
    const QMargins m = contentsMargins();
    const int inner_width = width - m.left() - m.right();
    // One column of everything is the tallest it gets; find the least height
    // whose columns still fit the width (more height never needs more width).
    int low = 0;
    int high = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        low = std::max(low, item->sizeHint().height());
        high += item->sizeHint().height() + row_gap_;
    }
    // Removes the gap after the last item. With no shown items both bounds stay 0.
    high = std::max(low, high - row_gap_);
    // A binary search works here because a taller column height never needs more width. If even
    // the single column is wider than `inner_width`, the search ends at the one-column height.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (arrange_columns(QRect(0, 0, inner_width, mid), false) <= inner_width)
            high = mid;
        else
            low = mid + 1;
    }
    return low + m.top() + m.bottom();
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // Counts every item, empty ones included, and takes the largest minimum in each direction.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    if (!columns_ && one_row_hint_) {
        QSize size(0, 0);
        int shown = 0;
        for (const QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            const QSize hint = item->sizeHint();
            // Spacing goes only between shown items, never before the first.
            size.setWidth(size.width() + hint.width() + (shown++ ? spacing_ : 0));
            size.setHeight(std::max(size.height(), hint.height()));
        }
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    if (!columns_) return minimumSize();
    // Alone, the items stand in one column.
    QSize size(0, 0);
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        size.setWidth(std::max(size.width(), hint.width()));
        size.setHeight(size.height() + hint.height() + (shown++ ? row_gap_ : 0));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (columns_) {
        const QMargins m = contentsMargins();
        // Column mode applies the margins here; `arrange` removes them itself.
        arrange_columns(rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom()), true);
    } else {
        arrange(rect, true);
    }
}

int FlowLayout::arrange_columns(const QRect& area, bool apply) const {
    int x = area.x();
    int y = area.y();
    int column_width = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // Starts a new column only when the current one already has an item, so an item taller
        // than the area still gets placed. `bottom()` is inclusive, hence the +1.
        if (y > area.y() && y + hint.height() > area.bottom() + 1) {
            x += column_width + column_gap_;
            y = area.y();
            column_width = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        y += hint.height() + row_gap_;
        column_width = std::max(column_width, hint.width());
    }
    // Returns the width the columns take, or 0 when no item is shown.
    return x + column_width - area.x();
}

bool FlowLayout::kept_with_previous(const QLayoutItem* item) {
    const QWidget* w = item ? item->widget() : nullptr;
    return w && w->property(kKeepWithPrevious).toBool();
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int row_height = 0;
    // The items of the row being filled, placed once its height is known so
    // that each sits centred on the row's line.
    QList<QPair<QLayoutItem*, QRect>> row;
    auto place_row = [&] {
        if (apply)
            for (const auto& [item, place] : row)
                item->setGeometry(place.translated(0, (row_height - place.height()) / 2));
        row.clear();
    };
    for (qsizetype i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        if (item->isEmpty()) continue;
        QSize hint = item->sizeHint();
        // An item that can wrap itself and is too wide for the row gets the row's width, or its
        // minimum width if that is larger, and the height it needs at that width.
        if (hint.width() > area.width() && area.width() > 0 && item->hasHeightForWidth()) {
            const int width = std::max(area.width(), item->minimumSize().width());
            hint = QSize(width, item->heightForWidth(width));
        }
        // An item and the shown items kept with it wrap together; a kept item
        // never starts a row of its own while the one before it has room.
        int together = hint.width();
        // Adds the widths of the following kept items so the group wraps as one. Empty kept items
        // extend the chain but add no width.
        for (qsizetype j = i + 1; j < items_.size() && kept_with_previous(items_[j]); ++j)
            if (!items_[j]->isEmpty()) together += spacing_ + items_[j]->sizeHint().width();
        const bool kept = kept_with_previous(item) && !row.isEmpty();
        // A row that is still empty never wraps, so a group wider than the area takes a row of its
        // own.
        if (!kept && x > area.x() && x + together > area.right() + 1) {
            place_row();
            x = area.x();
            y += row_height + spacing_;
            row_height = 0;
        }
        row.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + spacing_;
        row_height = std::max(row_height, hint.height());
    }
    place_row();
    // Adds the top margin (through `y`) and the bottom margin. Example: rect y 0, margins 6 and
    // one row 20 high gives 6 + 20 + 6 = 32.
    return y + row_height - rect.y() + m.bottom();
}

}  // namespace zark
