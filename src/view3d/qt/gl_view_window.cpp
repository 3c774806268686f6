/*
 * Turns Qt mouse, wheel and key events into InputEvent values in the view's own pixels and codes,
 * and passes them to the view's panel1_ handlers or emits them as signals. The window builds one
 * OpenGL context of a fixed format when constructed, and make_current and swap_buffers do nothing
 * useful unless that succeeded. warm_up_view_opengl and draw_unseen_frame make the driver do its
 * set-up work before the first frame is shown. Exposure and resize ask the owner for a frame
 * through needs_frame, and each swap is bracketed by about_to_swap and swapped.
 */
#include "view3d/qt/gl_view_window.h"

#include <GL/gl.h>

#include <QApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "core/display_state.h"
#include "platform/ui_port.h"
#include "view3d/input_actions.h"
#include "view3d/input_release.h"
#include "view3d/input_event.h"
#include "view3d/input_hover.h"
#include "view3d/input_wheel.h"
#include "view3d/input_keys.h"

namespace zark {

namespace {
// Any button other than these three (side buttons, for instance) reads as kNoButton, which the
// press and release handlers then drop.
std::uint32_t button_code(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return kLeftButton;
        case Qt::RightButton: return kRightButton;
        case Qt::MiddleButton: return kMiddleButton;
        default: return kNoButton;
    }
}

// Only the three buttons the view reads contribute, so with none of them held the code is 0.
std::uint32_t buttons_code(Qt::MouseButtons held) {
    std::uint32_t code = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held & b) code |= button_code(b);
    return code;
}

// Only Shift, Ctrl and Alt are read; the keypad flag is dropped, which is why keypad digits read
// like top-row digits.
std::uint32_t modifiers_code(Qt::KeyboardModifiers m) {
    std::uint32_t code = 0;
    if (m & Qt::ShiftModifier) code |= kShiftKey;
    if (m & Qt::ControlModifier) code |= kCtrlKey;
    if (m & Qt::AltModifier) code |= kAltKey;
    return code;
}

// The compatibility profile is needed for the fixed-function calls used here (matrix stacks,
// glBegin, client vertex arrays); no alpha size is asked for, and there is no stencil buffer.
QSurfaceFormat view_format() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(16);
    f.setStencilBufferSize(0);
    return f;
}
}  // namespace

InputEvent input_event_from(const QKeyEvent& event) {
    InputEvent ev;
    ev.modifiers = modifiers_code(event.modifiers());
    const int k = event.key();
    // Qt's codes for digits and letters run in ASCII order, so Qt::Key_7 gives '7'; letters come
    // out upper case whether or not Shift is held.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) ev.key = '0' + (k - Qt::Key_0);
    else if (k >= Qt::Key_A && k <= Qt::Key_Z) ev.key = 'A' + (k - Qt::Key_A);
    else {
        switch (k) {
            case Qt::Key_Space: ev.key = kKeySpace; break;
            case Qt::Key_Minus: ev.key = kKeyMinus; break;
            case Qt::Key_Period: ev.key = kKeyPeriod; break;
            case Qt::Key_Backspace: ev.key = kKeyBackspace; break;
            case Qt::Key_Delete: ev.key = kKeyDelete; break;
            // Return and the keypad's Enter read as the same key.
            case Qt::Key_Return:
            case Qt::Key_Enter: ev.key = kKeyEnter; break;
            case Qt::Key_Escape: ev.key = kKeyEscape; break;
            case Qt::Key_CapsLock: ev.key = kKeyCapsLock; break;
            case Qt::Key_Control: ev.key = kKeyControl; break;
            case Qt::Key_F1: ev.key = kKeyF1; break;
            case Qt::Key_F2: ev.key = kKeyF2; break;
            case Qt::Key_F3: ev.key = kKeyF3; break;
            case Qt::Key_F4: ev.key = kKeyF4; break;
            case Qt::Key_F5: ev.key = kKeyF5; break;
            // A key the view does not read gives 0, which the panel's key_pressed handler ignores.
            default: ev.key = 0; break;
        }
    }
    return ev;
}

InputEvent input_event_from(const QMouseEvent& event, int window_width, int window_height) {
    InputEvent ev;
    const QPointF p = event.position();
    // Scales window pixels to the view's size: with a window 800 pixels wide and
    // opengl_3d_width_val 1600, sx is 2 and a pointer at x 100 reads as 200. A zero size gives a
    // scale of 1, so nothing divides by zero.
    const double sx = window_width > 0 ? static_cast<double>(opengl_3d_width_val) / window_width : 1.0;
    const double sy = window_height > 0 ? static_cast<double>(opengl_3d_height_val) / window_height : 1.0;
    ev.x = p.x() * sx;
    ev.y = p.y() * sy;
    ev.button = button_code(event.button());
    ev.buttons = buttons_code(event.buttons());
    ev.modifiers = modifiers_code(event.modifiers());
    return ev;
}

