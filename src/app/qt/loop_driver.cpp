#include "app/qt/loop_driver.h"

#include <QCoreApplication>
#include <QEvent>

namespace zark {

LoopDriver::LoopDriver(AnalysisLoop& loop, std::function<PassOutcome()> run_pass, QObject* parent)
    : QObject(parent), loop_(loop), run_pass_(std::move(run_pass)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { run(); });
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

LoopDriver::~LoopDriver() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void LoopDriver::schedule(int milliseconds) {
    // A pass already due sooner stays as it is.
    if (timer_.isActive() && timer_.remainingTime() <= milliseconds) return;
    timer_.start(milliseconds);
}

bool LoopDriver::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Resize:
        case QEvent::Enter:
        case QEvent::Leave:
            if (loop_.recording_open()) request_pass();
            break;
        default:
            break;
    }
    return false;
}

void LoopDriver::run() {
    if (!loop_.recording_open()) return;
    // A split is loading (its steps hand the window its events): a pass now
    // would find the loop busy and only show the widgets again, ahead of the
    // view's first frame. It waits for the load's end instead.
    if (loop_.loading()) {
        schedule(kFrameInterval);
        return;
    }
    const PassOutcome outcome = run_pass_();
    ++passes_;
    if (!loop_.recording_open()) return;
    if (outcome == PassOutcome::updated || outcome == PassOutcome::split_loaded) {
        // Follow at once, unless requests keep every pass updating.
        ++updates_in_a_row_;
        schedule(updates_in_a_row_ > 3 ? kFrameInterval : 0);
        return;
    }
    updates_in_a_row_ = 0;
    if (loop_.animating() || loop_.pass_wanted()) schedule(kFrameInterval);
}

}  // namespace zark
