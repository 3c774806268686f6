#include <gtest/gtest.h>

#include <QPushButton>

#include "app/qt/control_widgets.h"
#include "app/qt/flow_layout.h"

namespace zark {
namespace {

TEST(ControlWidgets, ButtonsCallTheirHandlersByName) {
    ControlStore store{control_table(), polled_controls()};
    QWidget window;
    ControlWidgets widgets(store);
    widgets.build(&window);
    int clicks = 0;
    ASSERT_TRUE(widgets.on_click("go_3d", [&] { ++clicks; }));
    widgets.as<QPushButton>("go_3d")->click();
    widgets.as<QPushButton>("go_3d")->click();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(widgets.on_click("no_such_button", [&] { ++clicks; }));
    EXPECT_FALSE(widgets.on_click("eventsperfile", [&] { ++clicks; })) << "a text box is not a button";
}

// Items run left to right and wrap onto a new row when the width runs out.
TEST(FlowLayout, WrapsWhenTheWidthRunsOut) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    QWidget* items[3];
    for (QWidget*& item : items) {
        item = new QWidget;
        item->setFixedSize(100, 20);
        flow->addWidget(item);
    }
    struct Case {
        int width, height, rows_of_third;
    };
    // 3 items of 100 with gaps of 10: one row needs 320, two rows fit in 210.
    const Case cases[] = {{320, 20, 0}, {319, 50, 1}, {210, 50, 1}, {209, 80, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(flow->heightForWidth(c.width), c.height) << c.width;
        flow->setGeometry(QRect(0, 0, c.width, c.height));
        EXPECT_EQ(items[2]->y(), c.rows_of_third * 30) << c.width;
    }
    EXPECT_EQ(items[1]->pos(), QPoint(0, 30)) << "at 209 every item has its own row";
}

// Items of one row sit centred on the row's line, whatever their heights.
TEST(FlowLayout, CentresItemsOnTheirRow) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* tall = new QWidget;
    tall->setFixedSize(50, 30);
    auto* short_one = new QWidget;
    short_one->setFixedSize(50, 10);
    flow->addWidget(tall);
    flow->addWidget(short_one);
    flow->setGeometry(QRect(0, 0, 200, 30));
    EXPECT_EQ(tall->geometry(), QRect(0, 0, 50, 30));
    EXPECT_EQ(short_one->geometry(), QRect(60, 10, 50, 10));
}

// In column mode items fill columns top to bottom, each column as wide as its
// widest item; the height asked for a width is the least whose columns fit it.
TEST(FlowLayout, ColumnsTakeTheLeastHeightThatFitsTheWidth) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->set_columns(2, 10);
    const int widths[] = {60, 100, 40, 80};
    QWidget* items[4];
    for (int i = 0; i < 4; ++i) {
        items[i] = new QWidget;
        items[i]->setFixedSize(widths[i], 20);
        flow->addWidget(items[i]);
    }
    struct Case {
        int width, height;
    };
    // One column: 100 wide, 86 high; two of two: 100+10+80 = 190, 42 high;
    // four in one row: 60+100+40+80+30 = 310, 20 high. Three rows give columns
    // of 100 and 80 as well, so two rows is the least height at 190.
    const Case cases[] = {{100, 86}, {189, 86}, {190, 42}, {309, 42}, {310, 20}, {50, 86}};
    for (const Case& c : cases) EXPECT_EQ(flow->heightForWidth(c.width), c.height) << c.width;
    flow->setGeometry(QRect(0, 0, 190, 42));
    EXPECT_EQ(items[1]->pos(), QPoint(0, 22));
    EXPECT_EQ(items[2]->pos(), QPoint(110, 0)) << "the second column starts past the widest of the first";
    EXPECT_EQ(items[3]->pos(), QPoint(110, 22));
    EXPECT_EQ(flow->sizeHint(), QSize(100, 86)) << "alone, the items stand in one column";
}

}  // namespace
}  // namespace zark
