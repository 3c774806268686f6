// Long file tools run as worker jobs: the work goes on a thread of its own
// while the calling (window) thread shows its progress and keeps the window
// responsive. Only the calling thread touches the user interface.
#pragma once

#include <functional>

namespace zark {

class UiPort;

// Runs `work` on a thread of its own and returns when it has finished.
// Meanwhile the calling thread calls `poll` (where it shows the progress the
// work left in shared atomics) and lets pending window events run, every few
// hundredths of a second and once more at the end. When the system refuses a
// thread the work runs on the calling thread.
void run_tool_job(UiPort& ui, const std::function<void()>& work, const std::function<void()>& poll);

}  // namespace zark
