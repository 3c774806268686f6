// The 3D view's window: a QWindow with its own OpenGL context (compatibility
// profile, double buffer, depth buffer), so that frames can be drawn and
// swapped from timer ticks and input handlers, not only from paint events.
#pragma once

#include <QWindow>
#include <memory>
#include <string>

#include "platform/gl_surface.h"

class QOpenGLContext;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace zark {

class UiPort;
struct InputEvent;

// A Qt mouse event as the view's handlers take it: the position scaled from
// the window's size to the view's size (`opengl_3d_width_val` ×
// `opengl_3d_height_val`), the button, the buttons held and the modifiers.
InputEvent input_event_from(const QMouseEvent& event, int window_width, int window_height);

// A Qt key press as the key handler takes it (view3d/input_keys.h): the key
// code (0 for a key it does not read) and the modifiers. The digits of the
// keypad and of the top row read the same.
InputEvent input_event_from(const QKeyEvent& event);

// Makes one OpenGL context of the view's format on an offscreen surface and
// drops it again: the system's OpenGL driver is loaded and set up then,
// instead of when the view first opens. False when no context could be made.
bool warm_up_view_opengl();

class GlViewWindow : public QWindow, public GlSurface {
    Q_OBJECT
public:
    // Creates the window and its context. A failing step shows its message
    // ("ChoosePixelFormat Failed", "wglCreateContext Failed", "wglMakeCurrent
    // Failed") through `ui` when given, and leaves the window without a
    // usable context. Made in `size` when given: its drawing surface has the
    // size it opens in from the start, so the first frame shown fills it.
    explicit GlViewWindow(UiPort* ui = nullptr, QWindow* parent = nullptr, QSize size = QSize());
    ~GlViewWindow() override;

    bool valid() const override { return valid_; }
    bool make_current() override;
    void swap_buffers() override;
    int width() const override { return QWindow::width(); }
    int height() const override { return QWindow::height(); }

    // Draws a frame that is never shown into the back buffer of a window not
    // on screen, and waits for it: the system's OpenGL driver sets up its
    // buffers of the window's size and the drawing paths the view's frames
    // take (strips, lines and points from arrays, with and without colours,
    // blended and not, wide lines, quads and fans), so that the first frame
    // shown finds them made. The context's state is left as it was. Nothing
    // is drawn by a window without a usable context or one on screen.
    void draw_unseen_frame();

    // What went wrong when the context could not be made (empty when valid).
    const std::string& failure() const { return failure_; }

signals:
    // The window was exposed or resized: the owner should draw a frame.
    void needs_frame();
    // The pointer entered or left the window: the owner applies the view's
    // enter and leave handlers (view3d/enter_leave.h).
    void pointer_entered();
    void pointer_left();
    // A key pressed while the view has the keyboard: the owner hands it to the
    // window's key handler, as a key of any other widget of the window.
    void key_pressed(int key, unsigned modifiers);
    // A frame is drawn and about to be swapped onto the screen (its context
    // is current and the frame is still in the back buffer), then swapped.
    void about_to_swap();
    void swapped();

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The mouse goes to the view's input handlers (view3d/input_hover.h,
    // view3d/input_actions.h) in the view's own pixels.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The wheel goes to the view's wheel handler (view3d/input_wheel.h) with
    // the desktop's scroll lines.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Enter and leave reach a window through its events.
    bool event(QEvent* event) override;

private:
    void fail(const std::string& message, UiPort* ui);

    std::unique_ptr<QOpenGLContext> context_;
    bool valid_ = false;
    std::string failure_;
};

}  // namespace zark
