/*
 * Runs a tool's work on a worker thread, while the calling thread waits on a condition variable in
 * 40 ms slices and calls poll and pumps window events between them. The worker sets `done` under
 * the mutex when the work returns. The thread is joined before returning, after a last poll.
 */
#include "tools/tool_job.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/ui_port.h"

namespace zark {

void run_tool_job(UiPort& ui, const std::function<void()>& work, const std::function<void()>& poll) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread worker;
    try {
        worker = std::thread([&] {
            work();
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
    } catch (const std::system_error&) {
        work();
        if (poll) poll();
        return;
    }
    while (true) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(40), [&] { return done; })) break;
        }
        if (poll) poll();
        ui.pump_events();
    }
    worker.join();
    if (poll) poll();
}

}  // namespace zark
