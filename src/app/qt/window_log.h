// A line on the standard error stream each time one of the program's windows
// shows on screen or hides, so that whoever drives the program from outside
// (a script on a virtual display) can wait for a window instead of guessing
// how long it takes to appear. Off unless ZARK_LOG_WINDOWS=1 is set.
#pragma once

#include <QObject>

namespace zark {

class WindowLog : public QObject {
public:
    // Watches every window of the application while alive.
    WindowLog();
    ~WindowLog() override;

    // True when ZARK_LOG_WINDOWS=1 asks for the lines.
    static bool wanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zark
