// Plays sound beside the window: one job at a time on a worker thread of its
// own, which a stop asked for from the window ends after at most one chunk.
// What a job has to tell the window it hands to `post`, which runs it on the
// window's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "platform/audio_out.h"

namespace zark {

class SoundPlayer {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Job = std::function<void(AudioOutFactory&, const std::atomic<bool>& stop)>;

    SoundPlayer(AudioOutFactory make_output, Post post);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops the job before (waiting for its thread) and starts `job`.
    void run(Job job);
    // Asks the job to stop; returns at once.
    void stop() { stop_ = true; }
    // Waits for the job to end (tests, closing).
    void wait();
    bool busy() const { return busy_.load(); }
    void post(std::function<void()> f) const {
        if (post_) post_(std::move(f));
    }

private:
    AudioOutFactory make_output_;
    Post post_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> busy_{false};
    std::thread thread_;
};

// Plays what `next` hands out (chunks of samples, 0 at the end) on `out` at
// `rate` until the end or a stop: the end is waited for, a stop drops what is
// queued. Empty, or the reason the output failed.
std::string play_samples(AudioOut& out, unsigned rate, const std::function<std::size_t(std::span<std::int16_t>)>& next,
                         const std::atomic<bool>& stop);

}  // namespace zark
