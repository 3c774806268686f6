// A layout that places its items left to right and wraps to a new row when the
// width runs out; the height follows the width. A widget with the property
// `kKeepWithPrevious` set stays on the row of the item before it (the two wrap
// together). An item wider than the row that can wrap itself (its height
// follows its width) gets the row's width and wraps inside. In column mode it fills columns
// instead, top to bottom, each as wide as its widest item: the height it asks
// for a width is the least in which its columns fit that width, and it uses the
// whole height it is given.
#pragma once

#include <QLayout>
#include <QList>

namespace zark {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts `widget` at `index` of the flow (0: first).
    void insertWidget(int index, QWidget* widget);
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Switches to column mode: `row_gap` between the items of a column,
    // `column_gap` between columns.
    void set_columns(int row_gap, int column_gap);
    bool in_columns() const { return columns_; }
    // Asks for the width of all items on one row (a group inside a page): the
    // page gives it that width where it has it, else its own width and the
    // height its wrapped rows take.
    void set_one_row_hint(bool on);

    static constexpr const char* kKeepWithPrevious = "zark_keep_with_previous";

private:
    static bool kept_with_previous(const QLayoutItem* item);
    int arrange(const QRect& rect, bool apply) const;
    // Column mode: the width its columns take when they may be `height` high
    // (inside the margins); places the items when `apply`.
    int arrange_columns(const QRect& area, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    bool columns_ = false;
    bool one_row_hint_ = false;
    int row_gap_ = 0;
    int column_gap_ = 0;
};

}  // namespace zark
