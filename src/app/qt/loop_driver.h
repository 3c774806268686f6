// Drives the interactive loop from the Qt event loop. A pass runs soon after
// anything that may have changed what the loop compares: a control the user
// changed, a click, key, wheel or mouse movement, a resize. After a pass that
// ran the update block one more pass follows (changes made meanwhile are seen
// there, and the 3D view's refresh timer is switched on again); while
// something animates passes follow at a frame's pace. Otherwise no pass runs
// and the program sleeps in the event loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "loop/analysis_loop.h"

namespace zark {

class LoopDriver : public QObject {
    Q_OBJECT
public:
    // `run_pass` runs one pass and shows its outcome (the main window's own step).
    LoopDriver(AnalysisLoop& loop, std::function<PassOutcome()> run_pass, QObject* parent = nullptr);
    ~LoopDriver() override;

    // Asks for a pass as soon as the event loop is free (several asks, one pass).
    void request_pass() { schedule(0); }
    // Passes run so far.
    long passes() const { return passes_; }
    // No pass is due: the program sleeps until something happens.
    bool idle() const { return !timer_.isActive(); }

    // Milliseconds between passes while something animates.
    static constexpr int kFrameInterval = 15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule(int milliseconds);
    void run();

    AnalysisLoop& loop_;
    std::function<PassOutcome()> run_pass_;
    QTimer timer_;
    long passes_ = 0;
    int updates_in_a_row_ = 0;
};

}  // namespace zark
