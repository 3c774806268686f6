// Two pieces of work at the same time: one that goes along a row point after
// point (a running sum) on a thread of its own, beside point-block work on
// the calling thread and the pool.
#pragma once

#include <system_error>
#include <thread>

namespace zark {

// Runs along() on a thread of its own while beside() runs on the calling
// thread (one after the other on the calling thread when the system refuses
// a thread); returns when both have finished. Neither may throw, and they
// must not touch what the other writes.
template <typename Along, typename Beside>
void run_beside(Along&& along, Beside&& beside) {
    std::thread t;
    try {
        t = std::thread([&along] { along(); });
    } catch (const std::system_error&) {
        along();
    }
    beside();
    if (t.joinable()) t.join();
}

}  // namespace zark
