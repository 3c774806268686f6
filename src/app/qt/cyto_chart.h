// The snippet chart of the cytometry page ("chart1", one series "Series1"):
// a line through the selected snippet's samples (cyto_chart_samples), drawn
// in the "chart1" panel of the page.
#pragma once

#include <QWidget>
#include <functional>

namespace zark {

class ControlWidgets;
class UiPort;

class CytoChart : public QWidget {
public:
    explicit CytoChart(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {320, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Puts the chart into the "chart1" panel; nullptr when the panel is missing.
CytoChart* install_cyto_chart(ControlWidgets& widgets);

// The page's buttons, each followed by the chart's redraw and `after` (the
// window shows the store).
void wire_cyto_page(ControlWidgets& widgets, UiPort& ui, std::function<void()> after);

}  // namespace zark
