/*
 * A surface widget that passes the pointer's activity inside the pad panel to the pad's handlers
 * in app/mouse_pad.h, in pixel coordinates relative to the pad's own top-left corner. Entering
 * asks those handlers which control should take the keyboard focus. install_mouse_pad makes the
 * pad a child of the `opengl_mouse_panel_actual` panel, so the panel owns it and deletes it with
 * itself.
 */
#include "app/qt/mouse_pad_widget.h"

#include <QEnterEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <string>

#include "app/mouse_pad.h"
#include "app/qt/control_widgets.h"

namespace zark {

MousePad::MousePad(ControlWidgets& widgets, QWidget* parent) : QWidget(parent), widgets_(widgets) {
    setObjectName("mouse_pad_surface");
    // Tracking is on so that moves reach the handler even while no button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The pad never shrinks below its 240 by 120 size hint.
    setMinimumSize(sizeHint());
}

void MousePad::mouseMoveEvent(QMouseEvent* event) {
    // The event's position is fractional; toPoint rounds it to the nearest pixel.
    const QPoint p = event->position().toPoint();
    opengl_mouse_panel_actual_MouseMove(p.x(), p.y());
}

void MousePad::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Any button other than left or right, the middle one included, is reported as
    // PadButton::other.
    const PadButton button = event->button() == Qt::LeftButton    ? PadButton::left
                             : event->button() == Qt::RightButton ? PadButton::right
                                                                  : PadButton::other;
    opengl_mouse_panel_actual_MouseDown(p.x(), p.y(), button);
}

void MousePad::enterEvent(QEnterEvent*) {
    const std::string_view target = opengl_mouse_panel_actual_MouseEnter();
    // Keys typed while the pointer is over the pad go to the focus control, never
    // into a text field; the pad holds the focus itself when that control is absent.
    QWidget* focus = widgets_.widget(target);
    (focus ? focus : this)->setFocus(Qt::MouseFocusReason);
}

void MousePad::leaveEvent(QEvent*) { opengl_mouse_panel_actual_MouseLeave(); }

void MousePad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

MousePad* install_mouse_pad(ControlWidgets& widgets) {
    QWidget* panel = widgets.widget("opengl_mouse_panel_actual");
    if (panel == nullptr) return nullptr;
    auto* pad = new MousePad(widgets, panel);
    // Without a layout the pad keeps its default place in the panel but is still owned by it.
    if (panel->layout()) panel->layout()->addWidget(pad);
    return pad;
}

}  // namespace zark
