#include "view3d/qt/gl_view_window.h"

#include <QExposeEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include "platform/ui_port.h"

namespace zark {

namespace {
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

GlViewWindow::GlViewWindow(UiPort* ui, QWindow* parent) : QWindow(parent) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(view_format());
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

GlViewWindow::~GlViewWindow() {
    if (context_ && valid_) context_->doneCurrent();
}

void GlViewWindow::fail(const std::string& message, UiPort* ui) {
    failure_ = message;
    valid_ = false;
    if (ui) ui->show_message(message);
}

bool GlViewWindow::make_current() { return valid_ && context_->makeCurrent(this); }

void GlViewWindow::swap_buffers() {
    // Swapping a window that is not on screen has nothing to show.
    if (valid_ && isExposed()) context_->swapBuffers(this);
}

void GlViewWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) emit needs_frame();
}

void GlViewWindow::resizeEvent(QResizeEvent*) { emit needs_frame(); }

}  // namespace zark
