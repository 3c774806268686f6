// The sound card through ALSA: playback of 16-bit mono at any rate (the
// plug layer converts to what the card takes) and capture at 16 kHz mono for
// speech.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio_out.h"

typedef struct _snd_pcm snd_pcm_t;

namespace zark {

class AlsaAudioOut final : public AudioOut {
public:
    explicit AlsaAudioOut(std::string device = "default") : device_(std::move(device)) {}
    ~AlsaAudioOut() override { close(); }
    bool open(unsigned rate, std::string& error) override;
    bool write(std::span<const std::int16_t> samples, std::string& error) override;
    void drain() override;
    void drop() override;
    void close() override;

private:
    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
};

// Capture of 16-bit mono samples at 16 kHz.
class AlsaCapture {
public:
    explicit AlsaCapture(std::string device = "default") : device_(std::move(device)) {}
    ~AlsaCapture() { close(); }
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;
    bool open(std::string& error);
    // Reads up to out.size() samples, waiting at most about 100 ms; the count
    // read, 0 on a time-out, −1 when the device failed.
    long read(std::span<std::int16_t> out);
    void close();

private:
    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace zark
