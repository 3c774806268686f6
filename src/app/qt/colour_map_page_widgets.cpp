#include "app/qt/colour_map_page_widgets.h"

#include <QGridLayout>
#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cmath>

#include "app/qt/control_widgets.h"
#include "export/colour_map_file.h"
#include "view3d/state.h"
#include "vis/colour_maps.h"

namespace zark {

int colour_curve_y(int value) { return static_cast<int>(152 - value / 255.0 * 63); }
int colour_curve_x(int position) { return position + 7; }

namespace {

// The curves of the designer's bars: for each colour a line from stop to
// stop, and the five stop positions as vertical lines. It follows the bars
// however they were set (by hand, by a chosen map, by the view's designer).
class ColourMapCurves : public QWidget {
public:
    explicit ColourMapCurves(ControlStore& store, QWidget* parent) : QWidget(parent), store_(store) {
        setObjectName("colour_map_curves");
        setFixedSize(static_cast<int>(std::ceil(1014 * kScaleX)), static_cast<int>(std::ceil(kSpan * kScaleY)));
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            const ColourMapBlock now = designer_block_from_bars(store_);
            if (now != shown_) update();
        });
        timer->start(100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        shown_ = designer_block_from_bars(store_);
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 240, 240));
        // The curves' own pixel places (colour_curve_x, colour_curve_y) drawn
        // narrower, their empty top left out, so they sit beside the bars.
        p.scale(kScaleX, kScaleY);
        p.translate(0, -kTop);
        p.setPen(QColor(160, 160, 160));
        p.drawRect(colour_curve_x(0), colour_curve_y(255), colour_curve_x(999) - colour_curve_x(0), 63);
        // Line k runs from stop k to stop k + 1; line 1 starts and line 6
        // ends at the ends of the range.
        std::array<int, 7> xs{};
        xs[0] = colour_curve_x(0);
        xs[6] = colour_curve_x(999);
        for (std::size_t k = 1; k <= 5; ++k) xs[k] = colour_curve_x(shown_[20 + k]);
        const QColor pens[3] = {QColor(220, 0, 0), QColor(0, 170, 0), QColor(0, 0, 220)};
        for (int c = 0; c < 3; ++c) {
            QPen pen(pens[c], 2);
            pen.setCosmetic(true);  // as wide however the curves are scaled
            p.setPen(pen);
            for (std::size_t k = 0; k < 6; ++k) {
                const int y0 = colour_curve_y(shown_[3 * k + static_cast<std::size_t>(c)]);
                const int y1 = colour_curve_y(shown_[3 * (k + 1) + static_cast<std::size_t>(c)]);
                p.drawLine(xs[k], y0, xs[k + 1], y1);
            }
        }
        p.setPen(QPen(Qt::black, 1));
        for (std::size_t k = 1; k <= 5; ++k) p.drawLine(xs[k], colour_curve_y(255) - 6, xs[k], colour_curve_y(0) + 6);
    }

private:
    // Wide and low, under the bars: the curves' y range (89 to 152) with the
    // stop lines' overhang of 6 pixels on each side.
    static constexpr double kScaleX = 0.8, kScaleY = 0.4;
    static constexpr int kTop = 83, kSpan = 158 - kTop + 1;
    ControlStore& store_;
    ColourMapBlock shown_{};
};

}  // namespace

void wire_colour_map_page(ControlWidgets& widgets, UiPort& ui, std::function<void()> after) {
    // The bars of a stop side by side, the stops one under the other; the
    // stop positions beside the stops they place.
    // The map list, its name and the buttons on the first row; the red,
    // green and blue bars of the seven stops on the next three, stop by stop;
    // the five stop positions below, each between the stops it separates.
    static const std::array<ControlWidgets::GridPlace, 31> kAll = [] {
        std::array<ControlWidgets::GridPlace, 31> g{};
        g[0] = {"opengl_colourmap_combo", 0, 0, 1, 2};
        g[1] = {"opengl_colourmap_maps_tb", 0, 2, 1, 2};
        g[2] = {"opengl_colourmap_add_new", 0, 4};
        g[3] = {"opengl_colourmap_export", 0, 5};
        g[4] = {"opengl_colourmap_import", 0, 6};
        for (int k = 0; k < 21; ++k)
            g[static_cast<std::size_t>(5 + k)] = {colour_bar_names()[static_cast<std::size_t>(k)], 1 + k % 3, k / 3};
        for (int k = 0; k < 5; ++k)
            g[static_cast<std::size_t>(26 + k)] = {stop_bar_names()[static_cast<std::size_t>(k)], 4, 1 + k};
        return g;
    }();
    widgets.arrange_grid("tab_colourmap_gen", kAll);
    // Narrower bars, so that seven stops stand side by side.
    for (const std::string& bar : colour_bar_names())
        if (QWidget* w = widgets.widget(bar)) w->setFixedWidth(56);
    for (const std::string& bar : stop_bar_names())
        if (QWidget* w = widgets.widget(bar)) w->setFixedWidth(56);
    // The curves under the bars, across the seven stops.
    // The grid is the first widget around the map list laid out by a grid.
    for (QWidget* host = widgets.widget("opengl_colourmap_combo"); host != nullptr; host = host->parentWidget()) {
        if (auto* grid = qobject_cast<QGridLayout*>(host->layout())) {
            grid->addWidget(new ColourMapCurves(widgets.store(), host), 5, 0, 1, 7, Qt::AlignLeft | Qt::AlignTop);
            break;
        }
    }
    ControlStore& c = widgets.store();
    // The designer starts where the bars start, so that a map stored before
    // any recording is read is the one the bars show.
    colour_map_designer() = designer_block_from_bars(c);
    build_designer_preview(colour_map_designer());
    widgets.on_click("opengl_colourmap_add_new", [&c, after] {
        take_moved_bars_into_designer(c);
        colourmaps_global_count = store_colour_map(c, c.text("opengl_colourmap_maps_tb"), colour_map_designer());
        colourmap_name_set = 0;
        if (after) after();
    });
    widgets.on_click("opengl_colourmap_export", [&c, &ui, after] {
        opengl_colourmap_export_actual(ui, c);
        if (after) after();
    });
    widgets.on_click("opengl_colourmap_import", [&c, &ui, after] {
        if (opengl_colourmap_import_actual(ui, c))
            colourmaps_global_count = static_cast<int>(colour_map_names(c).size());
        if (after) after();
    });
}

}  // namespace zark
