/*
 * Runs sound jobs one at a time on a single worker thread, and pushes chunks of samples to an
 * audio output. A stop flag is shared between the window and the job, and it is checked between
 * chunks.
 */
#include "app/sound_player.h"

#include <algorithm>
#include <vector>

namespace zark {

SoundPlayer::SoundPlayer(AudioOutFactory make_output, Post post)
    : make_output_(std::move(make_output)), post_(std::move(post)) {}

SoundPlayer::~SoundPlayer() {
    stop();
    wait();
}

void SoundPlayer::wait() {
    if (thread_.joinable()) thread_.join();
}

void SoundPlayer::run(Job job) {
    // The previous job is stopped and joined before stop_ is cleared. Otherwise the old job could
    // see the flag cleared and keep playing.
    stop();
    wait();
    stop_ = false;
    busy_ = true;
    thread_ = std::thread([this, job = std::move(job)] {
        job(make_output_, stop_);
        busy_ = false;
    });
}

std::string play_samples(AudioOut& out, unsigned rate, const std::function<std::size_t(std::span<std::int16_t>)>& next,
                         const std::atomic<bool>& stop) {
    std::string error;
    if (!out.open(rate, error)) return error;
    // A tenth of a second or 1024 samples per chunk: a stop is heard at once.
    std::vector<std::int16_t> chunk(std::max<std::size_t>(1024, rate / 10));
    bool failed = false;
    // next fills the chunk and returns how many samples it wrote; 0 ends the loop. The stop flag
    // is read before each chunk is asked for.
    for (std::size_t n; !stop.load() && (n = next(chunk)) > 0;) {
        if (!out.write({chunk.data(), n}, error)) {
            failed = true;
            break;
        }
    }
    // A stop drops the queued audio, while a natural end drains it. A stop returns an empty
    // string, just like success.
    if (stop.load() || failed)
        out.drop();
    else
        out.drain();
    out.close();
    return failed ? error : std::string{};
}

}  // namespace zark