// The surface and context are locals, destroyed on return; the context is released before that.
bool warm_up_view_opengl() {
    QOffscreenSurface surface;
    surface.setFormat(view_format());
    surface.create();
    if (!surface.isValid()) return false;
    QOpenGLContext context;
    context.setFormat(view_format());
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    context.doneCurrent();
    return true;
}

// The surface type and format must be set before create(). A null handle() means no native window
// was made. On any failure, valid_ stays false, and context_ may be null.
GlViewWindow::GlViewWindow(UiPort* ui, QWindow* parent, QSize size) : QWindow(parent) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(view_format());
    if (size.isValid()) resize(size);
    create();
    if (!handle()) {
        fail("ChoosePixelFormat Failed", ui);
        return;
    }
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(requestedFormat());
    if (!context_->create()) {
        fail("wglCreateContext Failed", ui);
        return;
    }
    if (!context_->makeCurrent(this)) {
        fail("wglMakeCurrent Failed", ui);
        return;
    }
    valid_ = true;
}

void GlViewWindow::draw_unseen_frame() {
    // Works only on a window that is not yet exposed. All attributes and both matrices are pushed
    // here and popped at the end, so the context's state is left as it was found.
    if (!valid_ || isExposed() || !context_->makeCurrent(this)) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The viewport is kept at least 1×1 for a window of zero size.
    glViewport(0, 0, std::max(1, width()), std::max(1, height()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A zigzag across the window, in two and in three coordinates, and a
    // colour for each of its points.
    constexpr int kPoints = 64;
    std::array<float, 2 * kPoints> xy{};
    std::array<float, 3 * kPoints> xyz{};
    std::array<float, 4 * kPoints> rgba{};
    // x runs evenly from −0.9 (i 0) to 0.9 (i 63), and y alternates −0.5 and 0.5. Each colour part
    // cycles through 0.25, 0.5, 0.75 and 1, so point 0 gets (0.25, 0.5, 0.75, 1).
    for (int i = 0; i < kPoints; ++i) {
        xy[2 * i] = xyz[3 * i] = -0.9f + 1.8f * i / (kPoints - 1);
        xy[2 * i + 1] = xyz[3 * i + 1] = (i % 2 ? 0.5f : -0.5f);
        for (int k = 0; k < 4; ++k) rgba[4 * i + k] = 0.25f * (1 + (i + k) % 4);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // The driver builds its drawing code for each depth test and blending
    // met: the view's frames test depth as "less or equal" (a fresh context
    // as "less"), with blending and without.
    for (const GLenum depth : {GLenum(GL_NONE), GLenum(GL_LESS), GLenum(GL_LEQUAL)})
        for (const bool blend : {false, true})
            for (const float width : {1.0f, 2.0f, 3.0f}) {
                // GL_NONE stands for "no depth test". The loops make 3 depth settings × 2 blend
                // settings × 3 widths, which is 18 passes.
                if (depth != GL_NONE) {
                    glEnable(GL_DEPTH_TEST);
                    glDepthFunc(depth);
                } else {
                    glDisable(GL_DEPTH_TEST);
                }
                if (blend) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glDisable(GL_BLEND);
                }
                glLineWidth(width);
                glPointSize(width);
                for (const int dims : {2, 3}) {
                    glVertexPointer(dims, GL_FLOAT, 0, dims == 2 ? xy.data() : xyz.data());
                    for (const bool coloured : {false, true}) {
                        if (coloured) {
                            glEnableClientState(GL_COLOR_ARRAY);
                            glColorPointer(4, GL_FLOAT, 0, rgba.data());
                        } else {
                            glColor4f(1, 1, 1, 1);
                        }
                        for (const GLenum mode : {GL_LINE_STRIP, GL_LINES, GL_POINTS, GL_QUADS})
                            glDrawArrays(mode, 0, kPoints);
                        // Turning the colour array off again lets the next uncoloured pass use the
                        // constant colour set with glColor4f.
                        if (coloured) glDisableClientState(GL_COLOR_ARRAY);
                    }
                }
                // Shapes given point by point, in two and in three
                // coordinates, in one colour or a colour for each point (of
                // three parts or four).
                for (const int dims : {2, 3})
                    for (const int colour_parts : {0, 3, 4}) {
                        // This grey is current before glBegin, so shapes with colour_parts 0 are
                        // drawn in it. The corners i 0..3 are (−0.3,−0.3), (0.3,−0.3), (0.3,0.3)
                        // and (−0.3,0.3), going counter-clockwise.
                        glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
                        for (const GLenum mode : {GL_QUADS, GL_TRIANGLE_FAN, GL_LINE_LOOP, GL_LINES, GL_LINE_STRIP}) {
                            glBegin(mode);
                            for (int i = 0; i < 4; ++i) {
                                const float* c = &rgba[4 * i];
                                if (colour_parts == 3) glColor3f(c[0], c[1], c[2]);
                                if (colour_parts == 4) glColor4f(c[0], c[1], c[2], c[3]);
                                const float x = i == 1 || i == 2 ? 0.3f : -0.3f, y = i < 2 ? -0.3f : 0.3f;
                                if (dims == 2) glVertex2f(x, y);
                                else glVertex3f(x, y, 0);
                            }
                            glEnd();
                        }
                    }
            }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    // Blocks until the driver has done all the queued work, so the set-up cost is paid here and
    // not by the first shown frame.
    glFinish();
}

GlViewWindow::~GlViewWindow() {
    // context_ is null when the native window could not be made, hence the check.
    if (context_ && valid_) context_->doneCurrent();
}

// ui may be null (prepare_window passes none), and then the failure is only recorded.
void GlViewWindow::fail(const std::string& message, UiPort* ui) {
    failure_ = message;
    valid_ = false;
    if (ui) ui->show_message(message);
}

// valid_ is tested first, so a window whose context was never made never touches context_.
bool GlViewWindow::make_current() { return valid_ && context_->makeCurrent(this); }

void GlViewWindow::swap_buffers() {
    // Swapping a window that is not on screen has nothing to show.
    if (!valid_ || !isExposed()) return;
    emit about_to_swap();
    context_->swapBuffers(this);
    emit swapped();
}

void GlViewWindow::exposeEvent(QExposeEvent*) {
    // An expose event for a window that is no longer exposed asks for no frame.
    if (isExposed()) emit needs_frame();
}

// A window not on screen yet has nothing to show: its frame comes with its
// first exposure (a frame drawn before would be drawn in full and thrown away).
void GlViewWindow::resizeEvent(QResizeEvent*) {
    if (isExposed()) emit needs_frame();
}

void GlViewWindow::mouseMoveEvent(QMouseEvent* event) {
    panel1_MouseMove(input_event_from(*event, width(), height()));
    event->accept();
}

void GlViewWindow::mousePressEvent(QMouseEvent* event) {
    const InputEvent ev = input_event_from(*event, width(), height());
    // A press of a button the view does not read is not passed on.
    if (ev.button != kNoButton) panel1_MouseDown(ev);
    event->accept();
}

void GlViewWindow::mouseReleaseEvent(QMouseEvent* event) {
    const InputEvent ev = input_event_from(*event, width(), height());
    if (ev.button != kNoButton) panel1_MouseUp(ev);
    event->accept();
}

void GlViewWindow::wheelEvent(QWheelEvent* event) {
    InputEvent ev;
    const QPointF p = event->position();
    const int w = width(), h = height();
    // This is the same scaling as input_event_from, except that a zero size leaves the position
    // unscaled.
    ev.x = w > 0 ? p.x() * opengl_3d_width_val / w : p.x();
    ev.y = h > 0 ? p.y() * opengl_3d_height_val / h : p.y();
    ev.buttons = buttons_code(event->buttons());
    ev.modifiers = modifiers_code(event->modifiers());
    // With Alt held the desktop may hand the turn over as a horizontal one.
    const QPoint turn = event->angleDelta();
    // The vertical turn is used first, and a purely horizontal one stands in for it. With Qt's
    // angleDelta units, one notch of a usual wheel gives 120.
    ev.wheel_delta = turn.y() != 0 ? turn.y() : turn.x();
    panel1_MouseWheel(ev, QApplication::wheelScrollLines());
    event->accept();
}

void GlViewWindow::keyPressEvent(QKeyEvent* event) {
    const InputEvent ev = input_event_from(*event);
    // The key is not handled here. The owner receives it, and the panel forwards only non-zero
    // keys.
    emit key_pressed(ev.key, ev.modifiers);
    event->accept();
}

bool GlViewWindow::event(QEvent* event) {
    if (event->type() == QEvent::Enter) emit pointer_entered();
    if (event->type() == QEvent::Leave) emit pointer_left();
    // Enter and Leave are signalled first, and every event then still goes through QWindow's own
    // handling.
    return QWindow::event(event);
}

}  // namespace zark
