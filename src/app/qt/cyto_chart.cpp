/*
 * Draws the shared `cyto_chart_samples` as one blue line inside a white widget and hooks up the
 * cytometry page's buttons. `wire_cyto_page` starts the page on the store and puts the chart into
 * the "chart1" panel. It then gives each page button a handler that runs `cyto_page_click`,
 * repaints the chart and calls `after`. The load-models button turns grey during its click and
 * lime afterwards if `cyto_models()` reports the models loaded.
 */
#include "app/qt/cyto_chart.h"

#include <QFrame>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>

#include "analyses/cyto_models.h"
#include "analyses/state.h"
#include "app/cyto_page.h"
#include "app/qt/control_widgets.h"
#include "core/control_store.h"

namespace zark {

CytoChart::CytoChart(QWidget* parent) : QWidget(parent) {
    setObjectName("chart1_series");
    setMinimumSize(200, 60);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void CytoChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An 8-pixel inset frame, drawn even when there are no samples to plot.
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    painter.setPen(QPen(Qt::lightGray, 1));
    painter.drawRect(area);
    const std::vector<double>& v = cyto_chart_samples;
    if (v.empty()) return;
    const auto [lo_it, hi_it] = std::minmax_element(v.begin(), v.end());
    const double lo = *lo_it, hi = *hi_it;
    // A flat series (all samples equal) would divide by zero, so the span falls back to 1 and
    // every point lands on the bottom edge. Example: samples {2, 5, 3} give lo 2 and span 3, so 5
    // is drawn at the top and 2 at the bottom.
    const double span = hi > lo ? hi - lo : 1.0;
    // With one sample the step is 0 and that sample sits at the left edge.
    const double step = v.size() > 1 ? area.width() / double(v.size() - 1) : 0.0;
    QPainterPath path;
    for (std::size_t k = 0; k < v.size(); ++k) {
        // Screen y grows downward, so the value is subtracted from the bottom to draw larger
        // samples higher.
        const QPointF pt(area.left() + step * double(k), area.bottom() - (v[k] - lo) / span * area.height());
        if (k == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(65, 105, 225), 1.5));
    painter.drawPath(path);
}

CytoChart* install_cyto_chart(ControlWidgets& widgets) {
    QWidget* panel = widgets.widget("chart1");
    if (panel == nullptr) return nullptr;
    auto* chart = new CytoChart(panel);
    if (panel->layout()) panel->layout()->addWidget(chart);
    return chart;
}

void wire_cyto_page(ControlWidgets& widgets, UiPort& ui, std::function<void()> after) {
    cyto_page_start(widgets.store());
    CytoChart* chart = install_cyto_chart(widgets);
    for (std::string_view button : cyto_page_buttons()) {
        widgets.on_click(button, [&widgets, &ui, button, chart, after] {
            auto* load = widgets.as<QPushButton>("cyto_load_models_button");
            // The grey is set before the click runs, so it shows for as long as the load takes.
            if (button == "cyto_load_models_button" && load) load->setStyleSheet("background-color: gainsboro;");
            cyto_page_click(widgets.store(), ui, button);
            if (button == "cyto_load_models_button" && load)
                load->setStyleSheet(cyto_models().loaded ? "background-color: lime;" : "");
            // `chart` is null when the "chart1" panel is missing; the buttons still work.
            if (chart) chart->update();
            if (after) after();
        });
    }
}

}  // namespace zark
