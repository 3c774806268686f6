/*
 * Plays and records 16-bit mono samples through ALSA. Each class holds one PCM handle: open first
 * closes any handle left from before, and close or the destructor releases it. Playback writes
 * block until every sample has been taken. Capture starts the stream on its first read, waits up
 * to 100 ms, and then reads only the frames already available.
 */
#include "platform/posix/alsa_audio.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace zark {
namespace {

// Joins a short description with ALSA's text for the negative error code.
std::string reason(const char* what, int err) { return std::string(what) + ": " + snd_strerror(err); }

}  // namespace

bool AlsaAudioOut::open(unsigned rate, std::string& error) {
    close();
    int err = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        pcm_ = nullptr;
        error = reason("no sound output", err);
        return false;
    }
    // Resampling allowed; a fifth of a second of latency.
    err = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1, 200000);
    if (err < 0) {
        error = reason("the sound output does not take this rate", err);
        // A failed setup releases the handle, so write then reports the output as not open.
        close();
        return false;
    }
    return true;
}

bool AlsaAudioOut::write(std::span<const std::int16_t> samples, std::string& error) {
    if (!pcm_) {
        error = "the sound output is not open";
        return false;
    }
    while (!samples.empty()) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples.data(), samples.size());
        // An underrun or suspend is recovered; a negative result after recovery ends the write.
        // With one channel a frame is one sample, so n frames move the span on by n samples.
        if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
        if (n < 0) {
            error = reason("sound output failed", static_cast<int>(n));
            return false;
        }
        samples = samples.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

void AlsaAudioOut::drain() {
    if (pcm_) snd_pcm_drain(pcm_);
}

void AlsaAudioOut::drop() {
    if (pcm_) snd_pcm_drop(pcm_);
}

void AlsaAudioOut::close() {
    if (pcm_) snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

bool AlsaCapture::open(std::string& error) {
    close();
    int err = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_CAPTURE, 0);
    if (err < 0) {
        pcm_ = nullptr;
        error = reason("no microphone", err);
        return false;
    }
    err = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, 16000, 1, 100000);
    if (err < 0) {
        error = reason("the microphone does not take 16 kHz mono", err);
        close();
        return false;
    }
    return true;
}

long AlsaCapture::read(std::span<std::int16_t> out) {
    if (!pcm_) return -1;
    // A freshly prepared capture stream is started here, so recording begins with the first read.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
    if (snd_pcm_wait(pcm_, 100) == 0) return 0;
    snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    // A successful recovery returns 0, which the next line turns into a read of nothing this time.
    if (avail < 0) avail = snd_pcm_recover(pcm_, static_cast<int>(avail), 1);
    if (avail <= 0) return avail < 0 ? -1 : 0;
    const auto want = std::min<snd_pcm_uframes_t>(static_cast<snd_pcm_uframes_t>(avail), out.size());
    snd_pcm_sframes_t n = snd_pcm_readi(pcm_, out.data(), want);
    if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
    if (n < 0) return -1;
    return static_cast<long>(n);
}

void AlsaCapture::close() {
    if (pcm_) snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

}  // namespace zark
