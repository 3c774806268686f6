#include "app/qt/window_log.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zark {

namespace {

QWidget* widget_of(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// "ketravon.form2 at 500,260 600x480 on 0,0 1600x1000": the window's name,
// place and size, and the geometry of the screen it is on (what a window
// centred on its screen was centred on).
void print_line(const char* what, const QWindow& window) {
    const QWidget* widget = widget_of(&window);
    const QByteArray name = (widget ? widget->objectName() : window.objectName()).toUtf8();
    const QRect frame = widget ? widget->geometry() : window.geometry();
    const QRect screen = window.screen() ? window.screen()->geometry() : QRect();
    std::fprintf(stderr, "zark: window %s: %s at %d,%d %dx%d on %d,%d %dx%d\n", what, name.constData(), frame.x(),
                 frame.y(), frame.width(), frame.height(), screen.x(), screen.y(), screen.width(), screen.height());
    std::fflush(stderr);
}

}  // namespace

bool WindowLog::wanted() {
    const char* value = std::getenv("ZARK_LOG_WINDOWS");
    return value && std::strcmp(value, "1") == 0;
}

WindowLog::WindowLog() { QCoreApplication::instance()->installEventFilter(this); }

WindowLog::~WindowLog() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowLog::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window->parent()) return false;
    if (event->type() == QEvent::Expose) {
        // Written once the exposure has been handled, i.e. once the window
        // has painted itself on screen.
        QPointer<QWindow> shown = window;
        QTimer::singleShot(0, this, [shown] {
            if (shown && shown->isExposed()) print_line("shown", *shown);
        });
    } else if (event->type() == QEvent::Hide) {
        print_line("hidden", *window);
    }
    return false;
}

}  // namespace zark
