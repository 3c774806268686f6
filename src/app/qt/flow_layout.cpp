#include "app/qt/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace zark {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(6, 6, 6, 6);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::insertWidget(int index, QWidget* widget) {
    addChildWidget(widget);
    items_.insert(std::clamp<qsizetype>(index, 0, items_.size()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int row_height = 0;
    // The items of the row being filled, placed once its height is known so
    // that each sits centred on the row's line.
    QList<QPair<QLayoutItem*, QPoint>> row;
    auto place_row = [&] {
        if (apply)
            for (const auto& [item, at] : row)
                item->setGeometry(QRect(at + QPoint(0, (row_height - item->sizeHint().height()) / 2), item->sizeHint()));
        row.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            place_row();
            x = area.x();
            y += row_height + spacing_;
            row_height = 0;
        }
        row.append({item, QPoint(x, y)});
        x += hint.width() + spacing_;
        row_height = std::max(row_height, hint.height());
    }
    place_row();
    return y + row_height - rect.y() + m.bottom();
}

}  // namespace zark
