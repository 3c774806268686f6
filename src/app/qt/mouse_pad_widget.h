// The mouse pad's surface in the `opengl_mouse_panel_actual` panel: it forwards
// the pointer's moves, presses, entering and leaving to the pad's handlers
// (app/mouse_pad.h) and hands the keyboard focus where entering asks.
#pragma once

#include <QWidget>

namespace zark {

class ControlWidgets;

class MousePad : public QWidget {
public:
    explicit MousePad(ControlWidgets& widgets, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {240, 120}; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ControlWidgets& widgets_;
};

// Puts the pad into its panel; nullptr when the panel is missing.
MousePad* install_mouse_pad(ControlWidgets& widgets);

}  // namespace zark
