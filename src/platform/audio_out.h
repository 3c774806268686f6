// The sound output: 16-bit mono samples played at a given rate. The program
// plays through it on a worker thread (never the window's), writing a chunk
// at a time, so a stop asked for from the window takes effect after at most
// one chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace zark {

class AudioOut {
public:
    virtual ~AudioOut() = default;
    // Opens the output for 16-bit mono at `rate` samples per second. False
    // with the system's reason in `error` when no output can be had.
    virtual bool open(unsigned rate, std::string& error) = 0;
    // Queues the samples, waiting while the output is full. False with the
    // reason when the output failed.
    virtual bool write(std::span<const std::int16_t> samples, std::string& error) = 0;
    // Waits until every queued sample has been played.
    virtual void drain() = 0;
    // Drops what is queued at once (a stop).
    virtual void drop() = 0;
    virtual void close() = 0;
};

// Makes a fresh output for each playback (the program's real one, a fake in tests).
using AudioOutFactory = std::function<std::unique_ptr<AudioOut>()>;

}  // namespace zark
