// The colour-map generator page on real widgets: its buttons act on the store
// (a stored map listed in the page's list, an import cancelled keeping it),
// and the curves under the bars follow the bars: a curve's end stands at its
// stop's value and a stop line at its position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/qt/colour_map_page_widgets.h"
#include "app/qt/control_widgets.h"
#include "core/control_store.h"
#include "support/scripted_ui.h"
#include "ui/control_table.h"
#include "vis/colour_maps.h"

namespace zark {
namespace {

class ColourMapPage : public ::testing::Test {
protected:
    void SetUp() override {
        reset_colour_map_bank();
        widgets.build(&window);
        wire_colour_map_page(widgets, ui, [this] {
            ++afters;
            widgets.sync_from_store();
        });
    }
    void TearDown() override { reset_colour_map_bank(); }
    // The curves as painted now, in the curves' own pixel places scaled as drawn.
    QImage curves() {
        QWidget* w = window.findChild<QWidget*>("colour_map_curves");
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return {};
        w->update();
        QApplication::processEvents();
        return w->grab().toImage();
    }
    ControlStore store{control_table(), polled_controls()};
    QWidget window;
    ControlWidgets widgets{store};
    test::ScriptedUi ui;
    int afters = 0;
};

TEST_F(ColourMapPage, StoreListsTheMapAndACancelledImportKeepsIt) {
    widgets.as<QLineEdit>("opengl_colourmap_maps_tb")->setText("Reef");
    widgets.as<QPushButton>("opengl_colourmap_add_new")->click();
    EXPECT_EQ(afters, 1);
    auto* list = widgets.as<QComboBox>("opengl_colourmap_combo");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(3).toStdString(), "Reef");
    EXPECT_EQ(colourmap_block(3), designer_block_from_bars(store)) << "the bars moved before the store reach it";
    ui.file_answers.push_back(std::nullopt);
    widgets.as<QPushButton>("opengl_colourmap_import")->click();
    EXPECT_EQ(list->count(), 4) << "a cancel keeps the stored map";
    EXPECT_EQ(list->itemText(3).toStdString(), "Reef");
}

TEST_F(ColourMapPage, TheCurvesFollowTheBars) {
    // Red of stop 1 at 255, everything else 0; the first position at 400.
    for (const std::string& b : colour_bar_names()) store.set_value(b, 0);
    store.set_value("opengl_colourmap_red_slider_1", 255);
    store.set_value("opengl_colourmap_horiz_track1", 400);
    widgets.sync_from_store();
    const QImage img = curves();
    ASSERT_FALSE(img.isNull());
    // The widget draws the form's places scaled by its size.
    const double sx = img.width() / 1014.0;
    const double sy = img.height() / 76.0;
    auto at = [&](int x, int y) { return img.pixel(static_cast<int>(x * sx), static_cast<int>((y - 83) * sy)); };
    // Red within two pixels above or below a place (the line is 2 pixels wide).
    auto red_near = [&](int x, int y) {
        const int px = static_cast<int>(x * sx), py = static_cast<int>((y - 83) * sy);
        for (int d = -2; d <= 2; ++d) {
            if (py + d < 0 || py + d >= img.height()) continue;
            const QRgb c = img.pixel(px, py + d);
            if (qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) < 120) return true;
        }
        return false;
    };
    // The red line leaves stop 1 at the top (y = 152 - 63) and reaches stop 2's x at the bottom.
    const int x0 = colour_curve_x(0), x1 = colour_curve_x(400);
    EXPECT_EQ(colour_curve_y(255), 89);
    EXPECT_EQ(colour_curve_y(0), 152);
    EXPECT_TRUE(red_near(x0 + 4, colour_curve_y(255))) << "red near its start at the top";
    EXPECT_TRUE(red_near((x0 + x1) / 2, (colour_curve_y(255) + colour_curve_y(0)) / 2)) << "red halfway down halfway across";
    EXPECT_FALSE(red_near((x0 + x1) / 2, colour_curve_y(255))) << "not still at the top halfway across";
    // The first stop line at x = 400 + 7: dark over the light background.
    int dark = 0;
    for (int dx = -1; dx <= 1; ++dx) dark += qGray(at(x1 + dx, 120)) < 100 ? 1 : 0;
    EXPECT_GE(dark, 1) << "the stop line of position 1";
    const QRgb before = at(x1 - 30, 120);
    EXPECT_GT(qGray(before), 200) << "no line left of it at mid height";
}

}  // namespace
}  // namespace zark
